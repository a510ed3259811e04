// libFuzzer target: every input is given to StrToInt and the answer held against read_reference.
// An accepted text must give the reference value, and IntToStr must write that value back in its
// plain form; a refused text must raise EConvertError with exactly the expected message. Any
// disagreement is printed and aborts, so libFuzzer saves the input as a crash.
#include "platform/convert/convert.h"
#include "reference_reading.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace perfect {

namespace {

// The input with every byte outside printable ASCII written as \xNN, for the report.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

[[noreturn]] void mismatch(std::string_view text, std::string_view expected, std::string_view got) {
    std::fprintf(stderr, "StrToInt(\"%s\"): expected %s, got %s\n", printable(text).c_str(),
                 printable(expected).c_str(), printable(got).c_str());
    std::abort();
}

// Decimal text built digit by digit from a 64-bit magnitude, independent of IntToStr.
std::string plain_decimal(std::int32_t value) {
    const std::int64_t wide = value;
    auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return value < 0 ? "-" + digits : digits;
}

void check_accepted(std::string_view text, std::int32_t got, std::optional<std::int32_t> expected) {
    if (!expected)
        mismatch(text, "EConvertError", "value " + plain_decimal(got));
    if (got != *expected)
        mismatch(text, "value " + plain_decimal(*expected), plain_decimal(got));
    const std::string written = IntToStr(got);
    if (written != plain_decimal(got))
        mismatch(text, "IntToStr " + plain_decimal(got), written);
    if (StrToInt(written) != got)
        mismatch(text, "IntToStr to round-trip", written);
}

void check_refused(std::string_view text, const EConvertError& error,
                   std::optional<std::int32_t> expected) {
    if (expected)
        mismatch(text, "value " + plain_decimal(*expected), "EConvertError");
    const std::string message = "'" + std::string(text) + "' is not a valid integer value";
    if (error.message() != message)
        mismatch(text, "message " + message, error.message());
    // what() is a C string: the message up to its first NUL byte.
    if (std::strcmp(error.what(), message.c_str()) != 0)
        mismatch(text, message, error.what());
}

} // namespace

} // namespace perfect

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace perfect;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = read_reference(text);
    std::int32_t got = 0;
    try {
        got = StrToInt(text);
    } catch (const EConvertError& error) {
        check_refused(text, error, expected);
        return 0;
    }
    check_accepted(text, got, expected);
    return 0;
}
