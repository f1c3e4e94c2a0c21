// The INI reader: any text parses; writing the document out and reading it
// again gives the same values for every section and key, a second write-out
// is identical to the first, and a value written into it reads back.

#include "common/ini_file.h"
#include "fuzz_input.h"

#include <string>

using quorix::IniDocument;

namespace {

void CheckSameValues(const IniDocument& a, const IniDocument& b) {
    QUORIX_FUZZ_CHECK(a.Sections() == b.Sections());
    for (const std::string& section : a.Sections()) {
        QUORIX_FUZZ_CHECK(a.Keys(section) == b.Keys(section));
        for (const std::string& key : a.Keys(section)) {
            QUORIX_FUZZ_CHECK(a.Has(section, key));
            QUORIX_FUZZ_CHECK(a.ReadString(section, key) == b.ReadString(section, key));
            QUORIX_FUZZ_CHECK(a.ReadInt(section, key, 7) == b.ReadInt(section, key, 7));
            QUORIX_FUZZ_CHECK(a.ReadBool(section, key, true) == b.ReadBool(section, key, true));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IniDocument document = IniDocument::Parse(quorix::fuzz::AsText(data, size));
    const std::string text = document.Serialize();
    const IniDocument again = IniDocument::Parse(text);
    CheckSameValues(document, again);
    QUORIX_FUZZ_CHECK(again.Serialize() == text);

    document.WriteString("fuzz", "key", "value");
    document.WriteInt("fuzz", "number", -42);
    QUORIX_FUZZ_CHECK(document.ReadString("FUZZ", "KEY") == "value");
    const IniDocument written = IniDocument::Parse(document.Serialize());
    QUORIX_FUZZ_CHECK(written.ReadString("fuzz", "key") == "value");
    QUORIX_FUZZ_CHECK(written.ReadInt("fuzz", "number", 0) == -42);
    CheckSameValues(document, written);

    document.EraseSection("fuzz");
    QUORIX_FUZZ_CHECK(!document.Has("fuzz", "key"));
    return 0;
}
