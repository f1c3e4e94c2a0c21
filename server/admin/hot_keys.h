#pragma once
// The hot-key list is shared with the client (common/hot_keys.h).

#include "common/hot_keys.h"

namespace quorix::server {
using quorix::HotKeyChord;
using quorix::HotKeyText;
using quorix::kHotKeyCount;
using quorix::kHotKeyId;
using quorix::ParseHotKeyText;
}  // namespace quorix::server
