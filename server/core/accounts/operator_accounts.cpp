/*
 * Reads and writes operator accounts in the "operators" section of an ini file, as a count and
 * values numbered from 1. A value holds three flag characters, then these fields each followed by
 * the separator byte: nickname, address, host name and "admin" or empty. The channels come last.
 * JoinAccount builds that text and SplitAccount reads it back.
 */
#include "server/core/accounts/operator_accounts.h"

#include "common/ini_file.h"

namespace quorix::server {

namespace {

constexpr std::string_view kSection = "operators";
// A damaged count cannot make the load loop run long.
constexpr int64_t kLargestCount = 100000;

// Returns the text before the first separator and moves value past it; with no separator the whole
// rest is returned and value becomes empty.
std::string_view CutField(std::string_view& value) {
    auto sep = value.find('\x08');
    std::string_view field = value.substr(0, sep);
    value = sep == std::string_view::npos ? std::string_view() : value.substr(sep + 1);
    return field;
}

}  // namespace

std::string OperatorAccounts::JoinAccount(const toperator& a) {
    std::string value;
    // With matchNick and matchHost set and matchAddress clear, the flags read "101".
    value += a.matchNick ? '1' : '0';
    value += a.matchAddress ? '1' : '0';
    value += a.matchHost ? '1' : '0';
    value += '\x08' + a.nickname + '\x08' + a.address + '\x08' + a.hostName + '\x08';
    value += a.isAdmin ? "admin" : "";
    value += '\x08';
    return value + a.channels;
}

toperator OperatorAccounts::SplitAccount(std::string_view value) {
    toperator a;
    std::string_view flags = CutField(value);
    // A short or odd flags field reads as false past its end, so "1" sets only matchNick.
    auto flag = [&](std::size_t i) -> uint8_t { return i < flags.size() && flags[i] == '1'; };
    a.matchNick = flag(0);
    a.matchAddress = flag(1);
    a.matchHost = flag(2);
    a.nickname = std::string(CutField(value));
    a.address = std::string(CutField(value));
    a.hostName = std::string(CutField(value));
    a.isAdmin = CutField(value) == "admin";
    // The channels are everything after the fifth separator, further separators included.
    a.channels = std::string(value);
    return a;
}

void OperatorAccounts::LoadOperators(const std::filesystem::path& file) {
    accounts_.clear();
    IniDocument doc = IniDocument::Load(file);
    const int64_t count = std::min(doc.ReadInt(kSection, "count", 0), kLargestCount);
    for (int64_t i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        // Missing numbers are skipped, so the list closes gaps, and the next save numbers it again
        // from 1.
        if (doc.Has(kSection, key)) accounts_.push_back(SplitAccount(doc.ReadString(kSection, key)));
    }
}

bool OperatorAccounts::SaveOperators(const std::filesystem::path& file) const {
    std::optional<IniDocument> doc = IniDocument::TryLoad(file);
    // A file that exists but cannot be read is not replaced; other sections of a readable file are
    // kept.
    if (!doc) return false;
    doc->EraseSection(kSection);
    doc->WriteInt(kSection, "count", static_cast<int64_t>(accounts_.size()));
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        doc->WriteString(kSection, std::to_string(i + 1), JoinAccount(accounts_[i]));
    return doc->Save(file);
}

bool OperatorAccounts::AddOperator(toperator account) {
    if (Full()) return false;
    accounts_.push_back(std::move(account));
    return true;
}

}  // namespace quorix::server
