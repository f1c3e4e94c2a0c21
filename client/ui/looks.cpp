/*
 * Stores translatable texts and scheme colours as dynamic properties on Qt objects so they can be
 * applied again later. The Tag functions record a section with a key and role, column or item key
 * lists, or hint keys on an object, and apply them at once through ApplyTags. Localize walks an
 * object tree and reapplies every stored tag from a new LanguageTable. TagElement, TagTextElement
 * and MarkGradient only record a scheme element; Colorize walks a widget tree and applies
 * palettes, fonts and button style sheets from a tchatcolors. Titling a dialog also sets a minimum
 * width, which an event-filter child keeps up to date.
 */
#include "client/ui/looks.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include "client/ui/qt_text.h"

namespace quorix::client {

namespace {

// Property names under which tags are stored. The Tag functions write them, and ApplyTags and
// ColorOne read them back on every later pass.
constexpr const char* kSectionProperty = "languageSection";
constexpr const char* kKeyProperty = "languageKey";
constexpr const char* kRoleProperty = "languageRole";
constexpr const char* kHintSectionProperty = "languageHintSection";
constexpr const char* kHintKeyProperty = "languageHintKey";
constexpr const char* kColumnsProperty = "languageColumns";
constexpr const char* kItemsProperty = "languageItems";
constexpr const char* kElementProperty = "schemeElement";
constexpr const char* kTextElementProperty = "schemeTextElement";
constexpr const char* kGradientProperty = "gradientButton";

QString TextOf(const LanguageTable& table, const QByteArray& section, const QByteArray& key) {
    return Qs(table.Text(section.toStdString(), key.toStdString()));
}

// A label without a buddy has no accelerator: "&" marks vanish, "&&" is one "&".
QString WithoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// A push button never gets narrower than its caption needs in the current
// language and font (a style sheet's minimum would let a layout squeeze it).
void FitButton(QWidget* widget) {
    // The size hint reflects the caption and font set just before, so the width is taken again
    // after every text or font change.
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setMinimumWidth(button->sizeHint().width());
}

// Room a title bar takes beside its caption: the icon and three buttons.
constexpr int kTitleBarSlack = 110;
constexpr const char* kTitleWidthProperty = "titleWidth";

// A dialog's minimum width: what its title needs and what its layout needs.
// A width set by hand keeps the layout from setting it, so it is set again
// each time the layout has changed; a dialog of fixed width keeps its own.
void KeepMinimumWidth(QWidget* dialog) {
    // The title width stored by SetTitle; 0 when the dialog has no title yet.
    const int title = dialog->property(kTitleWidthProperty).toInt();
    // A finite maximum width marks a fixed-width dialog: only the title's need can raise its
    // minimum.
    if (dialog->maximumWidth() < QWIDGETSIZE_MAX) {
        if (dialog->minimumWidth() < title) dialog->setMinimumWidth(title);
        return;
    }
    // The layout's own minimum; 0 when the dialog has no layout.
    const int layout = dialog->layout() ? dialog->layout()->totalMinimumSize().width() : 0;
    const int needed = std::max(title, layout);
    if (dialog->minimumWidth() != needed) dialog->setMinimumWidth(needed);
}

// Runs when the dialog is shown (its layout is active then) and after its
// layout has handled a request (a layout sees the events of its widget
// before the widget's filters do).
class MinimumWidthKeeper : public QObject {
public:
    static constexpr const char* kName = "minimumWidthKeeper";
    // As a child of the dialog it is deleted with it, and SetTitle finds it by object name.
    explicit MinimumWidthKeeper(QWidget* dialog) : QObject(dialog) {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool laidOut = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show;
        // Only the dialog's own events count; the filter is installed on nothing else, but the
        // check keeps it tied to its parent.
        if (laidOut && watched == parent()) KeepMinimumWidth(static_cast<QWidget*>(watched));
        return false;
    }
};

// A dialog is at least as wide as its title needs, so no language cuts it,
// and no narrower than its layout needs.
void SetTitle(QWidget* widget, const QString& title) {
    widget->setWindowTitle(title);
    if (!qobject_cast<QDialog*>(widget)) return;
    // Measured in the application's title-bar font. A title 200 pixels wide gives a minimum width
    // of 310.
    const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + kTitleBarSlack;
    widget->setProperty(kTitleWidthProperty, needed);
    // One keeper per dialog; retitling reuses the one already there.
    if (!widget->findChild<QObject*>(QLatin1String(MinimumWidthKeeper::kName), Qt::FindDirectChildrenOnly))
        new MinimumWidthKeeper(widget);
    KeepMinimumWidth(widget);
}

// The role decides what is set. ToolTip sets only the tip; Both sets tip and caption; Name sets
// the accessible name and a placeholder or tip; the other roles set only the caption. Heading pads
// the caption with a space on each side, and Literal doubles "&" so it is shown rather than
// marking a shortcut. Tips always get the unpadded text.
void SetText(QObject* object, const QString& text, TextRole role) {
    const bool tip = role == TextRole::ToolTip || role == TextRole::Both;
    const bool caption = role != TextRole::ToolTip;
    QString shown = role == TextRole::Heading ? QStringLiteral(" ") + text + QStringLiteral(" ") : text;
    if (role == TextRole::Literal) shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (caption) action->setText(shown);
        if (tip) action->setToolTip(text);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        if (caption) menu->setTitle(shown);
        if (tip) menu->setToolTip(text);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return;
    if (role == TextRole::Name) {
        // A screen reader has nothing else to call an icon button or a search line by.
        widget->setAccessibleName(WithoutMnemonic(text));
        if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setPlaceholderText(text);
        else widget->setToolTip(text);
        return;
    }
    if (tip) widget->setToolTip(text);
    if (!caption) return;
    // TitleSpaced adds a trailing space to the title.
    if (role == TextRole::Title) SetTitle(widget, shown);
    else if (role == TextRole::TitleSpaced) SetTitle(widget, shown + QStringLiteral(" "));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
        FitButton(button);
    }
    else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(label->buddy() ? shown : WithoutMnemonic(shown));
    else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(shown);
    else widget->setWindowTitle(shown);
}

void ApplyTags(QObject* object, const LanguageTable& table) {
    // Hints are applied first, as tooltips, and do not depend on the section property.
    if (const QVariant hint = object->property(kHintSectionProperty); hint.isValid())
        SetText(object, TextOf(table, hint.toByteArray(), object->property(kHintKeyProperty).toByteArray()),
                TextRole::ToolTip);
    const QVariant section = object->property(kSectionProperty);
    // Objects with only a hint stop here.
    if (!section.isValid()) return;
    const QByteArray s = section.toByteArray();
    const QVariant key = object->property(kKeyProperty);
    // Column and item tags store a section but no key, so the key is optional.
    if (key.isValid())
        SetText(object, TextOf(table, s, key.toByteArray()), static_cast<TextRole>(object->property(kRoleProperty).toInt()));
    const QStringList columns = object->property(kColumnsProperty).toStringList();
    if (!columns.isEmpty()) {
        QStringList titles;
        // A key "-" leaves its column without a title.
        for (const QString& k : columns) titles << (k == QLatin1String("-") ? QString() : TextOf(table, s, k.toLatin1()));
        if (auto* tree = qobject_cast<QTreeWidget*>(object)) tree->setHeaderLabels(titles);
        if (auto* grid = qobject_cast<QTableWidget*>(object)) grid->setHorizontalHeaderLabels(titles);
    }
    const QStringList items = object->property(kItemsProperty).toStringList();
    if (!items.isEmpty()) {
        // Only entries that exist are renamed; extra keys, or extra entries in the box, are left
        // alone.
        if (auto* combo = qobject_cast<QComboBox*>(object))
            for (int i = 0; i < items.size() && i < combo->count(); ++i)
                combo->setItemText(i, TextOf(table, s, items[i].toLatin1()));
        if (auto* listWidget = qobject_cast<QListWidget*>(object))
            for (int i = 0; i < items.size() && i < listWidget->count(); ++i)
                listWidget->item(i)->setText(TextOf(table, s, items[i].toLatin1()));
    }
}

// A background colour fills four palette roles and turns on auto-fill so plain widgets paint it; a
// text colour fills three roles and also brings the scheme font.
void ColorElement(QWidget* widget, const SchemeItem& item) {
    QPalette palette = widget->palette();
    if (item.hasBackground) {
        const QColor background = WindowsColour(item.background);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
            palette.setColor(role, background);
        widget->setAutoFillBackground(true);
    }
    if (item.hasText) {
        const QColor text = WindowsColour(item.font.color);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        const QFont font = SchemeQFont(item.font, widget->font());
        // Font and palette are set only when they differ, so repeated Colorize passes leave
        // unchanged widgets alone.
        if (font != widget->font()) widget->setFont(font);
    }
    if (palette != widget->palette()) widget->setPalette(palette);
}

// Paints the button with a vertical gradient from the kind's start colour to its end colour. The
// sheet is set only when its text changes, and the width is fitted after the font, since the
// caption's width depends on it.
void ColorGradient(QWidget* button, const SchemeButton& kind) {
    const QString sheet =
        QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                       " color: %3; border: 1px solid #7f8fa6; border-radius: 3px; padding: 3px 12px; min-width: 60px; }"
                       "QPushButton:disabled { color: #909090; }"
                       "QPushButton:focus { border: 1px solid #1f4f9f; }")
            .arg(WindowsColour(kind.start).name(), WindowsColour(kind.end).name(), WindowsColour(kind.font.color).name());
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
    const QFont font = SchemeQFont(kind.font, button->font());
    if (font != button->font()) button->setFont(font);
    FitButton(button);
}

