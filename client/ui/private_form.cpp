/*
 * The window of one private conversation, identified by `caption_`. The conversation is looked up
 * again through Conversation on every use, and the lookup may return null. The constructor builds
 * the header, the hidden file panel, and a splitter holding the talk pane and the notes pad. It
 * then replays the stored lines and notes and subscribes to ClientState's `lineAdded` and
 * `windowChanged` signals for this caption. Refresh then applies each kind of Change. Typing in
 * the notes writes straight into the conversation. Submitted input is sent as UTF-8 and is put
 * back into the box when sending fails.
 */
#include "client/ui/elided_text.h"
#include "client/ui/private_form.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/chat_log.h"
#include "client/core/client_core.h"
#include "client/tools/pictures.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/conversation_parts.h"
#include "client/ui/looks.h"
#include "client/ui/file_filter.h"
#include "client/ui/file_panel.h"
#include "client/ui/ui_texts.h"
#include "client/tools/desktop_launcher.h"

namespace quorix::client {

namespace {

constexpr MenuTexts kPrivateMenuTexts{"PrivateForm", 1, 2, 3, 4, 5, 6, 7, 8, 18};

}  // namespace

TPrivateForm::TPrivateForm(ClientCore& core, ClientDialogs& dialogs, std::string nick, QWidget* parent)
    : QWidget(parent), core_(core), dialogs_(dialogs), caption_(std::move(nick)) {
    const LanguageTable& t = core.texts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("privateHeader"));
    TagElement(header, kPrivateTools);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 3, 4, 3);
    avatar_ = new QLabel(header);
    avatar_->setFixedSize(kLargeAvatarPixels, kLargeAvatarPixels);
    sex_ = new QLabel(header);
    sex_->setFixedSize(16, 16);
    auto* who = new QVBoxLayout;
    name_ = new ElidedLabel(header);
    name_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    TagElement(name_, kTextLabels);
    TagElement(email_ = new ElidedLabel(header), kTextLabels);
    email_->setCursor(Qt::PointingHandCursor);
    // The e-mail label behaves like a link through eventFilter below.
    email_->installEventFilter(this);
    who->addWidget(name_);
    who->addWidget(email_);
    filesButton_ = Tag(new QPushButton(header), t, "PrivateForm", "15", TextRole::Literal);
    auto* notesButton = Tag(new QPushButton(header), t, "PrivateForm", "16");
    auto* logButton = Tag(new QPushButton(header), t, "PrivateForm", "17");
    headerLayout->addWidget(avatar_);
    headerLayout->addWidget(sex_, 0, Qt::AlignTop);
    headerLayout->addLayout(who, 1);
    headerLayout->addWidget(filesButton_);
    headerLayout->addWidget(notesButton);
    headerLayout->addWidget(logButton);
    layout->addWidget(header);

    files_ = new FilePanel(core, caption_, this);
    files_->setFixedHeight(kFilePanelHeight);
    // The panel starts hidden. The files button opens it, and so does an exchange that starts (see
    // Refresh).
    files_->setVisible(false);
    layout->addWidget(files_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    TalkPane talk = BuildTalkPane(splitter, core, dialogs_, this);
    chat_ = talk.chat;
    input_ = talk.input;
    TagElement(chat_, kPrivateText);
    TagTextElement(chat_, kPrivateInput);
    TagElement(input_, kPrivateInput);
    notesPanel_ = new QWidget(splitter);
    auto* notesLayout = new QVBoxLayout(notesPanel_);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    auto* notesTitle = Tag(new QLabel(notesPanel_), t, "PrivateForm", "14");
    notesTitle->setStyleSheet(QStringLiteral("background: #6991ba; color: white; font-weight: bold; padding: 2px;"));
    notes_ = new QPlainTextEdit(notesPanel_);
    TagElement(notes_, kPrivateNotes);
    notesLayout->addWidget(notesTitle);
    notesLayout->addWidget(notes_, 1);
    // The chat side takes any extra width, and the notes side keeps the width SetNotesWidth gives
    // it.
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    setFocusProxy(input_);

    AttachChatViewMenu(chat_, t, kPrivateMenuTexts);
    AttachInputMenu(input_, dialogs_, t, kPrivateMenuTexts);
    notes_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(notes_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        FillNotesMenu(menu);
        menu.exec(notes_->mapToGlobal(at));
    });
    connect(input_, &ChatInput::submitted, this,
            [this](const QString& text) {
                // When SendPrivateText fails, the text goes back into the input box so nothing
                // typed is lost.
                if (!core_.SendPrivateText(caption_, Ut(text))) input_->Restore(text);
            });
    connect(filesButton_, &QPushButton::clicked, this, [this] { ShowFilePanel(!files_->isVisible()); });
    // A hidden notes panel reports width 0, so this button toggles the notes.
    connect(notesButton, &QPushButton::clicked, this, [this] { ShowNotes(notesWidth() == 0); });
    connect(logButton, &QPushButton::clicked, this,
            [this] { OpenTalkLog(core_, ChatLogPath(core_.folders().logs, caption_)); });

    if (PrivateConversation* pc = Conversation()) {
        // Stored lines are replayed first. Lines that arrive later come through `lineAdded`, which
        // is connected below.
        for (const ChatLine& line : pc->lines().lines()) chat_->AppendLine(line);
        // The text is loaded before `textChanged` is connected, so loading it does not write back
        // into the conversation.
        notes_->setPlainText(Qs(pc->notes));
    }
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // Every edit copies the whole text into the conversation, converted to 1251 by Cp.
        if (PrivateConversation* pc = Conversation()) pc->notes = Cp(notes_->toPlainText());
    });
    SetNotesWidth(0);
    Refresh(Change::Header);
    Refresh(Change::Input);

    ClientState& s = core.state();
    connect(&s, &ClientState::lineAdded, this, [this](WindowKind k, const std::string& c, const ChatLine& line) {
        // These signals report changes for every window, so only private ones with this caption
        // are handled.
        if (k == WindowKind::Private && c == caption_) chat_->AppendLine(line);
    });
    connect(&s, &ClientState::windowChanged, this, [this](WindowKind k, const std::string& c, Change what) {
        if (k == WindowKind::Private && c == caption_) Refresh(what);
    });
}

