/*
 * Keeps two copies of users.stat. values_ holds the parsed totals per section and is read and
 * changed on the event loop. document_ holds the file's text and is edited only by the writer
 * task. Put updates values_ at once and queues the change under mutex_. Each Save hands the writer
 * a task that takes every queued change, applies it to document_ and writes out the whole text.
 */
#include "server/core/statistics/user_statistics_file.h"

#include "common/atomic_file.h"
#include "common/text.h"

#include <algorithm>
#include <array>

namespace quorix::server {

namespace {

using Field = int64_t UserTotals::*;
constexpr std::array<std::pair<std::string_view, Field>, 7> kKeys = {{
    {"msgcount", &UserTotals::msgcount},
    {"privatecount", &UserTotals::privatecount},
    {"broadcastcount", &UserTotals::broadcastcount},
    {"smscount", &UserTotals::smscount},
    {"intraffic", &UserTotals::intraffic},
    {"outtraffic", &UserTotals::outtraffic},
    {"badphrases", &UserTotals::badphrases},
}};

// Each of the seven keys is read from the first section with this name; a missing or non-numeric
// value leaves that field at 0.
UserTotals TotalsOf(const ExactIni& ini, const std::string& section) {
    UserTotals totals;
    for (const auto& [key, field] : kKeys) {
        long long value = 0;
        if (const auto text = ini.Find(section, key); text && text::ParseInt(*text, value))
            totals.*field = value;
    }
    return totals;
}

}  // namespace

// Example: nickname "a" and address "b" give the section "a-b".
std::string UserStatisticsFile::SectionName(std::string_view nickname, std::string_view address) {
    std::string name = std::string(nickname) + "-" + std::string(address);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
    return name;
}

// WaitIdle comes first so that no writer task uses document_ or the old path while they are
// replaced. Changes queued for the old file are dropped.
void UserStatisticsFile::Load(const std::filesystem::path& file) {
    writer_.WaitIdle();
    file_ = file;
    {
        std::lock_guard lock(mutex_);
        changes_.clear();
    }
    std::optional<std::string> text = ReadWholeFile(file);
    document_ = ExactIni::Parse(text ? *text : std::string());
    values_.clear();
    // try_emplace keeps the first of any sections with the same name, which is the same section
    // Find reads.
    for (const std::string& section : document_.SectionNames())
        values_.try_emplace(section, TotalsOf(document_, section));
}

UserTotals UserStatisticsFile::Read(const std::string& section) const {
    auto it = values_.find(section);
    return it == values_.end() ? UserTotals{} : it->second;
}

void UserStatisticsFile::Put(const std::string& section, const UserTotals& totals) {
    // values_ changes at once, so a Read right after this sees the new totals before any save. Two
    // Puts to one section are applied in order, and the last one wins.
    values_[section] = totals;
    std::lock_guard lock(mutex_);
    changes_.emplace_back(section, totals);
}

void UserStatisticsFile::Save() {
    if (file_.empty()) return;
    // The task takes the queued changes when it runs, so Puts made after this call but before the
    // task runs are written with it. this is captured, so the object must outlive any pending
    // task. An empty return string means success.
    writer_.Submit(file_.string(), [this, file = file_]() -> std::string {
        std::vector<std::pair<std::string, UserTotals>> changes;
        {
            std::lock_guard lock(mutex_);
            changes.swap(changes_);
        }
        for (const auto& [section, totals] : changes)
            for (const auto& [key, field] : kKeys) document_.Set(section, key, std::to_string(totals.*field));
        if (WriteFileAtomically(file, document_.Serialize())) return {};
        return "Cannot write file \"" + file.string() + "\"";
    });
}

}  // namespace quorix::server
