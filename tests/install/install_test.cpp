// The installed tree: `cmake --install` into a temporary prefix gives both
// programs under their installed names, answering --version, --help and an
// unknown option the way command-line programs do; menu entries, icons,
// AppStream data, manual pages, language files and a well-formed systemd
// unit whose command starts a server that serves a client and stops cleanly
// on SIGTERM.

#include <gtest/gtest.h>

#include "common/temp_folder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What one shell run left behind: its exit status and the text it wrote to stdout and stderr.
struct Outcome {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out, err;
};

// Runs a shell command line (arguments quoted by the caller) with its
// output captured in files of `scratch`.
Outcome Shell(const std::string& command, const fs::path& scratch) {
    // Every call writes to the same two files in `scratch`, so each run overwrites the capture of
    // the one before. The paths are wrapped in single quotes, so `scratch` must hold no single
    // quote.
    const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    const int raw = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    Outcome run;
    // `raw` is -1 when no shell could be started, and WIFEXITED is false when the command died
    // from a signal. In both cases the status stays -1.
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

// `command -v` exits 0 only when the shell can find the name, for example on PATH.
bool HaveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Splits on '\n' only, so a '\r' stays on its line. A final newline adds no empty line: "a\nb\n"
// gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// key=value lines of a unit file by section ("Service.ExecStart").
std::multimap<std::string, std::string> UnitKeys(const std::string& text) {
    std::multimap<std::string, std::string> keys;
    std::string section;
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        // EXPECT rather than ASSERT, so parsing goes on and every malformed line is reported, not
        // just the first.
        EXPECT_NE(eq, std::string::npos) << "not key=value: " << line;
        EXPECT_FALSE(section.empty()) << "key before any section: " << line;
        if (eq != std::string::npos) keys.emplace(section + "." + line.substr(0, eq), line.substr(eq + 1));
    }
    return keys;
}

// The install runs once for the whole suite. Each test shares the same prefix and scratch folder
// through the two static pointers, which SetUpTestSuite creates and TearDownTestSuite deletes.
class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempFolder;
        const fs::path prefix = root_->path() / "prefix";
        // Installs the build tree above QUORIX_BIN_DIR into `prefix`. The macros are string
        // literals, so they join with the quotes at compile time.
        install_ = new Outcome(Shell("'" QUORIX_CMAKE "' --install '" QUORIX_BIN_DIR "/..' --prefix '" +
                                     prefix.string() + "'",
                                 root_->path()));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete root_;
    }
    // A failed install stops each test here with the install's own output, instead of a cascade of
    // missing-file errors.
    void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->out << install_->err; }

    static fs::path Prefix() { return root_->path() / "prefix"; }
    static fs::path Bin(const char* name) { return Prefix() / "bin" / name; }
    // DISPLAY and WAYLAND_DISPLAY are removed so the program sees no display. `args` is passed to
    // the shell as it stands, so the caller quotes it.
    Outcome Program(const char* name, const std::string& args) {
        return Shell("env -u DISPLAY -u WAYLAND_DISPLAY '" + Bin(name).string() + "' " + args, root_->path());
    }

    static TempFolder* root_;
    static Outcome* install_;
};

TempFolder* InstalledTree::root_ = nullptr;
Outcome* InstalledTree::install_ = nullptr;

TEST_F(InstalledTree, HoldsEveryPieceInItsPlace) {
    for (const char* file : {"bin/quorix", "bin/quorix-server"}) {
        const fs::path path = Prefix() / file;
        EXPECT_TRUE(fs::is_regular_file(path)) << file;
        EXPECT_EQ(::access(path.c_str(), X_OK), 0) << file << " is not executable";
    }
    // Only the installed names may appear; the name the program has in the build tree must not.
    EXPECT_FALSE(fs::exists(Prefix() / "bin/server")) << "the build-tree name must not be installed";
    for (const char* file : {"share/applications/quorix.desktop", "share/applications/quorix-server.desktop",
                             "share/icons/hicolor/scalable/apps/quorix.svg",
                             "share/icons/hicolor/scalable/apps/quorix-server.svg",
                             "share/metainfo/org.quorix.Quorix.metainfo.xml", "share/man/man1/quorix.1",
                             "share/man/man1/quorix-server.1", "share/quorix/server.ini",
                             "share/quorix/language/english.ini", "lib/systemd/system/quorix-server.service"})
        EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
    // Every shipped language file, whatever languages the sources hold.
    const fs::path sources = QUORIX_SOURCE_DIR "/language";
    // Walks the source language folder recursively. Each regular file there must exist at the same
    // relative path under share/quorix/language, so a new language needs no change here.
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), sources);
        EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/quorix/language" / relative)) << relative;
    }
}

