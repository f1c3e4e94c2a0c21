#pragma once
// Every window of the server program, created once at start-up in the
// program's order and kept for its life, around one engine. The main window
// owns the program's administration (console, telnet, discovery, bulletin
// board); this starts it and configures telnet again on Options Apply.

#include <memory>

namespace quorix::server {

class AdminServices;
class LogRelay;
class ServerEngine;
class ServerUi;
class TAboutForm;
class TChannelInfoForm;
class TChatSettingsForm;
class TCmdHistoryForm;
class TMainForm;
class TOptionsForm;
class TStatForm;
class TUserInfoForm;

class ServerWindows {
public:
    // `relay` carries the engine's log lines; it must outlive the windows.
    ServerWindows(ServerEngine& engine, LogRelay& relay);
    ~ServerWindows();

    // The program's start-up: settings and lists, the administration
    // (history, telnet, discovery), window settings, language, hot key;
    // shows the main window. The deferred start (bulletin board, autostart,
    // hide after start) follows from the event loop.
    void Start();

    ServerUi& ui() { return *ui_; }
    TMainForm& main() { return *main_; }
    TOptionsForm& options() { return *options_; }
    TChatSettingsForm& chatSettings() { return *chatSettings_; }
    TUserInfoForm& userInfo() { return *userInfo_; }
    TChannelInfoForm& channelInfo() { return *channelInfo_; }
    TStatForm& statistics() { return *stat_; }
    TCmdHistoryForm& history() { return *history_; }
    TAboutForm& about() { return *about_; }
    AdminServices& admin();

private:
    void EnsureEnglishLanguageFile();

    ServerEngine& engine_;
    LogRelay& relay_;
    std::unique_ptr<ServerUi> ui_;
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<TOptionsForm> options_;
    std::unique_ptr<TChatSettingsForm> chatSettings_;
    std::unique_ptr<TUserInfoForm> userInfo_;
    std::unique_ptr<TChannelInfoForm> channelInfo_;
    std::unique_ptr<TStatForm> stat_;
    std::unique_ptr<TCmdHistoryForm> history_;
    std::unique_ptr<TAboutForm> about_;
    int startupTelnetTimeout_ = 10;  // minutes; Options changes apply at the next start
};

}  // namespace quorix::server
