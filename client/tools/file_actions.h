#pragma once
// The file panel's buttons, without widgets.

#include <filesystem>
#include <string>

#include "client/core/file_exchange.h"

namespace quorix::client {

class ClientCore;

// Add file: the exchange's answer; the panel warns on Duplicate.
FileExchange::AddResult AddFileToOffer(ClientCore& core, const std::string& peer, const std::filesystem::path& file);
// Send: SRREQ with the own avatar, only while idle with files listed.
bool OfferFiles(ClientCore& core, const std::string& peer);
// Break: only while an exchange runs; the peer is told.
bool BreakFiles(ClientCore& core, const std::string& peer);

// "hh:mm:ss" labels and the progress of the panel; after an exchange ended,
// its own figures until the next one begins.
struct FilePanelFigures {
    std::string estimated = "00:00:00", elapsed = "00:00:00", speed = "0 kb/s";
    int progress = 0;
};
FilePanelFigures PanelFigures(const FileExchange& exchange);

}  // namespace quorix::client
