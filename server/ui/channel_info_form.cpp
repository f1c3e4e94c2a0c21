#include "server/ui/channel_info_form.h"

#include "common/date_time.h"
#include "server/admin/console/chat_operations.h"
#include "server/core/server_engine.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorix::server {

namespace {
// Placeholder for values not found; ChangeTopic also checks for it so that an empty old topic is
// offered instead.
const QString kUnknown = QStringLiteral("???");
}

TChannelInfoForm::TChannelInfoForm(ServerUi& ui, AdminHost& host, QWidget* parent)
    : QDialog(parent), ui_(ui), host_(host) {
    setObjectName("ChannelInfoForm");
    setModal(true);
    summary_ = new QGroupBox(this);
    // Each caption is kept in captions_ under its text key so that Localize can set them all in
    // one loop; the keys used are 3 to 7, 9 and 10, and key 8 belongs to the topic button.
    auto caption = [this](int key) {
        auto* label = new QLabel(summary_);
        captions_[key] = label;
        return label;
    };
    // Values are selectable for copying and always plain text, so a name or topic containing
    // markup is shown exactly as typed.
    auto value = [this] {
        auto* label = new QLabel(summary_);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    users_ = new QListWidget(summary_);
    name_ = value();
    count_ = value();
    created_ = value();
    creator_ = value();
    key_ = value();
    messages_ = value();
    topic_ = new QLineEdit(summary_);
    topic_->setReadOnly(true);
    topicButton_ = new QPushButton(summary_);
    topicButton_->setObjectName("TopicButton");
    connect(topicButton_, &QPushButton::clicked, this, &TChannelInfoForm::ChangeTopic);

    auto* grid = new QGridLayout(summary_);
    grid->addWidget(caption(3), 0, 0);
    // The member list fills column 0 over the seven rows 1 to 7, beside the value rows.
    grid->addWidget(users_, 1, 0, 7, 1);
    grid->addWidget(caption(4), 0, 1);
    grid->addWidget(name_, 0, 2);
    grid->addWidget(caption(5), 1, 1);
    grid->addWidget(count_, 1, 2);
    grid->addWidget(caption(6), 2, 1);
    grid->addWidget(created_, 2, 2);
    grid->addWidget(caption(7), 3, 1);
    grid->addWidget(creator_, 3, 2);
    grid->addWidget(topicButton_, 4, 1);
    grid->addWidget(topic_, 4, 2);
    grid->addWidget(caption(9), 5, 1);
    grid->addWidget(key_, 5, 2);
    grid->addWidget(caption(10), 6, 1);
    grid->addWidget(messages_, 6, 2);
    grid->setColumnStretch(2, 1);
    // Row 7 takes the spare height, so the value rows stay packed at the top.
    grid->setRowStretch(7, 1);

    viewLogs_ = new QPushButton(this);
    ok_ = new QPushButton(this);
    help_ = new QPushButton(this);
    ok_->setDefault(true);
    connect(viewLogs_, &QPushButton::clicked, this, &TChannelInfoForm::ViewChannelLog);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(viewLogs_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(help_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_, 1);
    layout->addLayout(buttons);
    resize(600, 320);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TChannelInfoForm::Localize);
}

void TChannelInfoForm::Localize() {
    setWindowTitle(ui_.T("ChannelInfoForm", 1));
    summary_->setTitle(ui_.T("ChannelInfoForm", 2));
    for (auto& [key, label] : captions_) label->setText(ui_.T("ChannelInfoForm", key));
    topicButton_->setText(ui_.T("ChannelInfoForm", 8));
    viewLogs_->setText(ui_.T("ChannelInfoForm", 11));
    ok_->setText(ui_.T("ChannelInfoForm", 12));
    help_->setText(ui_.T("ChannelInfoForm", 13));
}

void TChannelInfoForm::ShowChannelInfo(const QString& shownName) {
    Fill(shownName);
    ok_->setFocus();
    // exec runs a modal loop; the dialog shows what Fill read and is not refreshed while open.
    exec();
}

void TChannelInfoForm::Fill(const QString& shownName) {
    // The first character, the list's prefix, is dropped; every lookup below uses the bare name.
    channel_ = FromQt(shownName.mid(1));
    for (QLabel* v : {name_, count_, created_, creator_, key_, messages_}) v->setText(kUnknown);
    topic_->setText(kUnknown);
    users_->clear();

    const ServerState& state = ui_.engine().state();
    for (const auto& u : state.users()) {
        // Members are found by scanning all users, so the list is filled even when the channel
        // record below is not found.
        if (!ServerState::UserInChannel(*u, channel_)) continue;
        QString line = ToQt(u->nickname);
        if (ServerState::UserIsOperator(*u, channel_)) line.prepend(QLatin1Char('@'));
        users_->addItem(line);
    }
    const tchannel* c = state.FindChannel(channel_);
    if (!c) return;
    name_->setText(ToQt(c->prefixedName()));
    count_->setText(QString::number(c->memberCount));
    created_->setText(ToQt(datetime::FormatDateTime(c->created)));
    creator_->setText(ToQt(c->creator));
    topic_->setText(QString::fromStdString(c->topic));
    // A four-byte key appears as "****", and an empty key as an empty label.
    key_->setText(QString(static_cast<qsizetype>(c->key.size()), QLatin1Char('*')));
    messages_->setText(QString::number(c->messageCount));
}

// The input dialog refuses a blank text, so a topic cannot be cleared here.
void TChannelInfoForm::ChangeTopic() {
    // While the field shows the placeholder, the input starts empty and the comparison below is
    // made against empty text.
    QString old = topic_->text() == kUnknown ? QString() : topic_->text();
    std::optional<QString> topic = ui_.AskText(ui_.T("Messages", 11), ui_.T("Messages", 12), old, 2);
    // A cancelled input or unchanged text sends nothing.
    if (!topic || *topic == old) return;
    topic_->setText(*topic);
    // The command argument is the bare channel name, one space, then the topic, e.g. "news Hello
    // all".
    std::string argument = channel_ + " " + FromQt(*topic);
    // The command is recorded through protocol before TopicCommand runs it.
    ui_.engine().protocol("<Command>:TOPIC " + argument, true);
    AdminContext cx{ui_.engine(), host_};
    TopicCommand(cx, argument);
}

void TChannelInfoForm::ViewChannelLog() {
    ServerEngine& engine = ui_.engine();
    const tchannel* c = engine.state().FindChannel(channel_);
    if (!c) return;
    std::filesystem::path file = engine.log().ChannelLogFile(c->fileName);
    std::error_code ec;
    // The error_code overload keeps a failing check from throwing; a missing or unreadable file
    // ends here without a message.
    if (!std::filesystem::exists(file, ec)) return;
    QString path = QString::fromStdString(file.string());
    // logOpened carries the path and is emitted before the desktop handler is asked to open the
    // file.
    emit logOpened(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace quorix::server