PrivateConversation* TPrivateForm::Conversation() const { return core_.state().FindPrivate(caption_); }

void TPrivateForm::Refresh(Change what) {
    PrivateConversation* pc = Conversation();
    // Once the conversation is gone, no change is shown.
    if (!pc) return;
    switch (what) {
        case Change::Header:
            avatar_->setPixmap(QPixmap::fromImage(AvatarPicture(pc->avatar, AvatarSize::Large)));
            sex_->setPixmap(QPixmap::fromImage(SexPicture(pc->sex)));
            // For example, caption "nick" with full name "Full Name" shows "nick - Full Name". An
            // empty full name shows just "nick".
            name_->SetFullText(pc->fullName.empty() ? Qs(pc->caption()) : Qs(pc->caption()) + " - " + Qs(pc->fullName));
            email_->SetFullText(Qs(pc->email));
            break;
        case Change::Input: input_->setVisible(pc->inputVisible); break;
        case Change::FileExchange: {
            // An exchange that starts opens the panel so that it can be followed.
            if (!pc->exchange().idle() && !files_->isVisible()) ShowFilePanel(true);
            const int mode = static_cast<int>(pc->exchange().mode());
            // Redraws on a mode change, on the first call, or when 100 ms have passed. For
            // example, updates in one mode at 0, 40, 90 and 130 ms redraw at 0 and 130.
            if (mode != lastExchangeMode_ || !lastPanelRefresh_.isValid() || lastPanelRefresh_.elapsed() >= 100) {
                files_->Refresh();
                lastPanelRefresh_.start();
                lastExchangeMode_ = mode;
            }
            break;
        }
        case Change::Notes: notes_->setPlainText(Qs(pc->notes)); break;
        default: break;
    }
}

void TPrivateForm::ShowFilePanel(bool shown) {
    files_->setVisible(shown);
    // A panel that is being shown is brought up to date straight away.
    if (shown) files_->Refresh();
}

void TPrivateForm::FillNotesMenu(QMenu& menu) {
    const LanguageTable& t = core_.texts();
    menu.addAction(Tx(t, "PrivateForm", "9", "C&lear notes"), notes_, &QPlainTextEdit::clear);
    menu.addAction(Tx(t, "PrivateForm", "10", "&Copy to Clipboard"), notes_, &QPlainTextEdit::copy);
    menu.addAction(Tx(t, "PrivateForm", "11", "&Save notes to file..."), this, [this, texts = &t] {
        // The notes as they are now: the window may close while the
        // file is being chosen, and they are saved all the same.
        const std::string notes = Cp(notes_->toPlainText());
        const QStringList filters =
            DialogFilters(Tx(*texts, "PrivateForm", "12", "Text file (*.txt)|*.txt|Any file (*.*)|*.*"));
        QString filter;
        const QString name = QFileDialog::getSaveFileName(window(), Tx(*texts, "PrivateForm", "13", "Save notes to..."),
                                                          QString(), filters.join(QStringLiteral(";;")), &filter);
        if (name.isEmpty()) return;
        // The first filter is the text one: a bare name becomes a .txt file.
        QFile file(filter == filters.value(0) ? WithDefaultSuffix(name, QStringLiteral("txt")) : name);
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(notes));
    });
}

int TPrivateForm::notesWidth() const { return notesPanel_->isVisible() ? notesPanel_->width() : 0; }

void TPrivateForm::SetNotesWidth(int width) {
    notesPanel_->setVisible(width > 0);
    // Applies only when the notes sit in a splitter and are being shown.
    if (auto* splitter = qobject_cast<QSplitter*>(notesPanel_->parentWidget()); splitter && width > 0) {
        // Keeps at least 200 pixels for the chat side. For example, a 150-pixel splitter with
        // width 160 gives total 360 and sizes {200, 160}. A 600-pixel splitter gives {440, 160}.
        const int total = std::max(splitter->width(), width + 200);
        splitter->setSizes({total - width, width});
    }
}

void TPrivateForm::ShowNotes(bool shown) {
    SetNotesWidth(shown ? kNotesWidth : 0);
    // Focus follows the pane that is visible: the notes when shown, else the input.
    if (shown) notes_->setFocus();
    else input_->setFocus();
}

bool TPrivateForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == email_) {
        if (event->type() == QEvent::Enter) email_->setStyleSheet(QStringLiteral("color: blue;"));
        if (event->type() == QEvent::Leave) email_->setStyleSheet(QStringLiteral("color: black;"));
        // A click opens a mailto link only when there is an address to show.
        if (event->type() == QEvent::MouseButtonRelease && !email_->fullText().isEmpty())
            OpenOnDesktop(core_, QUrl("mailto:" + email_->fullText()));
        // Returning false lets the label still handle the event itself.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorix::client
