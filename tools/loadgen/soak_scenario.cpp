// soak: N people chat for a long time the way people do: channel messages,
// private messages, joining and leaving channels, nickname and presence
// changes, now and then a reconnect or a small file exchange. Every sample
// interval the server's resident memory, open descriptors and processor use
// are printed; at the end everyone leaves and the descriptors must return to
// the figure before the run. Any answer that shows the server misbehaving
// (an unexpected notice, a connection it closed, a frame that does not
// parse, a login refused) counts as an error and fails the run.

#include "protocol/codes.h"
#include "protocol/notices.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/process_meter.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"
#include "tools/loadgen/server_descriptors.h"
#include "tools/loadgen/server_memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace quorix::loadgen {

namespace {

using protocol::CodeByte;
using protocol::ServerCode;

// One person acts on average this often (exponentially spread).
constexpr double kMeanActionSeconds = 20;
// The exponential gap is never shorter than 0.2 s, so no person acts twice in a burst.
constexpr double kShortestActionSeconds = 0.2;
// People per channel; everyone stays in a home channel, so no channel ever
// empties and disappears during the run.
constexpr int kPeoplePerChannel = 50;
// Before a person's connection closes or its nickname changes, it stops
// being a target for this long, so messages already on their way arrive.
constexpr int64_t kGraceNs = SecondsToNs(2);
// Wait between closing a connection and logging back in, and between login retries.
constexpr int64_t kReconnectDelayNs = SecondsToNs(1);
// Logins refused for an existing nickname are retried at most this many times per person; the
// count resets on a successful login.
constexpr int kMostLoginRetries = 10;
// A private message refused because its recipient had just left or renamed
// is a race of the simulation, not of the server.
constexpr int64_t kRaceWindowNs = SecondsToNs(10);
// Each person remembers this many recent private recipients, used to excuse raced refusals.
constexpr std::size_t kRecentTargets = 8;
// The file of an exchange: a few chunks of the client's chunk size.
constexpr int64_t kFileBytes = 25000;
// With a 25000-byte file, chunks 1 and 2 carry 10000 bytes and chunk 3 carries 5000.
constexpr int64_t kChunkBytes = 10000;
// Samples every minute; every 10 s for runs shorter than ten minutes.
constexpr double kSampleSeconds = 60;
// Runs shorter than kShortRunSeconds (600 s) sample every 10 s instead of every minute.
constexpr double kShortSampleSeconds = 10;
constexpr double kShortRunSeconds = 600;
// Memory growth is measured from the first sample after this much of the
// run (five minutes, or a sixth of a shorter run) to the end.
constexpr double kWarmUpSeconds = 300;
// A sample less than 1 s after the previous one is skipped.
constexpr int64_t kLeastSampleGapNs = SecondsToNs(1);
// Silence the server must keep after the set-up before chatting starts.
constexpr int64_t kSetupQuietNs = 300 * 1000000LL;
// After everyone leaves, descriptors are polled every 200 ms for up to 60 s until they fall back
// to the figure before the run.
constexpr int64_t kDescriptorWaitNs = SecondsToNs(60);
constexpr int64_t kDescriptorPollNs = 200 * 1000000LL;
constexpr std::string_view kChannelStem = "soak";

enum class Action { ChannelText, Private, JoinOrLeave, Presence, Nickname, Reconnect, FileExchange, Ping };

struct WeightedAction {
    Action action;
    int weight;
};
// The weights add up to 100, so each one is the share of actions in per cent.
constexpr WeightedAction kMix[] = {
    {Action::ChannelText, 45}, {Action::Private, 20}, {Action::JoinOrLeave, 12}, {Action::Presence, 10},
    {Action::Ping, 4},         {Action::Nickname, 5}, {Action::Reconnect, 3},    {Action::FileExchange, 1},
};

// Each person has at most one pending timer; setting a new one replaces the old.
enum class Timer { None, Act, Close, Reconnect, SendNick };
// Leaving lasts from choosing a reconnect until its connection is closed.
enum class Presence { Offline, LoggingIn, Online, Leaving };

// One simulated person, kept across its reconnects.
struct Person {
    std::string base;  // nickname at login
    std::string nick;  // nickname the server knows now
    // Changes on every reconnect; personOfSlot_ maps slots back to people.
    uint32_t slot = 0; // the ClientSet entry of the current connection
    Presence presence = Presence::Offline;
    // True from choosing a new nickname until the server's NICKCHANGED for the old one arrives; a
    // renaming person neither acts nor is picked as a target.
    bool renaming = false;
    // Home channel is i % channelCount_ and is never left.
    int home = 0;
    std::vector<int> channels;  // joined, confirmed by the server
    // Channels asked for whose JOINED has not arrived yet.
    std::vector<int> joining;
    int partner = -1;       // file exchange in progress with this person
    bool offering = false;  // the sending side of that exchange
    int loginRetries = 0;
    // Set when a grace period starts; RecipientJustLeft compares it with send times.
    int64_t unavailableNs = -1;  // last time it stopped being a target
    // (person, send time) of recent private messages, oldest first, at most kRecentTargets.
    std::deque<std::pair<int, int64_t>> recentTargets;
    Timer timer = Timer::None;
    // Raised by every SetTimer; queued entries carrying an older number are stale and skipped.
    uint64_t timerSeq = 0;
};

// Ordered by time only, so a priority queue with std::greater pops the earliest entry first.
struct TimerEntry {
    int64_t atNs;
    int person;
    uint64_t seq;
    bool operator>(const TimerEntry& o) const { return atNs > o.atNs; }
};

// Sent actions, received answers and errors; errorKinds counts each distinct error text.
struct Counters {
    uint64_t actions = 0, channelTexts = 0, privates = 0, joins = 0, leaves = 0, presence = 0, nicknames = 0,
             reconnects = 0, exchanges = 0, pings = 0;
    uint64_t deliveries = 0, privatesReceived = 0, exchangesDone = 0, racedPrivates = 0, loginRetries = 0;
    uint64_t errors = 0;
    std::map<std::string, uint64_t> errorKinds;
};

// Drives every person from one timer queue, which the client loop runs from its predicate during
// Chat, and keeps each person's state in step with the server's messages. The set-up calls must
// run in order: JoinHomes, then LearnNames, then Chat, then LeaveAll. File exchanges pass between
// two people in the order SRREQ, SROK, SRFILES, then RFILE and SFILE per chunk, and SREND last.
class Soak : public ClientEvents {
public:
    Soak(ClientSet& set, const RunContext& run)
        : set_(set), run_(run), channelCount_(std::max(1, run.options.clients / kPeoplePerChannel)) {
        const int n = run.options.clients;
        people_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Person& p = people_[static_cast<std::size_t>(i)];
            // Person i is named like the login driver's client i+1, and slot i is that client.
            p.base = p.nick = NickFor(run.nickPrefix, i + 1);
            p.slot = static_cast<uint32_t>(i);
            p.home = i % channelCount_;
            // At the start slot i belongs to person i.
            personOfSlot_.push_back(i);
        }
        homeJoinedOnce_.resize(people_.size());
    }

