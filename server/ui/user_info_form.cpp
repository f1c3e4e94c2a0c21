#include "server/ui/user_info_form.h"

#include "common/date_time.h"
#include "server/core/server_engine.h"
#include "server/ui/link_label.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix::server {

namespace {

// This is the placeholder for every field when the nickname names no user.
const QString kUnknown = QStringLiteral("???");

// The value is shown as an unsigned 32-bit number.
QString Bytes(int64_t value) {
    return QString::number(static_cast<uint32_t>(value)) + QStringLiteral(" byte(s)");
}

// The channel prefix character comes before the channel name.
QString ChannelLine(const UserChannel& c) { return QChar(QLatin1Char(c.prefix)) + ToQt(c.name); }

}  // namespace

TUserInfoForm::TUserInfoForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("UserInfoForm");
    setModal(true);
    // Each caption is registered under its text number, which Localize uses to set its text.
    auto caption = [this](int key) {
        auto* label = new QLabel(this);
        captions_[key] = label;
        return label;
    };
    // The value labels are selectable, so the operator can copy an address or host name.
    for (QLabel*& v : values_) {
        v = new QLabel(this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    for (QGroupBox*& g : groups_) g = new QGroupBox(this);

    auto* main = new QFormLayout(groups_[0]);
    main->addRow(caption(3), values_[0]);
    main->addRow(caption(4), values_[1]);
    main->addRow(caption(5), values_[2]);
    main->addRow(caption(6), values_[3]);

    email_ = new LinkLabel(this);
    email_->setObjectName("EmailLink");
    web_ = new LinkLabel(this);
    web_->setObjectName("WebLink");
    colour_ = new QLabel(this);
    colour_->setObjectName("ColourPatch");
    colour_->setFixedSize(40, 14);
    auto* personal = new QFormLayout(groups_[1]);
    personal->addRow(caption(8), values_[4]);
    personal->addRow(caption(9), values_[5]);
    personal->addRow(caption(10), email_);
    personal->addRow(caption(11), web_);
    personal->addRow(caption(12), values_[6]);
    personal->addRow(caption(13), colour_);

    channels_ = new QListWidget(this);
    operatorIn_ = new QListWidget(this);
    for (QListWidget* list : {channels_, operatorIn_}) list->setMaximumHeight(90);
    stats_ = new QTableWidget(kStatRows, 2, this);
    stats_->setObjectName("StatisticsGrid");
    stats_->horizontalHeader()->hide();
    stats_->verticalHeader()->hide();
    stats_->horizontalHeader()->setStretchLastSection(true);
    stats_->setColumnWidth(0, 150);
    stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stats_->verticalHeader()->setDefaultSectionSize(20);
    // Every cell gets an item now, so item() never returns null later.
    for (int row = 0; row < kStatRows; ++row)
        for (int column = 0; column < 2; ++column) stats_->setItem(row, column, new QTableWidgetItem);
    auto* other = new QGridLayout(groups_[2]);
    other->addWidget(caption(15), 0, 0);
    other->addWidget(caption(16), 0, 1);
    other->addWidget(channels_, 1, 0);
    other->addWidget(operatorIn_, 1, 1);
    other->addWidget(caption(17), 2, 0, 1, 2);
    other->addWidget(stats_, 3, 0, 1, 2);

    ok_ = new QPushButton(this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* left = new QVBoxLayout;
    left->addWidget(groups_[0]);
    left->addWidget(groups_[1]);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(groups_[2], 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(720, 520);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TUserInfoForm::Localize);
}

void TUserInfoForm::Localize() {
    setWindowTitle(ui_.T("UserInfoForm", 1));
    groups_[0]->setTitle(ui_.T("UserInfoForm", 2));
    groups_[1]->setTitle(ui_.T("UserInfoForm", 7));
    groups_[2]->setTitle(ui_.T("UserInfoForm", 14));
    // Captions are re-read through their registered text numbers.
    for (auto& [key, label] : captions_) label->setText(ui_.T("UserInfoForm", key));
    // Row r of the statistics grid is labelled with text 18 + r.
    for (int row = 0; row < kStatRows; ++row) stats_->item(row, 0)->setText(ui_.T("UserInfoForm", 18 + row));
    ok_->setText(ui_.T("UserInfoForm", 34));
}

void TUserInfoForm::ShowUserInfo(const QString& nickname) {
    Fill(nickname);
    stats_->setFocus();
    exec();
}

void TUserInfoForm::Fill(const QString& nickname) {
    // The lists are cleared first because FillFrom only appends.
    channels_->clear();
    operatorIn_->clear();
    // A nickname not found in the state gets FillUnknown.
    if (const tuser* u = ui_.engine().state().FindUserByNick(FromQt(nickname))) FillFrom(*u);
    else FillUnknown();
}

void TUserInfoForm::FillUnknown() {
    for (QLabel* v : values_) v->setText(kUnknown);
    email_->SetLink(kUnknown, QString());
    web_->SetLink(kUnknown, QString());
    // Clearing the style sheet removes the colour and border that an earlier user may have left.
    colour_->setStyleSheet(QString());
    colour_->setText(kUnknown);
    for (int row = 0; row < kStatRows; ++row) stats_->item(row, 1)->setText(kUnknown);
}

void TUserInfoForm::FillFrom(const tuser& u) {
    values_[0]->setText(ToQt(u.nickname));
    values_[1]->setText(ToQt(u.address));
    values_[2]->setText(ToQt(u.hostName));
    values_[3]->setText(QString::number(u.port));
    values_[4]->setText(ToQt(u.realName));
    // Values 0, 1 and 2 map to MainForm texts 46, 47 and 48. Any larger value leaves the field
    // empty.
    values_[5]->setText(u.sex <= 2 ? ui_.T("MainForm", 46 + u.sex) : QString());
    values_[6]->setText(QString::number(u.avatar));
    // The mailto link exists only if an address is given. The web address is used as its own link
    // target.
    email_->SetLink(ToQt(u.email), u.email.empty() ? QString() : QStringLiteral("mailto:") + ToQt(u.email));
    web_->SetLink(ToQt(u.www), ToQt(u.www));

    // The three bytes hold bits 16-23, 8-15 and 0-7 of a value whose low
    // byte is red. Fewer bytes: no colour is known, the patch stays empty.
    colour_->setText(QString());
    if (u.colour.size() >= 3) {
        auto byte = [&](int i) { return static_cast<unsigned char>(u.colour[i]); };
        // Example: the bytes {0x00, 0x80, 0xFF} give red 255, green 128 and blue 0, which is the
        // patch colour #ff8000.
        QColor c(byte(2), byte(1), byte(0));
        colour_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid gray; }").arg(c.name()));
    } else {
        colour_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid gray; }"));
    }

    // Each channel goes into the first list. A channel where the user is an operator is also added
    // to the second list.
    for (const UserChannel& c : u.channels) {
        channels_->addItem(ChannelLine(c));
        if (c.isOperator) operatorIn_->addItem(ChannelLine(c));
    }

    datetime::DateTime now = datetime::Now();
    // The rows are, in order: session bytes sent and received; the same two added to
    // totalInTraffic and totalOutTraffic; session messages, privates, broadcasts and SMS; the same
    // four plus their totals; login time; last activity; idle time since then; and state. State
    // values 1 to 4 map to MainForm texts 49 to 52.
    const QString values[kStatRows] = {
        Bytes(u.bytesSent),
        Bytes(u.bytesReceived),
        Bytes(static_cast<uint32_t>(u.bytesSent) + static_cast<uint32_t>(u.totalInTraffic)),
        Bytes(static_cast<uint32_t>(u.bytesReceived) + static_cast<uint32_t>(u.totalOutTraffic)),
        QString::number(u.sessionMessages),
        QString::number(u.sessionPrivates),
        QString::number(u.sessionBroadcasts),
        QString::number(u.sessionSms),
        QString::number(u.sessionMessages + u.totalMessages),
        QString::number(u.sessionPrivates + u.totalPrivates),
        QString::number(u.sessionBroadcasts + u.totalBroadcasts),
        QString::number(u.sessionSms + u.totalSms),
        ToQt(datetime::FormatDateTime(u.loginTime)),
        ToQt(datetime::FormatDateTime(u.lastActivity)),
        ToQt(datetime::FormatUptime(now - u.lastActivity)),
        u.state >= 1 && u.state <= 4 ? ui_.T("MainForm", 48 + u.state) : QString(),
    };
    // Only the value column changes; the captions in column 0 are left to Localize.
    for (int row = 0; row < kStatRows; ++row) stats_->item(row, 1)->setText(values[row]);
}

}  // namespace quorix::server
