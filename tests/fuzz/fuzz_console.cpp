// The administration input path: received telnet bytes through the input
// filter (fed whole and in random pieces, which must agree), cut into lines,
// and each line through the console command language of a server whose
// service is stopped. START and RESTART are left out: they open a listening
// socket, which a fuzz run must not do.

#include "fuzz_input.h"
#include "server/admin/console.h"
#include "server/admin/console/console_table.h"
#include "server/admin/telnet/telnet_input_filter.h"
#include "server/core/server_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

namespace {

using namespace quorix::server;

class SilentHost : public AdminHost {
public:
    void ClearLogWindow() override {}
    void CloseProgram() override {}
    void ShowMessage(const std::string&) override {}
    std::string AskInput(const std::string&, const std::string&) override { return {}; }
};

struct World {
    QTemporaryDir dir;
    SilentHost host;
    std::unique_ptr<ServerEngine> engine;
    std::unique_ptr<Console> console;
};

World* world = nullptr;

constexpr std::size_t kMaxLine = 1024;  // a console line longer than this is cut

bool OpensSocket(std::string_view line) {
    const std::optional<MatchedLine> matched = MatchConsoleLine(line);
    return matched && (matched->command->word == "START" || matched->command->word == "RESTART");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    world = new World;
    const std::filesystem::path dir = world->dir.path().toStdString();
    std::ofstream(dir / "server.ini", std::ios::binary)
        << "[network]\r\nport=0\r\n[options]\r\nautostart=0\r\nremoteadm=0\r\nlogserver=0\r\nlogchannels=0\r\n";
    world->engine = std::make_unique<ServerEngine>(dir, [](const std::string&) {});
    world->engine->Startup();
    world->console = std::make_unique<Console>(*world->engine, world->host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorix::fuzz::Pieces pieces(data, size);

    TelnetInputFilter whole;
    const std::string filtered = whole.Filter(pieces.stream());
    QUORIX_FUZZ_CHECK(filtered.size() <= pieces.stream().size());
    TelnetInputFilter cut;
    std::string joined;
    for (std::string_view piece : pieces.Cut()) joined += cut.Filter(piece);
    QUORIX_FUZZ_CHECK(joined == filtered);

    std::size_t start = 0;
    while (start <= filtered.size()) {
        std::size_t end = filtered.find_first_of("\r\n", start);
        if (end == std::string::npos) end = filtered.size();
        const std::string_view line = std::string_view(filtered).substr(start, std::min(end - start, kMaxLine));
        if (!OpensSocket(line)) world->console->RunLine(line);
        start = end + 1;
    }
    QUORIX_FUZZ_CHECK(!world->engine->serverRunning());
    return 0;
}
