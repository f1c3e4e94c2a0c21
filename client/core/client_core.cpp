// Start-up, shutdown and the shared services of the client core.

#include "client/core/client_core.h"

#include "client/core/command_interpreter.h"
#include "client/settings/file_names.h"
#include "client/core/parser.h"
#include "client/settings/ini_folder.h"
#include "client/settings/install_paths.h"
#include "common/atomic_file.h"
#include "common/text.h"

namespace quorix::client {

namespace {
// An empty key path gives a default-constructed protector; any other path gives one built from
// that key file.
secrets::Protector MakeProtector(const std::filesystem::path& keyFile) {
    return keyFile.empty() ? secrets::Protector() : secrets::Protector(keyFile);
}
}  // namespace

// With no sound player in the options, sounds go to the `silent_` member. The parser and the
// command interpreter are given this core.
ClientCore::ClientCore(CoreOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      protector_(MakeProtector(options_.keyFile)),
      sounds_(options_.sounds ? options_.sounds : &silent_),
      parser_(std::make_unique<Parser>(*this)),
      commands_(std::make_unique<CommandInterpreter>(*this)) {
    // Folders are resolved from the program directory with no configured dirs, so they can be used
    // before Start; Start resolves them again from the loaded settings.
    folders_ = client::ResolveFolders(options_.programDir, {});
    connection_.SetMinuteMs(options_.minuteMs);
    connection_.SetConnectTimeoutMs(options_.connectTimeoutMs);
    WireConnection();
    reconnectTimer_.setInterval(options_.reconnectMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &ClientCore::OnReconnectTick);
    bannerTimer_.setInterval(1000);
    connect(&bannerTimer_, &QTimer::timeout, &state_, &ClientState::connectionBannerChanged);
    // While not logged in, the banner timer emits connectionBannerChanged every second; reaching
    // LoggedIn stops it and resets portHintShown_. The extra emit refreshes the banner at once on
    // each phase change.
    connect(&state_, &ClientState::phaseChanged, this, [this](Phase phase) {
        if (phase == Phase::LoggedIn) portHintShown_ = false;
        if (phase == Phase::LoggedIn) bannerTimer_.stop();
        else if (!bannerTimer_.isActive()) bannerTimer_.start();
        emit state_.connectionBannerChanged();
    });
    exchangeTimer_.setInterval(1000);
    // Each second, every private conversation whose exchange is not idle is advanced. An exchange
    // stalled past exchangeStallSeconds is broken and does not count as running. The timer stops
    // itself when nothing is running, so it has to be started again for a later exchange.
    connect(&exchangeTimer_, &QTimer::timeout, this, [this] {
        bool running = false;
        for (const auto& pc : state_.privates()) {
            if (pc->exchange().idle()) continue;
            pc->exchange().Tick();
            if (pc->exchange().Stalled(options_.exchangeStallSeconds)) {
                BreakExchange(pc->caption(), true);
                continue;
            }
            running = true;
            emit state_.windowChanged(WindowKind::Private, pc->caption(), Change::FileExchange);
        }
        if (!running) exchangeTimer_.stop();
    });
}

ClientCore::~ClientCore() {
    // The connection must not report into a core that is being taken apart.
    QObject::disconnect(&connection_, nullptr, this, nullptr);
    connection_.onMessage = nullptr;
    reconnectTimer_.stop();
    bannerTimer_.stop();
    exchangeTimer_.stop();
}

// A clock given in the options replaces the system time.
datetime::DateTime ClientCore::Now() const { return options_.now ? options_.now() : datetime::Now(); }

// Which parts the stamp carries follows the user's datestamp and timestamp switches.
std::string ClientCore::Stamp() const {
    return BuildStamp(state_.user.datestamp, state_.user.timestamp, Now());
}

void ClientCore::Start() {
    FixInstallPaths(options_.programDir);
    const std::filesystem::path settingsFile = options_.programDir / "client.ini";
    // Only the ClientSettings base of `user` is assigned, so the userdata fields outside it are
    // left alone. Folders, language, bad words and scheme are all read after this, from the loaded
    // settings.
    static_cast<ClientSettings&>(state_.user) = LoadSettings(settingsFile, &protector_);
    folders_ = client::ResolveFolders(options_.programDir, state_.user.dirs);
    ListLanguages();
    // The table is reset before loading, so nothing from an earlier language remains.
    texts_ = LanguageTable();
    texts_.Load(FileInFolder(folders_.language, state_.user.Language));
    state_.user.badWords.Load(folders_.badWordsFile());
    bool schemeNamed = false;
    scheme_ = ChooseStartupScheme(folders_.colors, state_.user, schemeNamed);
    // When choosing the scheme named one, the settings are saved so that the name persists.
    if (schemeNamed) SaveSettings();
    ListSchemes();
    // Session state is reset on every start whatever was saved: the lock password, the listen
    // switches, presence and idle minutes.
    state_.user.lockPassword.clear();
    state_.user.listenPrivates = state_.user.listenChannels = state_.user.listenBroadcasts = false;
    state_.user.presence = kFree;
    state_.user.idleMinutes = 0;
    history_.Load(folders_.historyFile());
    state_.user.mobileProviders = LoadProviders(folders_.temp / kProvidersFile);
    state_.user.phoneBook = LoadPhoneBook(folders_.temp / kPhoneBookFile);
    const datetime::DateTime now = Now();
    AppendLine(folders_.clientLog(), "[" + datetime::FormatDateTime(now) + "] " +
                                         texts_.Message(msg::kAppStarted));
    reconnectTimer_.start();
}

void ClientCore::DeferredStart() {
    const userdata& u = state_.user;
    // A missing host, a missing nickname or a port of 0 or less reports missing settings instead
    // of connecting; otherwise the core connects only when AutoConnect is set.
    if (u.host.empty() || u.nickname.empty() || u.port <= 0) {
        emit state_.connectionSettingsMissing(true);
        return;
    }
    if (u.AutoConnect) Connect();
}

void ClientCore::Shutdown() {
    // shutDown_ makes any second call do nothing, so the history and the closing log line are
    // written once.
    if (shutDown_) return;
    shutDown_ = true;
    reconnectTimer_.stop();
    CloseAllConversations();
    if (state_.serverWindowOpen) CloseServerWindow();
    history_.Save(folders_.historyFile());
    AppendLine(folders_.clientLog(), "[" + datetime::FormatDateTime(Now()) + "] " +
                                         texts_.Message(msg::kAppClosed));
}

void ClientCore::ResolveFolders() {
    folders_ = client::ResolveFolders(options_.programDir, state_.user.dirs);
    ListLanguages();
    ListSchemes();
}

void ClientCore::ListSchemes() { schemes_ = client::ListSchemes(folders_.colors); }

void ClientCore::ListLanguages() { languages_ = client::ListLanguages(folders_.language); }

// An empty `folder` means the configured language folder. Only Language is changed here; the
// settings are not saved.
void ClientCore::SwitchLanguage(const std::string& fileName, const std::filesystem::path& folder) {
    state_.user.Language = fileName;
    texts_ = LanguageTable();
    texts_.Load(FileInFolder(folder.empty() ? folders_.language : folder, fileName));
    emit state_.languageChanged();
}

void ClientCore::Quit() { emit state_.quitRequested(); }

// Rows always go to the server window's log, but they go to the client log file only when
// logserver is set. One Now() call gives both the date and the time, so the two parts match.
void ClientCore::Protocol(std::string_view text, bool stamped, int icon) {
    const datetime::DateTime now = Now();
    const std::string date = datetime::FormatDate(now);
    const std::string time = datetime::FormatTime(now);
    state_.AddLogRows(SplitLogText(text, stamped, icon, date, time));
    if (state_.user.logserver) {
        std::string line = "[" + date + " " + time + "] ";
        line.append(text);
        AppendLine(folders_.clientLog(), line);
    }
}

void ClientCore::LogError(int number) { Protocol(texts_.ErrorText(number), true, kIconError); }

bool ClientCore::SaveSettings() {
    return client::SaveSettings(folders_.settingsFile(), state_.user, &protector_);
}

void ClientCore::PlaySound(SoundEvent event) {
    const userdata& u = state_.user;
    const SoundSetting& sound = u.sound(event);
    // A sound plays only when sounds are on globally, this event's switch is on and a file is set.
    if (!u.PlaySounds || !sound.play || sound.file.empty()) return;
    PlaySoundFile(sound.file);
}

void ClientCore::PlaySoundFile(const std::string& name) {
    if (name.empty()) return;
    std::filesystem::path file = PathFromText(name);  // settings hold 1251
    // A bare file name lies in the program's sounds folder.
    if (file.is_relative()) file = options_.programDir / "sounds" / file;
    sounds_->Play(file.string());
}

bool ClientCore::SetSystemClock(datetime::DateTime utc) {
    // Without a clock setter in the options, this returns false.
    return options_.setSystemClock ? options_.setSystemClock(utc) : false;
}

void ClientCore::RunCommandLine(std::string_view line) { commands_->Run(line); }

void ClientCore::JoinChannel(std::string_view commandLine) { commands_->JoinChannel(commandLine); }

}  // namespace quorix::client
