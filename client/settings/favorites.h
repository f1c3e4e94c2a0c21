#pragma once
// Favourite channels (Temp/favorite.ini, section CHANNELS), joined
// automatically after each login. Keys are stored protected.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::secrets {
class Protector;
}

namespace quorix::client {

inline constexpr int kMaxFavorites = 100;

struct FavoriteChannel {
    std::string name, topic, key;
    bool operator==(const FavoriteChannel&) const = default;
};

class Favorites {
public:
    // Without the file the list is empty. `protector` null: the per-user default.
    void Load(const std::filesystem::path& file, secrets::Protector* protector = nullptr);
    bool Save(const std::filesystem::path& file, secrets::Protector* protector = nullptr) const;

    int Find(std::string_view name) const;  // 1-based, -1 when absent (case-sensitive)
    bool Add(const FavoriteChannel& channel);  // false when the name exists or the list is full
    void Remove(std::string_view name);
    // Replaces favourite `number` (1-based); false when the new name belongs
    // to another favourite (nothing changes then) or there is no such entry.
    bool Update(int number, const FavoriteChannel& channel);

    const std::vector<FavoriteChannel>& entries() const { return entries_; }

private:
    std::vector<FavoriteChannel> entries_;
};

// The caption of a favourite's window: "&" + name with a key, else "#" + name.
std::string FavoriteCaption(const FavoriteChannel& channel);

// The typed join command that joins a favourite: "/join name", then
// " $key=key" and " $topic=topic" when not empty.
std::string FavoriteJoinCommand(const FavoriteChannel& channel);

}  // namespace quorix::client
