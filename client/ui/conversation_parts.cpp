/*
 * Assembles a conversation pane and attaches its context menus and helpers. BuildTalkPane stacks a
 * connection banner, the chat view, a find bar and an input row (smiley button, emoji button,
 * input box, quick-message button). It ties the banner to the connection state, hands link clicks
 * to the desktop, forwards typing in the view to the input, and sends smileys, emoji and quick
 * messages to the input's caret. AttachChatViewMenu and AttachInputMenu build a fresh menu on each
 * request from texts looked up once at attach time. Many lambdas hold the core and the dialogs by
 * reference, so both must outlive the pane's widgets.
 */
#include "client/ui/conversation_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/core/smiley_pictures.h"
#include "client/core/smileys.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/emoji_font.h"
#include "client/ui/emoji_picker.h"
#include "client/ui/find_bar.h"
#include "client/ui/file_filter.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "desktop/key_forwarding.h"
#include "client/tools/desktop_launcher.h"
#include "client/tools/rtf_text.h"

namespace quorix::client {

namespace {

// Language table keys are numbers written as strings.
QString Key(int n) { return QString::number(n); }

QString Text(const LanguageTable& t, const char* section, int key, const char* builtIn) {
    return Tx(t, section, Key(key).toStdString(), builtIn);
}

}  // namespace

// The texts are looked up once, here; a later language change does not reach this menu.
void AttachChatViewMenu(ChatView* view, const LanguageTable& t, const MenuTexts& k) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    const QString clear = Text(t, k.section, k.clearView, "C&lear text");
    const QString copy = Text(t, k.section, k.copyView, "&Copy to Clipboard");
    const QString save = Text(t, k.section, k.saveView, "&Save text to file...");
    // The filter is a list of "description|pattern" pairs that DialogFilters turns into dialog
    // filters; the first pair is plain text.
    const QString filter = Text(t, k.section, k.filter, "Text file (*.txt)|*.txt|Rich text format (*.rtf)|*.rtf");
    const QString title = Text(t, k.section, k.saveTitle, "Save protocol to...");
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [=](const QPoint& at) {
        QMenu menu;
        // The menu, with its actions and their key sequences, exists only for one exec.
        menu.addAction(clear, QKeySequence(Qt::CTRL | Qt::Key_Delete), view, &QTextEdit::clear);
        menu.addAction(copy, QKeySequence(Qt::CTRL | Qt::Key_C), view, &QTextEdit::copy);
        menu.addAction(save, QKeySequence(Qt::CTRL | Qt::Key_S), view, [=] {
            const QStringList filters = DialogFilters(filter);
            QString chosenFilter;
            // Only the first filter (text) gives a plain save; any other choice writes RTF. An
            // empty name means the dialog was cancelled. SaveConversation's result is not checked
            // here.
            const QString name = QFileDialog::getSaveFileName(view, title, QString(), filters.join(";;"), &chosenFilter);
            if (!name.isEmpty()) SaveConversation(view, name, chosenFilter == filters.value(0));
        });
        menu.exec(view->viewport()->mapToGlobal(at));
    });
}

void AttachInputMenu(ChatInput* input, ClientDialogs& dialogs, const LanguageTable& t, const MenuTexts& k) {
    input->setContextMenuPolicy(Qt::CustomContextMenu);
    const QString clear = Text(t, k.section, k.clearInput, "C&lear text");
    const QString copy = Text(t, k.section, k.copyInput, "&Copy to Clipboard");
    const QString paste = Text(t, k.section, k.pasteInput, "&Paste from Clipboard");
    const QString smile = Text(t, k.section, k.smile, "Insert smile");
    // WidgetShortcut means Alt+S and Alt+T work only while the input box itself has focus; the
    // menu items below repeat them.
    auto* smileKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), input, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(smileKey, &QShortcut::activated, input, [input, &dialogs] { InsertSmiley(input, dialogs); });
    auto* phraseKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_T), input, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(phraseKey, &QShortcut::activated, input,
                     [input, &dialogs] { InsertQuickMessage(input, dialogs, QCursor::pos()); });
    QObject::connect(input, &QWidget::customContextMenuRequested, input, [=, &dialogs](const QPoint& at) {
        QMenu menu;
        menu.addAction(clear, QKeySequence(Qt::CTRL | Qt::Key_Delete), input, &QPlainTextEdit::clear);
        menu.addAction(copy, QKeySequence(Qt::CTRL | Qt::Key_C), input, &QPlainTextEdit::copy);
        menu.addAction(paste, QKeySequence(Qt::CTRL | Qt::Key_V), input, &QPlainTextEdit::paste);
        menu.addSeparator();
        menu.addAction(smile, QKeySequence(Qt::ALT | Qt::Key_S), input, [=, &dialogs] { InsertSmiley(input, dialogs); });
        // This label is a literal and does not come from the language table.
        menu.addAction(QStringLiteral("Insert phrase"), QKeySequence(Qt::ALT | Qt::Key_T), input,
                       [=, &dialogs] { InsertQuickMessage(input, dialogs, QCursor::pos()); });
        menu.exec(input->mapToGlobal(at));
    });
}

