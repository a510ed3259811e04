/*
 * Text becomes a number in one pass over a shrinking view: spaces and sign come off first, then
 * the prefix decides between the hexadecimal and decimal reader. Both readers build an unsigned
 * 32-bit value and report failure by returning false, and StrToInt alone turns that into an
 * exception. The sign is applied last, to the finished bits.
 */
#include "platform/convert/convert.h"

#include <algorithm>
#include <charconv>

namespace perfect {

namespace {

[[noreturn]] void fail(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw EConvertError(std::move(message));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of `digits`, or 0 if there is none.
std::size_t hex_prefix(std::string_view digits) {
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        return 2;
    if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X'))
        return 1;
    return 0;
}

// At most 8 significant digits: the 32-bit pattern, or nothing.
bool read_hex(std::string_view digits, std::uint32_t& pattern) {
    if (digits.empty())
        return false;
    pattern = 0;
    for (char c : digits) {
        const int digit = hex_digit(c);
        // Above 0x0FFFFFFF the top four bits are in use and the next shift would lose them.
        // Leading zeros never get there, so "$000000001" reads as 1.
        if (digit < 0 || pattern > 0x0FFFFFFFu)
            return false;
        pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The magnitude, as long as it stays within `max`.
bool read_decimal(std::string_view digits, std::uint32_t max, std::uint32_t& magnitude) {
    if (digits.empty())
        return false;
    magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Tested before multiplying, so nothing wraps. With max 2147483647 and magnitude
        // 214748364, a 7 passes but an 8 lowers the bound to 214748363 and fails.
        if (magnitude > (max - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

} // namespace

std::int32_t StrToInt(std::string_view text) {
    std::string_view rest = text;
    // For empty or all-space text the search gives npos; min cuts it to the size, and read_decimal
    // then refuses the empty rest.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+'))
        rest.remove_prefix(1);

    std::uint32_t bits = 0;
    if (const std::size_t prefix = hex_prefix(rest); prefix != 0) {
        if (!read_hex(rest.substr(prefix), bits))
            fail(text);
    } else {
        const std::uint32_t max = negative ? 0x80000000u : 0x7FFFFFFFu;
        if (!read_decimal(rest, max, bits))
            fail(text);
    }
    // Unsigned negation: "-$80000000" wraps to itself, as a 32-bit pattern must.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::string IntToStr(std::int32_t value) {
    char buffer[12]; // "-2147483648" and room to spare
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating NUL, so the end pointer sets the length.
    return std::string(buffer, end);
}

} // namespace perfect
