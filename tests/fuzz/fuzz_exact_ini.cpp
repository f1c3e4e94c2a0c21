// The statistics file's INI form: any text parses; writing it out and
// reading it again gives the same values and the same text, and a value set
// in an existing or a new section reads back, before and after a write-out.

#include "fuzz_input.h"
#include "server/core/statistics/exact_ini.h"

#include <array>
#include <string>
#include <string_view>

using quorix::server::ExactIni;

namespace {

constexpr std::array<std::string_view, 8> kKeys = {"msgcount", "privatecount", "broadcastcount", "smscount",
                                                   "intraffic", "outtraffic", "badphrases", ""};

void CheckSameValues(const ExactIni& a, const ExactIni& b) {
    QUORIX_FUZZ_CHECK(a.SectionNames() == b.SectionNames());
    for (const std::string& section : a.SectionNames())
        for (std::string_view key : kKeys) QUORIX_FUZZ_CHECK(a.Find(section, key) == b.Find(section, key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExactIni document = ExactIni::Parse(quorix::fuzz::AsText(data, size));
    const std::string text = document.Serialize();
    const ExactIni again = ExactIni::Parse(text);
    CheckSameValues(document, again);
    QUORIX_FUZZ_CHECK(again.Serialize() == text);

    const auto names = document.SectionNames();
    const std::string existing = names.empty() ? "fuzz-1.2.3.4" : names.front();
    document.Set(existing, "intraffic", "7");
    document.Set("fuzz-5.6.7.8", "msgcount", "42");
    QUORIX_FUZZ_CHECK(document.Find(existing, "intraffic") == std::string_view("7"));
    QUORIX_FUZZ_CHECK(document.Find("fuzz-5.6.7.8", "msgcount") == std::string_view("42"));
    const ExactIni written = ExactIni::Parse(document.Serialize());
    CheckSameValues(document, written);
    return 0;
}