    // Everyone was logged in by the login driver (slot i is person i).
    bool JoinHomes(int64_t deadlineNs) {
        // Takes over the events from the empty handler the set-up used.
        set_.SetEvents(*this);
        for (std::size_t i = 0; i < people_.size(); ++i) {
            people_[i].presence = Presence::Online;
            Join(static_cast<int>(i), people_[i].home);
        }
        // Stops at the first error or once every person has joined its home once.
        const bool ok = set_.RunUntil([this] { return homesJoined_ >= people_.size() || counters_.errors > 0; },
                                      deadlineNs);
        return ok && counters_.errors == 0;
    }

    // Every person takes its other name once and comes back. A name the
    // server has never seen is stored for good (its registration and its
    // statistics), so without this the first half hour would keep adding
    // names and the memory figure would count stored data, not the running
    // server.
    bool LearnNames(int64_t deadlineNs) {
        // Round 0 takes the other name and round 1 takes the login name back.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < people_.size(); ++i) {
                people_[i].renaming = true;
                // All renames go out at once; OnNickChanged clears `renaming` for each person as
                // its change arrives.
                Send(static_cast<int>(i), protocol::BuildNick(OtherName(people_[i])));
            }
            const bool ok = set_.RunUntil(
                [this] {
                    return counters_.errors > 0 ||
                           std::none_of(people_.begin(), people_.end(), [](const Person& p) { return p.renaming; });
                },
                deadlineNs);
            if (!ok || counters_.errors > 0) return false;
        }
        return true;
    }

    // Schedules every person's first action, then runs due timers and any due sample from the
    // loop's predicate until `untilNs`. The loop's own limit lies 1 s later, so the predicate ends
    // it.
    void Chat(int64_t untilNs, int64_t sampleNs, const std::function<void()>& sample) {
        const int64_t now = NowNs();
        for (std::size_t i = 0; i < people_.size(); ++i) ScheduleAction(static_cast<int>(i), now);
        int64_t nextSample = now + sampleNs;
        set_.RunUntil(
            [&] {
                const int64_t t = NowNs();
                RunTimers(t);
                if (t >= nextSample) {
                    sample();
                    // Samples advance by fixed steps, so one late sample does not shift the ones
                    // after it.
                    nextSample += sampleNs;
                }
                return t >= untilNs;
            },
            untilNs + SecondsToNs(1));
    }

    // Timers still queued stay unrun after this, because only Chat's predicate runs them.
    void LeaveAll() {
        for (Person& p : people_) {
            if (p.presence != Presence::Offline) set_.Close(set_.client(p.slot));
            p.presence = Presence::Offline;
            p.timer = Timer::None;
        }
    }

    // --- what the server sends -------------------------------------------------

    void OnLoggedIn(SimClient& c, int64_t nowNs) override {
        // Messages for slots no longer mapped, from closed old connections, are ignored.
        const int i = PersonOf(c);
        if (i < 0) return;
        Person& p = people_[static_cast<std::size_t>(i)];
        p.presence = Presence::Online;
        p.loginRetries = 0;
        // A new connection starts with no channels, so the home channel is joined again.
        p.channels.clear();
        p.joining.clear();
        Join(i, p.home);
        ScheduleAction(i, nowNs);
    }

    void OnLoginFailed(SimClient& c, int notice, int error) override {
        const int i = PersonOf(c);
        if (i < 0) return;
        Person& p = people_[static_cast<std::size_t>(i)];
        p.presence = Presence::Offline;
        // The server may not have seen the old connection close yet.
        if (notice == protocol::kNoticeNickExists && p.loginRetries < kMostLoginRetries) {
            ++p.loginRetries;
            ++counters_.loginRetries;
            // Retries the same login after kReconnectDelayNs.
            SetTimer(i, Timer::Reconnect, NowNs() + kReconnectDelayNs);
            return;
        }
        // A positive notice means the server refused; otherwise the system error, if any, is
        // named.
        Error(notice > 0 ? "login refused with notice " + NoticeNumber(notice)
                         : "login failed" + (error ? " (" + std::string(std::strerror(error)) + ")" : std::string()));
    }

    void OnClosed(SimClient& c) override {
        const int i = PersonOf(c);
        if (i < 0) return;
        people_[static_cast<std::size_t>(i)].presence = Presence::Offline;
        // Any connection the server ends is an error.
        Error("connection closed by the server");
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view payload, int64_t nowNs) override {
        const int i = PersonOf(c);
        if (i < 0) return;
        // Codes not listed are ignored; the listed unwanted ones count as errors.
        switch (static_cast<ServerCode>(code)) {
        case ServerCode::CHANMSG: ++counters_.deliveries; break;
        case ServerCode::INPRIVAT: ++counters_.privatesReceived; break;
        case ServerCode::JOINED: OnJoined(i, protocol::ParseJoined(payload).channel); break;
        case ServerCode::NICKCHANGED: OnNickChanged(i, protocol::ParseNickChanged(payload), nowNs); break;
        case ServerCode::NOTICE: OnNotice(i, protocol::ParseNotice(payload), nowNs); break;
        case ServerCode::INSRREQ: OnOffer(i, protocol::ParseInSrReq(payload).sender); break;
        case ServerCode::INSROK: OnAccepted(i, protocol::ParseInSrOk(payload)); break;
        case ServerCode::INSRFILES: OnFileList(i, protocol::ParseInSrFiles(payload)); break;
        case ServerCode::INRFILE: OnChunkWanted(i, protocol::ParseInRFile(payload)); break;
        case ServerCode::INSFILE: OnChunk(i, protocol::ParseInSFile(payload)); break;
        case ServerCode::INSREND: OnExchangeEnd(i, protocol::ParseInSrEnd(payload)); break;
        case ServerCode::INSRNO:
        case ServerCode::INSRBREAK:
        case ServerCode::KICKED:
        case ServerCode::OFF:
        case ServerCode::RENAME: Error("unexpected server message " + std::to_string(code)); break;
        default: break;
        }
    }

    const Counters& counters() const { return counters_; }
    std::size_t online() const {
        return static_cast<std::size_t>(std::count_if(people_.begin(), people_.end(), [](const Person& p) {
            return p.presence == Presence::Online;
        }));
    }

