// The client's handling of server messages, without windows: the input is a
// byte stream from the server, cut into frames as the receive loop does, and
// every message goes to a freshly started client core (parser, handlers and
// state, logs and received files on disk). The core's folder lies four levels
// deep in a sandbox, and nothing may appear in the sandbox outside it: names
// from the server must not lead files out of the program folder.

#include "client/core/client_core.h"
#include "fuzz_input.h"
#include "protocol/frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace quorix::client;
namespace fs = std::filesystem;

constexpr int kMaxMessages = 64;  // per input: keeps each run short
const char* const kLevels[] = {"a", "b", "c", "program"};

bool HoldsOnly(const fs::path& folder, const char* name) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != name) return false;
        ++count;
    }
    return count == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Removed byte-wise below: names written from server text need not be
    // valid UTF-8, which the toolkit's own removal cannot handle.
    QTemporaryDir sandbox;
    sandbox.setAutoRemove(false);
    const fs::path root = sandbox.path().toStdString();
    fs::path dir = root;
    for (const char* level : kLevels) dir /= level;
    fs::create_directories(dir);
    std::ofstream(dir / "client.ini", std::ios::binary) << "[user]\r\nNickname=me\r\n";

    CoreOptions options;
    options.programDir = dir;
    options.keyFile = dir / "secret.key";
    auto core = std::make_unique<ClientCore>(options);
    core->Start();

    quorix::protocol::FrameReader reader;
    reader.Append(quorix::fuzz::AsText(data, size));
    std::string_view message;
    for (int n = 0; n < kMaxMessages && reader.Next(message) == quorix::protocol::FrameReader::Status::Message; ++n)
        core->HandleMessage(message);

    core->Shutdown();
    core.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fs::path level = root;
    for (const char* name : kLevels) {
        QUORIX_FUZZ_CHECK(HoldsOnly(level, name));
        level /= name;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
