#pragma once
// The SMS window without its widgets: the message limit (the gateway adds
// the sender's e-mail address), transliteration, the phone-book entry as
// the recipient list shows it, the request, and the history file entry.

#include <string>
#include <string_view>
#include <vector>

#include "client/settings/mobile_lists.h"

namespace quorix::client {

// An SMS carries 139 characters, the sender's address included.
inline constexpr int kSmsCapacity = 139;
inline constexpr int kHistoryRuleLength = 80;
inline constexpr const char* kSmsHistoryFile = "history_sms.tmp";

// 139 - length of the e-mail address (never below 0).
int SmsLimit(std::string_view email);
// Whether a typed key is taken: Backspace always, others while the text
// is shorter than the limit.
bool SmsKeyAccepted(std::size_t textLength, int limit, bool backspace);
// The counter beside the message: limit - length.
int SmsCounter(int limit, std::size_t textLength);
// Pasted text is cut to the limit.
std::string CutSms(std::string_view text, int limit);
bool SmsSendEnabled(std::string_view text, bool recipientChosen);

// Cyrillic letters (Windows-1251) to their Latin spelling; other bytes stay.
std::string Transliterate(std::string_view text);

// "name (provider name) number", as the recipient list shows an entry.
std::string PhoneEntryText(const PhoneEntry& entry, const std::vector<MobileProvider>& providers);
// The first entry whose name occurs in the chosen text (0-based), or -1.
int FindPhoneEntry(const std::vector<PhoneEntry>& book, std::string_view chosen);
// The SMS request (code byte + payload) in the held form; `text` is 1251, as
// the SMS window limits and transliterates it.
std::string BuildSmsMessage(const PhoneEntry& entry, std::string_view text);
// The lines appended to history_sms.tmp for one sent SMS.
std::vector<std::string> SmsHistoryLines(std::string_view stamp, std::string_view entryText, std::string_view text);

}  // namespace quorix::client
