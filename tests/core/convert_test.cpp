/*
 * Checks the text-to-integer conversion and its reverse at the edges of the 32-bit range. Two
 * tables drive the parsing tests: one pairs accepted text with its value, the other lists text
 * that must raise EConvertError with a message quoting the input unchanged. Plain tests then cover
 * the exception seen through its standard base, decimal output, and the round trip from number to
 * text and back.
 */
#include "platform/convert/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace perfect {

namespace {

struct Accepted {
    // Becomes the suffix of the generated test's name, so within a table it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    std::string text;
    // Hex text is expected as a 32-bit pattern with the sign applied afterwards: "$FFFFFFFF" gives
    // -1, so "-$FFFFFFFF" gives 1, and "-$80000000" wraps back to int_min.
    std::int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, ReadsTheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Syntax, StrToIntAccepts,
    testing::Values(
        Accepted{"Zero", "0", 0},
        Accepted{"ExerciseLimit", "10000", 10000},
        Accepted{"LeadingSpaces", "   28", 28},
        Accepted{"LeadingZeros", "007", 7},
        Accepted{"PlusSign", "+5", 5},
        Accepted{"MinusSign", "-5", -5},
        Accepted{"MinusZero", "-0", 0},
        Accepted{"Max", "2147483647", int_max},
        Accepted{"Min", "-2147483648", int_min},
        Accepted{"MinWithZeros", "-00002147483648", int_min},
        Accepted{"Dollar", "$1F", 31},
        Accepted{"ZeroX", "0x1f", 31},
        Accepted{"ZeroBigX", "0X1F", 31},
        Accepted{"LowerX", "x1f", 31},
        Accepted{"UpperX", "X1f", 31},
        Accepted{"HexSigned", "-$10", -16},
        Accepted{"HexPlus", "+0x10", 16},
        Accepted{"HexAllOnes", "$FFFFFFFF", -1},
        Accepted{"HexMinPattern", "$80000000", int_min},
        Accepted{"HexMinNegatedWraps", "-$80000000", int_min},
        Accepted{"HexNegatedAllOnes", "-$FFFFFFFF", 1},
        Accepted{"HexZerosAreFree", "$000000000000007FFFFFFF", int_max},
        Accepted{"SpacesThenHex", "  $a", 10}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Refused {
    const char* name;
    // A std::string keeps its length, so a row can hold a NUL: "\000" ends after three octal
    // digits, leaving the three bytes '1', NUL, '2'.
    std::string text;
};

class StrToIntRefuses : public testing::TestWithParam<Refused> {};

TEST_P(StrToIntRefuses, WithTheExactMessage) {
    const std::string& text = GetParam().text;
    try {
        StrToInt(text);
        // Reached only if nothing was thrown; an exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), "'" + text + "' is not a valid integer value");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Syntax, StrToIntRefuses,
    testing::Values(
        Refused{"Empty", ""},
        Refused{"SpacesOnly", "   "},
        Refused{"LoneMinus", "-"},
        Refused{"LonePlus", "+"},
        Refused{"LoneDollar", "$"},
        Refused{"LoneZeroX", "0x"},
        Refused{"SignedLonePrefix", "-x"},
        Refused{"TrailingLetter", "12a"},
        Refused{"TrailingSpace", "12 "},
        Refused{"LeadingTab", "\t12"},
        Refused{"LeadingNewline", "\n12"},
        Refused{"SpaceAfterSign", "- 12"},
        Refused{"SpaceAfterPrefix", "$ 1"},
        Refused{"TwoSigns", "+-1"},
        Refused{"OneTooLarge", "2147483648"},
        Refused{"OneTooSmall", "-2147483649"},
        Refused{"Huge", "99999999999999999999"},
        Refused{"NineHexDigits", "$100000000"},
        Refused{"HexSignAfterPrefix", "$-1"},
        Refused{"DoublePrefix", "0x$1"},
        Refused{"DecimalPoint", "1.5"},
        Refused{"Exponent", "1e3"},
        Refused{"FullwidthDigit", "\xEF\xBC\x91"},
        Refused{"FormatDirectives", "%s%n%d"},
        Refused{"EmbeddedNul", std::string("1\0002", 3)},
        Refused{"NotUtf8", "\xFF\xFE"},
        // The message carries the text whole, however long.
        Refused{"MebibyteThenALetter", std::string(1 << 20, '9') + 'x'}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(EConvertError, WhatIsTheMessage) {
    // Catching by the standard base passes only if the thrown type derives from std::exception.
    try {
        StrToInt("12a");
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "'12a' is not a valid integer value");
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(8128), "8128");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(int_max), "2147483647");
    // The magnitude 2147483648 does not fit in 32 signed bits, so negating the value before
    // printing would overflow.
    EXPECT_EQ(IntToStr(int_min), "-2147483648");
}

TEST(IntToStr, RoundTripsThroughStrToInt) {
    // The counter is 64-bit because the step of 6357089 carries it from 2143551427 to 2149908516,
    // past int_max, which is what ends the loop after 676 values.
    for (std::int64_t v = int_min; v <= int_max; v += 65537 * 97)
        ASSERT_EQ(StrToInt(IntToStr(static_cast<std::int32_t>(v))), v);
}

} // namespace

} // namespace perfect
