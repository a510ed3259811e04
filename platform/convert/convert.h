// Conversions between 32-bit integers and their text, with the error that a bad text raises.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace perfect {

// Raised by StrToInt for a text that is not an integer. what() is the whole message, e.g.
//   '12a' is not a valid integer value
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    // The message as bytes; unlike what(), it survives a NUL inside the offending text.
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// Reads the whole text as a 32-bit integer, or throws EConvertError.
//   StrToInt("  28") == 28, StrToInt("$1F") == 31, StrToInt("-0x10") == -16,
//   StrToInt("FFFFFFFF") throws, StrToInt("$FFFFFFFF") == -1, StrToInt("28 ") throws.
// Syntax: any number of spaces (only ' '), an optional '+' or '-', then either decimal digits
// whose value fits in 32 bits, or one of the prefixes $ x X 0x 0X and at most 8 significant
// hexadecimal digits, read as a two's-complement bit pattern. Nothing may follow.
std::int32_t StrToInt(std::string_view text);

// Plain decimal: IntToStr(-42) == "-42", no grouping, no padding.
std::string IntToStr(std::int32_t value);

} // namespace perfect

// Outside projects have always found the conversions at global scope, as the old library had them.
using perfect::EConvertError;
using perfect::IntToStr;
using perfect::StrToInt;
