/*
 * Keeps one counter per request kind and finds it from a request code through a 256-slot table
 * built at compile time. Count adds to the current figures, and FlushStatistics folds them into
 * the totals. Load and Save move the totals and the start date between the counters and the STAT
 * section of commands.stat. Saving writes only totals, so figures not yet flushed are not stored.
 * loaded_ is set by loading or resetting, and Save does not check it, so callers must.
 */
#include "server/core/statistics/request_statistics.h"

#include "common/ini_file.h"
#include "common/text.h"

namespace quorix::server {

namespace {

constexpr std::string_view kSection = "STAT";

// The position of a name here is the entry number EntryOfCode returns and the order in which
// entries_ is named and saved.
constexpr std::array<std::string_view, RequestStatistics::kKinds> kNames = {
    "SFILE",  "RFILE",      "PRIVAT",      "MSG",         "PING",      "CLIST",      "WHOIS",
    "JOIN",   "LEAVE",      "TOPIC",       "NICK",        "OP",        "DEOP",       "KICK",
    "AVATAR", "FINGER",     "BROADCAST",   "SRREQ",       "SROK",      "SRNO",       "SRFILES",
    "SREND",  "SRBREAK",    "USERPRESENT", "COLOR",       "CHANINFO",  "GETDATETIME", "SYNCDATETIME",
    "GETMOBPROV", "GETSERVVER", "SMS",     "CHANGESEX",   "STATE",     "WHOAMI"};

// Request code -> entry name; SAY (34) counts as MSG. Codes missing here
// (LOGIN, USERPONG, SHORTCLIST) are not counted.
constexpr std::array<std::pair<uint8_t, std::string_view>, 35> kCodeNames = {{
    {1, "SFILE"},       {3, "JOIN"},         {4, "MSG"},         {5, "LEAVE"},     {6, "PRIVAT"},
    {7, "WHOIS"},       {8, "CLIST"},        {9, "TOPIC"},       {10, "NICK"},     {11, "OP"},
    {12, "DEOP"},       {13, "FINGER"},      {14, "KICK"},       {15, "AVATAR"},   {16, "PING"},
    {17, "BROADCAST"},  {18, "SRREQ"},       {19, "SROK"},       {20, "SRNO"},     {21, "SRFILES"},
    {22, "RFILE"},      {23, "SREND"},       {24, "SRBREAK"},    {25, "USERPRESENT"}, {26, "COLOR"},
    {27, "CHANINFO"},   {28, "GETDATETIME"}, {29, "SYNCDATETIME"}, {30, "GETMOBPROV"}, {31, "SMS"},
    {32, "GETSERVVER"}, {33, "CHANGESEX"},   {34, "MSG"},        {37, "STATE"},    {38, "WHOAMI"},
}};

// A linear search that also works at compile time; a name not in kNames gives kNoEntry.
constexpr int IndexOfName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return RequestStatistics::kNoEntry;
}

// Every slot starts as kNoEntry, then each listed code gets its name's index. Codes 4 and 34 both
// map to the MSG index, so SAY and MSG add to one counter.
constexpr std::array<int, 256> BuildCodeTable() {
    std::array<int, 256> table{};
    for (int& e : table) e = RequestStatistics::kNoEntry;
    for (const auto& [code, name] : kCodeNames) table[code] = IndexOfName(name);
    return table;
}

constexpr std::array<int, 256> kEntryOfCode = BuildCodeTable();

// Accepts only a non-empty whole number from 0 to 100000; on failure out keeps its old value.
bool ParseNumber(std::string_view text, int& out) {
    long long value = 0;
    if (text.empty() || !text::ParseInt(text, value) || value < 0 || value > 100000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

RequestStatistics::RequestStatistics() {
    for (std::size_t i = 0; i < kKinds; ++i) entries_[i].name = kNames[i];
    startDate_ = datetime::Now();
}

int RequestStatistics::EntryOfCode(uint8_t code) { return kEntryOfCode[code]; }

// code is a uint8_t, so the lookup cannot leave the 256-slot table. Example: a payload of 10 bytes
// adds 1 to currentCount and 14 to currentSize.
bool RequestStatistics::Count(uint8_t code, std::size_t payloadLength) {
    const int e = kEntryOfCode[code];
    if (e == kNoEntry) return false;
    entries_[e].currentCount += 1;
    entries_[e].currentSize += static_cast<int64_t>(payloadLength) + 4;
    return true;
}

// An unknown name does not fail: it returns entry 0, the SFILE counter.
const RequestCounter& RequestStatistics::entry(std::string_view name) const {
    const int e = IndexOfName(name);
    return entries_[e == kNoEntry ? 0 : e];
}

// Calling it twice in a row adds nothing the second time, because the current figures are zero
// after the first call.
void RequestStatistics::FlushStatistics() {
    for (RequestCounter& c : entries_) {
        c.totalCount += c.currentCount;
        c.totalSize += c.currentSize;
        c.currentCount = 0;
        c.currentSize = 0;
    }
}

// Marks the figures as loaded, so a later save replaces the file's totals with these zeros.
void RequestStatistics::ResetCommandStatistics() {
    for (RequestCounter& c : entries_) c.currentCount = c.totalCount = c.currentSize = c.totalSize = 0;
    startDate_ = datetime::Now();
    loaded_ = true;
}

// Figures counted before the load are dropped, not added to the loaded totals.
void RequestStatistics::LoadCommandStatistics(const std::filesystem::path& file) {
    IniDocument doc = IniDocument::Load(file);
    for (RequestCounter& c : entries_) {
        c.currentCount = c.currentSize = 0;
        c.totalCount = doc.ReadInt(kSection, "TOTAL_" + std::string(c.name), 0);
        c.totalSize = doc.ReadInt(kSection, "TOTAL_SIZE_" + std::string(c.name), 0);
    }
    if (!ParseDateTimeText(doc.ReadString(kSection, "START_DATE"), startDate_)) startDate_ = datetime::Now();
    loaded_ = true;
}

// When TryLoad fails, nothing is written and false is returned. The keys go into the document read
// from the file, not into a new one. Only totals are written, so call FlushStatistics first if the
// current figures should be included.
bool RequestStatistics::SaveCommandStatistics(const std::filesystem::path& file) const {
    std::optional<IniDocument> doc = IniDocument::TryLoad(file);
    if (!doc) return false;
    doc->WriteString(kSection, "START_DATE", datetime::FormatDateTime(startDate_));
    for (const RequestCounter& c : entries_) {
        doc->WriteInt(kSection, "TOTAL_" + std::string(c.name), c.totalCount);
        doc->WriteInt(kSection, "TOTAL_SIZE_" + std::string(c.name), c.totalSize);
    }
    return doc->Save(file);
}

// cut returns the part before the next separator and removes that part and the separator from t.
// Day and month end at '.', and the year ends at a space or at the end of the text. If text
// remains, hour and minute end at ':' and the seconds take the rest. Each part goes through
// ParseNumber, so an empty part fails.
bool ParseDateTimeText(std::string_view t, datetime::DateTime& out) {
    t = text::Trim(t);
    auto cut = [&](char separator) {
        auto at = t.find(separator);
        std::string_view part = t.substr(0, at);
        t = at == std::string_view::npos ? std::string_view() : t.substr(at + 1);
        return part;
    };
    int day, month, year, hour = 0, minute = 0, second = 0;
    if (!ParseNumber(cut('.'), day) || !ParseNumber(cut('.'), month) || !ParseNumber(cut(' '), year))
        return false;
    if (!t.empty() &&
        (!ParseNumber(cut(':'), hour) || !ParseNumber(cut(':'), minute) || !ParseNumber(t, second)))
        return false;
    // The year is limited only by ParseNumber's 0 to 100000 range.
    if (day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;
    out = datetime::EncodeDateTime(year, month, day, hour, minute, second);
    return true;
}

}  // namespace quorix::server
