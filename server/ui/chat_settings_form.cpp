/*
 * Hosts the four settings pages, plus two empty tabs, in a tabbed modal window and owns the
 * operator and channel dialogs those pages use. ShowSettings fills each page from memory. Any
 * page's changed signal enables Apply, which writes the providers, auto-created channels, bad
 * words and server settings through SaveData and then disables itself again. Ok saves only while
 * Apply is enabled and then closes; Cancel closes without saving.
 */
#include "server/ui/chat_settings_form.h"

#include "server/core/accounts/chat_services.h"
#include "server/core/server_engine.h"
#include "server/ui/add_channel_form.h"
#include "server/ui/add_op_form.h"
#include "server/ui/auto_channels_page.h"
#include "server/ui/operators_page.h"
#include "server/ui/providers_page.h"
#include "server/ui/qt_text.h"
#include "server/ui/restrictions_page.h"
#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorix::server {

TChatSettingsForm::TChatSettingsForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("ChatSettingsForm");
    setModal(true);
    // The sub-dialogs must exist before the pages, which take them by reference in their
    // constructors.
    opDialog_ = new TAddOpForm(ui, this);
    channelDialog_ = new TAddChannelForm(ui, this);

    tabs_ = new QTabWidget(this);
    operators_ = new OperatorsPage(ui, *opDialog_, tabs_);
    restrictions_ = new RestrictionsPage(ui, tabs_);
    channels_ = new AutoChannelsPage(ui, *channelDialog_, tabs_);
    providers_ = new ProvidersPage(ui, tabs_);
    // The order of pages_ matches the first four tabs and the Page enum, so kRestrictions is tab
    // 1.
    pages_ = {operators_, restrictions_, channels_, providers_};
    for (SettingsPage* page : pages_) {
        tabs_->addTab(page, QString());
        connect(page, &SettingsPage::changed, this, [this] { apply_->setEnabled(true); });
    }
    // The Events tab gets its text from key 46 in Localize; the Groups tab keeps this fixed text
    // because Localize sets only tabs 0 to 4.
    tabs_->addTab(new QWidget(tabs_), QString());                     // Events
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("Groups"));      // not in the language table
    tabs_->setCurrentIndex(kRestrictions);

    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    apply_ = new QPushButton(this);
    help_ = new QPushButton(this);
    // With autoDefault off, none of these buttons becomes the default, so Enter pressed inside a
    // page is not turned into a click on one of them.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    apply_->setAutoDefault(false);
    help_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // accept runs whether or not every file was written.
        if (apply_->isEnabled()) SaveData();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &TChatSettingsForm::Apply);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, apply_, help_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    resize(640, 460);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TChatSettingsForm::Localize);
}

TChatSettingsForm::~TChatSettingsForm() = default;

void TChatSettingsForm::Localize() {
    setWindowTitle(ui_.T("ChatSettingsForm", 1));
    ok_->setText(ui_.T("ChatSettingsForm", 2));
    cancel_->setText(ui_.T("ChatSettingsForm", 3));
    apply_->setText(ui_.T("ChatSettingsForm", 4));
    help_->setText(ui_.T("ChatSettingsForm", 5));
    const int tabKeys[] = {6, 12, 13, 14, 46};
    for (int i = 0; i < 5; ++i) tabs_->setTabText(i, ui_.T("ChatSettingsForm", tabKeys[i]));
    for (SettingsPage* page : pages_) page->Localize();
}

void TChatSettingsForm::ShowSettings() {
    FillPages();
    exec();
}

void TChatSettingsForm::FillPages() {
    ServerEngine& engine = ui_.engine();
    // While the service is stopped the accounts are not in memory yet; read
    // them so that a change here cannot write a list without them.
    if (!engine.serverRunning()) engine.services().operators.LoadOperators(engine.DataFile("ops.dat"));
    for (SettingsPage* page : pages_) page->Fill();
    // Filling the pages must not count as a change, so Apply starts disabled.
    apply_->setEnabled(false);
}

bool TChatSettingsForm::Saved(bool ok, const std::string& fileName) {
    // Reports the file that failed and passes ok through, so each save can be chained with &=.
    if (!ok) ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(ToQt(fileName)));
    return ok;
}

bool TChatSettingsForm::SaveData() {
    ServerEngine& engine = ui_.engine();
    bool ok = providers_->SaveProviders();
    // With &=, a failed save does not stop the rest: every file is attempted, and the result is
    // false if any of them failed.
    ok &= Saved(engine.autoChannels.SaveAutoChannels(engine.DataFile("channels.dat")), "channels.dat");
    // TakeOver runs after the providers and channels are saved and before badwords.dat and
    // server.ini are written.
    restrictions_->TakeOver();
    ok &= Saved(engine.badWords.SaveServerBadWords(engine.DataFile("badwords.dat")), "badwords.dat");
    ok &= Saved(SaveServerSettings(engine.iniFile(), engine.settings()), "server.ini");
    return ok;
}

void TChatSettingsForm::Apply() {
    SaveData();
    // Apply is disabled whatever SaveData returned.
    apply_->setEnabled(false);
}

}  // namespace quorix::server
