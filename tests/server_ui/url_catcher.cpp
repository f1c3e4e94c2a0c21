/*
 * While it lives, takes file, http, https and mailto URLs from the desktop services and records
 * them in opened; the destructor unregisters all four.
 */
#include "server_ui/url_catcher.h"

#include <QDesktopServices>

namespace quorix::testing {

namespace {
const char* const kSchemes[] = {"file", "http", "https", "mailto"};
}

UrlCatcher::UrlCatcher() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlCatcher::~UrlCatcher() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace quorix::testing

#include "moc_url_catcher.cpp"