// Text of `widget` in the font colour of another element.
void ColorText(QWidget* widget, const SchemeItem& item) {
    QPalette palette = widget->palette();
    const QColor text = WindowsColour(item.font.color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, text);
    if (palette != widget->palette()) widget->setPalette(palette);
}

// Element numbers outside 1..kSchemeElements are ignored. A widget can carry an element, a text
// element and a gradient mark at once; they are applied in that order.
void ColorOne(QWidget* widget, const tchatcolors& scheme) {
    if (const QVariant element = widget->property(kElementProperty); element.isValid()) {
        const int n = element.toInt();
        if (n >= 1 && n <= kSchemeElements) ColorElement(widget, scheme.item(n));
    }
    if (const QVariant element = widget->property(kTextElementProperty); element.isValid()) {
        const int n = element.toInt();
        if (n >= 1 && n <= kSchemeElements) ColorText(widget, scheme.item(n));
    }
    if (widget->property(kGradientProperty).toBool())
        ColorGradient(widget, scheme.button(GradientKindOf(widget->objectName().toStdString())));
}

}  // namespace

void TagObject(QObject* object, const LanguageTable& table, std::string_view section, std::string_view key,
               TextRole role) {
    if (!object) return;
    // A string_view need not end in a null, so its bytes are copied with their explicit size.
    object->setProperty(kSectionProperty, QByteArray(section.data(), static_cast<int>(section.size())));
    object->setProperty(kKeyProperty, QByteArray(key.data(), static_cast<int>(key.size())));
    object->setProperty(kRoleProperty, static_cast<int>(role));
    // Applied at once, so the object shows its text without waiting for a Localize pass.
    ApplyTags(object, table);
}

