#include "server/core/statistics/exact_ini.h"

namespace quorix::server {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next line off `text` (without its LF and one CR before it).
std::string_view NextLine(std::string_view& text) {
    const auto end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return raw;
}

// A line inside a section: keyed ("key = value", not a ";" comment) or, when
// not, kept as it stands. A keyed line written back as "key=value" reads
// back as the same key and value, so a section's text is its own record.
struct Keyed {
    std::string_view key;
    std::string_view value;
};
std::optional<Keyed> KeyedLine(std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || line.front() == ';') return std::nullopt;
    return Keyed{TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1))};
}

// The value of `key` in a section's text, as a view into it.
std::optional<std::string_view> ValueIn(std::string_view body, std::string_view key) {
    while (!body.empty()) {
        const auto keyed = KeyedLine(NextLine(body));
        if (keyed && keyed->key == key) return keyed->value;
    }
    return std::nullopt;
}

}  // namespace

ExactIni ExactIni::Parse(std::string_view text) {
    ExactIni ini;
    Section* current = nullptr;
    // A loaded section is kept for the whole run: no spare capacity.
    auto finish = [&] {
        if (current) current->body.shrink_to_fit();
    };
    while (!text.empty()) {
        const std::string_view raw = NextLine(text);
        const std::string_view line = TrimBlanks(raw);

        auto close = line.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
            finish();
            ini.sections_.push_back(Section{std::string(line.substr(1, close - 1)), {}});
            ini.index_.emplace(ini.sections_.back().name, ini.sections_.size() - 1);
            current = &ini.sections_.back();
            continue;
        }
        if (!current) {
            ini.preamble_.emplace_back(raw);
            continue;
        }
        if (const auto keyed = KeyedLine(raw))
            current->body.append(keyed->key).append("=").append(keyed->value);
        else
            current->body.append(raw);
        current->body.append("\r\n");
    }
    finish();
    return ini;
}

std::string ExactIni::Serialize() const {
    std::size_t size = 0;
    for (const std::string& line : preamble_) size += line.size() + 2;
    for (const Section& s : sections_) size += s.name.size() + 4 + s.body.size();
    std::string out;
    out.reserve(size);
    for (const std::string& line : preamble_) out.append(line).append("\r\n");
    for (const Section& s : sections_) out.append("[").append(s.name).append("]\r\n").append(s.body);
    return out;
}

std::vector<std::string> ExactIni::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

std::optional<std::string_view> ExactIni::Find(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    return ValueIn(s->body, key);
}

void ExactIni::Set(const std::string& section, std::string_view key, std::string_view value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        index_.emplace(section, sections_.size() - 1);
        s = &sections_.back();
    }
    if (const auto old = ValueIn(s->body, key)) {
        s->body.replace(static_cast<std::size_t>(old->data() - s->body.data()), old->size(), value);
        return;
    }
    s->body.append(key).append("=").append(value).append("\r\n");
}

ExactIni::Section* ExactIni::FindSection(std::string_view name) {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

const ExactIni::Section* ExactIni::FindSection(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

}  // namespace quorix::server
