/*
 * Keeps the list of channels created at each start of the service. The list is read from and
 * written to the INI section CHANNELS as a Count followed by numbered name, topic and key entries.
 * LoadAutoChannels replaces the list in memory and SaveAutoChannels writes a fresh document from
 * it. Find, Add and Delete work on the in-memory vector and report positions 1-based.
 */
#include "server/core/auto_channels.h"

#include "common/ini_file.h"
#include "common/secrets.h"

#include <algorithm>

namespace quorix::server {

namespace {
constexpr const char* kSection = "CHANNELS";
}

void AutoChannelList::LoadAutoChannels(const std::filesystem::path& file) {
    entries_.clear();
    IniDocument ini = IniDocument::Load(file);
    int64_t count = ini.ReadInt(kSection, "Count", 0);
    // A negative Count is treated like zero, so the loop below does not run.
    if (count < 0) count = 0;
    secrets::Protector protector;
    // Entries are numbered from 1, and reading stops at kCapacity even when Count claims more; for
    // example, Count 150 loads only entries 1 to 100.
    for (int64_t i = 1; i <= count && entries_.size() < kCapacity; ++i) {
        std::string n = std::to_string(i);
        AutoChannel c;
        c.name = ini.ReadString(kSection, n + "_name");
        c.topic = ini.ReadString(kSection, n + "_topic");
        c.key = protector.Unprotect(ini.ReadString(kSection, n + "_key"));
        entries_.push_back(std::move(c));
    }
}

bool AutoChannelList::SaveAutoChannels(const std::filesystem::path& file) const {
    IniDocument ini;
    ini.WriteInt(kSection, "Count", static_cast<int64_t>(entries_.size()));
    secrets::Protector protector;
    int i = 0;
    for (const AutoChannel& c : entries_) {
        std::string n = std::to_string(++i);
        ini.WriteString(kSection, n + "_name", c.name);
        ini.WriteString(kSection, n + "_topic", c.topic);
        // An empty key is written as an empty value rather than being passed through the
        // protector.
        ini.WriteString(kSection, n + "_key", c.key.empty() ? std::string() : protector.Protect(c.key));
    }
    return ini.Save(file);
}

int AutoChannelList::FindAutoChannel(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

bool AutoChannelList::AddAutoChannel(std::string name, std::string topic, std::string key) {
    // A duplicate name or a full list is refused with false, and the list stays unchanged.
    if (FindAutoChannel(name) || entries_.size() >= kCapacity) return false;
    entries_.push_back(AutoChannel{std::move(name), std::move(topic), std::move(key)});
    return true;
}

bool AutoChannelList::DeleteAutoChannel(std::string_view name) {
    int index = FindAutoChannel(name);
    if (!index) return false;
    // Turns the 1-based index from FindAutoChannel back into a vector offset.
    entries_.erase(entries_.begin() + (index - 1));
    return true;
}

}  // namespace quorix::server
