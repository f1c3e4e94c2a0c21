#pragma once
// Notice numbers carried by the NOTICE message, and the client's text for
// each. The server sends only the number (four ASCII digits).

#include <string_view>

namespace quorix::protocol {

// Each number named once; a plain enum, so a name goes wherever a number
// is taken (NOTICE payloads, the client's language table).
enum Notice : int {
    kNoticeChannelNameLength = 1,
    kNoticeInvalidChannel = 2,
    kNoticeKeyRequired = 3,
    kNoticeNickExists = 4,
    kNoticeAlreadyJoined = 5,
    kNoticeNoRoute = 6,
    kNoticeConnectionRefused = 7,
    kNoticeConnectionTimedOut = 8,
    kNoticeConnectionAborted = 9,
    kNoticeConnectionReset = 10,
    kNoticeBadClientVersion = 11,
    kNoticeBadPassword = 12,
    kNoticeOpUserNotFound = 13,
    kNoticeAlreadyOperator = 14,
    kNoticeNickDuplicate = 15,
    kNoticeChannelHasNoKey = 16,
    kNoticeUnknownUser = 17,
    kNoticeUserNotExists = 18,
    kNoticeDeopUserNotFound = 19,
    kNoticeServersImportError = 20,
    kNoticeDeopNotOperator = 21,
    kNoticeChannelNameExpected = 22,
    kNoticeTopicExpected = 23,
    kNoticeClientStarted = 24,
    kNoticeAvatarRequired = 25,
    kNoticeAvatarRange = 26,
    kNoticeSelfPrivate = 27,
    kNoticeColourExpected = 28,
    kNoticeInvalidColour = 29,
    kNoticeUnknownCommand = 30,
    kNoticeSexExpected = 31,
    kNoticeUnknownSex = 32,
    kNoticeMessageExpected = 33,
    kNoticeSecretChannel = 34,
    kNoticeUnknownParameter = 35,
    kNoticeOpNotOperator = 36,
    kNoticeTopicNotOperator = 37,
    kLastNotice = kNoticeTopicNotOperator,
};

// The client's text of a notice ("0004: User nick already exists"); empty for
// an unknown number.
std::string_view NoticeText(int number);

}  // namespace quorix::protocol
