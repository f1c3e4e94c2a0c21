#include "server/core/statistics/exact_ini.h"

namespace quorix::server {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

ExactIni ExactIni::Parse(std::string_view text) {
    ExactIni ini;
    Section* current = nullptr;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = TrimBlanks(raw);

        auto close = line.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
            ini.sections_.push_back(Section{std::string(line.substr(1, close - 1)), {}});
            ini.index_.emplace(ini.sections_.back().name, ini.sections_.size() - 1);
            current = &ini.sections_.back();
            continue;
        }
        if (!current) {
            ini.preamble_.emplace_back(raw);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string_view::npos || line.front() == ';')
            current->lines.push_back(Line{{}, std::string(raw), false});
        else
            current->lines.push_back(
                Line{std::string(TrimBlanks(line.substr(0, eq))), std::string(TrimBlanks(line.substr(eq + 1))), true});
    }
    return ini;
}

std::string ExactIni::Serialize() const {
    std::string out;
    out.reserve(sections_.size() * 160);
    for (const std::string& line : preamble_) out.append(line).append("\r\n");
    for (const Section& s : sections_) {
        out.append("[").append(s.name).append("]\r\n");
        for (const Line& l : s.lines) {
            if (l.keyed) out.append(l.key).append("=");
            out.append(l.value).append("\r\n");
        }
    }
    return out;
}

std::vector<std::string> ExactIni::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

const std::string* ExactIni::Find(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    for (const Line& l : s->lines)
        if (l.keyed && l.key == key) return &l.value;
    return nullptr;
}

void ExactIni::Set(const std::string& section, std::string_view key, std::string value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        index_.emplace(section, sections_.size() - 1);
        s = &sections_.back();
    }
    for (Line& l : s->lines)
        if (l.keyed && l.key == key) {
            l.value = std::move(value);
            return;
        }
    s->lines.push_back(Line{std::string(key), std::move(value), true});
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
