// The other side of the desktop end-to-end test: a client without windows
// (the real client core) that joins #lobby, reports on stdout what it sees,
// and once the windowed user has said hello offers it a file while private
// and channel lines keep coming, one every few hundred milliseconds. Asked
// "long please" in the channel, it says a line of --long characters there
// (digits, then " END"). Asked "unicode please", it says each line of the
// --texts file (UTF-8) in the channel.
//
//   e2e_peer --dir DIR --port N --nick NAME --target NICK --file PATH [--long N] [--texts PATH]

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/core/client_core.h"
#include "client/tools/file_actions.h"

namespace {

using namespace quorix::client;

constexpr int kTickMs = 300;

// Lines as the client holds them: what people write is UTF-8 already.
void Say(const std::string& utf8) {
    std::fprintf(stdout, "%s\n", utf8.c_str());
    std::fflush(stdout);
}

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Arg(int argc, char** argv, const std::string& name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::filesystem::path dir = Arg(argc, argv, "--dir");
    const std::string port = Arg(argc, argv, "--port");
    const std::string nick = Arg(argc, argv, "--nick");
    const std::string target = Arg(argc, argv, "--target");
    const std::filesystem::path file = Arg(argc, argv, "--file");
    const std::string longArg = Arg(argc, argv, "--long");
    const std::size_t longLength = longArg.empty() ? 0 : std::stoul(longArg);
    const std::string textsArg = Arg(argc, argv, "--texts");
    const std::vector<std::string> texts = textsArg.empty() ? std::vector<std::string>() : LinesOf(textsArg);
    if (dir.empty() || port.empty() || nick.empty() || target.empty() || file.empty()) {
        std::fprintf(stderr, "usage: e2e_peer --dir DIR --port N --nick NAME --target NICK --file PATH\n");
        return 2;
    }
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "client.ini", std::ios::binary)
        << "[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort=" << port
        << "\r\n[user]\r\nNickname=" << nick
        << "\r\n[options]\r\nHideAfterSuccess=0\r\nPlaySounds=0\r\nAutoConnect=0\r\n";

    CoreOptions options;
    options.programDir = dir;
    options.keyFile = dir / "secret.key";
    ClientCore core(options);
    core.Start();
    ClientState& state = core.state();

    bool offered = false;
    int tick = 0;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        ++tick;
        core.SendPrivateText(target, "tick " + std::to_string(tick));
        core.SendChannelText("#lobby", "chan " + std::to_string(tick));
    });

    QObject::connect(&state, &ClientState::phaseChanged, &app, [&](Phase phase) {
        if (phase != Phase::LoggedIn) return;
        Say("LOGGED IN");
        core.RunCommandLine("/join lobby");
    });
    QObject::connect(&state, &ClientState::windowOpened, &app, [&](WindowKind kind, const std::string& caption) {
        if (kind == WindowKind::Channel) Say("JOINED " + caption);
    });
    QObject::connect(&state, &ClientState::lineAdded, &app,
                     [&](WindowKind kind, const std::string& caption, const ChatLine& line) {
                         // A long line is reported by its length, not printed.
                         if (line.plain.size() > 1000) {
                             Say((kind == WindowKind::Private ? "PRIVATE " : "CHANNEL ") + caption + ": " +
                                 std::to_string(line.plain.size()) + " characters");
                         } else {
                             Say((kind == WindowKind::Private ? "PRIVATE " : "CHANNEL ") + caption + ": " + line.plain);
                         }
                         if (kind == WindowKind::Channel && longLength > 0 &&
                             line.plain.find(target + "> long please") != std::string::npos) {
                             std::string text;
                             while (text.size() + 4 < longLength) text += static_cast<char>('0' + text.size() % 10);
                             core.SendChannelText("#lobby", text + " END");
                         }
                         if (kind == WindowKind::Channel &&
                             line.plain.find(target + "> unicode please") != std::string::npos)
                             for (const std::string& text : texts) core.SendChannelText("#lobby", text);
                         if (kind == WindowKind::Channel && !offered &&
                             line.plain.find("hello from " + target) != std::string::npos) {
                             offered = true;
                             core.OpenPrivateWindow(target, 0);
                             AddFileToOffer(core, target, file);
                             Say(OfferFiles(core, target) ? "OFFERED" : "OFFER FAILED");
                             ticker.start();
                         }
                         if (kind == WindowKind::Private && line.plain.find("All files sended") != std::string::npos) {
                             Say("SENT");
                             ticker.stop();
                         }
                     });
    QTimer::singleShot(0, &app, [&] { core.Connect(); });
    const int code = app.exec();
    core.Shutdown();
    return code;
}
