/*
 * Builds the dialogs that are reused for the whole session once, all parented to the owner window,
 * and loads the quick messages from a file in the temp folder. Boxes raised on demand
 * (ShowMessageLater, AskLater and the two error boxes built on ShowMessageLater) all pass through
 * Track, which counts them in waitingBoxes_ until they are destroyed and hands them to the box
 * keeper, and through Dress, which tags and colours them. That count is checked against
 * kMaxWaitingBoxes before any new box is made. The quick messages live in quick_: the menu reads
 * them, and the editor rewrites them and saves the file.
 */
#include "client/ui/client_dialogs.h"

#include "client/ui/looks.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

namespace {

// Loading in the constructor and saving after editing both use this one path.
std::filesystem::path QuickFile(const ClientCore& core) { return core.folders().temp / "quickmsg.dat"; }

constexpr int kErrorPicture = 3;
constexpr int kErrorCaption = 51;  // "Error!"

}  // namespace

// Members are built in declaration order, so boxes_ comes last and is destroyed first. quick_ is
// read from disk only here; afterwards only EditQuickMessages changes it.
ClientDialogs::ClientDialogs(ClientCore& core, QWidget* owner)
    : QObject(owner),
      changeNick(core.texts(), owner),
      changeTopic(core.texts(), core.folders().temp, owner),
      createChannel(core.texts(), core.folders().temp, owner),
      askPassword(core.texts(), owner),
      kickUser(core.texts(), core.folders().temp, owner),
      changeAvatar(core.texts(), owner),
      changeSmile(core.texts(), owner),
      cmdHistory(core.texts(), core.history(), owner),
      input(core.texts(), owner),
      question(core.texts(), owner),
      message(core.texts(), owner),
      findUser(core, owner),
      fingerResults(core, owner),
      scripts(core.folders().scripts, owner),
      about(owner),
      core_(core),
      quick_(LoadQuickMessages(QuickFile(core))),
      boxes_(owner) {}

void ClientDialogs::ShowQuickMessageMenu(const QPoint& at, const std::function<void(const QString&)>& insert) {
    // The menu lives on the stack: exec blocks until an item is chosen or the menu closes, and the
    // chosen action's lambda runs inside that call.
    QMenu menu;
    FillQuickMessageMenu(menu, insert);
    menu.exec(at);
}

void ClientDialogs::FillQuickMessageMenu(QMenu& menu, const std::function<void(const QString&)>& insert) {
    // Every slot gets an item, empty or not, so message i always sits on Alt+(i+1): i = 0 gives
    // Key_1, i = 8 gives Key_9. Key_1 + i is a digit key only while kQuickMessageCount is at most
    // nine.
    for (int i = 0; i < kQuickMessageCount; ++i) {
        const QString text = QsKept(quick_[i]);
        QAction* action = menu.addAction(text);
        action->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)));
        // The text is captured by value when the menu is filled, so what gets inserted is exactly
        // what the item showed.
        connect(action, &QAction::triggered, this, [insert, text] { insert(text); });
    }
    menu.addSeparator();
    QAction* edit = menu.addAction(Tx(core_.texts(), "EditQuickMsgForm", "1", "Edit \"quick\" messages"));
    edit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_0));
    connect(edit, &QAction::triggered, this, [this] { EditQuickMessages(); });
}

void ClientDialogs::Dress(QDialog* box) {
    TagDialogControls(box);
    Colorize(box, core_.scheme());
}

void ClientDialogs::Track(QDialog* box) {
    // The count rises here and falls on destroyed. Because WA_DeleteOnClose makes a closed box
    // delete itself, the count drops exactly when a box goes away.
    ++waitingBoxes_;
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QObject::destroyed, this, [this] { --waitingBoxes_; });
    boxes_.Keep(box);
}

