#include "reference_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace perfect {

namespace {

enum Kind : std::uint8_t { Space, Plus, Minus, Dollar, LetterX, Zero, Digit, HexLetter, Other };
constexpr std::size_t kind_count = Other + 1;

// Where the reading is: spaces so far, a sign, a lone leading zero (which may turn out to be the
// start of "0x"), a hexadecimal prefix waiting for its first digit, inside a number, or lost.
enum State : std::uint8_t { Lead, Signed, LoneZero, Prefixed, Hex, Decimal, Rejected };
constexpr std::size_t state_count = Rejected + 1;

// Each class as the characters it holds; every other byte is Other.
constexpr std::array<std::pair<Kind, std::string_view>, Other> members{{
    {Space, " "},
    {Plus, "+"},
    {Minus, "-"},
    {Dollar, "$"},
    {LetterX, "xX"},
    {Zero, "0"},
    {Digit, "123456789"},
    {HexLetter, "abcdefABCDEF"},
}};

Kind kind_of(char c) {
    for (const auto& [kind, characters] : members)
        if (characters.find(c) != std::string_view::npos)
            return kind;
    return Other;
}

// clang-format off
constexpr std::array<std::array<State, kind_count>, state_count> next_state{{
    //           Space     Plus      Minus     Dollar    LetterX   Zero      Digit     HexLetter Other
    /* Lead */  {Lead,     Signed,   Signed,   Prefixed, Prefixed, LoneZero, Decimal,  Rejected, Rejected},
    /* Signed */{Rejected, Rejected, Rejected, Prefixed, Prefixed, LoneZero, Decimal,  Rejected, Rejected},
    /* 0 */     {Rejected, Rejected, Rejected, Rejected, Prefixed, Decimal,  Decimal,  Rejected, Rejected},
    /* Prefix */{Rejected, Rejected, Rejected, Rejected, Rejected, Hex,      Hex,      Hex,      Rejected},
    /* Hex */   {Rejected, Rejected, Rejected, Rejected, Rejected, Hex,      Hex,      Hex,      Rejected},
    /* Dec */   {Rejected, Rejected, Rejected, Rejected, Rejected, Decimal,  Decimal,  Rejected, Rejected},
    /* Lost */  {Rejected, Rejected, Rejected, Rejected, Rejected, Rejected, Rejected, Rejected, Rejected},
}};
// clang-format on

constexpr std::int64_t two_to_31 = std::int64_t{1} << 31;
constexpr std::int64_t two_to_32 = std::int64_t{1} << 32;

struct Reading {
    State state = Lead;
    bool minus = false;
    std::int64_t digits = 0; // the accumulator; decimal saturates just above any 32-bit magnitude
    int significant_hex = 0; // hexadecimal digits from the first non-zero one on
};

// Folding to lower case leaves the digits as they are.
std::int64_t digit_value(char c) {
    return static_cast<std::int64_t>(
        std::string_view("0123456789abcdef").find(static_cast<char>(c | 0x20)));
}

void take(Reading& r, char c) {
    r.state = next_state[r.state][kind_of(c)];
    if (r.state == Signed)
        r.minus = c == '-';
    if (r.state == Decimal)
        r.digits = std::min(r.digits * 10 + digit_value(c), two_to_32);
    if (r.state == Hex && (r.digits != 0 || c != '0')) {
        r.digits = r.digits * 16 + digit_value(c);
        if (++r.significant_hex > 8)
            r.state = Rejected;
    }
}

std::optional<std::int32_t> in_range(std::int64_t value) {
    if (value < -two_to_31 || value >= two_to_31)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The digits are a 32-bit two's-complement pattern; a minus negates it, and only the negation
// of the lowest pattern leaves 32 bits, wrapping back onto itself.
std::int32_t hex_value(const Reading& r) {
    const std::int64_t pattern = r.digits >= two_to_31 ? r.digits - two_to_32 : r.digits;
    const std::int64_t value = r.minus ? -pattern : pattern;
    return static_cast<std::int32_t>(value == two_to_31 ? -two_to_31 : value);
}

} // namespace

std::optional<std::int32_t> read_reference(std::string_view text) {
    Reading r;
    for (const char c : text)
        take(r, c);
    switch (r.state) {
    case LoneZero:
        return 0;
    case Decimal:
        return in_range(r.minus ? -r.digits : r.digits);
    case Hex:
        return hex_value(r);
    default:
        return std::nullopt;
    }
}

} // namespace perfect
