#pragma once
// Language and colour scheme of the windows. A control is tagged once with
// the language key of its text (or the scheme element it shows); Localize
// and Colorize then walk a window and everything inside it, so switching
// the language or the scheme reaches every open window and dialog at once.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <string_view>

#include "client/settings/color_scheme.h"
#include "client/settings/language_table.h"

class QLabel;
class QWidget;

namespace quorix::client {

enum class TextRole {
    Text,      // caption of a button, label, action, menu, check box, group box
    ToolTip,   // the hint (actions and widgets)
    Title,     // window title
    TitleSpaced,  // window title with one space after the text
    Heading,   // a section heading: one space before and after the text
    Both,      // caption and hint the same text
    Literal,   // a caption whose "&" is text, not an accelerator
    Name,      // a control without a caption: its accessible name, and its hint (a line edit's placeholder)
};

// Tags `object` with (section, key) and sets its text from `table` now.
template <typename T>
T* Tag(T* object, const LanguageTable& table, std::string_view section, std::string_view key,
       TextRole role = TextRole::Text);
void TagObject(QObject* object, const LanguageTable& table, std::string_view section, std::string_view key,
               TextRole role);
// A hint from its own key beside a caption tagged with Tag.
void TagHint(QObject* object, const LanguageTable& table, std::string_view section, std::string_view key);
// A label for `buddy` (its "&" marks the buddy's accelerator), tagged.
QLabel* TagLabel(QWidget* parent, const LanguageTable& table, std::string_view section, std::string_view key,
                 QWidget* buddy = nullptr);
// Column titles of a list (tree or table) from the keys given; a negative
// key leaves its column without a title.
void TagColumns(QWidget* list, const LanguageTable& table, std::string_view section,
                std::initializer_list<int> keys);
// Items of a combo box or list widget from the keys given.
void TagItems(QWidget* box, const LanguageTable& table, std::string_view section, const QStringList& keys);

// Every tagged text in `root` and inside it, from `table`.
void Localize(QObject* root, const LanguageTable& table);

// Tags `widget` as showing scheme element `element` (1..24).
QWidget* TagElement(QWidget* widget, int element);
// Tags a view whose own element gives only its background (the chat views)
// as writing in the font colour of `element`, the text of its window.
QWidget* TagTextElement(QWidget* widget, int element);
// Tags the controls of a dialog that have no element yet by their kind:
// the dialog itself "Windows color", labels "Text labels", input fields
// "Input panels", group boxes and lists "Division header", tool bars and
// plain panels "Panels color", status bars "Status line".
void TagDialogControls(QWidget* dialog);
// Marks a push button as a gradient button; its kind comes from the first
// letter of its object name ("O" Ok, "C" Cancel, else Other).
void MarkGradient(QWidget* button);
// Colours and fonts of every tagged widget and gradient button in `root`
// and inside it, from `scheme`.
void Colorize(QWidget* root, const tchatcolors& scheme);

// A Windows colour value (0x00BBGGRR or a system-colour constant).
QColor WindowsColour(std::int32_t value);
std::int32_t ToWindowsColour(const QColor& colour);
QFont SchemeQFont(const SchemeFont& font, const QFont& base);

template <typename T>
T* Tag(T* object, const LanguageTable& table, std::string_view section, std::string_view key, TextRole role) {
    TagObject(object, table, section, key, role);
    return object;
}

}  // namespace quorix::client