void TagHint(QObject* object, const LanguageTable& table, std::string_view section, std::string_view key) {
    if (!object) return;
    object->setProperty(kHintSectionProperty, QByteArray(section.data(), static_cast<int>(section.size())));
    object->setProperty(kHintKeyProperty, QByteArray(key.data(), static_cast<int>(key.size())));
    ApplyTags(object, table);
}

QLabel* TagLabel(QWidget* parent, const LanguageTable& table, std::string_view section, std::string_view key,
                 QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setBuddy(buddy);
    // The buddy is set before tagging, so SetText keeps the "&" as an accelerator.
    return Tag(label, table, section, key);
}

void TagColumns(QWidget* list, const LanguageTable& table, std::string_view section,
                std::initializer_list<int> keys) {
    QStringList k;
    // Negative keys become "-", which ApplyTags leaves untitled: {5, -1, 7} is stored as "5", "-",
    // "7".
    for (int key : keys) k << (key < 0 ? QStringLiteral("-") : QString::number(key));
    list->setProperty(kSectionProperty, QByteArray(section.data(), static_cast<int>(section.size())));
    list->setProperty(kColumnsProperty, k);
    ApplyTags(list, table);
}

void TagItems(QWidget* box, const LanguageTable& table, std::string_view section, const QStringList& keys) {
    box->setProperty(kSectionProperty, QByteArray(section.data(), static_cast<int>(section.size())));
    box->setProperty(kItemsProperty, keys);
    ApplyTags(box, table);
}

