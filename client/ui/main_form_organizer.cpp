// The main window's side of the organizer: the window and its logic made
// with the frame (the reminder check runs from then to exit), the database
// opened as the first step of the deferred start, the menu, tool-bar and tray entries, and
// the reminders as a tray balloon (or a window where there is no tray).

#include <QMessageBox>
#include <QSystemTrayIcon>

#include "client/core/client_core.h"
#include "client/core/log_row.h"
#include "client/tools/organizer.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/main_form.h"
#include "client/ui/organizer/organizer_texts.h"
#include "client/ui/organizer/sheduler_form.h"
#include "client/ui/placement_writer.h"
#include "common/text.h"

namespace quorix::client {

namespace {

constexpr int kReminderBalloonMs = 10000;

}  // namespace

void TMainForm::BuildOrganizer() {
    OrganizerOptions options;
    options.now = [this] { return ToQDateTime(core_.Now()); };
    organizer_ = new Organizer(options);
    organizerForm_ = new TShedulerForm(*organizer_, core_.texts(), this);
    connect(&core_.state(), &ClientState::languageChanged, organizerForm_, &TShedulerForm::Localize);
    // The window's destructor still talks to the organizer: it goes with the window.
    organizer_->setParent(organizerForm_);
    connect(organizer_, &Organizer::remindersDue, this, &TMainForm::ShowReminder);
    connect(organizer_, &Organizer::failed, this, [this](const QString& reason) {
        core_.Protocol(FillTemplate(core_.texts().Own(client_text::kOrganizerFailed), text::Utf8ToCp1251(reason.toStdString())),
                       true, kIconError);
    });
    connect(organizerForm_, &TShedulerForm::visibilityChanged, this, &TMainForm::UpdateOrganizerCommands);
    // The window keeps its place like the others: read once, written whenever it closes.
    if (const auto placement = ReadPlacement(core_.folders().placementFile(), kOrganizerCaption))
        RestorePlacementOf(*organizerForm_, *placement);
    connect(organizerForm_, &TShedulerForm::visibilityChanged, this, [this](bool shown) {
        if (!shown) SaveOrganizerPlacement();
    });
    UpdateOrganizerCommands();
}

void TMainForm::SaveOrganizerPlacement() {
    SavePlacementOf(core_.folders().placementFile(), kOrganizerCaption, PlacementKind::Main, *organizerForm_);
}

bool TMainForm::OpenOrganizer() {
    if (organizer_->isOpen()) return true;
    const bool opened = organizer_->Open(core_.folders().temp);
    if (!opened) {
        const std::string file = OrganizerDatabase::FileIn(core_.folders().temp).string();
        core_.Protocol(FillTemplate(core_.texts().Own(client_text::kOrganizerClosed), text::Utf8ToCp1251(file),
                                    text::Utf8ToCp1251(organizer_->error())),
                       true, kIconError);
    }
    UpdateOrganizerCommands();
    return opened;
}

void TMainForm::ShowOrganizer() {
    if (!organizer_->isOpen()) return;
    organizerForm_->show();
    organizerForm_->raise();
    organizerForm_->activateWindow();
}

void TMainForm::UpdateOrganizerCommands() {
    const bool open = organizer_->isOpen();
    organizerAction_->setEnabled(open);
    trayOrganizer_->setEnabled(open && !organizerForm_->isVisible());
}

void TMainForm::ShowReminder(const QString& text) {
    // Never modal: the connection and the event loop go on while it shows.
    const QString title = organizer_text::Text(core_.texts(), organizer_text::kSheduler, organizer_text::kReminderTitle);
    if (QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible()) {
        tray_->showMessage(title, text, QSystemTrayIcon::Warning, kReminderBalloonMs);
    } else {
        auto* box = static_cast<QMessageBox*>(reminderWindow_.data());
        if (!box) {
            box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, this);
            box->setWindowModality(Qt::NonModal);
            reminderWindow_ = box;
        }
        // On the task wizard (or any modal dialog) that is open now, so its Ok can be clicked.
        dialogs_->boxes().Keep(box);
        box->setWindowTitle(title);
        box->setText(text);
        box->show();
        box->raise();
    }
    if (!organizerForm_->isVisible()) ShowOrganizer();
}

}  // namespace quorix::client
