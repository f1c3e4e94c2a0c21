/*
 * Drives the file panel of a private conversation through ClientCore. Each action first finds the
 * peer's PrivateConversation and does nothing (false or Unreadable) if there is none. PanelFigures
 * reads the exchange's running figures, or the figures of the last finished one while idle.
 */
#include "client/tools/file_actions.h"

#include "client/core/client_core.h"

namespace quorix::client {

FileExchange::AddResult AddFileToOffer(ClientCore& core, const std::string& peer, const std::filesystem::path& file) {
    PrivateConversation* pc = core.state().FindPrivate(peer);
    // With no private window for the peer, the add is reported as Unreadable.
    if (!pc) return FileExchange::AddResult::Unreadable;
    const auto result = pc->exchange().AddFile(file);
    // The panel is told to redraw whatever the result, so a refused add also refreshes it.
    emit core.state().windowChanged(WindowKind::Private, peer, Change::FileExchange);
    return result;
}

bool OfferFiles(ClientCore& core, const std::string& peer) {
    PrivateConversation* pc = core.state().FindPrivate(peer);
    if (!pc) return false;
    // An empty request means the exchange would not offer anything now, and nothing is sent.
    const std::string request = pc->exchange().OfferRequest(peer, static_cast<std::uint8_t>(core.user().avatar));
    return !request.empty() && core.SendCommand(request);
}

bool BreakFiles(ClientCore& core, const std::string& peer) { return core.BreakExchange(peer, true); }

FilePanelFigures PanelFigures(const FileExchange& exchange) {
    if (exchange.idle()) {
        // The exchange that ended stays on show: its time, its speed, all done.
        const FileExchange::Finished& done = exchange.finished();
        // No exchange has finished yet, so the default zero figures are shown.
        if (done.mode == FileExchange::Mode::Idle) return {};
        return {"00:00:00", done.ElapsedText(), done.SpeedText(), 100};
    }
    return {exchange.EstimatedText(), exchange.ElapsedText(), exchange.SpeedText(), exchange.progress()};
}

}  // namespace quorix::client