private:
    // --- the actions -------------------------------------------------------------

    void Act(int i, int64_t now) {
        Person& p = people_[static_cast<std::size_t>(i)];
        // No new action is scheduled here: OnLoggedIn or OnNickChanged does that once the person
        // is back.
        if (p.presence != Presence::Online || p.renaming) return;
        ++counters_.actions;
        switch (PickAction()) {
        case Action::ChannelText: SendChannelText(i); break;
        case Action::Private: SendPrivate(i, now); break;
        case Action::JoinOrLeave: JoinOrLeave(i); break;
        case Action::Presence:
            ++counters_.presence;
            // Picks one of the states 1 to 4 with equal chance.
            Send(i, protocol::BuildState(static_cast<uint8_t>(1 + Random(4))));
            break;
        case Action::Ping:
            ++counters_.pings;
            Send(i, protocol::BuildPing());
            break;
        case Action::Nickname:
            if (p.partner >= 0) {  // an exchange holds on to the nickname
                SendChannelText(i);
                break;
            }
            ++counters_.nicknames;
            p.renaming = true;
            // Starts the grace period, during which others stop picking this person.
            p.unavailableNs = now;
            // Returning skips ScheduleAction; the next action is scheduled when NICKCHANGED
            // arrives.
            return SetTimer(i, Timer::SendNick, now + kGraceNs);
        case Action::Reconnect:
            if (p.partner >= 0) {  // and the connection
                SendChannelText(i);
                break;
            }
            ++counters_.reconnects;
            p.presence = Presence::Leaving;
            p.unavailableNs = now;
            // The next action is scheduled by OnLoggedIn after the reconnect.
            return SetTimer(i, Timer::Close, now + kGraceNs);
        case Action::FileExchange: OfferFile(i); break;
        }
        ScheduleAction(i, now);
    }

    void SendChannelText(int i) {
        const Person& p = people_[static_cast<std::size_t>(i)];
        // Without a confirmed channel the action is counted but sends nothing.
        if (p.channels.empty()) return;
        ++counters_.channelTexts;
        const int channel = p.channels[Random(p.channels.size())];
        // Texts are 60 to 179 letters long.
        Send(i, protocol::BuildMsg(ChannelName(channel), Text(60 + Random(120))));
    }

    void SendPrivate(int i, int64_t now) {
        // After eight failed draws PickTarget gives -1, and nothing is sent.
        const int to = PickTarget(i);
        if (to < 0) return;
        ++counters_.privates;
        Person& p = people_[static_cast<std::size_t>(i)];
        protocol::PrivatRequest privat;
        privat.recipient = people_[static_cast<std::size_t>(to)].nick;
        // Texts are 20 to 219 letters long.
        privat.text = Text(20 + Random(200));
        Send(i, protocol::BuildPrivat(privat));
        p.recentTargets.emplace_back(to, now);
        if (p.recentTargets.size() > kRecentTargets) p.recentTargets.pop_front();
    }

    void JoinOrLeave(int i) {
        Person& p = people_[static_cast<std::size_t>(i)];
        // Leaves the first non-home channel found, before the server confirms, so texts stop going
        // there at once; returning right after the erase keeps the loop off the changed vector.
        for (int channel : p.channels) {
            if (channel == p.home) continue;
            ++counters_.leaves;
            std::erase(p.channels, channel);
            Send(i, protocol::BuildLeave("#" + ChannelName(channel)));
            return;
        }
        const int channel = static_cast<int>(Random(static_cast<std::size_t>(channelCount_)));
        // Reaching here means only the home channel is joined, so any non-home draw is new; a
        // pending join blocks another.
        if (channel != p.home && p.joining.empty()) Join(i, channel);
    }

    void Join(int i, int channel) {
        Person& p = people_[static_cast<std::size_t>(i)];
        // Home joins, first or after a reconnect, are not counted as joins.
        if (channel != p.home) ++counters_.joins;
        p.joining.push_back(channel);
        protocol::JoinRequest join;
        join.channel = ChannelName(channel);
        Send(i, protocol::BuildJoin(join));
    }

    // Both sides are marked partners before the offer goes out, so neither starts a second
    // exchange, and their nickname and reconnect actions are replaced by channel texts.
    void OfferFile(int i) {
        Person& p = people_[static_cast<std::size_t>(i)];
        if (p.partner >= 0) return;
        const int to = PickTarget(i);
        // A target already exchanging is left alone and nothing is sent.
        if (to < 0 || people_[static_cast<std::size_t>(to)].partner >= 0) return;
        ++counters_.exchanges;
        p.partner = to;
        p.offering = true;
        people_[static_cast<std::size_t>(to)].partner = i;
        protocol::SrReqRequest offer;
        offer.recipient = people_[static_cast<std::size_t>(to)].nick;
        Send(i, protocol::BuildSrReq(offer));
    }

    // --- answers ---------------------------------------------------------------------

    void OnJoined(int i, std::string_view prefixed) {
        Person& p = people_[static_cast<std::size_t>(i)];
        // ChannelNumber gives -1 for names outside the stem, which never match `joining`, so they
        // are errors.
        const int channel = ChannelNumber(prefixed);
        auto it = std::find(p.joining.begin(), p.joining.end(), channel);
        if (it == p.joining.end()) return Error("JOINED for a channel not asked for");
        p.joining.erase(it);
        p.channels.push_back(channel);
        // Only each person's first home join counts, so rejoins after reconnects do not raise
        // homesJoined_.
        if (channel == p.home && !homeJoinedOnce_[static_cast<std::size_t>(i)]) {
            homeJoinedOnce_[static_cast<std::size_t>(i)] = true;
            ++homesJoined_;
        }
    }

    void OnNickChanged(int i, const protocol::NickChanged& change, int64_t now) {
        Person& p = people_[static_cast<std::size_t>(i)];
        if (change.oldNickname != p.nick) return;  // someone sharing a channel
        p.nick = change.newNickname;
        p.renaming = false;
        ScheduleAction(i, now);
    }

    void OnNotice(int i, int notice, int64_t now) {
        // Only a "user does not exist" notice can be excused, and only when a recent recipient
        // became unavailable around the send; any other notice is an error.
        if (notice == protocol::kNoticeUserNotExists && RecipientJustLeft(i, now)) {
            ++counters_.racedPrivates;
            return;
        }
        Error("notice " + NoticeNumber(notice));
    }

    bool RecipientJustLeft(int i, int64_t now) const {
        for (const auto& [to, sentNs] : people_[static_cast<std::size_t>(i)].recentTargets) {
            const int64_t left = people_[static_cast<std::size_t>(to)].unavailableNs;
            // With a target unavailable from 100 s and a 2 s grace, a private sent at 101.5 s is
            // excused (100 + 2 >= 101.5) and one sent at 103 s is not; both only within 10 s of
            // sending.
            if (now - sentNs < kRaceWindowNs && left >= 0 && left + kGraceNs >= sentNs) return true;
        }
        return false;
    }

    // Records an error when the sender is not this person's partner.
    bool IsPartner(int i, std::string_view nick) {
        const int partner = people_[static_cast<std::size_t>(i)].partner;
        if (partner >= 0 && people_[static_cast<std::size_t>(partner)].nick == nick) return true;
        Error("file exchange message from someone not exchanging with the receiver");
        return false;
    }

    void OnOffer(int i, const std::string& from) {
        // The receiving side accepts every offer from its partner.
        if (IsPartner(i, from)) Send(i, protocol::BuildSrOk(from));
    }

    void OnAccepted(int i, const std::string& from) {
        if (!IsPartner(i, from)) return;
        protocol::SrFilesRequest list;
        list.recipient = from;
        list.files.push_back({"soak.bin", kFileBytes});
        Send(i, protocol::BuildSrFiles(list));
    }

    void OnFileList(int i, const protocol::InSrFiles& list) {
        if (!IsPartner(i, list.sender)) return;
        // The receiver asks for chunk 1 and then for each next one in OnChunk.
        Send(i, protocol::BuildRFile({list.sender, 1}));
    }

    void OnChunkWanted(int i, const protocol::InRFile& want) {
        if (!IsPartner(i, want.sender)) return;
        // Chunks count from 1: chunk 3 starts at offset 20000.
        const int64_t offset = (want.chunk - 1) * kChunkBytes;
        if (want.chunk < 1 || offset >= kFileBytes) return Error("chunk asked for outside the file");
        protocol::SFileRequest chunk;
        chunk.recipient = want.sender;
        // The last chunk is shortened, e.g. 25000 - 20000 = 5000 bytes of one filler byte.
        chunk.data.assign(static_cast<std::size_t>(std::min(kChunkBytes, kFileBytes - offset)), '\x08');
        chunk.chunk = want.chunk;
        Send(i, protocol::BuildSFile(chunk));
        // After the last chunk the offering side sends SREND and ends its part; the receiver ends
        // its part on INSREND.
        if (offset + kChunkBytes >= kFileBytes) {
            Send(i, protocol::BuildSrEnd(want.sender));
            Person& p = people_[static_cast<std::size_t>(i)];
            p.partner = -1;
            p.offering = false;
        }
    }

    void OnChunk(int i, const std::optional<protocol::InSFile>& chunk) {
        if (!chunk) return Error("INSFILE that does not parse");
        if (!IsPartner(i, chunk->sender)) return;
        // Each byte must still be the filler byte the sender wrote.
        if (chunk->data.find_first_not_of('\x08') != std::string::npos) return Error("file data changed on the way");
        // Asks for the next chunk while chunk * 10000 < 25000: after chunks 1 and 2, not after 3.
        if (chunk->chunk * kChunkBytes < kFileBytes) Send(i, protocol::BuildRFile({chunk->sender, chunk->chunk + 1}));
    }

    void OnExchangeEnd(int i, const std::string& from) {
        Person& p = people_[static_cast<std::size_t>(i)];
        // The sender has already let go of the exchange when this arrives.
        if (p.partner < 0 || p.offering) return Error("INSREND outside an exchange");
        p.partner = -1;
        ++counters_.exchangesDone;
        (void)from;
    }

    // --- timers ------------------------------------------------------------------------

    void SetTimer(int i, Timer kind, int64_t atNs) {
        // Raising timerSeq makes every earlier queued entry of this person stale.
        Person& p = people_[static_cast<std::size_t>(i)];
        p.timer = kind;
        timers_.push({atNs, i, ++p.timerSeq});
    }

    void ScheduleAction(int i, int64_t now) {
        std::exponential_distribution<double> gap(1.0 / kMeanActionSeconds);
        // Gaps are exponential with a mean of 20 s and a floor of 0.2 s.
        SetTimer(i, Timer::Act, now + SecondsToNs(std::max(kShortestActionSeconds, gap(random_))));
    }

    void RunTimers(int64_t now) {
        // Pops every entry due by `now`, including stale ones, which are dropped.
        while (!timers_.empty() && timers_.top().atNs <= now) {
            const TimerEntry e = timers_.top();
            timers_.pop();
            Person& p = people_[static_cast<std::size_t>(e.person)];
            if (e.seq != p.timerSeq) continue;  // replaced by a later one
            // The kind is cleared before dispatch, so the handler can set a new timer.
            const Timer kind = std::exchange(p.timer, Timer::None);
            switch (kind) {
            case Timer::Act: Act(e.person, now); break;
            case Timer::SendNick:
                // The rename is sent only if the person is still online when the grace ends.
                if (p.presence == Presence::Online) Send(e.person, protocol::BuildNick(OtherName(p)));
                break;
            case Timer::Close:
                set_.Close(set_.client(p.slot));
                p.presence = Presence::Offline;
                // Login follows kReconnectDelayNs after the close.
                SetTimer(e.person, Timer::Reconnect, now + kReconnectDelayNs);
                break;
            case Timer::Reconnect: Reconnect(e.person); break;
            case Timer::None: break;
            }
        }
    }

    void Reconnect(int i) {
        Person& p = people_[static_cast<std::size_t>(i)];
        p.presence = Presence::LoggingIn;
        p.renaming = false;
        // The old slot is unmapped so late messages from it are ignored; the login uses the
        // current nickname, which may be either name.
        personOfSlot_[p.slot] = -1;
        SimClient& c = set_.Connect(p.nick, run_.options.password);
        p.slot = c.index;
        // The map grows when the client set hands out an index beyond it.
        if (personOfSlot_.size() <= c.index) personOfSlot_.resize(c.index + 1, -1);
        personOfSlot_[c.index] = i;
    }

    // --- helpers -----------------------------------------------------------------------

    int PersonOf(const SimClient& c) const {
        return c.index < personOfSlot_.size() ? personOfSlot_[c.index] : -1;
    }

    // Someone else who is online and keeps their nickname for now.
    int PickTarget(int i) {
        // Up to eight random draws; -1 when none is online, not renaming and not `i`.
        for (int tries = 0; tries < 8; ++tries) {
            const int to = static_cast<int>(Random(people_.size()));
            const Person& t = people_[static_cast<std::size_t>(to)];
            if (to != i && t.presence == Presence::Online && !t.renaming) return to;
        }
        return -1;
    }

    Action PickAction() {
        int total = 0;
        for (const WeightedAction& w : kMix) total += w.weight;
        // For example, pick 70 passes ChannelText (70 - 45 = 25) and Private (25 - 20 = 5), then 5
        // < 12 picks JoinOrLeave.
        int pick = static_cast<int>(Random(static_cast<std::size_t>(total)));
        for (const WeightedAction& w : kMix) {
            if (pick < w.weight) return w.action;
            pick -= w.weight;
        }
        return Action::ChannelText;
    }

    // Draws from 0 to n-1; n must be at least 1.
    std::size_t Random(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::string Text(std::size_t size) {
        std::string text(size, ' ');
        // Random lowercase letters.
        for (char& ch : text) ch = static_cast<char>('a' + Random(26));
        return text;
    }

    std::string ChannelName(int channel) const { return std::string(kChannelStem) + std::to_string(channel); }
    int ChannelNumber(std::string_view prefixed) const {
        // Drops one leading prefix character: "#soak7" becomes "soak7", then 7.
        const std::string_view name = prefixed.substr(std::min<std::size_t>(1, prefixed.size()));
        if (!name.starts_with(kChannelStem)) return -1;
        return std::atoi(std::string(name.substr(kChannelStem.size())).c_str());
    }

    static std::string NoticeNumber(int notice) {
        char number[16];
        // Zero-padded to four digits, e.g. 18 becomes "0018".
        std::snprintf(number, sizeof number, "%04d", notice);
        return number;
    }

    // A person goes by its login name and one other.
    static std::string OtherName(const Person& p) { return p.nick == p.base ? p.base + "r" : p.base; }

    void Send(int i, std::string_view message) { set_.Send(set_.client(people_[static_cast<std::size_t>(i)].slot), message); }

    void Error(const std::string& kind) {
        ++counters_.errors;
        // Every error is counted, but each distinct text is printed only the first time.
        if (counters_.errorKinds[kind]++ == 0) PrintNote("error: " + kind);
    }

    ClientSet& set_;
    const RunContext& run_;
    const int channelCount_;
    std::vector<Person> people_;
    // ClientSet index to person, with -1 for connections no longer used.
    std::vector<int> personOfSlot_;
    std::vector<bool> homeJoinedOnce_;
    std::size_t homesJoined_ = 0;
    std::priority_queue<TimerEntry, std::vector<TimerEntry>, std::greater<>> timers_;
    // Fixed seed: the random draws follow the same sequence in every run.
    std::mt19937_64 random_{20260101};
    Counters counters_;
};

