#pragma once
// An INI text whose section and key names match byte for byte (with case),
// as users.stat needs: "Bob-10.0.0.1" and "bob-10.0.0.1" are two users.
// Lines it does not understand are kept as they stand; known lines are
// written back as "[name]" and "key=value" (blanks around names dropped).
// A section is held as the text it is written back as, not as a list of
// lines: a server keeps a section for every nickname and address it has
// ever seen, and one string each costs far less than a list of lines.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorix::server {

class ExactIni {
public:
    static ExactIni Parse(std::string_view text);
    std::string Serialize() const;  // CR LF line ends

    std::vector<std::string> SectionNames() const;
    // Value of the first such key in the first such section, as a view into
    // the document (good until the next Set); empty when missing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // Sets a key, adding the section (at the end) and the key when missing.
    // Neither may hold a line break, nor `key` an "=" or blanks at its ends.
    void Set(const std::string& section, std::string_view key, std::string_view value);

private:
    struct Section {
        std::string name;
        std::string body;  // its lines as written back, each ending in CR LF
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> index_;  // first section of a name
};

}  // namespace quorix::server
