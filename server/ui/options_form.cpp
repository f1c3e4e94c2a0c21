/*
 * Builds the modal server-options dialog: a tree of page names beside a stack of five pages, with
 * a heading that repeats the current page's name. FillFromSettings copies the engine's
 * ServerSettings into the controls while filling_ is set, so those programmatic changes do not
 * enable Apply; any later user edit calls Changed, which does. ApplyOptions writes the controls
 * back into the same settings object, re-registers the hot key through the main window when its
 * index changed, and saves the ini file. Ok applies first, but only while Apply is enabled. Telnet
 * close and open callbacks, set through SetTelnetControl, are called around the port take-over.
 */
#include "server/ui/options_form.h"

#include "common/text.h"
#include "server/admin/hot_keys.h"
#include "server/core/server_engine.h"
#include "server/ui/main_form.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace quorix::server {

namespace {

// Keys in the OptionsForm section for the page names, in the order the pages are added to the
// stack.
constexpr int kPageKeys[TOptionsForm::kPages] = {6, 7, 8, 9, 10};

// Member pointers that map each folder row to its ServerFolders field, in the order of the
// captions starting at key 36 and the browse titles starting at key 53.
std::string ServerFolders::*const kFolderFields[TOptionsForm::kFolders] = {
    &ServerFolders::scripts, &ServerFolders::temp,     &ServerFolders::sounds, &ServerFolders::logs,
    &ServerFolders::language, &ServerFolders::files,   &ServerFolders::data};

// The connection message is kept with CR LF after every line.
QString InfoForEditing(const std::string& info) {
    // For example, "Hello\r\nBye\r\n" becomes "Hello\nBye" in the editor.
    QString text = ToQt(info);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

std::string InfoFromEditing(const QString& text) {
    // An empty editor stores an empty message rather than a lone CR LF.
    if (text.isEmpty()) return std::string();
    std::string info;
    // Every line, blank ones included, gets CR LF, so "Hello\nBye" is stored as "Hello\r\nBye\r\n"
    // and comes back unchanged through InfoForEditing.
    for (const QString& line : text.split(QLatin1Char('\n'))) info += FromQt(line) + "\r\n";
    return info;
}

}  // namespace

TOptionsForm::TOptionsForm(ServerUi& ui, TMainForm& mainForm, QWidget* parent)
    : QDialog(parent), ui_(ui), main_(mainForm) {
    setObjectName("OptionsForm");
    setModal(true);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("PageTree");
    tree_->header()->hide();
    tree_->setRootIsDecorated(false);
    tree_->setFixedWidth(150);
    // Tree items are created without text for Localize to name; each item's index matches its
    // page's index in the stack.
    for (int i = 0; i < kPages; ++i) tree_->addTopLevelItem(new QTreeWidgetItem);
    heading_ = new QLabel(this);
    heading_->setObjectName("PageHeading");
    heading_->setStyleSheet("QLabel { background: #2d5f8f; color: white; font-weight: bold; padding: 4px; }");
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BuildGeneralPage());
    pages_->addWidget(BuildOptionsPage());
    pages_->addWidget(BuildInformationPage());
    pages_->addWidget(BuildLoggingPage());
    pages_->addWidget(BuildFoldersPage());
    // Choosing a tree item shows its page; ShowPage sets the tree's current item only when it
    // differs, so the two calls do not loop.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) ShowPage(tree_->indexOfTopLevelItem(item));
    });

    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    apply_ = new QPushButton(this);
    help_ = new QPushButton(this);
    // texts_ keeps each button together with its key, so Localize can translate them again later.
    for (auto [button, key] : {std::pair{ok_, 2}, {cancel_, 3}, {apply_, 4}, {help_, 5}}) texts_.Add(button, key);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Ok applies only when something changed; a rejected number keeps the dialog open, with
        // the wrong field shown.
        if (apply_->isEnabled() && !ApplyOptions()) return;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &TOptionsForm::ApplyOptions);

    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addWidget(pages_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(tree_);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, apply_, help_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(640, 460);

    Localize();
    ShowPage(0);
    connect(&ui, &ServerUi::languageChanged, this, &TOptionsForm::Localize);
}

