#pragma once
// What STAT FLUSH and STAT CLEAR do, and the statistics window's buttons.

namespace quorix::server {

class ServerEngine;

enum class FlushResult { Saved, NotStarted, NotWritten };
// Current figures into the totals, the four message figures of the
// dashboard back to "---", commands.stat written. Before the service ever
// ran the totals were never read: nothing is flushed (NotStarted).
FlushResult RefreshStatistics(ServerEngine& server);
// Every counter 0 and a new start date, the four figures "---",
// commands.stat written. The users' totals stay.
void ClearStatistics(ServerEngine& server);
// commands.stat written as the figures stand.
void SaveStatistics(ServerEngine& server);

}  // namespace quorix::server
