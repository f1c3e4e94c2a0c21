#pragma once
// What every window of the server shares: the engine, the language table
// and its switching, the three shared dialogs and the platform's boxes.

#include "server/admin/language/language_table.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

class QWidget;

namespace quorix::server {

class ServerEngine;
class TInputForm;
class TQuestionForm;
class TMessageForm;

class ServerUi : public QObject {
    Q_OBJECT
public:
    explicit ServerUi(ServerEngine& engine, QObject* parent = nullptr);
    ~ServerUi() override;

    ServerEngine& engine() { return engine_; }

    // --- language -----------------------------------------------------------
    QString T(std::string_view section, int key) const;
    const LanguageTable& language() const { return language_; }
    std::filesystem::path LanguageFile() const;
    // Reads the table named by the settings' Language and tells every window.
    void LoadLanguage();
    // The operator picked another language file: it becomes Language at
    // once. False (nothing changes) for a file not in the language list.
    bool ChangeLanguage(const std::string& fileName);

    // --- shared dialogs (modal) ---------------------------------------------
    std::optional<QString> AskText(const QString& title, const QString& prompt,
                                   const QString& initial, int picture);
    bool AskYesNo(const QString& title, const QString& question, int picture);
    void ShowMessageBox(const QString& title, const QString& message, int picture);
    TInputForm& inputForm() { return *input_; }
    TQuestionForm& questionForm() { return *question_; }
    TMessageForm& messageForm() { return *message_; }

    // --- platform boxes -----------------------------------------------------
    // A person can answer a box: there is a real display.
    static bool Interactive();
    // Until start-up is over, a box that nobody could answer goes to the log.
    void SetStartupOver() { startupOver_ = true; }
    // The platform's message box (an empty caption allowed).
    void ShowPlatformBox(const QString& caption, const QString& text);
    // The platform's error box, e.g. for a file that cannot be written.
    void ShowPlatformError(const QString& text);

    // Windows that open boxes use this as their parent.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    QWidget* mainWindow() const { return mainWindow_; }

signals:
    void languageChanged();

private:
    ServerEngine& engine_;
    LanguageTable language_;
    std::unique_ptr<TInputForm> input_;
    std::unique_ptr<TQuestionForm> question_;
    std::unique_ptr<TMessageForm> message_;
    QWidget* mainWindow_ = nullptr;
    bool startupOver_ = false;
};

}  // namespace quorix::server
