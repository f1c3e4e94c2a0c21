#pragma once
// The client's interface texts: built-in English defaults that a language
// file (an INI file in the Language folder) may replace key by key.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorix::client {

class LanguageTable {
public:
    LanguageTable();  // built-in defaults

    // LoadLanguage: every entry from the language file, the built-in default
    // where the file, its section or the key is missing (a key with an empty
    // value gives an empty text). Section names match without regard to
    // case. A file written as UTF-8 is taken as such and kept as 1251.
    void Load(const std::filesystem::path& file);

    // The text of (section, key); empty when the table has no such entry.
    const std::string& Text(std::string_view section, std::string_view key) const;
    const std::string& Message(int key) const;  // section "Messages"
    const std::string& Help(int key) const;     // section "consolehelp"
    const std::string& Own(int key) const;      // section "ClientMessages" (client_text::)
    const std::string& Exchange(int key) const;  // section "FileExchange" (exchange_text::)
    // A file's status (one of exchange_text::kStatuses) as shown; others unchanged.
    std::string ExchangeStatus(std::string_view status) const;
    // "Error #" followed by the numbered text ("Error #0004: User nick already exists").
    std::string ErrorText(int number) const;

    std::size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;  // "section/key", section lower-cased
};

// The language file shipped as english.ini: the title and every default.
std::string EnglishLanguageFile();

inline constexpr std::size_t kMaxLanguages = 128;

// One offered language: its file name and its title (options/title, or the
// file name when the file has none).
struct LanguageEntry {
    std::string fileName;  // as client.ini names it (1251)
    std::string title;
};

// ListLanguages: the "*.ini" files of `folder` by file name, at most 128.
std::vector<LanguageEntry> ListLanguages(const std::filesystem::path& folder);

// Replaces the first "%1", then "%2", then "%3" by the values given.
std::string FillTemplate(std::string_view pattern, std::string_view a1 = {},
                         std::string_view a2 = {}, std::string_view a3 = {});

// Message numbers used by the client core.
namespace msg {
inline constexpr int kLookingUp = 1, kConnected = 2, kConnecting = 3, kDisconnected = 4,
                     kCommand = 5, kUpdateChannels = 6, kAvatarChanged = 7, kReason = 8,
                     kNoReason = 9, kJoinedTo = 10, kJoining = 11, kGotOp = 12, kLostOp = 13,
                     kKickedFrom = 14, kNickChangedTo = 15, kWhoisInfo = 16, kWhoisNick = 17,
                     kWhoisAddress = 18, kWhoisHost = 19, kWhoisChannels = 20, kWhoisName = 21,
                     kWhoisEmail = 22, kWhoisWeb = 23, kWhoisConnected = 24, kWhoisIdle = 25,
                     kUserLeft = 26, kUserJoined = 27, kTopicChanged = 28, kUserRenamed = 29,
                     kUserAvatar = 30, kGiveOp = 31, kTakeOp = 32, kKicked = 33,
                     kAppStarted = 34, kAppClosed = 35, kLeftChannel = 36, kChannelInfo = 37,
                     kCreated = 38, kConnectedUsers = 39, kUsersList = 40, kUserColor = 41,
                     kWhoisOperator = 42, kServerDateTime = 43, kSyncDone = 44,
                     kUserDisconnected = 45, kChannelCreator = 46, kChannelsUpdated = 47,
                     kChannelsList = 48, kChannelsSummary = 49, kVersion = 50, kQuitQuestion = 63,
                     kOffCommand = 68;
}  // namespace msg

// The client's own log lines and hints (section "ClientMessages").
namespace client_text {
inline constexpr int kNothingOpens = 1, kNoTalkLog = 2, kSyncNotDone = 3, kOrganizerClosed = 4, kOrganizerFailed = 5,
                     kInsertSmileHint = 6, kInsertPhraseHint = 7, kBackgroundLabel = 8, kFontColourLabel = 9,
                     kPrivateWithoutWindow = 10, kSoundFilesFilter = 11, kSetupSystemMessages = 12,
                     kSetupUserMessages = 13, kLoadHistory = 14, kHistoryNone = 15, kHistoryPrevious = 16,
                     kHistoryLess = 17, kScanFiles = 18, kBlockUsers = 19, kAddUser = 20, kRemoveUser = 21,
                     kFloodProtection = 22, kFloodSeconds = 23, kFirstFolderChooser = 24,
                     kNotWritten = 30, kNotRead = 31, kSearchPortBusy = 32,
                     kPlainLink = 33, kEncryptedLink = 34, kUnvouchedCertificate = 35, kCertificateChanged = 36,
                     kCertificateAccepted = 37, kCertificateRefused = 38, kTrustFileUnusable = 39,
                     kNobodyToAsk = 40, kTrustCaption = 41, kTrustPrompt = 42, kTrustQuestion = 43,
                     kChangedCaption = 44, kChangedPrompt = 45, kAcceptedBefore = 46, kShownNow = 47,
                     kReplaceQuestion = 48, kEncryptedStatus = 49, kPlainStatus = 50, kTrustNotStored = 51,
                     kRunAtLogin = 52, kHotKeyTaken = 53, kReconnectingIn = 54, kDisconnectedBanner = 55,
                     kNotSentOffline = 56,
                     kPlainToSecurePort = 57, kSecureToPlainPort = 58, kConnectingBanner = 59,
                     kPlainToSecureAdvice = 60, kSecureToPlainAdvice = 61,
                     kInsertEmojiHint = 62, kSearchEmoji = 63, kEmojiGrid = 64,
                     kCannotSendMany = 65, kCannotSendOne = 66, kSendAnywayHint = 67, kNickNotHoldable = 68;
// Finding text in a conversation window and searching the chat logs.
inline constexpr int kFindInConversation = 69, kFindNext = 70, kFindPrevious = 71, kFindClose = 72,
                     kFindCount = 73, kFindNone = 74, kSearchLogsCommand = 75, kSearchLogsTitle = 76,
                     kSearchLogsWords = 77, kSearchLogsConversation = 78, kSearchLogsWhen = 79,
                     kSearchLogsLine = 80, kSearchLogsFound = 81, kSearchLogsIndexing = 82,
                     kSearchLogsOpenFile = 83, kSearchLogsUnusable = 84;
}  // namespace client_text

// The file exchange of the private windows (section "FileExchange").
inline constexpr std::string_view kFileExchangeSection = "FileExchange";
namespace exchange_text {
inline constexpr int kStatusColumn = 1, kNameColumn = 2, kSizeColumn = 3, kSentColumn = 4, kSend = 5, kBreak = 6,
                     kAddHint = 7, kRemoveHint = 8, kSendHint = 9, kBreakHint = 10, kEstimated = 11, kElapsed = 12,
                     kSpeed = 13, kWarning = 14, kDuplicate = 15, kOfferTitle = 16, kOfferQuestion = 17,
                     kRefused = 18, kAllSent = 19, kAllReceived = 20, kBroken = 21, kFirstStatus = 22,
                     kSavedIn = 29;
// The statuses a file goes through, in the order of their keys from kFirstStatus.
inline constexpr std::string_view kStatuses[] = {"not sended", "sending...", "sended", "not recieved",
                                                 "recieving...", "recieved", "refused"};
}  // namespace exchange_text

}  // namespace quorix::client
