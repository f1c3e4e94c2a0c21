#include "server/ui/server_windows.h"

#include "common/atomic_file.h"
#include "server/admin/admin_services.h"
#include "server/core/server_engine.h"
#include "server/ui/about_form.h"
#include "server/ui/channel_info_form.h"
#include "server/ui/chat_settings_form.h"
#include "server/ui/cmd_history_form.h"
#include "server/ui/console_panel.h"
#include "server/ui/log_relay.h"
#include "server/ui/main_form.h"
#include "server/ui/options_form.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"
#include "server/ui/stat_form.h"
#include "server/ui/user_info_form.h"

#include <QLineEdit>

namespace quorix::server {

// Creation order of the program's windows: the main window first.
ServerWindows::ServerWindows(ServerEngine& engine, LogRelay& relay)
    : engine_(engine), relay_(relay), ui_(std::make_unique<ServerUi>(engine)) {
    main_ = std::make_unique<TMainForm>(*ui_);
    relay_.Attach([this](const std::string& entry) { main_->consolePanel()->AppendLog(entry); });
    QWidget* parent = main_.get();
    options_ = std::make_unique<TOptionsForm>(*ui_, *main_, parent);
    chatSettings_ = std::make_unique<TChatSettingsForm>(*ui_, parent);
    userInfo_ = std::make_unique<TUserInfoForm>(*ui_, parent);
    channelInfo_ = std::make_unique<TChannelInfoForm>(*ui_, *main_, parent);
    stat_ = std::make_unique<TStatForm>(*ui_, parent);
    history_ = std::make_unique<TCmdHistoryForm>(*ui_, parent);
    about_ = std::make_unique<TAboutForm>(*ui_, parent);

    TMainForm* main = main_.get();
    QObject::connect(main, &TMainForm::optionsRequested, options_.get(), &TOptionsForm::ShowOptions);
    QObject::connect(main, &TMainForm::serverSettingsRequested, chatSettings_.get(),
                     &TChatSettingsForm::ShowSettings);
    QObject::connect(main, &TMainForm::statisticsRequested, stat_.get(), &TStatForm::ShowStatistics);
    QObject::connect(main, &TMainForm::aboutRequested, about_.get(), &TAboutForm::ShowAbout);
    QObject::connect(main, &TMainForm::userInfoRequested, userInfo_.get(), &TUserInfoForm::ShowUserInfo);
    QObject::connect(main, &TMainForm::channelInfoRequested, channelInfo_.get(),
                     &TChannelInfoForm::ShowChannelInfo);
    QObject::connect(main, &TMainForm::historyRequested, main, [this] {
        history_->ShowHistory(admin().console().history(), main_->consolePanel()->commandLine());
    });
    // The deferred start: the bulletin board opens first (a store that
    // cannot be opened gets the error box), then the window may hide, but
    // not after that failure: the operator must see it.
    admin().SetStoreFailureReport([this](const std::string& error) { ui_->ShowPlatformError(ToQt(error)); });
    QObject::connect(&engine_, &ServerEngine::startupFinished, main, [this] {
        if (engine_.settings().hideAfterStart && admin().bbs().isOpen()) main_->HideToTray();
        ui_->SetStartupOver();
    });

    // Apply closes the listener first and opens it again when remote
    // administration stays on; a take-over stopped half-way leaves it closed.
    options_->SetTelnetControl(
        [this] {
            ServerSettings& settings = engine_.settings();
            bool remote = settings.remoteadm;
            settings.remoteadm = false;
            admin().telnet().Configure();
            settings.remoteadm = remote;
        },
        [this] {
            // The idle interval stays as the program started with it.
            ServerSettings& settings = engine_.settings();
            int timeout = settings.timeout;
            settings.timeout = startupTelnetTimeout_;
            admin().telnet().Configure();
            settings.timeout = timeout;
        });
}

ServerWindows::~ServerWindows() { relay_.Detach(); }

AdminServices& ServerWindows::admin() { return main_->admin(); }

void ServerWindows::EnsureEnglishLanguageFile() {
    std::filesystem::path folder = engine_.settings().LanguageFolder(engine_.programDir());
    std::filesystem::path file = folder / kEnglishLanguageFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return;
    std::filesystem::create_directories(folder, ec);
    if (WriteFileAtomically(file, EnglishLanguageFile()))
        LoadServerSettings(engine_.iniFile(), engine_.settings());  // the language list now has it
}

void ServerWindows::Start() {
    engine_.Startup();
    EnsureEnglishLanguageFile();
    startupTelnetTimeout_ = engine_.settings().timeout;
    admin().Start();
    main_->ApplyWindowSettings();
    ui_->LoadLanguage();
    main_->RegisterQuorixHotKey();
    main_->show();
}

}  // namespace quorix::server
