/*
 * Hands links and paths to the desktop through a replaceable opener function, kept in a
 * function-local static and defaulting to QDesktopServices. When the opener refuses, or the URL is
 * invalid, the server window gets an error line naming the target. OpenTalkLog first checks that
 * the file exists and reports a missing one with its own message.
 */
#include "client/tools/desktop_launcher.h"

#include <QDesktopServices>

#include "client/core/client_core.h"
#include "client/settings/file_names.h"

namespace quorix::client {

namespace {


bool OpenWithDesktopServices(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopOpener& InstalledOpener() {
    // It is created on first use, so SetDesktopOpener and OpenOnDesktop share one instance.
    static DesktopOpener opener = OpenWithDesktopServices;
    return opener;
}

// A local file is shown as its path, and any other URL in display form.
std::string Shown(const QUrl& url) {
    const QString text = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    return TextFromPath(std::filesystem::path(text.toStdString()));
}

}  // namespace

void SetDesktopOpener(DesktopOpener opener) {
    // An empty std::function puts the default back, so the opener is never left empty.
    InstalledOpener() = opener ? std::move(opener) : DesktopOpener(OpenWithDesktopServices);
}

bool OpenOnDesktop(ClientCore& core, const QUrl& url) {
    // An invalid URL is never passed to the opener and goes straight to the error line.
    if (url.isValid() && InstalledOpener()(url)) return true;
    core.Protocol(FillTemplate(core.texts().Own(client_text::kNothingOpens), Shown(url)), true, kIconError);
    return false;
}

bool OpenPathOnDesktop(ClientCore& core, const std::filesystem::path& path) {
    return OpenOnDesktop(core, QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

bool OpenTalkLog(ClientCore& core, const std::filesystem::path& file) {
    std::error_code ec;
    // If the check itself fails, `ec` is set and exists returns false, so the file is reported as
    // missing.
    if (!std::filesystem::exists(file, ec)) {
        core.Protocol(FillTemplate(core.texts().Own(client_text::kNoTalkLog), TextFromPath(file)), true, kIconError);
        return false;
    }
    return OpenPathOnDesktop(core, file);
}

}  // namespace quorix::client