// Memory, descriptors and processor use of the server, sampled as it runs.
class ServerWatch {
public:
    // The processor time at construction is the base of the first sample; with no pid every
    // reading is -1.
    ServerWatch(int pid, int64_t startNs) : pid_(pid), startNs_(startNs), lastNs_(startNs), lastCpu_(Cpu()) {}

    bool watching() const { return pid_ > 0; }
    int64_t Descriptors() const { return pid_ ? CountOpenDescriptors(pid_) : -1; }
    int64_t RssKiB() const { return pid_ ? ReadVmRssKiB(pid_) : -1; }

    // One sample line; remembers the first resident figure after `warmUpNs`.
    void Sample(int64_t warmUpNs, const Soak& soak) {
        const int64_t now = NowNs();
        // Skips a sample under 1 s after the last one, such as the closing sample right after a
        // scheduled one, once a resident figure exists.
        if (now - lastNs_ < kLeastSampleGapNs && lastRss_ >= 0) return;  // just sampled
        const int64_t cpu = Cpu();
        // Per cent of one core since the previous sample; -1 when a reading is missing.
        const double cpuPct = cpu >= 0 && lastCpu_ >= 0 && now > lastNs_
                                  ? 100.0 * static_cast<double>(cpu - lastCpu_) / static_cast<double>(now - lastNs_)
                                  : -1;
        lastNs_ = now;
        lastCpu_ = cpu;
        const int64_t rss = RssKiB();
        // The warm figure is set once, from the first sample at or after the warm-up.
        if (now - startNs_ >= warmUpNs && warmRss_ < 0) warmRss_ = rss;
        lastRss_ = rss;
        const Counters& c = soak.counters();
        char cpuText[32];
        // An unknown figure prints as -1.0.
        std::snprintf(cpuText, sizeof cpuText, "%.1f", cpuPct);
        PrintFigure("soak", "sample", NsToSeconds(now - startNs_), "s",
                    "rss_kib=" + std::to_string(rss) + " fds=" + std::to_string(Descriptors()) +
                        " server_cpu_pct=" + cpuText +
                        " online=" + std::to_string(soak.online()) + " actions=" + std::to_string(c.actions) +
                        " deliveries=" + std::to_string(c.deliveries) + " errors=" + std::to_string(c.errors));
    }

