// Many members joining one channel: every member's last member list names
// the whole channel in user-table order, every join is announced once to
// each member already in, and a member that does not read meanwhile is not
// closed and ends with the exact list too.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "protocol/server_messages.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace quorix::testing {
namespace {

constexpr uint8_t kLoggedIn = 20;
constexpr uint8_t kJoined = 21;
constexpr uint8_t kMembers = 16;
constexpr uint8_t kServerText = 17;

// A client on a raw socket whose sends do not run the server's loop, so a
// whole crowd can send before the server reads any of it.
class Member {
public:
    // `receiveBuffer` > 0 shrinks the socket's receive buffer (a slow reader).
    Member(uint16_t port, std::string nick, int receiveBuffer = 0) : nick_(std::move(nick)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr = LoopbackAddress(port);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ~Member() { ::close(fd_); }

    const std::string& nick() const { return nick_; }
    void Send(std::string_view message) {
        const std::string frame = protocol::EncodeFrame(message);
        std::size_t sent = 0;
        while (sent < frame.size()) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<std::size_t>(n);
        }
    }
    // Reads what has arrived; false once the server closed the connection.
    bool Read() {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n == 0) closed_ = true;
            if (n <= 0) break;
            reader_.Append(buffer, static_cast<std::size_t>(n));
        }
        std::string_view m;
        while (reader_.Next(m) == protocol::FrameReader::Status::Message) {
            const uint8_t code = static_cast<uint8_t>(m[0]);
            if (code == kLoggedIn) loggedIn = true;
            if (code == kJoined) ++joinedAnswers;
            if (code == kMembers) {
                ++lists;
                lastList = std::string(m);
                if (keepLists) allLists.push_back(lastList);
            }
            if (code == kServerText) {
                const protocol::ServerText t = protocol::ParseServerText(m.substr(1));
                if (t.text == "JOINED") announced.push_back(t.nickname);
            }
        }
        return !closed_;
    }
    std::size_t ListedMembers() const {
        return lastList.empty() ? 0 : protocol::ParseMembers(std::string_view(lastList).substr(1)).members.size();
    }

    bool loggedIn = false;
    int joinedAnswers = 0;
    int lists = 0;
    std::string lastList;
    bool keepLists = false;
    std::vector<std::string> allLists;
    std::vector<std::string> announced;

private:
    std::string nick_;
    int fd_ = -1;
    bool closed_ = false;
    protocol::FrameReader reader_;
};

class JoinStormTest : public ChatServerTest {
protected:
    // Logs `count` members in, all at once; the ones listed in `slow` get a
    // small receive buffer. Nicknames are "m" and the number, padded to
    // `nickLength`.
    void LogIn(int count, std::set<int> slow = {}, std::size_t nickLength = 0) {
        for (int i = 0; i < count; ++i) {
            std::string nick = "m" + std::to_string(i);
            nick.resize(std::max(nick.size(), nickLength), 'x');
            crowd.push_back(std::make_unique<Member>(port(), nick, slow.count(i) ? 2048 : 0));
        }
        PumpFor(20);
        for (auto& m : crowd) {
            protocol::LoginRequest login;
            login.nickname = m->nick();
            login.avatar = 5;
            login.colour = 0x102030;
            m->Send(protocol::BuildLogin(login));
        }
        ASSERT_TRUE(PumpUntil([&] { return ReadAll() && AllLoggedIn(); }, 10000));
    }
    bool ReadAll() {
        bool open = true;
        for (auto& m : crowd) open = m->Read() && open;
        return open;
    }
    bool AllLoggedIn() const {
        for (auto& m : crowd)
            if (!m->loggedIn) return false;
        return true;
    }
    bool AllHoldTheWholeList() const {
        for (auto& m : crowd)
            if (m->ListedMembers() != crowd.size()) return false;
        return true;
    }
    // The list every member must end with: all members in user-table order.
    std::string ExactList() {
        std::string records;
        for (const auto& u : engine().state().users())
            if (u->nickname != "Server") records += MemberRecord(u->nickname);
        return Msg(kMembers, Fields({"#lobby"}) + records);
    }
    // Every member's last list is exact, each got one JOINED answer, and of
    // every two members exactly one was told of the other's join.
    void ExpectEveryMemberInformed() {
        const std::string exact = ExactList();
        std::set<std::pair<std::string, std::string>> told;
        for (auto& m : crowd) {
            EXPECT_EQ(m->lastList, exact) << m->nick();
            EXPECT_EQ(m->joinedAnswers, 1) << m->nick();
            for (const std::string& joiner : m->announced)
                EXPECT_TRUE(told.insert({m->nick(), joiner}).second) << m->nick() << " told twice of " << joiner;
        }
        for (std::size_t a = 0; a < crowd.size(); ++a)
            for (std::size_t b = a + 1; b < crowd.size(); ++b)
                EXPECT_EQ(told.count({crowd[a]->nick(), crowd[b]->nick()}) +
                              told.count({crowd[b]->nick(), crowd[a]->nick()}),
                          1u)
                    << crowd[a]->nick() << " / " << crowd[b]->nick();
    }