// --- building ---------------------------------------------------------------

QGroupBox* TOptionsForm::Group(int key) { return texts_.Add(new QGroupBox(this), key); }

QLabel* TOptionsForm::Caption(int key, QWidget* buddy) { return texts_.Caption(this, key, buddy); }

// Every check box built here enables Apply when it is toggled.
QCheckBox* TOptionsForm::Check(int key) {
    auto* box = texts_.Add(new QCheckBox(this), key);
    connect(box, &QCheckBox::toggled, this, &TOptionsForm::Changed);
    return box;
}

QWidget* TOptionsForm::BuildGeneralPage() {
    auto* page = new QWidget(this);
    // watch connects a line edit to Changed and returns it, so a field is created and watched in
    // one expression.
    auto watch = [this](QLineEdit* field) {
        connect(field, &QLineEdit::textChanged, this, &TOptionsForm::Changed);
        return field;
    };
    port_ = watch(new QLineEdit(this));
    port_->setObjectName("PortField");
    port_->setMaxLength(5);
    // The pattern allows at most five digits and nothing else, so no sign or letter can be typed.
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), port_));
    const auto portField = [&](QLineEdit* field) {
        field->setMaxLength(5);
        field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), field));
        return field;
    };
    // The TLS port fields get the same digit-only limit through portField.
    tlsport_ = portField(watch(new QLineEdit(this)));
    tlsport_->setObjectName("TlsPortField");
    // The fingerprint is longer than the page is wide: it wraps anywhere
    // (it has no spaces) and the field is as tall as its lines, so all of
    // it shows; a copy is still one line.
    fingerprint_ = new QTextEdit(this);
    fingerprint_->setObjectName("FingerprintField");
    fingerprint_->setReadOnly(true);
    fingerprint_->setAcceptRichText(false);
    fingerprint_->setWordWrapMode(QTextOption::WrapAnywhere);
    fingerprint_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fingerprint_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fingerprint_->document()->setDocumentMargin(2);
    // The field follows its document: whenever the wrapped text changes height, the field is fixed
    // to that height plus the frame at top and bottom, so no scroll bar is needed.
    connect(fingerprint_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) {
                fingerprint_->setFixedHeight(static_cast<int>(std::ceil(size.height())) + 2 * fingerprint_->frameWidth());
            });
    smtpHost_ = watch(new QLineEdit(this));
    // The SMTP port has no validator; TakeNumber checks it when the options are applied.
    smtpPort_ = watch(new QLineEdit(this));
    QGroupBox* network = Group(11);
    auto* networkForm = new QFormLayout(network);
    networkForm->addRow(Caption(12, port_), port_);
    networkForm->addRow(Caption(60, tlsport_), tlsport_);
    networkForm->addRow(Caption(62, fingerprint_), fingerprint_);
    networkForm->addRow(Caption(13, smtpHost_), smtpHost_);
    networkForm->addRow(Caption(14, smtpPort_), smtpPort_);

    autostart_ = Check(16);
    remoteadm_ = Check(17);
    // The remote-administration detail controls are shown only while this box is checked.
    connect(remoteadm_, &QCheckBox::toggled, this, &TOptionsForm::ShowRemoteAdminControls);
    remoteControls_ = new QWidget(this);
    rport_ = watch(new QLineEdit(this));
    tlsrport_ = portField(watch(new QLineEdit(this)));
    tlsrport_->setObjectName("TlsRportField");
    password_ = watch(new QLineEdit(this));
    password_->setEchoMode(QLineEdit::Password);
    attempts_ = new QSpinBox(this);
    attempts_->setRange(1, 10);
    // Spin boxes report through valueChanged, so they also enable Apply.
    connect(attempts_, &QSpinBox::valueChanged, this, &TOptionsForm::Changed);
    baniswrong_ = Check(21);
    auto* remoteForm = new QFormLayout(remoteControls_);
    // The left margin indents the remote controls under their check box.
    remoteForm->setContentsMargins(20, 0, 0, 0);
    remoteForm->addRow(Caption(18, rport_), rport_);
    remoteForm->addRow(Caption(61, tlsrport_), tlsrport_);
    remoteForm->addRow(Caption(19, password_), password_);
    remoteForm->addRow(Caption(20, attempts_), attempts_);
    remoteForm->addRow(baniswrong_);
    QGroupBox* settings = Group(15);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(autostart_);
    settingsLayout->addWidget(remoteadm_);
    settingsLayout->addWidget(remoteControls_);

    timeoutclose_ = Check(22);
    timeout_ = new QSpinBox(this);
    timeout_->setRange(1, 99);
    connect(timeout_, &QSpinBox::valueChanged, this, &TOptionsForm::Changed);
    // The timeout is editable only while idle closing is checked; FillFromSettings also sets this
    // directly, because setChecked emits toggled only when the state actually changes.
    connect(timeoutclose_, &QCheckBox::toggled, timeout_, &QWidget::setEnabled);
    auto* idle = new QHBoxLayout;
    idle->addWidget(timeoutclose_);
    idle->addWidget(timeout_);
    auto* minutes = texts_.Add(new QLabel(this), 52);
    idle->addWidget(minutes);
    idle->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(network);
    layout->addWidget(settings);
    layout->addLayout(idle);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::BuildOptionsPage() {
    auto* page = new QWidget(this);
    hotKey_ = new QComboBox(this);
    hotKey_->setObjectName("HotKeyList");
    // A list item's index is the hot-key index that is stored in the settings.
    for (int i = 0; i < kHotKeyCount; ++i) hotKey_->addItem(ToQt(HotKeyText(i)));
    connect(hotKey_, &QComboBox::currentIndexChanged, this, &TOptionsForm::Changed);
    QGroupBox* popup = Group(23);
    auto* popupLayout = new QHBoxLayout(popup);
    popupLayout->addWidget(Caption(24, hotKey_));
    popupLayout->addWidget(hotKey_, 1);

    language_ = new QComboBox(this);
    language_->setObjectName("LanguageList");
    // activated fires only when the user chooses an item, not when FillLanguages changes the list,
    // so a refill never switches the language.
    connect(language_, &QComboBox::activated, this, &TOptionsForm::LanguageChosen);
    QGroupBox* language = Group(25);
    (new QVBoxLayout(language))->addWidget(language_);

    hideAfterStart_ = Check(27);
    maximize_ = Check(28);
    blockClose_ = Check(29);
    QGroupBox* others = Group(26);
    auto* othersLayout = new QVBoxLayout(others);
    for (QCheckBox* box : {hideAfterStart_, maximize_, blockClose_}) othersLayout->addWidget(box);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(popup);
    layout->addWidget(language);
    layout->addWidget(others);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::BuildInformationPage() {
    auto* page = new QWidget(this);
    QGroupBox* main = Group(30);
    auto* form = new QFormLayout(main);
    // Keys 31 to 34 label name, admin, e-mail and URL, in the order the loop creates them.
    int key = 31;
    for (QLineEdit** field : {&name_, &admin_, &email_, &url_}) {
        *field = new QLineEdit(this);
        connect(*field, &QLineEdit::textChanged, this, &TOptionsForm::Changed);
        form->addRow(Caption(key++, *field), *field);
    }
    info_ = new QPlainTextEdit(this);
    connect(info_, &QPlainTextEdit::textChanged, this, &TOptionsForm::Changed);
    QGroupBox* message = Group(35);
    (new QVBoxLayout(message))->addWidget(info_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(main);
    layout->addWidget(message, 1);
    return page;
}

QWidget* TOptionsForm::BuildLoggingPage() {
    auto* page = new QWidget(this);
    QGroupBox* save = Group(43);
    auto* saveLayout = new QVBoxLayout(save);
    for (int i = 0; i < 5; ++i) {
        // Keys 44 to 48 label the log switches, in the same order as logSwitches in
        // FillFromSettings and the assignments in ApplyOptions.
        logs_[i] = Check(44 + i);
        saveLayout->addWidget(logs_[i]);
    }
    viewLogs_ = texts_.Add(new QPushButton(this), 50);
    clearLogs_ = texts_.Add(new QPushButton(this), 51);
    connect(viewLogs_, &QPushButton::clicked, this, &TOptionsForm::ViewLogs);
    connect(clearLogs_, &QPushButton::clicked, this, &TOptionsForm::ClearLogs);
    QGroupBox* logs = Group(49);
    auto* logsLayout = new QHBoxLayout(logs);
    logsLayout->addWidget(viewLogs_);
    logsLayout->addWidget(clearLogs_);
    logsLayout->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(save);
    layout->addWidget(logs);
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::BuildFoldersPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // Folder fields are not connected to Changed, so editing or browsing them leaves Apply as it
    // was.
    for (int i = 0; i < kFolders; ++i) {
        folders_[i] = new QLineEdit(this);
        auto* browse = new QToolButton(this);
        browse->setText(QStringLiteral("..."));
        connect(browse, &QToolButton::clicked, this, [this, i] { PickFolder(i); });
        auto* row = new QHBoxLayout;
        row->addWidget(folders_[i], 1);
        row->addWidget(browse);
        form->addRow(Caption(36 + i, folders_[i]), row);
    }
    return page;
}

// --- texts and pages -------------------------------------------------------

void TOptionsForm::Localize() {
    setWindowTitle(ui_.T("OptionsForm", 1));
    for (int i = 0; i < kPages; ++i) tree_->topLevelItem(i)->setText(0, ui_.T("OptionsForm", kPageKeys[i]));
    texts_.Localize(ui_);
    // The heading is taken from the current page's item after the item texts have been updated
    // above.
    heading_->setText(tree_->topLevelItem(currentPage())->text(0));
}

void TOptionsForm::ShowPage(int index) {
    // Indexes outside the page range are ignored.
    if (index < 0 || index >= kPages) return;
    pages_->setCurrentIndex(index);
    if (tree_->currentItem() != tree_->topLevelItem(index)) tree_->setCurrentItem(tree_->topLevelItem(index));
    heading_->setText(tree_->topLevelItem(index)->text(0));
}

int TOptionsForm::currentPage() const { return pages_->currentIndex(); }

void TOptionsForm::Changed() {
    // Programmatic fills set filling_, so they do not count as user changes.
    if (!filling_) apply_->setEnabled(true);
}

void TOptionsForm::ShowRemoteAdminControls() { remoteControls_->setVisible(remoteadm_->isChecked()); }

// --- opening ----------------------------------------------------------------

void TOptionsForm::ShowOptions() {
    FillFromSettings();
    // Page 0 is forced only on the first opening; later openings return to the page shown last.
    if (!shownOnce_) ShowPage(0);
    shownOnce_ = true;
    exec();
}

void TOptionsForm::FillFromSettings() {
    // The flag stays set for the whole fill, so none of the setText or setChecked calls below
    // enables Apply.
    filling_ = true;
    const ServerSettings& s = ui_.engine().settings();
    port_->setText(QString::number(s.port));
    tlsport_->setText(QString::number(s.tlsport));
    fingerprint_->setPlainText(QString::fromStdString(ui_.engine().tls().fingerprint()));
    smtpHost_->setText(ToQt(s.smtpHost));
    smtpPort_->setText(QString::number(s.smtpPort));
    autostart_->setChecked(s.autostart);
    remoteadm_->setChecked(s.remoteadm);
    rport_->setText(QString::number(s.rport));
    tlsrport_->setText(QString::number(s.tlsrport));
    // The stored password is never shown; an empty field means ApplyOptions keeps the stored one.
    password_->clear();
    attempts_->setValue(s.attempts);
    baniswrong_->setChecked(s.baniswrong);
    timeoutclose_->setChecked(s.timeoutclose);
    timeout_->setValue(s.timeout);
    timeout_->setEnabled(s.timeoutclose);
    // A stored index outside the list leaves nothing selected, and ApplyOptions treats that as no
    // change to the hot key.
    hotKey_->setCurrentIndex(s.hotKey >= 0 && s.hotKey < kHotKeyCount ? s.hotKey : -1);
    FillLanguages();
    hideAfterStart_->setChecked(s.hideAfterStart);
    maximize_->setChecked(s.maximizeAfterStart);
    blockClose_->setChecked(s.blockCloseButton);
    name_->setText(ToQt(s.name));
    admin_->setText(ToQt(s.admin));
    email_->setText(ToQt(s.email));
    url_->setText(ToQt(s.url));
    info_->setPlainText(InfoForEditing(s.info));
    const bool logSwitches[5] = {s.logserver, s.logchannels, s.logprivates, s.logbroadcast, s.logsms};
    for (int i = 0; i < 5; ++i) logs_[i]->setChecked(logSwitches[i]);
    for (int i = 0; i < kFolders; ++i) folders_[i]->setText(ToQt(s.dirs.*kFolderFields[i]));
    // Called explicitly, because setChecked above emits toggled only when the state changes.
    ShowRemoteAdminControls();
    // Apply starts disabled after every fill.
    apply_->setEnabled(false);
    filling_ = false;
}

void TOptionsForm::FillLanguages() {
    const ServerSettings& s = ui_.engine().settings();
    // Saves and restores filling_, so this works both inside FillFromSettings and when called on
    // its own.
    bool wasFilling = filling_;
    filling_ = true;
    language_->clear();
    for (const LanguageEntry& entry : s.languages) {
        language_->addItem(ToQt(entry.title), ToQt(entry.fileName));
        // The entry whose file name matches the current language becomes the selected item.
        if (entry.fileName == s.language) language_->setCurrentIndex(language_->count() - 1);
    }
    filling_ = wasFilling;
}

void TOptionsForm::LanguageChosen(int index) {
    if (index < 0) return;
    // Each item's data holds the language file name; the displayed text is only its title.
    std::string fileName = FromQt(language_->itemData(index).toString());
    // Every window, this one on its current page.
    if (ui_.ChangeLanguage(fileName)) Changed();
}

void TOptionsForm::SetTelnetControl(std::function<void()> close, std::function<void()> open) {
    // The callbacks are kept and used later by ApplyOptions.
    closeTelnet_ = std::move(close);
    openTelnet_ = std::move(open);
}

// --- take-over ----------------------------------------------------------------

bool TOptionsForm::TakeNumber(QLineEdit* field, int& target) {
    long long value = 0;
    std::string text = FromQt(field->text());
    // Refuses text that ParseInt rejects or a value outside the int range; for example, "99999" is
    // accepted.
    if (!text::ParseInt(text, value) || value < INT32_MIN || value > INT32_MAX) {
        // Shows the page that holds the field before focusing it, so the user sees which value was
        // refused.
        for (int page = 0; page < kPages; ++page)
            if (pages_->widget(page)->isAncestorOf(field)) ShowPage(page);
        field->setFocus();
        ui_.ShowPlatformError(QStringLiteral("'%1' is not a valid integer value").arg(field->text()));
        return false;
    }
    target = static_cast<int>(value);
    return true;
}

bool TOptionsForm::ApplyOptions() {
    ServerEngine& engine = ui_.engine();
    ServerSettings& s = engine.settings();
    // Telnet is closed before the ports are taken over; it is opened again further down when
    // remote administration is on.
    if (closeTelnet_) closeTelnet_();
    // Numbers are stored one at a time, so when a later field is refused, the earlier ones are
    // already in the settings.
    if (!TakeNumber(port_, s.port) || !TakeNumber(rport_, s.rport) || !TakeNumber(tlsport_, s.tlsport) ||
        !TakeNumber(tlsrport_, s.tlsrport))
        return false;
    s.smtpHost = FromQt(smtpHost_->text());
    if (!TakeNumber(smtpPort_, s.smtpPort)) return false;
    s.autostart = autostart_->isChecked();
    s.remoteadm = remoteadm_->isChecked();
    if (s.remoteadm && openTelnet_) openTelnet_();
    // An empty password field keeps the stored password.
    if (!password_->text().isEmpty()) s.password = FromQt(password_->text());
    s.attempts = attempts_->value();
    s.baniswrong = baniswrong_->isChecked();
    s.timeoutclose = timeoutclose_->isChecked();
    s.timeout = timeout_->value();
    s.name = FromQt(name_->text());
    s.admin = FromQt(admin_->text());
    s.email = FromQt(email_->text());
    s.url = FromQt(url_->text());
    s.info = InfoFromEditing(info_->toPlainText());
    s.logserver = logs_[0]->isChecked();
    s.logchannels = logs_[1]->isChecked();
    s.logprivates = logs_[2]->isChecked();
    s.logbroadcast = logs_[3]->isChecked();
    s.logsms = logs_[4]->isChecked();
    // Unregisters before the index changes and registers after it, because both calls read the
    // index from the settings.
    if (hotKey_->currentIndex() >= 0 && hotKey_->currentIndex() != s.hotKey) {
        main_.UnregisterQuorixHotKey();
        s.hotKey = hotKey_->currentIndex();
        main_.RegisterQuorixHotKey();
    }
    s.hideAfterStart = hideAfterStart_->isChecked();
    s.maximizeAfterStart = maximize_->isChecked();
    s.blockCloseButton = blockClose_->isChecked();
    // The folder fields are shown and can be browsed, but stay as stored:
    // moving the data or logs folder under a running server is not done here.
    if (!SaveServerSettings(engine.iniFile(), s))
        ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(QString::fromStdString(engine.iniFile().string())));
    // The password field is cleared while filling_ is set, so clearing it does not enable Apply
    // again.
    filling_ = true;
    password_->clear();
    filling_ = false;
    // A failed save is only reported; the method still returns true, so Ok closes the dialog.
    apply_->setEnabled(false);
    return true;
}

// --- logs and folders -------------------------------------------------------

void TOptionsForm::ViewLogs() {
    std::filesystem::path folder = ui_.engine().log().LogsFolder();
    // Opens the logs folder with the desktop's default handler for local folders.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

void TOptionsForm::ClearLogs() {
    // Deletes the logs only after the user confirms.
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 6), 1)) return;
    if (!ui_.engine().log().ClearAllLogs())
        ui_.ShowPlatformError(QStringLiteral("Cannot delete every file of the logs folder"));
}

void TOptionsForm::PickFolder(int index) {
    QString start = folders_[index]->text();
    // Backslashes become slashes for the Qt dialog, and the chosen path gets a trailing backslash
    // to match the stored form.
    start.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The dialog title key is 53 plus the row index; for example, folder row 3 uses key 56.
    QString chosen = QFileDialog::getExistingDirectory(this, ui_.T("OptionsForm", 53 + index), start);
    // Cancelling the dialog returns an empty string and leaves the field unchanged.
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(QLatin1Char('\\'))) chosen += QLatin1Char('\\');
    folders_[index]->setText(chosen);
}

}  // namespace quorix::server