    int64_t warmRss() const { return warmRss_; }
    int64_t lastRss() const { return lastRss_; }

private:
    int64_t Cpu() const { return pid_ ? ProcessCpuNs(pid_) : -1; }

    int pid_;
    int64_t startNs_, lastNs_, lastCpu_;
    int64_t warmRss_ = -1, lastRss_ = -1;
};

void ReportCounters(const Counters& c, double seconds) {
    const std::string mix = "channel_texts=" + std::to_string(c.channelTexts) + " privates=" + std::to_string(c.privates) +
                            " joins=" + std::to_string(c.joins) + " leaves=" + std::to_string(c.leaves) +
                            " presence=" + std::to_string(c.presence) + " nicknames=" + std::to_string(c.nicknames) +
                            " reconnects=" + std::to_string(c.reconnects) + " pings=" + std::to_string(c.pings) +
                            " exchanges=" + std::to_string(c.exchanges);
    PrintFigure("soak", "actions_per_s", seconds > 0 ? static_cast<double>(c.actions) / seconds : 0, "/s", mix);
    PrintFigure("soak", "deliveries", static_cast<double>(c.deliveries), "frames", "CHANMSG received");
    PrintFigure("soak", "privates_received", static_cast<double>(c.privatesReceived), "frames");
    PrintFigure("soak", "exchanges_done", static_cast<double>(c.exchangesDone), "files");
    PrintFigure("soak", "raced_privates", static_cast<double>(c.racedPrivates), "notices",
                "recipient had just left or renamed");
    PrintFigure("soak", "login_retries", static_cast<double>(c.loginRetries), "logins");
    std::string kinds;
    // Error kinds are joined with "; " in the map's key order, each with its count.
    for (const auto& [kind, count] : c.errorKinds) kinds += (kinds.empty() ? "" : "; ") + kind + " x" + std::to_string(count);
    PrintFigure("soak", "errors", static_cast<double>(c.errors), "", kinds);
}

}  // namespace