TEST_F(InstalledTree, ProgramsAnswerVersionHelpAndUnknownOptions) {
    struct Case {
        const char* program;
        // Each option is searched for as " " + option, so in the help text it must follow a space.
        std::vector<const char*> options;  // each must have a line in --help
    };
    const std::vector<Case> cases = {
        {"quorix", {"--dir", "-host", "-port", "-nick", "--headless", "--help", "--version", "/upgrade", "-P"}},
        {"quorix-server", {"--dir", "--headless", "--help", "--version"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome version = Program(c.program, "--version");
        EXPECT_EQ(version.status, 0);
        // The whole --version output must be exactly one line, for example "quorix-server "
        // followed by QUORIX_VERSION and a newline.
        EXPECT_EQ(version.out, std::string(c.program) + " " QUORIX_VERSION "\n");

        const Outcome help = Program(c.program, "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: " + std::string(c.program) + " [OPTION]..."))
            << help.out;
        for (const char* option : c.options)
            EXPECT_NE(help.out.find(std::string(" ") + option), std::string::npos) << option;
        // No help line may be wider than 80 columns.
        for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 80u) << line;

        for (const char* bad : {"--bogus", "-x"}) {
            const Outcome unknown = Program(c.program, bad);
            // An unknown option must exit with status 2, write nothing to stdout, and write
            // exactly this one line to stderr.
            EXPECT_EQ(unknown.status, 2) << bad;
            EXPECT_EQ(unknown.out, "");
            EXPECT_EQ(unknown.err, std::string(c.program) + ": unknown option '" + bad + "' (try " +
                                       c.program + " --help)\n");
        }
        // --dir with no value after it must also exit with 2 and print a single error line.
        const Outcome missing = Program(c.program, "--dir");
        EXPECT_EQ(missing.status, 2);
        EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
    }
}

