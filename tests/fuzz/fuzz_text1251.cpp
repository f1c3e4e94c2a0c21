// Windows-1251 conversions and the case helpers: any bytes convert to valid
// UTF-8 and back unchanged; any bytes taken as UTF-8 convert to 1251 without
// fault; case folding keeps lengths and agrees with itself.

#include "common/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorix::text;
    const std::string_view input = quorix::fuzz::AsText(data, size);

    // Every 1251 byte has a character (the unassigned one keeps its control
    // code point), so the round trip through UTF-8 is exact both ways.
    const std::string utf8 = Cp1251ToUtf8(input);
    QUORIX_FUZZ_CHECK(Utf8ToCp1251(utf8) == input);
    QUORIX_FUZZ_CHECK(Cp1251ToUtf8(Utf8ToCp1251(utf8)) == utf8);

    // The input as UTF-8 (possibly broken) gives some 1251 text, never more
    // bytes than went in.
    QUORIX_FUZZ_CHECK(Utf8ToCp1251(input).size() <= input.size());

    const std::string upper = ToUpper1251(input);
    const std::string lower = ToLower1251(input);
    QUORIX_FUZZ_CHECK(upper.size() == input.size() && lower.size() == input.size());
    QUORIX_FUZZ_CHECK(EqualsNoCase1251(upper, lower));
    QUORIX_FUZZ_CHECK(EqualsNoCase1251(input, upper));
    QUORIX_FUZZ_CHECK(ToUpperAscii(input).size() == input.size());
    QUORIX_FUZZ_CHECK(EqualsNoCaseAscii(input, ToUpperAscii(input)));

    const std::string_view trimmed = Trim(input);
    QUORIX_FUZZ_CHECK(trimmed.size() <= input.size());
    long long value = 0;
    ParseInt(input, value);
    return 0;
}
