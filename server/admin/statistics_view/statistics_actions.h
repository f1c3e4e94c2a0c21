#pragma once
// What STAT FLUSH and STAT CLEAR do, and the statistics window's buttons.

namespace quorix::server {

class ServerEngine;

// Current figures into the totals, the four message figures of the
// dashboard back to "---", commands.stat written.
void RefreshStatistics(ServerEngine& server);
// Every counter 0 and a new start date, the four figures "---",
// commands.stat written. The users' totals stay.
void ClearStatistics(ServerEngine& server);
// commands.stat written as the figures stand.
void SaveStatistics(ServerEngine& server);

}  // namespace quorix::server
