#include "server/ui/settings_page.h"

#include "server/ui/server_ui.h"

namespace quorix::server {

QString SettingsPage::T(int key) const { return ui_.T("ChatSettingsForm", key); }

}  // namespace quorix::server
