#pragma once
// The server's numbered error texts, "Error #" + number text.

#include <string>

namespace quorix::server {

// The numbers of the texts below, named once. A plain enum: ErrorText takes
// the name (or, from older callers, the number).
enum ServerError : int {
    kErrorConnectionAborted = 1,
    kErrorConnectionReset = 2,
    kErrorInvalidPassword = 3,
    kErrorAlreadyStarted = 4,
    kErrorAlreadyStopped = 5,
    kErrorUnknownUser = 6,
    kErrorUnknownVariable = 7,
    kErrorNickExists = 8,
    kErrorInvalidClientVersion = 9,
    kErrorInvalidChannelName = 10,
    kErrorChannelNameExpected = 11,
    kErrorAlreadyOperator = 12,
    kErrorNotOperator = 13,
    kErrorUserNameExpected = 14,
    kErrorUnknownChannel = 15,
    kErrorMessageExpected = 16,
    kErrorInvalidChannelKey = 17,
    kErrorAlreadyInChannel = 18,
    kErrorUnknownParameter = 19,
    kErrorRenameTargetExists = 20,
};

// The numbered text alone ("0004: Server already started"); empty for an
// unknown number.
const char* ErrorMessage(int number);
// "Error #" followed by the numbered text.
std::string ErrorText(int number);

}  // namespace quorix::server
