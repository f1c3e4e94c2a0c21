/*
 * Keeps hotKeyTaken as the record of a hot key held elsewhere: -1 after a successful registration,
 * else the failed index, logged once until it changes, and rendered into the notice text.
 */
#include "client/tools/hot_key_notice.h"

#include "client/core/client_core.h"
#include "client/core/log_row.h"
#include "common/hot_keys.h"

namespace quorix::client {

void NoteHotKey(ClientCore& core, int index, bool registered) {
    userdata& u = core.user();
    if (registered) {
        u.hotKeyTaken = -1;
        return;
    }
    if (u.hotKeyTaken == index) return;  // said already
    u.hotKeyTaken = index;
    core.Protocol("Hot key not registered! " + HotKeyTakenText(core), true, kIconError);
}

std::string HotKeyTakenText(ClientCore& core) {
    const int index = core.user().hotKeyTaken;
    if (index < 0 || index >= kHotKeyCount) return {};
    return FillTemplate(core.texts().Own(client_text::kHotKeyTaken), HotKeyText(index));
}

}  // namespace quorix::client
