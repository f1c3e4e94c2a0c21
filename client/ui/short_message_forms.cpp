/*
 * Composes and receives short broadcast messages, each shown with a numbered picture.
 * SmsPictureView plays a picture from memory, as an animation when it has several frames and as a
 * still image otherwise. TSMSForm resets itself in Open, marks the user's list purpose as
 * Broadcast and requests the user and channel lists. ClientState signals then fill the two
 * checkable lists, and checking channels re-derives which users are checked. Send addresses the
 * checked users by nickname, and done restores the purpose and saves the name-display choice.
 * TGetSMSForm shows one received message at a time: arrivals are queued in an inbox, and closing
 * the window shows the next message in it.
 */
#include "client/ui/short_message_forms.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenu>
#include <QMovie>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/tools/pictures.h"
#include "client/tools/short_messages.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "common/atomic_file.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

constexpr int kPictureAreaWidth = 65;
constexpr int kPictureAreaHeight = 73;
// The form's fixed heights with the lists hidden and shown; SetLarge switches between them.
constexpr int kSmallHeight = 246;
constexpr int kLargeHeight = 495;
constexpr int kChooserIconPixels = 20;

// Every item is set in turn, and each change emits itemChanged. On the channel list this
// re-derives the user checks once per item.
void CheckAll(QListWidget* list, int how) {  // 0 none, 1 all, 2 invert
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // With how 2 (invert), a checked item is switched off and an unchecked one on; with how 0,
        // every item is switched off.
        const bool on = how == 1 || (how == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

SmsPictureView::SmsPictureView(SmsPictures& pictures, QWidget* parent) : QLabel(parent), pictures_(pictures) {
    setFixedSize(kPictureAreaWidth, kPictureAreaHeight);
    setAlignment(Qt::AlignCenter);
}

SmsPictureView::~SmsPictureView() {
    // The movie is stopped before the view and its buffer are destroyed.
    if (movie_) movie_->stop();
}

// Tears down in dependency order: stop the movie, detach it from the label, then drop the movie
// before the buffer it reads. bytes_ is replaced only after the old buffer that points at it is
// gone.
void SmsPictureView::Show(int number) {
    number_ = number;
    if (movie_) movie_->stop();
    setMovie(nullptr);
    movie_.reset();
    buffer_.reset();
    const std::string& bytes = pictures_.Bytes(number);
    bytes_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Straight from memory: no temporary file is written for a picture.
    buffer_ = std::make_unique<QBuffer>(&bytes_);
    buffer_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(buffer_.get());
    // Only a valid image with more than one frame plays as a movie; a single-frame image falls
    // through and is shown as a still pixmap.
    if (movie_->isValid() && movie_->frameCount() > 1) {
        setMovie(movie_.get());
        movie_->start();
        return;
    }
    movie_.reset();
    QImage image = QImage::fromData(bytes_);
    if (image.isNull()) image = DrawSmsPicture(number);  // an unreadable image: ours stands in
    setPixmap(QPixmap::fromImage(image));
}

// --- sending ---------------------------------------------------------------------

TSMSForm::TSMSForm(ClientCore& core, SmsPictures& pictures, QWidget* parent) : QDialog(parent), core_(core) {
    const LanguageTable& t = core.texts();
    Tag(this, t, "SMSForm", "1", TextRole::Title);
    picture_ = new QComboBox(this);
    // Chooser entries run from picture 1 upward, so a combo index is always the picture number
    // minus one.
    for (int n = 1; n <= kSmsPictureCount; ++n) {
        const QImage icon = DrawSmsPicture(n).scaled(kChooserIconPixels, kChooserIconPixels, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
        const std::string_view name = SmsPictureName(n);
        picture_->addItem(QIcon(QPixmap::fromImage(icon)), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    picture_->setCurrentIndex(kDefaultShortMessagePicture - 1);
    view_ = new SmsPictureView(pictures, this);
    text_ = new QPlainTextEdit(this);
    send_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, "SMSForm", "3");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, "SMSForm", "4");
    select_ = Tag(GradientButton(QString(), ButtonKind::Other, this), t, "SMSForm", "5");
    // None of the three buttons becomes the dialog's default when it takes focus.
    for (QPushButton* b : {send_, cancel, select_}) b->setAutoDefault(false);

    users_ = new QListWidget(this);
    channels_ = new QListWidget(this);
    for (QListWidget* list : {users_, channels_}) list->setContextMenuPolicy(Qt::CustomContextMenu);
    lists_ = new QWidget(this);
    auto* listsLayout = new QHBoxLayout(lists_);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    auto* usersColumn = new QVBoxLayout;
    usersColumn->addWidget(TagLabel(lists_, t, "SMSForm", "6", users_));
    usersColumn->addWidget(users_);
    auto* channelsColumn = new QVBoxLayout;
    channelsColumn->addWidget(TagLabel(lists_, t, "SMSForm", "7", channels_));
    channelsColumn->addWidget(channels_);
    listsLayout->addLayout(usersColumn);
    listsLayout->addLayout(channelsColumn);

    // The picture's area starts 20 pixels from the window's left edge.
    auto* top = new QHBoxLayout;
    top->addSpacing(20 - 11);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(view_);
    pictureColumn->addStretch();
    top->addLayout(pictureColumn);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(picture_);
    textColumn->addWidget(TagLabel(this, t, "SMSForm", "2", text_));
    textColumn->addWidget(text_);
    top->addLayout(textColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select_);
    buttons->addStretch();
    buttons->addWidget(send_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(lists_, 1);

    // The index is turned back into a 1-based picture number.
    connect(picture_, &QComboBox::currentIndexChanged, this, [this](int index) { view_->Show(index + 1); });
    connect(text_, &QPlainTextEdit::textChanged, this, &TSMSForm::Update);
    // Checks made by a bulk fill are skipped; only the user's own clicks update the Send button.
    connect(users_, &QListWidget::itemChanged, this, [this] {
        if (!filling_) Update();
    });
    // Ticking a channel recomputes the user checks from channel membership.
    connect(channels_, &QListWidget::itemChanged, this, [this] {
        if (!filling_) ApplyChannelChecks();
    });
    connect(send_, &QPushButton::clicked, this, &TSMSForm::Send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(select_, &QPushButton::clicked, this, [this] { SetLarge(!large_); });
    // The switch's caption ends in ">>" or "<<" by the form's size.
    connect(&core.state(), &ClientState::languageChanged, this, [this] { SetLarge(large_); });
    connect(users_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const LanguageTable& t = core_.texts();
        QMenu menu(this);
        QMenu* show = menu.addMenu(Tx(t, "SMSForm", "19", "Display users list as"));
        QAction* nicks = show->addAction(Tx(t, "SMSForm", "20", "&Nicknames"), this, [this] { SetRealNames(false); });
        QAction* names = show->addAction(Tx(t, "SMSForm", "21", "&Real names"), this, [this] { SetRealNames(true); });
        nicks->setCheckable(true);
        names->setCheckable(true);
        (realNames_ ? names : nicks)->setChecked(true);
        menu.addAction(Tx(t, "SMSForm", "8", "Select &all"), this, [this] { CheckAll(users_, 1); });
        menu.addAction(Tx(t, "SMSForm", "9", "Select &none"), this, [this] { CheckAll(users_, 0); });
        menu.addAction(Tx(t, "SMSForm", "10", "&Invert selection"), this, [this] { CheckAll(users_, 2); });
        QMenu* byState = menu.addMenu(Tx(t, "SMSForm", "11", "Select by user state"));
        // The states are offered as in the other windows but choose nothing.
        const char* states[][2] = {{"12", "&Everything"}, {"13", "&Ready"},           {"14", "&Working"},
                                   {"15", "&Gaming"},     {"16", "&Do not disturb"}, {"17", "&Private"},
                                   {"18", "&Away"}};
        for (const auto& [key, text] : states) byState->addAction(Tx(t, "SMSForm", key, text));
        menu.exec(users_->mapToGlobal(at));
    });
    connect(channels_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const LanguageTable& t = core_.texts();
        QMenu menu(this);
        menu.addAction(Tx(t, "SMSForm", "22", "Select &all"), this, [this] { CheckAll(channels_, 1); });
        menu.addAction(Tx(t, "SMSForm", "23", "Select &none"), this, [this] { CheckAll(channels_, 0); });
        menu.addAction(Tx(t, "SMSForm", "24", "&Invert selection"), this, [this] { CheckAll(channels_, 2); });
        menu.exec(channels_->mapToGlobal(at));
    });
    ClientState& s = core.state();
    // Only list replies requested for broadcasting fill the form, and only while it is shown.
    connect(&s, &ClientState::fingerListReceived, this, [this](ListPurpose purpose) {
        if (purpose == ListPurpose::Broadcast && isVisible()) FillUsers();
    });
    connect(&s, &ClientState::channelTableReceived, this, [this](ListPurpose purpose) {
        if (purpose == ListPurpose::Broadcast && isVisible()) FillChannels();
    });
    // The form starts in its small layout.
    SetLarge(false);
    resize(440, kSmallHeight);
}

void TSMSForm::Open() {
    // Open sets realNames_ from the saved setting and empties both lists. Both lists are marked
    // not ready, so channel checks do nothing until both replies arrive.
    SetLarge(false);  // the lists open on "Select users >>" each time
    realNames_ = core_.user().NickOrName;
    text_->clear();
    users_->clear();
    channels_->clear();
    usersReady_ = channelsReady_ = false;
    view_->Show(picture_->currentIndex() + 1);
    // With empty text and no users, this normally leaves Send disabled.
    Update();
    // The purpose is set before the requests go out, so their replies reach FillUsers and
    // FillChannels.
    core_.user().purpose = ListPurpose::Broadcast;
    protocol::FingerRequest everyone;
    everyone.everyone = true;
    core_.SendCommand(protocol::BuildFinger(everyone));
    core_.SendCommand(protocol::BuildClist());
    text_->setFocus();
}

// The lists' visibility and the fixed height follow `large`. The translated caption loses its last
// two characters, and the arrow for the new state is added: "S&elect users >>" becomes "S&elect
// users <<" when the lists are open.
void TSMSForm::SetLarge(bool large) {
    large_ = large;
    lists_->setVisible(large);
    QString caption = Tx(core_.texts(), "SMSForm", "5", "S&elect users >>");
    caption.chop(2);
    select_->setText(caption + (large ? "<<" : ">>"));
    setFixedHeight(large ? kLargeHeight : kSmallHeight);
}

// Relabels the items in place by position, pairing each list item with the finger-table row at the
// same index. The loop stops at the shorter of the two.
void TSMSForm::SetRealNames(bool realNames) {
    realNames_ = realNames;
    const auto& table = core_.state().fingerTable;
    for (int i = 0; i < users_->count() && i < static_cast<int>(table.size()); ++i)
        users_->item(i)->setText(Qs(UserListText(table[i], realNames_)));
}

// Each item stores the nickname under UserRole. Send reads that value, so recipients do not depend
// on whether nicknames or real names are displayed.
void TSMSForm::FillUsers() {
    filling_ = true;
    users_->clear();
    for (const protocol::FingerEntry& u : core_.state().fingerTable) {
        auto* item = new QListWidgetItem(Qs(UserListText(u, realNames_)), users_);
        item->setData(Qt::UserRole, QByteArray::fromStdString(u.nickname));
        item->setCheckState(Qt::Unchecked);
    }
    // Marking the list ready lets channel checks take effect once the channels have arrived too.
    usersReady_ = true;
    filling_ = false;
    Update();
}

void TSMSForm::FillChannels() {
    filling_ = true;
    channels_->clear();
    for (const protocol::ChanListEntry& c : core_.state().channelTable) {
        // Keyed channels are shown with "&" and open ones with "#". ApplyChannelChecks passes
        // these same captions on to UsersInChannels.
        auto* item = new QListWidgetItem(Qs((c.keyed ? "&" : "#") + c.name), channels_);
        item->setCheckState(Qt::Unchecked);
    }
    channelsReady_ = true;
    filling_ = false;
}

// Does nothing until both lists have been filled. Every user's check is overwritten from
// membership in the checked channels, so checks set by hand are lost.
void TSMSForm::ApplyChannelChecks() {
    if (!usersReady_ || !channelsReady_) return;
    std::vector<std::string> checked;
    for (int i = 0; i < channels_->count(); ++i)
        if (channels_->item(i)->checkState() == Qt::Checked) checked.push_back(Cp(channels_->item(i)->text()));
    const std::vector<bool> on = UsersInChannels(core_.state().fingerTable, checked);
    filling_ = true;
    for (int i = 0; i < users_->count() && i < static_cast<int>(on.size()); ++i)
        users_->item(i)->setCheckState(on[i] ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    Update();
}

int TSMSForm::CheckedUsers() const {
    int count = 0;
    for (int i = 0; i < users_->count(); ++i) count += users_->item(i)->checkState() == Qt::Checked;
    return count;
}

void TSMSForm::Update() { send_->setEnabled(ShortMessageSendEnabled(Ut(text_->toPlainText()), CheckedUsers())); }

void TSMSForm::Send() {
    const std::string text = Ut(text_->toPlainText());
    // The enable rule is checked again, in case Send is reached while the button's state is stale.
    if (!ShortMessageSendEnabled(text, CheckedUsers())) return;
    std::vector<std::string> recipients;
    for (int i = 0; i < users_->count(); ++i)
        if (users_->item(i)->checkState() == Qt::Checked)
            recipients.push_back(users_->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    const userdata& u = core_.user();
    // When broadcast logging is on, every line built for the outgoing log is appended to the
    // broadcast-out file, converted to CP1251 where the text allows it.
    if (u.logbroadcast)
        for (const std::string& line : ShortMessageOutLog(datetime::FormatDateTime(core_.Now()), u.nickname, text))
            AppendLine(core_.folders().logs / kBroadcastOutLog, text::Cp1251WhereItHolds(line));
    // The chooser index plus one is the picture number sent.
    core_.SendCommand(BuildShortMessage(picture_->currentIndex() + 1, text, recipients));
    core_.UserSaySomething();
    accept();
}

// The purpose is put back only if it is still Broadcast, so a purpose set elsewhere in the
// meantime is kept. The name-display setting is saved only when it changed.
void TSMSForm::done(int result) {
    userdata& u = core_.user();
    if (u.purpose == ListPurpose::Broadcast) u.purpose = ListPurpose::ServerWindow;
    if (u.NickOrName != realNames_) {
        u.NickOrName = realNames_;
        core_.SaveSettings();
    }
    QDialog::done(result);
}

// --- receiving -------------------------------------------------------------------

TGetSMSForm::TGetSMSForm(ClientCore& core, SmsPictures& pictures, QWidget* parent)
    : QDialog(parent), core_(core) {
    const LanguageTable& t = core.texts();
    Tag(this, t, "GetSMSForm", "1", TextRole::Title);
    TagElement(this, kBroadcastPanel);
    // Incoming messages stay above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    TagElement(text_, kBroadcastText);
    sex_ = new QLabel(this);
    avatar_ = new QToolButton(this);
    avatar_->setIconSize(QSize(kLargeAvatarPixels, kLargeAvatarPixels));
    avatar_->setAutoRaise(true);
    realName_ = new QLabel(this);
    email_ = new QLabel(this);
    // The address is an HTML link that the mouse can activate; the connect below opens it with the
    // desktop's mail handler.
    email_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    email_->setCursor(Qt::PointingHandCursor);
    view_ = new SmsPictureView(pictures, this);
    auto* ok = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, "GetSMSForm", "2");
    ok->setDefault(true);
    auto* who = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(sex_);
    nameRow->addWidget(realName_, 1);
    who->addLayout(nameRow);
    who->addWidget(email_);
    who->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(avatar_, 0, Qt::AlignTop);
    top->addLayout(who, 1);
    top->addWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(text_, 1);
    layout->addLayout(ButtonRow({ok}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(email_, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    // The avatar button switches to an existing private window with the sender, or opens a new one
    // with the sender's avatar, and then closes the form. Closing goes through done, so the next
    // queued message is shown.
    connect(avatar_, &QToolButton::clicked, this, [this] {
        if (sender_.empty()) return;
        if (core_.state().FindPrivate(sender_)) core_.ShowWindow(sender_);
        else core_.OpenPrivateWindow(sender_, avatarNumber_);
        accept();
    });
    connect(&core.state(), &ClientState::broadcastReceived, this, &TGetSMSForm::ShowMessage);
    resize(420, 260);
}

// Each message is stamped when it arrives. Arrive decides whether it is displayed now or waits in
// the inbox.
void TGetSMSForm::ShowMessage(const protocol::InBroadcast& m) {
    ReceivedShortMessage received{m, datetime::FormatDateTime(core_.Now())};
    if (inbox_.Arrive(received)) Display(received);
}

void TGetSMSForm::done(int result) {
    QDialog::done(result);
    // After the window closes, the next queued message, if there is one, is displayed and reopens
    // it.
    if (const auto next = inbox_.Next()) Display(*next);
}

void TGetSMSForm::Display(const ReceivedShortMessage& received) {
    const protocol::InBroadcast& m = received.message;
    sender_ = m.sender;
    avatarNumber_ = m.avatar;
    text_->clear();
    text_->setPlainText(Qu(IncomingShortMessageLine(received.stamp, m)));
    sex_->setPixmap(QPixmap::fromImage(SexPicture(m.sex)));
    avatar_->setIcon(QIcon(QPixmap::fromImage(AvatarPicture(m.avatar, AvatarSize::Large))));
    avatar_->setToolTip(Qs(m.sender));
    realName_->setText(Qs(m.realName));
    // The address is HTML-escaped, so it is shown literally in both the link text and the target.
    // An empty address leaves the label blank.
    const QString address = Qs(m.email).toHtmlEscaped();
    email_->setText(m.email.empty() ? QString()
                                    : QStringLiteral("<a href=\"mailto:%1\" style=\"color:#0000ff\">%1</a>").arg(address));
    view_->Show(m.smile);
    // Showing and raising the window brings each newly displayed message to the front.
    show();
    raise();
}

}  // namespace quorix::client
