// UTF-8 at a connection's edge: any bytes repair to valid UTF-8; valid
// UTF-8 that 1251 can hold comes back unchanged from 1251, and the rest
// never grows; any 1251 bytes come back from UTF-8 unchanged; a cut is
// valid, within its limit and a prefix; name folding agrees with 1251's.

#include "common/text.h"
#include "common/unicode_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorix::text;
    const std::string_view input = quorix::fuzz::AsText(data, size);

    const std::string repaired = RepairUtf8(input);
    QUORIX_FUZZ_CHECK(IsValidUtf8(repaired));
    QUORIX_FUZZ_CHECK(IsValidUtf8(input) == (repaired == input));
    QUORIX_FUZZ_CHECK(RepairUtf8(repaired) == repaired);

    // Valid UTF-8 to an old client and back.
    const Cp1251Text old = Utf8To1251Counted(repaired);
    QUORIX_FUZZ_CHECK(old.text.size() <= repaired.size());
    if (CanHold1251(repaired)) {
        QUORIX_FUZZ_CHECK(Utf8ToCp1251(repaired) == old.text);
        QUORIX_FUZZ_CHECK(Cp1251ToUtf8(old.text) == repaired);
        QUORIX_FUZZ_CHECK(old.lost == 0 && old.approximated == 0);
    }
    // Broken UTF-8 converts too, never growing.
    QUORIX_FUZZ_CHECK(Utf8To1251Counted(input).text.size() <= input.size());

    // Any bytes as 1251 to a Unicode client and back.
    const std::string utf8 = Cp1251ToUtf8(input);
    QUORIX_FUZZ_CHECK(IsValidUtf8(utf8) && CanHold1251(utf8));
    QUORIX_FUZZ_CHECK(Utf8ToCp1251(utf8) == input);

    // Cuts at a limit taken from the input, and at half its length.
    const std::size_t limits[] = {size > 0 ? data[0] : 0u, repaired.size() / 2};
    for (const std::size_t limit : limits) {
        const std::string_view cut = CutUtf8(repaired, limit);
        QUORIX_FUZZ_CHECK(cut.size() <= limit);
        QUORIX_FUZZ_CHECK(repaired.compare(0, cut.size(), cut) == 0);
        QUORIX_FUZZ_CHECK(IsValidUtf8(cut));
        // A code point has at most 4 bytes: a limit of 4 always keeps one.
        QUORIX_FUZZ_CHECK(cut.size() > 0 || limit < 4 || repaired.empty());
        const std::string_view rawCut = CutUtf8(input, limit);
        QUORIX_FUZZ_CHECK(rawCut.size() <= limit && input.substr(0, rawCut.size()) == rawCut);
    }

    // Name folding: lengths kept, and the 1251 rules on text 1251 holds.
    const std::string upper = ToUpperUtf8Name(input);
    QUORIX_FUZZ_CHECK(upper.size() == input.size());
    QUORIX_FUZZ_CHECK(EqualsNoCaseUtf8(input, upper));
    QUORIX_FUZZ_CHECK(EqualsNoCaseUtf8(utf8, Cp1251ToUtf8(ToLower1251(input))));
    const std::string_view a = std::string_view(repaired).substr(0, repaired.size() / 2);
    const std::string_view b = std::string_view(repaired).substr(repaired.size() / 2);
    if (CanHold1251(a) && CanHold1251(b)) {
        QUORIX_FUZZ_CHECK(EqualsNoCaseUtf8(a, b) == EqualsNoCase1251(Utf8ToCp1251(a), Utf8ToCp1251(b)));
    }
    return 0;
}
