/*
 * ServerUi is the hub every server window uses: it translates texts from the loaded language table
 * and switches that table, runs the three shared modal dialogs, and shows the platform's own
 * message boxes. The dialogs are created once in the constructor and reused for every question, so
 * each call re-prepares their title, text and picture before exec. Language changes go through the
 * settings and end in the languageChanged signal, which windows connect to their Localize.
 * Platform boxes fall back to the engine's log until SetStartupOver is called, if no display
 * exists.
 */
#include "server/ui/server_ui.h"

#include <algorithm>

#include "server/core/server_engine.h"
#include "server/ui/qt_text.h"
#include "server/ui/shared_dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace quorix::server {

// The dialogs are built while mainWindow_ is still null, so TDialogBoxForm gets a null parent and
// they start as top-level windows.
ServerUi::ServerUi(ServerEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine) {
    input_ = std::make_unique<TInputForm>(*this);
    question_ = std::make_unique<TQuestionForm>(*this);
    message_ = std::make_unique<TMessageForm>(*this);
}

ServerUi::~ServerUi() = default;

// Looks the text up by section and number in the loaded table and converts it to a QString.
QString ServerUi::T(std::string_view section, int key) const {
    return ToQt(language_.Text(section, key));
}

// The language folder is resolved against the program directory, and the file name comes from the
// settings' Language value.
std::filesystem::path ServerUi::LanguageFile() const {
    const ServerSettings& settings = engine_.settings();
    return settings.LanguageFolder(engine_.programDir()) / settings.language;
}

void ServerUi::LoadLanguage() {
    language_.LoadLanguageTable(LanguageFile());
    emit languageChanged();
}

// Example: with the list [a, b, c], choosing "b" stores "b" as Language and languageIndex 2, since
// the index counts from 1. An unknown name returns before anything is stored or reloaded.
bool ServerUi::ChangeLanguage(const std::string& fileName) {
    ServerSettings& settings = engine_.settings();
    // Only a listed language file: nothing else is ever stored as Language.
    const auto listed = std::find_if(settings.languages.begin(), settings.languages.end(),
                                     [&](const LanguageEntry& e) { return e.fileName == fileName; });
    if (listed == settings.languages.end()) return false;
    settings.language = fileName;
    settings.languageIndex = static_cast<int>(listed - settings.languages.begin()) + 1;
    LoadLanguage();
    return true;
}

// Prepare comes before SetText so that SetText can update the OK button's state for the initial
// text. Cancel or closing the dialog returns nullopt, while OK returns the text as typed.
std::optional<QString> ServerUi::AskText(const QString& title, const QString& prompt,
                                         const QString& initial, int picture) {
    input_->Prepare(title, prompt, picture);
    input_->SetText(initial);
    if (input_->exec() != QDialog::Accepted) return std::nullopt;
    return input_->text();
}

// Only Yes accepts; No or closing the window counts as false.
bool ServerUi::AskYesNo(const QString& title, const QString& question, int picture) {
    question_->Prepare(title, question, picture);
    return question_->exec() == QDialog::Accepted;
}

void ServerUi::ShowMessageBox(const QString& title, const QString& message, int picture) {
    message_->Prepare(title, message, picture);
    message_->exec();
}

// The offscreen and minimal platforms have no display on which a person could answer a box.
bool ServerUi::Interactive() {
    QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ServerUi::ShowPlatformBox(const QString& caption, const QString& text) {
    // A modal box here would block start-up with nobody to close it, so the text goes to the
    // engine's protocol instead. After SetStartupOver the box is always shown.
    if (!startupOver_ && !Interactive()) {
        engine_.protocol(FromQt(text));
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, mainWindow_);
    box.exec();
}

void ServerUi::ShowPlatformError(const QString& text) {
    if (!startupOver_ && !Interactive()) {
        engine_.protocol(FromQt(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, mainWindow_);
    box.exec();
}

}  // namespace quorix::server
