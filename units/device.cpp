// The device words and the devices they stand for.
#include "units/device.h"

#include <array>

namespace zelkova {
namespace {

// Finds the device for a unit's name by exact comparison with a short list of words, and gives the
// path that device is opened by; several words can lead to the same device.
struct DeviceWord {
  std::string_view word;
  Device device;
};

constexpr std::array kDeviceWords{
    DeviceWord{"CON", Device::Console},  DeviceWord{"USER", Device::Console},
    DeviceWord{"ERR", Device::Error},    DeviceWord{"PRN", Device::Printer},
    DeviceWord{"LPT1", Device::Printer}, DeviceWord{"COM1", Device::Serial},
    DeviceWord{"AUX", Device::Serial},   DeviceWord{"LINE", Device::Serial},
    DeviceWord{"NUL", Device::Null},
};

}  // namespace

Device DeviceOf(std::string_view name) {
  for (const DeviceWord& d : kDeviceWords) {
    if (d.word == name) return d.device;
  }
  return Device::None;
}

std::string_view DevicePath(Device device) {
  switch (device) {
    case Device::Printer:
      return "/dev/lp0";
    case Device::Serial:
      return "/dev/ttyS0";
    case Device::Null:
      return "/dev/null";
    // Device::None shares the empty result with the standard streams, so an empty path alone does
    // not tell a file from the console.
    case Device::None:
    case Device::Console:
    case Device::Error:
      break;
  }
  return {};
}

}  // namespace zelkova
