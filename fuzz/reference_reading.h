// A second, deliberately plain reading of the integer syntax that StrToInt accepts, for the fuzzer
// to hold StrToInt against. It shares no code or structure with platform/convert/convert.cpp: each
// byte is put in a character class and a table says where the reading goes next, while the digits
// pile up in a 64-bit accumulator whose range is checked only at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace perfect {

// The value of `text`, or nothing when the text is not an integer.
//   read_reference("  -$10") == -16, read_reference("12 ") == std::nullopt
std::optional<std::int32_t> read_reference(std::string_view text);

} // namespace perfect
