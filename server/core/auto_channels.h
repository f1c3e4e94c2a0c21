#pragma once
// The channels created at every start of the service, kept in channels.dat.
// Keys are stored protected; an older plain key still reads.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::server {

struct AutoChannel {
    std::string name;
    std::string topic;
    std::string key;
};

class AutoChannelList {
public:
    static constexpr std::size_t kCapacity = 100;

    // A missing file, or a missing or non-numeric Count, gives an empty list.
    void LoadAutoChannels(const std::filesystem::path& file);
    bool SaveAutoChannels(const std::filesystem::path& file) const;

    int FindAutoChannel(std::string_view name) const;  // 1-based, 0 when absent
    bool AddAutoChannel(std::string name, std::string topic, std::string key);
    bool DeleteAutoChannel(std::string_view name);
    // The settings window's edit: entry `index1` (1-based) takes new values
    // in its place.
    bool ReplaceAutoChannel(int index1, AutoChannel entry) {
        if (index1 < 1 || index1 > static_cast<int>(entries_.size())) return false;
        entries_[index1 - 1] = std::move(entry);
        return true;
    }

    const std::vector<AutoChannel>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<AutoChannel> entries_;
};

}  // namespace quorix::server