bool SaveConversation(const ChatView* view, const QString& chosenName, bool plain) {
    // The extension follows the chosen format and is appended to whatever name was given.
    QFile file(chosenName + (plain ? ".txt" : ".rtf"));
    // An existing file is truncated; a file that cannot be opened returns false before anything is
    // converted.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A text file stays 1251 as it always was, unless it holds what 1251 cannot.
    const std::string content = plain ? Kept(view->toPlainText()) : RtfFromDocument(*view->document());
    // Success means every byte was written.
    return file.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size());
}

void InsertSmiley(ChatInput* input, ClientDialogs& dialogs) {
    // The smiley chooser opens at the input's top-left corner and returns the chosen number.
    const int n = dialogs.changeSmile.Run(input->mapToGlobal(QPoint(0, 0)));
    // Any number outside 1..kSmileyCount, such as one from a cancel, inserts nothing.
    if (n < 1 || n > kSmileyCount) return;
    const std::string_view code = SmileyCode(n);
    // The smiley goes in as its text code, not as a picture.
    input->InsertAtCaret(Qs(code));
}

void InsertQuickMessage(ChatInput* input, ClientDialogs& dialogs, const QPoint& at) {
    dialogs.ShowQuickMessageMenu(at, [input](const QString& text) { input->InsertAtCaret(text); });
}

QToolButton* SmileyButton(QWidget* parent, const LanguageTable& texts) {
    auto* button = new QToolButton(parent);
    // The button's icon is smiley number 1's picture.
    button->setIcon(QIcon(QPixmap::fromImage(SmileyPicture(1))));
    button->setAutoRaise(true);
    Tag(button, texts, "ClientMessages", std::to_string(client_text::kInsertSmileHint), TextRole::ToolTip);
    return button;
}

QToolButton* EmojiButton(QWidget* parent, const LanguageTable& texts) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("emojiButton"));
    button->setText(QStringLiteral("\U0001F600"));
    button->setFont(EmojiOnlyFont(button->font()));
    button->setAutoRaise(true);
    Tag(button, texts, "ClientMessages", std::to_string(client_text::kInsertEmojiHint), TextRole::Name);
    return button;
}

QToolButton* QuickMessageButton(QWidget* parent, const LanguageTable& texts) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("\u00bb"));
    button->setAutoRaise(true);
    Tag(button, texts, "ClientMessages", std::to_string(client_text::kInsertPhraseHint), TextRole::ToolTip);
    return button;
}

namespace {

// Ctrl+F and F3 anywhere in the pane, the input line included.
void AttachFindKeys(const TalkPane& pane) {
    FindBar* find = pane.find;
    ChatInput* input = pane.input;
    // Each pair binds a key to a FindBar slot. Scoping the shortcut to the pane widget and its
    // children makes it fire wherever focus sits in the pane.
    const std::pair<QKeySequence, void (FindBar::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), &FindBar::Open},
        {QKeySequence(Qt::Key_F3), &FindBar::Next},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::Previous},
    };
    for (const auto& [sequence, action] : keys) {
        auto* shortcut = new QShortcut(sequence, pane.widget, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, find, action);
    }
    // Closing the find bar sends focus back to the input.
    QObject::connect(find, &FindBar::closed, input, [input] { input->setFocus(); });
}

}  // namespace