    std::vector<std::unique_ptr<Member>> crowd;
};

TEST_F(JoinStormTest, AllAtOnceEveryMemberEndsWithTheExactList) {
    LogIn(120);
    for (auto& m : crowd) m->Send(protocol::BuildJoin({"lobby", "", ""}));
    ASSERT_TRUE(PumpUntil([&] { return ReadAll() && AllHoldTheWholeList(); }, 20000));
    PumpUntil([&] { return !ReadAll(); }, 300);  // anything still on its way
    ExpectEveryMemberInformed();
}

TEST_F(JoinStormTest, OneByOneEveryMemberEndsWithTheExactList) {
    LogIn(60);
    for (auto& m : crowd) {
        m->Send(protocol::BuildJoin({"lobby", "", ""}));
        PumpFor(3);  // a pass of its own for each join
        ReadAll();
    }
    ASSERT_TRUE(PumpUntil([&] { return ReadAll() && AllHoldTheWholeList(); }, 20000));
    PumpUntil([&] { return !ReadAll(); }, 300);
    ExpectEveryMemberInformed();
}

// Lists of a channel this big are queued to its members by reference, one
// buffer for all: each member still gets every list whole, laid out byte by
// byte as the channel's members at that moment in user-table order, and a
// member that reads slowly gets them the same.
TEST_F(JoinStormTest, ListsSharedByAllMembersArriveWholeAndExactly) {
    constexpr int kMembersCount = 130;  // lists of about 5 KB
    LogIn(kMembersCount, {0, 1}, 30);
    for (auto& m : crowd) m->keepLists = true;
    for (auto& m : crowd) m->Send(protocol::BuildJoin({"lobby", "", ""}));
    ASSERT_TRUE(PumpUntil([&] { return ReadAll() && AllHoldTheWholeList(); }, 20000));
    PumpUntil([&] { return !ReadAll(); }, 300);
    ExpectEveryMemberInformed();
    ASSERT_GT(ExactList().size(), 4096u) << "lists too small to be shared";

    std::vector<std::string> tableOrder;
    for (const auto& u : engine().state().users())
        if (u->nickname != "Server") tableOrder.push_back(u->nickname);
    for (auto& m : crowd) {
        for (const std::string& list : m->allLists) {
            const protocol::Members parsed = protocol::ParseMembers(std::string_view(list).substr(1));
            std::string records;
            auto at = tableOrder.begin();
            for (const auto& member : parsed.members) {
                records += MemberRecord(member.nickname, member.op);
                at = std::find(at, tableOrder.end(), member.nickname);
                ASSERT_NE(at, tableOrder.end()) << m->nick() << ": a list out of user-table order";
            }
            ASSERT_EQ(list, Msg(kMembers, Fields({"#lobby"}) + records)) << m->nick();
        }
    }
}

TEST_F(JoinStormTest, AMemberThatDoesNotReadGetsNoBacklogOfOldLists) {
    LogIn(200, {0});
    Member& slow = *crowd[0];
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        crowd[i]->Send(protocol::BuildJoin({"lobby", "", ""}));
        PumpFor(2);
        for (std::size_t j = 1; j < crowd.size(); ++j) crowd[j]->Read();  // everybody but the slow one
    }
    PumpFor(100);
    ASSERT_TRUE(PumpUntil([&] { return ReadAll() && AllHoldTheWholeList(); }, 20000)) << "the slow member was closed";
    PumpUntil([&] { return !ReadAll(); }, 300);
    ExpectEveryMemberInformed();
    // Lists that the system's socket buffers took are on their way; what
    // waits in the server's own queue is never an outdated list, so the slow
    // member gets no more lists than a member that read all along.
    EXPECT_LE(slow.lists, crowd[1]->lists + 1) << "lists sent to the member that did not read";
}

}  // namespace
}  // namespace quorix::testing
