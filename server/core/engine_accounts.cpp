// Registered users, operator accounts and statistics files: the steps the
// engine calls at start, stop, login and logout.

#include "server/core/accounts/chat_services.h"
#include "server/core/moderation.h"
#include "server/core/server_engine.h"

#include <algorithm>
#include <climits>

namespace quorix::server {

namespace {

// Narrows a 64-bit total from the statistics file to an int field. A value beyond int range stops
// at INT_MIN or INT_MAX instead of wrapping.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Each figure is the stored total plus this session's count. The int counts are widened to int64_t
// before adding, so two large ints cannot overflow.
UserTotals TotalsToWrite(const tuser& u) {
    UserTotals t;
    t.msgcount = int64_t{u.totalMessages} + u.sessionMessages;
    t.privatecount = int64_t{u.totalPrivates} + u.sessionPrivates;
    t.broadcastcount = int64_t{u.totalBroadcasts} + u.sessionBroadcasts;
    t.smscount = int64_t{u.totalSms} + u.sessionSms;
    t.intraffic = u.totalInTraffic + u.bytesSent;
    t.outtraffic = u.totalOutTraffic + u.bytesReceived;
    t.badphrases = u.filteredCount;
    return t;
}

// The section key is built from both nickname and address, so one nickname from two addresses
// keeps two sets of totals.
void PutUserTotals(ChatServices& services, const tuser& u) {
    services.userStatistics.Put(UserStatisticsFile::SectionName(u.nickname, u.address), TotalsToWrite(u));
}

}  // namespace

void ChatServicesDeleter::operator()(ChatServices* services) const { delete services; }

// Built on first use and kept afterwards. Every step below reaches ChatServices through here, so
// it exists before any of its parts is touched.
ChatServices& ServerEngine::services() {
    if (!services_) services_.reset(new ChatServices(*this));
    return *services_;
}

void ServerEngine::LoadServerLists() {
    badWords.LoadServerBadWords(DataFile("badwords.dat"));
    autoChannels.LoadAutoChannels(DataFile("channels.dat"));
}

// Accounts load first. A missing commands.stat is not an error: the counts start from reset.
void ServerEngine::LoadServiceData() {
    ChatServices& s = services();
    ReloadAccounts();
    const std::filesystem::path commands = DataFile("commands.stat");
    std::error_code ec;
    if (std::filesystem::exists(commands, ec)) s.requestStatistics.LoadCommandStatistics(commands);
    else s.requestStatistics.ResetCommandStatistics();
    // Kept in memory while the service runs, so logins never read the disk.
    s.userStatistics.Load(DataFile("users.stat"));
}

// Waits for the writer before reading, then replaces the registered users from users.dat and the
// operators from ops.dat.
void ServerEngine::ReloadAccounts() {
    ChatServices& s = services();
    s.writer.WaitIdle();  // a registration still being written is part of the file
    s.registeredUsers.LoadRegisteredUsers(DataFile("users.dat"));
    s.operators.LoadOperators(DataFile("ops.dat"));
}

bool ServerEngine::SaveRequestStatistics() {
    ChatServices& s = services();
    if (!s.requestStatistics.loaded()) return false;  // never started: the file keeps its totals
    s.requestStatistics.FlushStatistics();
    const std::filesystem::path file = DataFile("commands.stat");
    // True only when the file was written. A failed write is logged and reported as false.
    if (s.requestStatistics.SaveCommandStatistics(file)) return true;
    protocol("Cannot write file \"" + file.string() + "\"");
    return false;
}

void ServerEngine::SaveAllUserStatistics() {
    ChatServices& s = services();
    // Puts every connected user's totals into memory first, so the whole set is written with a
    // single Save.
    for (auto& u : state_.users()) PutUserTotals(s, *u);
    // One write for everybody, finished before the caller goes on (the
    // service stops or the program closes).
    s.userStatistics.Save();
    s.writer.WaitIdle();
}

// Saves one user's totals, for logout. Unlike SaveAllUserStatistics it does not wait for the
// writer before returning.
void ServerEngine::SaveUserStatistics(tuser& u) {
    ChatServices& s = services();
    PutUserTotals(s, u);
    s.userStatistics.Save();
}

// Only the stored totals are set; the session counts are left alone, and TotalsToWrite adds them
// on top at the next save.
void ServerEngine::LoadUserStatistics(tuser& u) {
    const UserTotals t =
        services().userStatistics.Read(UserStatisticsFile::SectionName(u.nickname, u.address));
    u.totalMessages = ClampToInt(t.msgcount);
    u.totalPrivates = ClampToInt(t.privatecount);
    u.totalBroadcasts = ClampToInt(t.broadcastcount);
    u.totalSms = ClampToInt(t.smscount);
    u.totalInTraffic = t.intraffic;
    u.totalOutTraffic = t.outtraffic;
    u.filteredCount = ClampToInt(t.badphrases);
}

// Saves the command counts first, then every user's totals. The second step ends by waiting on the
// writer.
void ServerEngine::BeforeClose() {
    SaveRequestStatistics();
    SaveAllUserStatistics();
}

// Waits for any write still queued, such as a logout's statistics, before the caller goes on.
void ServerEngine::AfterClose() { services().writer.WaitIdle(); }

void ServerEngine::OperatorCheck(tuser& u) { RunOperatorCheck(*this, u.nickname, u.address, u.hostName); }

// Only a request that Count accepts can change the dashboard. Codes 4 and 34 share the messages
// figure.
void ServerEngine::CountRequest(uint8_t code, std::size_t payloadLength) {
    RequestStatistics& stats = services().requestStatistics;
    if (!stats.Count(code, payloadLength)) return;
    // The dashboard shows the session counts of the four message kinds.
    std::string* label = nullptr;
    switch (code) {
        case 4: case 34: label = &dashboard_.messages; break;
        case 6: label = &dashboard_.privates; break;
        case 17: label = &dashboard_.broadcasts; break;
        case 31: label = &dashboard_.sms; break;
        default: return;
    }
    *label = std::to_string(stats.entries()[RequestStatistics::EntryOfCode(code)].currentCount);
    NotifyDashboard();
}

}  // namespace quorix::server
