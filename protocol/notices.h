#pragma once
// Notice numbers carried by the NOTICE message, and the client's text for
// each. The server sends only the number (four ASCII digits).

#include <string_view>

namespace quorix::protocol {

inline constexpr int kNoticeChannelNameLength = 1;
inline constexpr int kNoticeInvalidChannel = 2;
inline constexpr int kNoticeKeyRequired = 3;
inline constexpr int kNoticeNickExists = 4;
inline constexpr int kNoticeAlreadyJoined = 5;
inline constexpr int kNoticeNoRoute = 6;
inline constexpr int kNoticeConnectionRefused = 7;
inline constexpr int kNoticeConnectionTimedOut = 8;
inline constexpr int kNoticeConnectionAborted = 9;
inline constexpr int kNoticeConnectionReset = 10;
inline constexpr int kNoticeBadClientVersion = 11;
inline constexpr int kNoticeBadPassword = 12;
inline constexpr int kNoticeOpUserNotFound = 13;
inline constexpr int kNoticeAlreadyOperator = 14;
inline constexpr int kNoticeNickDuplicate = 15;
inline constexpr int kNoticeChannelHasNoKey = 16;
inline constexpr int kNoticeUnknownUser = 17;
inline constexpr int kNoticeUserNotExists = 18;
inline constexpr int kNoticeDeopUserNotFound = 19;
inline constexpr int kNoticeServersImportError = 20;
inline constexpr int kNoticeDeopNotOperator = 21;
inline constexpr int kNoticeChannelNameExpected = 22;
inline constexpr int kNoticeTopicExpected = 23;
inline constexpr int kNoticeClientStarted = 24;
inline constexpr int kNoticeAvatarRequired = 25;
inline constexpr int kNoticeAvatarRange = 26;
inline constexpr int kNoticeSelfPrivate = 27;
inline constexpr int kNoticeColourExpected = 28;
inline constexpr int kNoticeInvalidColour = 29;
inline constexpr int kNoticeUnknownCommand = 30;
inline constexpr int kNoticeSexExpected = 31;
inline constexpr int kNoticeUnknownSex = 32;
inline constexpr int kNoticeMessageExpected = 33;
inline constexpr int kNoticeSecretChannel = 34;
inline constexpr int kNoticeUnknownParameter = 35;
inline constexpr int kNoticeOpNotOperator = 36;
inline constexpr int kNoticeTopicNotOperator = 37;
inline constexpr int kLastNotice = kNoticeTopicNotOperator;

// The client's text of a notice ("0004: User nick already exists"); empty for
// an unknown number.
std::string_view NoticeText(int number);

}  // namespace quorix::protocol