// Every widget in the returned pane is owned by pane.widget through the parent chain.
TalkPane BuildTalkPane(QWidget* parent, ClientCore& core, ClientDialogs& dialogs, QObject* viewFilter) {
    TalkPane pane;
    pane.widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Above the lines while there is no session: what happens next.
    pane.banner = new QLabel(pane.widget);
    pane.banner->setObjectName(QStringLiteral("connectionBanner"));
    pane.banner->setWordWrap(true);
    pane.banner->setMargin(3);
    pane.banner->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4400; }"));
    layout->addWidget(pane.banner);
    QLabel* banner = pane.banner;
    // An empty banner text hides the label. The lambda runs once now and then on each
    // connectionBannerChanged; the connection ends with pane.widget.
    auto showBanner = [banner, &core] {
        const std::string text = core.ConnectionBanner();
        banner->setText(Qs(text));
        banner->setVisible(!text.empty());
    };
    showBanner();
    QObject::connect(&core.state(), &ClientState::connectionBannerChanged, pane.widget, showBanner);
    pane.chat = new ChatView(pane.widget);
    // Links open in the browser; the user hears of it when none can.
    QObject::connect(pane.chat, &QTextBrowser::anchorClicked, pane.widget,
                     [&core](const QUrl& url) { OpenOnDesktop(core, url); });
    // The caller's filter sees the chat view's events before the view does.
    pane.chat->installEventFilter(viewFilter);
    layout->addWidget(pane.chat, 1);
    pane.find = new FindBar(pane.chat, core.texts(), pane.widget);
    layout->addWidget(pane.find);
    auto* inputRow = new QHBoxLayout;
    QToolButton* smile = SmileyButton(pane.widget, core.texts());
    QToolButton* emoji = EmojiButton(pane.widget, core.texts());
    pane.input = new ChatInput(core, pane.widget);
    QToolButton* phrase = QuickMessageButton(pane.widget, core.texts());
    // Both the chat view's document and the input's document get colour emoji.
    ShowEmojiInColour(pane.chat->document());
    ShowEmojiInColour(pane.input->document());
    // Typing in the chat view goes on in the input box.
    auto* keys = new KeyForwarder(pane.input, pane.widget, [](QWidget* line, const QKeyEvent& key) {
        static_cast<ChatInput*>(line)->TakeTyped(key);
    });
    keys->Watch(pane.chat);
    inputRow->addWidget(smile, 0, Qt::AlignTop);
    inputRow->addWidget(emoji, 0, Qt::AlignTop);
    inputRow->addWidget(pane.input, 1);
    inputRow->addWidget(phrase, 0, Qt::AlignTop);
    layout->addLayout(inputRow);
    ChatInput* input = pane.input;
    QObject::connect(smile, &QToolButton::clicked, pane.widget, [input, &dialogs] { InsertSmiley(input, dialogs); });
    // One picker per pane, parented to the pane widget. A chosen emoji goes to the caret, and
    // dismissing the picker returns focus to the input.
    auto* picker = new EmojiPicker(core.texts(), pane.widget);
    QObject::connect(picker, &EmojiPicker::chosen, input, &ChatInput::InsertAtCaret);
    QObject::connect(picker, &EmojiPicker::dismissed, input, [input] { input->setFocus(); });
    // The picker opens above its button, over the chat view rather than off the window.
    auto openPicker = [picker, emoji] { picker->Open(emoji->mapToGlobal(QPoint(0, 0))); };
    QObject::connect(emoji, &QToolButton::clicked, pane.widget, openPicker);
    // Alt+E works only while the input has focus and opens the picker just as the button does.
    auto* emojiKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_E), input, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(emojiKey, &QShortcut::activated, input, openPicker);
    // The quick-message menu opens at the mouse pointer, like the Alt+T shortcut.
    QObject::connect(phrase, &QToolButton::clicked, pane.widget,
                     [input, &dialogs] { InsertQuickMessage(input, dialogs, QCursor::pos()); });
    AttachFindKeys(pane);
    return pane;
}

}  // namespace quorix::client
