// The device words: names that connect a unit to a device rather than to a file.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelkova {

// What a device word stands for.
enum class Device : std::uint8_t {
  None,     // a file, not a device
  Console,  // CON, USER: written to standard output, read from the console unit
  Error,    // ERR: standard error
  Printer,  // PRN, LPT1
  Serial,   // COM1, AUX, LINE
  Null,     // NUL: discards what is written, and has nothing to read
};

// The device that `name` stands for, or Device::None. Only the word itself, in upper case, is a
// device name: "aux.dat", "Con" and "nul.csv" are file names like any other.
Device DeviceOf(std::string_view name);

// The file a device is opened by; empty for the devices on a standard stream.
std::string_view DevicePath(Device device);

// True for the devices that more than one unit may be connected to at a time.
constexpr bool Shareable(Device device) {
  return device == Device::Console || device == Device::Null;
}

}  // namespace zelkova
