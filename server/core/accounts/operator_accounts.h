#pragma once
// Operator accounts (ops.dat): who gets operator status in which channels,
// matched by nickname, address and host name.

#include "server/core/records.h"

#include <filesystem>
#include <vector>

namespace quorix::server {

class OperatorAccounts {
public:
    // A missing file reads as an empty list; every entry of the file is kept.
    void LoadOperators(const std::filesystem::path& file);
    bool SaveOperators(const std::filesystem::path& file) const;

    std::vector<toperator>& accounts() { return accounts_; }
    const std::vector<toperator>& accounts() const { return accounts_; }
    bool Full() const { return static_cast<int>(accounts_.size()) >= kMaxOperators; }
    // Appends an account; false when the list is full.
    bool AddOperator(toperator account);

    // The text form of one account value and back.
    static std::string JoinAccount(const toperator& account);
    static toperator SplitAccount(std::string_view value);

private:
    std::vector<toperator> accounts_;
};

}  // namespace quorix::server