TMessageForm* ClientDialogs::ShowMessageLater(const QString& caption, const QString& prompt, int picture) {
    // Over the cap the message goes to the protocol log instead. An empty caption logs the prompt
    // alone; otherwise "caption: prompt" is logged. Callers must handle the nullptr result.
    if (waitingBoxes_ >= kMaxWaitingBoxes) {
        core_.Protocol(Cp(caption.isEmpty() ? prompt : caption + QStringLiteral(": ") + prompt), true, kIconInfo);
        return nullptr;
    }
    auto* box = new TMessageForm(core_.texts(), boxes_.BoxParent());
    Track(box);
    box->Prepare(caption, prompt, picture);
    Dress(box);
    // open() shows the box and returns at once, without a nested event loop.
    box->open();
    return box;
}

TQuestionForm* ClientDialogs::AskLater(const QString& caption, const QString& prompt, int picture,
                                       std::function<void(bool yes)> answered) {
    if (waitingBoxes_ >= kMaxWaitingBoxes) {
        // Over the cap the callback runs synchronously with false, before nullptr is returned.
        answered(false);
        return nullptr;
    }
    auto* box = new TQuestionForm(core_.texts(), boxes_.BoxParent());
    Track(box);
    box->Open(caption, prompt, picture);
    Dress(box);
    // finished fires when the box closes. Only Accepted maps to true; reject, Escape or closing
    // the window all give false. The callback is moved into the connection, which ends when the
    // box is destroyed.
    connect(box, &QDialog::finished, this,
            [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
    box->open();
    return box;
}

TMessageForm* ClientDialogs::ShowWriteError(const std::filesystem::path& file) {
    // The path replaces the text's lowest-numbered %-placeholder. Like every ShowMessageLater
    // result, this may be nullptr when the cap is reached.
    return ShowMessageLater(Qs(core_.texts().Message(kErrorCaption)),
                            Qs(core_.texts().Own(client_text::kNotWritten)).arg(QString::fromStdString(file.string())),
                            kErrorPicture);
}

TMessageForm* ClientDialogs::ShowReadError(const std::filesystem::path& file) {
    return ShowMessageLater(Qs(core_.texts().Message(kErrorCaption)),
                            Qs(core_.texts().Own(client_text::kNotRead)).arg(QString::fromStdString(file.string())),
                            kErrorPicture);
}

bool ClientDialogs::EditQuickMessages() {
    const LanguageTable& t = core_.texts();
    // The editor is modal and on the stack. Its line edits and buttons are its children, so they
    // are deleted with it when the function returns.
    QDialog editor(qobject_cast<QWidget*>(parent()));
    Tag(&editor, t, "EditQuickMsgForm", "1", TextRole::Title);
    auto* form = new QFormLayout;
    // These pointers stay valid until the editor goes out of scope, which is why the texts can be
    // read after exec.
    QLineEdit* lines[kQuickMessageCount];
    for (int i = 0; i < kQuickMessageCount; ++i) {
        lines[i] = new QLineEdit(QsKept(quick_[i]), &editor);
        lines[i]->setMinimumWidth(320);
        // The row labels match the shortcuts that FillQuickMessageMenu assigns.
        form->addRow("Alt+" + QString::number(i + 1), lines[i]);
    }
    auto* ok = Tag(GradientButton(Tx(t, "EditQuickMsgForm", "2", "&Ok"), ButtonKind::Ok, &editor), t, "EditQuickMsgForm", "2");
    auto* cancel = Tag(GradientButton(Tx(t, "EditQuickMsgForm", "3", "&Cancel"), ButtonKind::Cancel, &editor), t, "EditQuickMsgForm", "3");
    auto* help = Tag(GradientButton(Tx(t, "EditQuickMsgForm", "4", "&Help"), ButtonKind::Other, &editor), t, "EditQuickMsgForm", "4");
    auto* layout = new QVBoxLayout(&editor);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok, cancel, help}));
    connect(ok, &QPushButton::clicked, &editor, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &editor, &QDialog::reject);
    Dress(&editor);
    // Cancel or closing the dialog leaves quick_ untouched.
    if (editor.exec() != QDialog::Accepted) return false;
    for (int i = 0; i < kQuickMessageCount; ++i) quick_[i] = Kept(lines[i]->text());
    // When saving fails, quick_ still keeps the new texts, an error box is raised, and the
    // function still returns true.
    if (!SaveQuickMessages(QuickFile(core_), quick_)) ShowWriteError(QuickFile(core_));
    return true;
}

}  // namespace quorix::client
