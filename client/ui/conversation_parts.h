#pragma once
// What channel and private windows share: the talk pane, the chat view's
// and the input box's context menus, saving the conversation, the smiley,
// emoji and quick-message buttons, and opening a talk log.

#include <QLabel>
#include <QString>
#include <QToolButton>

#include <filesystem>

namespace quorix::client {

class ChatInput;
class ClientCore;
class ChatView;
class ClientDialogs;
class FindBar;
class LanguageTable;

// Section and keys of the menu texts in the language table.
struct MenuTexts {
    const char* section;
    int clearView, copyView, saveView, clearInput, copyInput, pasteInput, filter, saveTitle, smile;
};

void AttachChatViewMenu(ChatView* view, const LanguageTable& texts, const MenuTexts& keys);
void AttachInputMenu(ChatInput* input, ClientDialogs& dialogs, const LanguageTable& texts, const MenuTexts& keys);
// Plain text (1251) to name + ".txt", or rich text format to name + ".rtf".
bool SaveConversation(const ChatView* view, const QString& chosenName, bool plain);

// The smiley chooser above the input box; the code goes in at the caret.
void InsertSmiley(ChatInput* input, ClientDialogs& dialogs);
void InsertQuickMessage(ChatInput* input, ClientDialogs& dialogs, const QPoint& at);
QToolButton* SmileyButton(QWidget* parent, const LanguageTable& texts);
QToolButton* EmojiButton(QWidget* parent, const LanguageTable& texts);
QToolButton* QuickMessageButton(QWidget* parent, const LanguageTable& texts);

// The talk pane of a conversation window: the chat view, the find bar under
// it (hidden until Ctrl+F), then the input row (smiley and emoji buttons,
// input box, quick-message button), its buttons and keys wired.
struct TalkPane {
    QWidget* widget = nullptr;
    QLabel* banner = nullptr;  // "Disconnected, reconnecting in N s"; hidden while logged in
    ChatView* chat = nullptr;
    ChatInput* input = nullptr;
    FindBar* find = nullptr;
};
TalkPane BuildTalkPane(QWidget* parent, ClientCore& core, ClientDialogs& dialogs, QObject* viewFilter);

}  // namespace quorix::client
