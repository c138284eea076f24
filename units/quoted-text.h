// Texts of the user's shown back in double quotes, one line whatever bytes they hold.
#pragma once

#include <string>
#include <string_view>

namespace zelkova {

// `text` between double quotes: '"' and '\' are written as \" and \\, and every other byte
// outside 0x20 to 0x7E as \xHH (two capital hexadecimal digits).
std::string QuoteText(std::string_view text);

}  // namespace zelkova
