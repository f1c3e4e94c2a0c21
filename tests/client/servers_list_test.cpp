// The servers list: address rules, list files, duplicates, the wizard's
// result; and the search for servers over UDP against the real server
// (requests to a second loopback address, never to a broadcast address).

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/settings/client_settings.h"
#include "client/settings/server_address.h"
#include "client/tools/server_finder.h"
#include "client/tools/servers_list.h"
#include "common/secrets.h"

namespace quorix::client {
namespace {

// One row of the parameterised address table; normal is read only when valid is true, so the
// refused rows carry an empty string there.
struct AddressCase {
    const char* text;
    bool valid;
    const char* normal;  // the normalised form of a valid address
};

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, ValidityAndNormalForm) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(ValidServerAddress(c.text), c.valid) << c.text;
    if (c.valid) EXPECT_EQ(NormalizeServerAddress(c.text), c.normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAddress,
    ::testing::Values(AddressCase{"10.0.0.1", true, "10.0.0.1"}, AddressCase{"0.0.0.1", true, "0.0.0.1"},
                      AddressCase{"254.254.254.254", true, "254.254.254.254"},
                      AddressCase{"192.168.001.010", true, "192.168.1.10"},
                      AddressCase{"010.001.002.003", true, "10.1.2.3"},
                      AddressCase{"192.168.1.255", false, ""}, AddressCase{"255.1.1.1", false, ""},
                      AddressCase{"1.255.1.1", false, ""}, AddressCase{"1.2.3.0", false, ""},
                      AddressCase{"1.2.3", false, ""}, AddressCase{"1.2.3.4.5", false, ""},
                      AddressCase{"1..3.4", false, ""}, AddressCase{".1.2.3", false, ""},
                      AddressCase{"1.2.3.", false, ""}, AddressCase{"1.2.3.-4", false, ""},
                      AddressCase{"1.2.3.0x4", false, ""}, AddressCase{"1.2.3. 4", false, ""},
                      AddressCase{"99999999999999999999.1.1.1", false, ""}, AddressCase{"1.2.3.300", false, ""},
                      AddressCase{"", false, ""}, AddressCase{"host.example.org", true, "host.example.org"},
                      AddressCase{"[::1]:2004", true, "[::1]:2004"}, AddressCase{"::1", true, "::1"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Each line with a valid address becomes an entry, with the text after the first space as its
// name. Blank lines are neither kept nor counted, and refused lines add to skipped. CRLF, bare LF
// and a missing final line end are all accepted. Duplicate lines are kept, because import does not
// remove them. One 100000-character line counts as a single skipped line.
TEST(ServersList, ImportSkipsInvalidLinesAndCountsThem) {
    struct Case {
        std::string file;
        std::vector<ServerEntry> servers;
        int skipped;
    };
    const Case cases[] = {
        {"10.0.0.1 Alpha\r\nbad line\r\n", {{"10.0.0.1", "Alpha"}}, 1},
        {"10.0.0.1 Alpha\nbad line", {{"10.0.0.1", "Alpha"}}, 1},
        {"010.0.0.002 Office chat server\r\n", {{"10.0.0.2", "Office chat server"}}, 0},
        {"10.0.0.3\r\n", {{"10.0.0.3", ""}}, 0},
        {"\r\n\r\n10.0.0.4 A\r\n\r\n", {{"10.0.0.4", "A"}}, 0},
        {"10.0.0.255 Broadcast\r\n1.2.3 Short\r\n", {}, 2},
        {"10.0.0.1 Same\r\n10.0.0.1 Same\r\n", {{"10.0.0.1", "Same"}, {"10.0.0.1", "Same"}}, 0},
        {"", {}, 0},
        {std::string(100000, 'x'), {}, 1},
    };
    for (const Case& c : cases) {
        const ImportedServers got = ImportServersList(c.file);
        EXPECT_EQ(got.servers, c.servers) << c.file;
        EXPECT_EQ(got.skipped, c.skipped) << c.file;
    }
}

TEST(ServersList, ImportKeepsAtMostTheLimitAndExportReadsBack) {
    std::string file;
    for (int i = 1; i <= kMaxServers + 5; ++i) file += "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1) + " S\r\n";
    const ImportedServers got = ImportServersList(file);
    EXPECT_EQ(static_cast<int>(got.servers.size()), kMaxServers);
    EXPECT_EQ(got.skipped, 5);
    // Export followed by import must give back the same list.
    EXPECT_EQ(ImportServersList(ExportServersList(got.servers)).servers, got.servers);
    // Each exported line is the address, a space and the name, or the bare address when the name
    // is empty, and always ends in CRLF.
    EXPECT_EQ(ExportServersList({{"1.2.3.4", "A b"}, {"5.6.7.8", ""}}), "1.2.3.4 A b\r\n5.6.7.8\r\n");
}

// AppendServer refuses an entry equal to a listed one in both address and name, and refuses any
// entry once the list holds kMaxServers.
TEST(ServersList, DuplicatesAreSameAddressAndName) {
    std::vector<ServerEntry> list;
    EXPECT_TRUE(AppendServer(list, {"10.0.0.1", "A"}));
    EXPECT_FALSE(AppendServer(list, {"10.0.0.1", "A"}));
    EXPECT_TRUE(AppendServer(list, {"10.0.0.1", "B"}));  // another name of the same address
    EXPECT_TRUE(AppendServer(list, {"10.0.0.2", "A"}));
    EXPECT_EQ(list.size(), 3u);
    while (static_cast<int>(list.size()) < kMaxServers) list.push_back({"10.1.1.1", std::to_string(list.size())});
    EXPECT_FALSE(AppendServer(list, {"10.9.9.9", "one too many"}));
}

// HostAfterListEdit maps a 1-based host number, where 0 means none, from the old list onto the
// edited one. If the chosen entry is still present, its new position is returned, so B moves from
// 2 to 1. If it is gone, the number stays when it still fits the new list and becomes 0 when it
// would point past the end. An empty list gives 0.
TEST(ServersList, HostFollowsItsServerThroughEdits) {
    const std::vector<ServerEntry> three{{"10.0.0.1", "A"}, {"10.0.0.2", "B"}, {"10.0.0.3", "C"}};
    struct Case {
        int host;
        std::vector<ServerEntry> after;
        int expected;
    };
    const Case cases[] = {
        {2, three, 2},
        {2, {{"10.0.0.2", "B"}, {"10.0.0.9", "Z"}}, 1},  // moved up: still B
        {3, {{"10.0.0.9", "Z"}}, 0},                     // gone, and past the end
        {1, {{"10.0.0.9", "Z"}}, 1},                     // gone: the number stays
        {0, three, 0},
        {1, {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HostAfterListEdit(three, c.host, c.after), c.expected) << c.host;
}

// ReplaceServersList takes a 0-based chosen index, with -1 for none. The result is the import
// followed by the chosen entry when the import lacks it, and chosen points at that entry's place.
// An imported entry equal in address and name to a current one takes that entry's secure port.
TEST(ServersList, ImportKeepsTheChosenServerAndNamesRefusedLines) {
    const std::vector<ServerEntry> current{{"10.0.0.1", "A", 2006}, {"10.0.0.2", "B"}};
    // The file names A again (it keeps its secure port) but not B.
    auto r = ReplaceServersList(current, 1, {{"10.0.0.3", "C"}, {"10.0.0.1", "A"}});
    EXPECT_EQ(r.servers, (std::vector<ServerEntry>{{"10.0.0.3", "C"}, {"10.0.0.1", "A", 2006}, {"10.0.0.2", "B"}}));
    EXPECT_EQ(r.chosen, 2);
    // A is already in the import at index 1, so nothing is appended and chosen becomes 1.
    r = ReplaceServersList(current, 0, {{"10.0.0.3", "C"}, {"10.0.0.1", "A"}});
    EXPECT_EQ(r.chosen, 1);
    r = ReplaceServersList(current, -1, {{"10.0.0.3", "C"}});
    EXPECT_EQ(r.servers.size(), 1u);
    EXPECT_EQ(r.chosen, -1);
    std::vector<ServerEntry> full;
    for (int i = 0; i < kMaxServers; ++i) full.push_back({"10.1.1.1", std::to_string(i)});
    // Even with the import already at kMaxServers, the chosen entry gets in by taking the last
    // place, and the size stays at the limit.
    r = ReplaceServersList(current, 1, full);
    EXPECT_EQ(static_cast<int>(r.servers.size()), kMaxServers);
    EXPECT_EQ(r.servers.back(), current[1]);

    std::string file = "10.0.0.1 A\r\nbad line\r\n\r\n10.0.0.255 Wide\r\n";
    for (int i = 0; i < 12; ++i) file += "x\r\n";
    const ImportedServers imported = ImportServersList(file);
    EXPECT_EQ(imported.skipped, 14);
    const std::string text = RefusedLinesText(imported);
    EXPECT_EQ(text.substr(0, text.find("line 5")), "line 2: bad line\nline 4: 10.0.0.255 Wide\n");
    // RefusedLinesText writes "line N: text" for each refused line and sums up the rest as "...
    // and K more". Fourteen refused lines with 4 summed up means ten are written out.
    EXPECT_NE(text.find("... and 4 more"), std::string::npos);
}

// EditServer returns whether the edit was taken, and it leaves the row as it was when the edit is
// refused. Address text is validated and normalised, so [0::1]:2004 is stored as [::1]:2004. A
// name is taken as typed. A Secure edit with the flag set stores the typed port: empty text gives
// 2006 and 70000 is refused. With the flag clear, the edit is reported as taken but no secure port
// is stored.
TEST(ServersList, CellEdits) {
    struct Case {
        ServerColumn column;
        const char* text;
        bool secure;
        bool taken;
        ServerEntry row0;
    };
    const Case cases[] = {
        {ServerColumn::Address, "[0::1]:2004", false, true, {"[::1]:2004", "A"}},
        {ServerColumn::Address, "10.0.0.255", false, false, {"10.0.0.1", "A"}},
        {ServerColumn::Address, "10.0.0.2", false, true, {"10.0.0.2", "A"}},
        {ServerColumn::Name, "B", false, true, {"10.0.0.1", "B"}},
        {ServerColumn::Secure, "", true, true, {"10.0.0.1", "A", 2006}},
        {ServerColumn::Secure, "7000", true, true, {"10.0.0.1", "A", 7000}},
        {ServerColumn::Secure, "70000", true, false, {"10.0.0.1", "A"}},
        {ServerColumn::Secure, "7000", false, true, {"10.0.0.1", "A"}},
    };
    for (const Case& c : cases) {
        std::vector<ServerEntry> list{{"10.0.0.1", "A"}, {"10.0.0.2", "B"}};
        EXPECT_EQ(EditServer(list, 0, c.column, c.text, c.secure), c.taken) << c.text;
        EXPECT_EQ(list[0], c.row0) << c.text;
    }
    // Not into the same server as another row, not past the list.
    std::vector<ServerEntry> list{{"10.0.0.1", "B"}, {"10.0.0.2", "B"}};
    // Row 0 would then equal row 1 in both address and name, so the edit is refused.
    EXPECT_FALSE(EditServer(list, 0, ServerColumn::Address, "10.0.0.2", false));
    // Row 2 equals the list size and is past the end.
    EXPECT_FALSE(EditServer(list, 2, ServerColumn::Name, "x", false));
}

TEST(ConnectionWizard, OkNeedsServerPortNameAndNicknameAndSaysWhatIsMissing) {
    const std::vector<ServerEntry> list{{"10.0.0.1", "One"}};
    // WizardFields is filled positionally: server index, port, name, e-mail text, nickname, typed
    // server text, secure flag and secure port.
    const WizardFields full{0, "2004", "Ann Lee", "", "ann"};
    EXPECT_TRUE(WizardOkEnabled(list, full));
    using F = WizardField;
    struct Case {
        const char* what;
        void (*change)(WizardFields&);
        std::vector<WizardField> missing;
    };
    // WizardMissing lists the gaps in the order Server, Port, Name, Nickname, and OK is enabled
    // exactly when that list is empty. A server counts as given when an entry is selected, or when
    // the typed text is a valid address with an optional name. Typed text that is not an address
    // marks Server missing even while entry 0 is selected. With secure on, a secure port of 0
    // marks SecurePort missing.
    const Case cases[] = {
        {"no name", [](WizardFields& f) { f.name.clear(); }, {F::Name}},
        {"no nickname", [](WizardFields& f) { f.nickname.clear(); }, {F::Nickname}},
        {"no port", [](WizardFields& f) { f.port.clear(); }, {F::Port}},
        {"no server", [](WizardFields& f) { f.server = -1; }, {F::Server}},
        {"typed address", [](WizardFields& f) { f.server = -1; f.typedServer = "[::1]:2004 Six"; }, {}},
        {"typed bare address", [](WizardFields& f) { f.server = -1; f.typedServer = "chat.example.org"; }, {}},
        {"typed nonsense", [](WizardFields& f) { f.typedServer = "1.2.3 Short"; }, {F::Server}},
        {"bad secure port", [](WizardFields& f) { f.secure = true; f.securePort = "0"; }, {F::SecurePort}},
        {"everything", [](WizardFields& f) { f = {}; }, {F::Server, F::Port, F::Name, F::Nickname}},
    };
    for (const Case& c : cases) {
        WizardFields f = full;
        c.change(f);
        EXPECT_EQ(WizardMissing(list, f), c.missing) << c.what;
        EXPECT_EQ(WizardOkEnabled(list, f), c.missing.empty()) << c.what;
    }
}

// With no entry selected, ApplyWizard splits the typed text into an address and a name. It appends
// that entry, with the secure port when secure is on, and sets hostIndex to the entry's 1-based
// place and host to its address. Typed text equal to a listed entry selects that entry instead, so
// the list does not grow.
TEST(ConnectionWizard, ATypedServerJoinsTheListAndIsChosen) {
    ClientSettings s;
    s.servers = {{"10.0.0.1", "One"}};
    WizardFields f{-1, "2004", "Ann", "", "ann", "::1 Local six", true, "2006"};
    ApplyWizard(s, f);
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.servers[1], (ServerEntry{"::1", "Local six", 2006}));
    EXPECT_EQ(s.hostIndex, 2);
    EXPECT_EQ(s.host, "::1");
    // Typing the text of a listed entry chooses it.
    f = {-1, "2004", "Ann", "", "ann", "10.0.0.1 One", false, "2006"};
    ApplyWizard(s, f);
    EXPECT_EQ(s.hostIndex, 1);
    EXPECT_EQ(s.servers.size(), 2u);
}

// First run: an address typed without a name, saved, read back, and the
// wizard passed through again: one entry, chosen, connecting to the address.
TEST(ConnectionWizard, ATypedAddressSurvivesARestartAndASecondPass) {
    test::TempDir dir;
    const auto ini = dir.path() / "client.ini";
    secrets::Protector protector{dir.path() / "key"};
    ClientSettings s;
    // Each pass applies the wizard, saves through the protector and reloads. On the second pass
    // the reloaded entry must be recognised as the typed address rather than appended again.
    // CurrentTarget's port is the entry's secure port 42106, not the plain 2004.
    const WizardFields typed{-1, "2004", "Ann", "", "ann", "127.0.0.1", true, "42106"};
    for (int pass = 0; pass < 2; ++pass) {
        ApplyWizard(s, typed);
        ASSERT_TRUE(SaveSettings(ini, s, &protector));
        s = LoadSettings(ini, &protector);
        ASSERT_EQ(s.servers.size(), 1u) << pass;
        EXPECT_EQ(s.servers[0], (ServerEntry{"127.0.0.1", "", 42106})) << pass;
        EXPECT_EQ(s.hostIndex, 1) << pass;
        EXPECT_EQ(s.host, "127.0.0.1") << pass;
        EXPECT_EQ(CurrentTarget(s).port, 42106) << pass;
    }
    // The address of a listed, named server is that server.
    s.servers = {{"10.0.0.1", "Office"}};
    // A bare typed address equal to the address of a listed, named entry selects that entry. The
    // fields not given take their defaults.
    ApplyWizard(s, {-1, "2004", "Ann", "", "ann", "10.0.0.1"});
    EXPECT_EQ(s.servers.size(), 1u);
    EXPECT_EQ(s.hostIndex, 1);
}

TEST(ConnectionWizard, OkStoresTheChoiceAndTheCurrentAddress) {
    ClientSettings s;
    s.servers = {{"10.0.0.1", "One"}, {"10.0.0.2", "Two"}};
    // Entry index 1 is selected, so hostIndex is stored as 2 and host takes that entry's address.
    // The port text "3000" is parsed into port.
    ApplyWizard(s, {1, "3000", "Ann Lee", "ann@example.org", "ann"});
    EXPECT_EQ(s.hostIndex, 2);
    EXPECT_EQ(s.host, "10.0.0.2");
    EXPECT_EQ(s.port, 3000);
    EXPECT_EQ(s.nickname, "ann");
    EXPECT_EQ(s.name, "Ann Lee");
    EXPECT_EQ(s.email, "ann@example.org");
}

TEST(ServerDiscovery, BroadcastAddressAndAnswers) {
    // DirectedBroadcast puts 255 in place of the last dotted part, and text with no dot gives an
    // empty string.
    EXPECT_EQ(DirectedBroadcast("192.168.1.17"), "192.168.1.255");
    EXPECT_EQ(DirectedBroadcast("10.0.0.1"), "10.0.0.255");
    EXPECT_EQ(DirectedBroadcast("nodots"), "");
    // Every local broadcast target must end in .255.
    for (const std::string& t : LocalBroadcastTargets()) EXPECT_TRUE(t.ends_with(".255")) << t;

    struct Case {
        const char* datagram;
        std::optional<std::string> name;
    };
    // An answer is accepted only with SERV= in upper case, and an extra leading character is
    // tolerated, as xSERV= shows. Control characters are dropped from the name, so
    // Two\r\nlines\x01 gives Twolines. The entry's address is the first argument given to
    // ServerFromAnswer.
    const Case cases[] = {
        {"SERV=Office", "Office"},
        {"SERV=", ""},
        {"xSERV=abc", "=abc"},  // the first five characters go, whatever they are
        {"SERV=Two\r\nlines\x01", "Twolines"},
        {"127.0.0.255", std::nullopt},
        {"", std::nullopt},
        {"serv=lower", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ServerFromAnswer("10.0.0.7", c.datagram);
        ASSERT_EQ(got.has_value(), c.name.has_value()) << c.datagram;
        if (got) EXPECT_EQ(*got, (ServerEntry{"10.0.0.7", *c.name}));
    }
}

TEST(ServerDiscovery, FindsTheRealServerOnASecondLoopbackAddress) {
    test::TestApp();
    if (!test::ChatServer::Available()) GTEST_SKIP() << "server program not built";
    test::ChatServer server;
    ASSERT_TRUE(server.Start());
    ServerFinder finder;
    // The search goes to the server's loopback address only; our receiver
    // takes the answers on the chat port of 127.0.0.1.
    finder.SetTargets([] { return std::vector<std::string>{"127.0.0.2"}; });
    finder.SetListenAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(finder.Listen(server.port()));
    std::vector<ServerEntry> found;
    // Answers go through AppendServer, so a repeat answer with the same address and name is
    // dropped. This keeps found at one entry after the second search.
    QObject::connect(&finder, &ServerFinder::serverFound, [&](const ServerEntry& s) { AppendServer(found, s); });
    EXPECT_EQ(finder.Search(0), 0);  // port 0: nothing is sent
    // With one target, Search returns 1.
    ASSERT_EQ(finder.Search(server.port()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !found.empty(); }, 5000));
    EXPECT_EQ(found[0].address, "127.0.0.1");
    // A second search lists nothing new.
    finder.Search(server.port());
    // The event loop runs for 300 ms so that any second answer would arrive before the size is
    // checked.
    test::Pump(300);
    EXPECT_EQ(found.size(), 1u);
}

}  // namespace
}  // namespace quorix::client