// Takes the descriptor baseline, logs everyone in, joins home channels, learns the second names
// and waits for quiet. It then chats while sampling, makes everyone leave and waits for
// descriptors to return. It prints the counters and memory and descriptor figures and returns 1 on
// any error, early end or kept descriptors.
int RunSoakScenario(const RunContext& run) {
    const Options& o = run.options;
    const int64_t startNs = NowNs();
    ServerWatch watch(o.serverPid, startNs);
    // Baseline taken before any client connects.
    const int64_t fdsBefore = watch.Descriptors();
    if (o.serverPid && fdsBefore < 0) {
        PrintNote("cannot read /proc/" + std::to_string(o.serverPid) + "/fd");
        return 1;
    }

    ClientEvents none;
    ClientSet set(run.server, none);
    if (!LogInForSetup(set, run, o.clients, o.inFlight)) return 1;
    Soak soak(set, run);
    if (!soak.JoinHomes(run.deadlineNs)) {
        PrintNote("set-up: not every client could join its channel");
        return 1;
    }
    if (!soak.LearnNames(run.deadlineNs)) {
        PrintNote("set-up: not every client could take its second name");
        return 1;
    }
    // The result is not checked; chatting starts even if the server never went quiet.
    WaitForQuiet(set, kSetupQuietNs, run.deadlineNs);

    const double sampleSeconds = o.duration < kShortRunSeconds ? kShortSampleSeconds : kSampleSeconds;
    // Warm-up is min(300 s, duration / 6): 300 s for an 1800 s run, 100 s for a 600 s run.
    const int64_t warmUpNs = SecondsToNs(std::min(kWarmUpSeconds, o.duration / 6));
    const int64_t chatStart = NowNs();
    // A new watch counts processor time and seconds from the start of the chat, not the set-up.
    ServerWatch during(o.serverPid, chatStart);
    during.Sample(warmUpNs, soak);
    // Chatting ends after `duration` or at the run's deadline, whichever comes first.
    soak.Chat(std::min(run.deadlineNs, chatStart + SecondsToNs(o.duration)), SecondsToNs(sampleSeconds),
              [&] { during.Sample(warmUpNs, soak); });
    during.Sample(warmUpNs, soak);
    const double seconds = NsToSeconds(NowNs() - chatStart);

    soak.LeaveAll();
    int64_t fdsAfter = watch.Descriptors();
    const int64_t waitEnd = NowNs() + kDescriptorWaitNs;
    while (o.serverPid && fdsAfter > fdsBefore && NowNs() < waitEnd && !StopRequested()) {
        // Runs the loop with a predicate that is never true, so the client set works on the closes
        // for 200 ms between reads.
        set.RunUntil([] { return false; }, NowNs() + kDescriptorPollNs);
        fdsAfter = watch.Descriptors();
    }

    ReportCounters(soak.counters(), seconds);
    // Needs no errors and at least 99 per cent of the duration: 1782 s of an 1800 s run.
    bool ok = soak.counters().errors == 0 && seconds >= o.duration * 0.99;
    if (seconds < o.duration * 0.99) PrintNote("the run ended early (time limit or interrupted)");
    if (o.serverPid) {
        const int64_t warm = during.warmRss(), last = during.lastRss();
        PrintFigure("soak", "server_rss_warm", static_cast<double>(warm), "KiB",
                    "after " + std::to_string(std::lround(NsToSeconds(warmUpNs))) + " s");
        PrintFigure("soak", "server_rss_end", static_cast<double>(last), "KiB", "clients still on");
        // Growth needs both figures positive: 100000 KiB warm and 105000 KiB at the end give 5 %.
        if (warm > 0 && last > 0)
            PrintFigure("soak", "rss_growth", 100.0 * static_cast<double>(last - warm) / static_cast<double>(warm), "%");
        PrintFigure("soak", "fds_before", static_cast<double>(fdsBefore), "fds");
        PrintFigure("soak", "fds_after", static_cast<double>(fdsAfter), "fds", "once every client left");
        // An unreadable count or any descriptor above the baseline fails the run.
        if (fdsAfter < 0 || fdsAfter > fdsBefore) {
            PrintNote("the server kept descriptors of clients that left");
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace quorix::loadgen