void Localize(QObject* root, const LanguageTable& table) {
    // The root and all its descendants, at any depth.
    ApplyTags(root, table);
    for (QObject* object : root->findChildren<QObject*>()) ApplyTags(object, table);
}

QWidget* TagElement(QWidget* widget, int element) {
    widget->setProperty(kElementProperty, element);
    return widget;
}

QWidget* TagTextElement(QWidget* widget, int element) {
    widget->setProperty(kTextElementProperty, element);
    return widget;
}

void TagDialogControls(QWidget* dialog) {
    // A tag set earlier by hand always wins; only untagged widgets get a default element.
    auto tag = [](QWidget* w, int element) {
        if (!w->property(kElementProperty).isValid()) TagElement(w, element);
    };
    tag(dialog, kWindowsColor);
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w)) tag(w, kTextLabels);
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QPlainTextEdit*>(w))
            tag(w, kInputPanels);
        else if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractItemView*>(w))
            tag(w, kDivisionHeader);
        else if (qobject_cast<QStatusBar*>(w))
            tag(w, kStatusLine);
        else if (qobject_cast<QToolBar*>(w) || w->metaObject() == &QFrame::staticMetaObject)
            tag(w, kPanelsColor);
    }
}

void MarkGradient(QWidget* button) { button->setProperty(kGradientProperty, true); }

void Colorize(QWidget* root, const tchatcolors& scheme) {
    ColorOne(root, scheme);
    for (QWidget* widget : root->findChildren<QWidget*>()) ColorOne(widget, scheme);
}

QColor WindowsColour(std::int32_t value) {
    // A negative value names a system colour by its low byte; an index not listed here gets a
    // light grey.
    if (value < 0) {
        // System colours by index: the usual desktop look.
        switch (value & 0xFF) {
            case 5: return Qt::white;                // window
            case 8: case 18: return Qt::black;      // window text, button text
            case 13: return QColor(0x0a, 0x24, 0x6a);  // highlight
            case 14: return Qt::white;               // highlight text
            case 15: return QColor(0xd4, 0xd0, 0xc8);  // button face
            default: return QColor(0xc0, 0xc0, 0xc0);
        }
    }
    // Red is the low byte, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80 and blue
    // 0xFF.
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t ToWindowsColour(const QColor& c) {
    // The inverse of WindowsColour for plain colours: alpha is dropped and the top byte stays
    // zero, so the result is never negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
                                     (static_cast<std::uint32_t>(c.blue()) << 16));
}

QFont SchemeQFont(const SchemeFont& f, const QFont& base) {
    QFont font = base;
    // An empty name keeps the base family, and a size outside kMinFontSize..kMaxFontSize keeps the
    // base size.
    if (!f.name.empty()) font.setFamily(Qs(f.name));
    if (f.size >= kMinFontSize && f.size <= kMaxFontSize) font.setPointSize(f.size);
    // The style flags always overwrite the base font's bold, italic, underline and strike-out,
    // even when none of them is set.
    font.setBold(f.style & kBold);
    font.setItalic(f.style & kItalic);
    font.setUnderline(f.style & kUnderline);
    font.setStrikeOut(f.style & kStrikeOut);
    return font;
}

}  // namespace quorix::client
