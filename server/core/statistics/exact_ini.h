#pragma once
// An INI text whose section and key names match byte for byte (with case),
// as users.stat needs: "Bob-10.0.0.1" and "bob-10.0.0.1" are two users.
// Lines it does not understand are kept as they stand; known lines are
// written back as "[name]" and "key=value" (blanks around names dropped),
// which keeps a large file small in memory.

#include <cstddef>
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
    // Value of the first such key in the first such section; null when missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    // Sets a key, adding the section (at the end) and the key when missing.
    void Set(const std::string& section, std::string_view key, std::string value);

private:
    struct Line {
        std::string key;
        std::string value;  // the whole line when not keyed
        bool keyed = true;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> index_;  // first section of a name
};

}  // namespace quorix::server