TEST_F(InstalledTree, DesktopAndAppStreamFilesValidate) {
    if (!HaveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const char* name : {"quorix.desktop", "quorix-server.desktop"}) {
        const Outcome run = Shell("desktop-file-validate '" + (Prefix() / "share/applications" / name).string() + "'",
                              root_->path());
        EXPECT_EQ(run.status, 0) << name << ": " << run.out << run.err;
    }
    const std::string server = ReadAll(Prefix() / "share/applications/quorix-server.desktop");
    EXPECT_NE(server.find("\nCategories=Network;\n"), std::string::npos);
    EXPECT_NE(server.find("\nTerminal=false\n"), std::string::npos);
    // Unlike desktop-file-validate, a missing appstreamcli skips this check without marking the
    // test skipped.
    if (HaveTool("appstreamcli")) {
        const Outcome run = Shell("appstreamcli validate --no-net '" +
                                  (Prefix() / "share/metainfo/org.quorix.Quorix.metainfo.xml").string() + "'",
                              root_->path());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
}

TEST_F(InstalledTree, UnitRunsTheInstalledServerHardened) {
    const fs::path unit = Prefix() / "lib/systemd/system/quorix-server.service";
    const auto keys = UnitKeys(ReadAll(unit));
    // A missing key reads as "<missing>", so the failing EXPECT shows it. For a repeated key, find
    // returns one of its values.
    auto value = [&](const std::string& key) {
        auto it = keys.find(key);
        return it == keys.end() ? std::string("<missing>") : it->second;
    };
    // ${STATE_DIRECTORY} is compared literally; it is left for systemd to expand.
    EXPECT_EQ(value("Service.ExecStart"), Bin("quorix-server").string() + " --headless --dir ${STATE_DIRECTORY}");
    EXPECT_NE(value("Service.ExecStartPre").find((Prefix() / "share/quorix/server.ini").string()), std::string::npos);
    EXPECT_EQ(value("Service.StateDirectory"), "quorix-server");
    EXPECT_EQ(value("Service.DynamicUser"), "yes");
    EXPECT_EQ(value("Service.Restart"), "on-failure");
    EXPECT_EQ(value("Service.NoNewPrivileges"), "yes");
    EXPECT_EQ(value("Service.ProtectSystem"), "strict");
    EXPECT_EQ(value("Service.PrivateTmp"), "yes");
    EXPECT_EQ(value("Service.StandardOutput"), "journal");
    EXPECT_EQ(value("Install.WantedBy"), "multi-user.target");

    // The static key checks above have already run, so skipping here keeps their results.
    if (!HaveTool("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
    // --man=no: the manual pages named by the unit are in the prefix, not
    // where man looks.
    const Outcome verify = Shell("systemd-analyze verify --man=no '" + unit.string() + "'", root_->path());
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // Even with status 0, no message on stderr may name the unit file.
    EXPECT_EQ(verify.err.find(unit.filename().string()), std::string::npos) << verify.err;
}

// A port nobody listens on now (the kernel picks it, on loopback).
int FreePort() {
    // Binding to port 0 makes the kernel pick a port. getsockname reads the chosen port back, and
    // ntohs turns it into host order.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Each call opens and closes its own socket. It returns true only when something accepts on the
// loopback port.
bool Connects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

TEST_F(InstalledTree, ServiceCommandServesAndStopsOnSigterm) {
    // What the unit does: the shipped settings in a state folder of its
    // own, then the server headless on it (here on a free port).
    const fs::path state = root_->path() / "state";
    fs::create_directories(state);
    std::string ini = ReadAll(Prefix() / "share/quorix/server.ini");
    const int port = FreePort();
    // The shipped settings must contain "port=2004". Its 9 characters are replaced, for example
    // with "port=40123" when FreePort returns 40123.
    const std::size_t at = ini.find("port=2004");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 9, "port=" + std::to_string(port));
    std::ofstream(state / "server.ini", std::ios::binary) << ini;

    const fs::path log = root_->path() / "server.log";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child, stdout goes to the log and stdin to /dev/null, and the display variables are
    // cleared before execl. _exit(127) runs only if exec fails, and it skips the test's own exit
    // handlers in the child.
    if (pid == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen("/dev/null", "r", stdin);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const std::string program = Bin("quorix-server").string(), dir = state.string();
        ::execl(program.c_str(), program.c_str(), "--headless", "--dir", dir.c_str(), nullptr);
        ::_exit(127);
    }
    bool served = false;
    // Polls every 50 ms, up to 200 times, so the server has about 10 s to start listening.
    for (int i = 0; i < 200 && !served; ++i) {
        served = Connects(port);
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(served) << ReadAll(log);
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs. This gives SIGTERM the same 10 s
    // limit.
    for (int i = 0; i < 200 && ended == 0; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // SIGKILL followed by a blocking waitpid reaps the child, so no process outlives the test.
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the server did not end within 10 s of SIGTERM";
    }
    // A clean stop means a normal exit with status 0 and the closing line in the log.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("Application closed"), std::string::npos) << ReadAll(log);
}

TEST_F(InstalledTree, ClientSpeaksAnInstalledLanguageFromAFreshFolder) {
    // A fresh --dir folder has no language files of its own: the installed
    // Russian table gives the first line of a connection attempt (to a
    // loopback port nobody listens on).
    const fs::path dir = root_->path() / "client-ru";
    fs::create_directories(dir);
    // Only the language is set, so the Russian table must come from the installed share folder.
    std::ofstream(dir / "client.ini", std::ios::binary) << "[options]\r\nLanguage=russian.ini\r\n";
    // `timeout 2` ends the client, which would otherwise keep trying to connect. stdin comes from
    // /dev/null inside the subshell.
    const Outcome run = Shell("(env -u DISPLAY -u WAYLAND_DISPLAY timeout 2 '" + Bin("quorix").string() +
                                  "' --headless --dir '" + dir.string() + "' --nick Tester --host 127.0.0.1 --port " +
                                  std::to_string(FreePort()) + " </dev/null)",
                              root_->path());
    // The expected text is the first line the client prints when it starts looking for the server.
    EXPECT_NE(run.out.find("Поиск сервера 127.0.0.1"), std::string::npos) << run.out << run.err;
}

}  // namespace
}  // namespace quorix::testing
