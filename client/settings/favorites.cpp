/*
 * Keeps an ordered list of favourite channels, loaded from and saved to an INI section with
 * numbered keys, and builds the caption and join command for one entry. Load and Save pass channel
 * keys through a secrets::Protector, either the caller's or a shared default one.
 */
#include "client/settings/favorites.h"

#include <optional>

#include "common/ini_file.h"
#include "common/secrets.h"

namespace quorix::client {

namespace {
// A null protector selects a function-local static one, created on first use and shared by Load
// and Save.
secrets::Protector& Pick(secrets::Protector* protector) {
    static secrets::Protector fallback;
    return protector ? *protector : fallback;
}
}  // namespace

void Favorites::Load(const std::filesystem::path& file, secrets::Protector* protector) {
    entries_.clear();
    const IniDocument ini = IniDocument::Load(file);
    int64_t count = ini.ReadInt("CHANNELS", "Count", 0);
    if (count < 0) count = 0;
    // The stored count is clamped to 0..kMaxFavorites. Each index up to it yields an entry even
    // when its keys are missing.
    if (count > kMaxFavorites) count = kMaxFavorites;
    for (int64_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        FavoriteChannel c;
        c.name = ini.ReadString("CHANNELS", n + "_name");
        c.topic = ini.ReadString("CHANNELS", n + "_topic");
        const std::string key = ini.ReadString("CHANNELS", n + "_key");
        // An empty key stays empty instead of going through Unprotect, which matches Save writing
        // an empty value for an empty key.
        c.key = key.empty() ? key : Pick(protector).Unprotect(key);
        entries_.push_back(std::move(c));
    }
}

bool Favorites::Save(const std::filesystem::path& file, secrets::Protector* protector) const {
    std::optional<IniDocument> ini = IniDocument::TryLoad(file);
    if (!ini) return false;
    // Erasing the section first drops the numbered keys left over from a longer list.
    ini->EraseSection("CHANNELS");
    ini->WriteInt("CHANNELS", "Count", static_cast<int64_t>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        ini->WriteString("CHANNELS", n + "_name", entries_[i].name);
        ini->WriteString("CHANNELS", n + "_topic", entries_[i].topic);
        ini->WriteString("CHANNELS", n + "_key",
                         entries_[i].key.empty() ? std::string() : Pick(protector).Protect(entries_[i].key));
    }
    return ini->Save(file);
}

int Favorites::Find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i) + 1;
    return -1;
}

bool Favorites::Add(const FavoriteChannel& channel) {
    if (Find(channel.name) != -1 || entries_.size() >= kMaxFavorites) return false;
    entries_.push_back(channel);
    return true;
}

void Favorites::Remove(std::string_view name) {
    const int at = Find(name);
    if (at > 0) entries_.erase(entries_.begin() + (at - 1));
}

bool Favorites::Update(int number, const FavoriteChannel& channel) {
    if (number < 1 || number > static_cast<int>(entries_.size())) return false;
    const int owner = Find(channel.name);
    // The entry may keep its own name, because Find returning `number` itself is allowed: updating
    // entry 2 with its current name succeeds.
    if (owner != -1 && owner != number) return false;
    entries_[number - 1] = channel;
    return true;
}

std::string FavoriteCaption(const FavoriteChannel& channel) {
    return (channel.key.empty() ? "#" : "&") + channel.name;
}

std::string FavoriteJoinCommand(const FavoriteChannel& channel) {
    std::string command = "/join " + channel.name;
    if (!channel.key.empty()) command += " $key=" + channel.key;
    if (!channel.topic.empty()) command += " $topic=" + channel.topic;
    return command;
}

}  // namespace quorix::client
