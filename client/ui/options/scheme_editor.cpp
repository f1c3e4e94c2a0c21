/*
 * Lets the user pick, create, delete and edit the chat colour schemes held by the client core, one
 * entry at a time. The scheme combo chooses a scheme file. The entry list holds three button rows
 * followed by the scheme's elements, and element() turns the current row into 0 for a button or
 * into an element number counted from 1. ShowEntry copies the current entry's colours and font
 * into the controls with showing_ set, so the font, size and style handlers don't write those
 * values back. Each setter edits core_.scheme() directly, refreshes the controls or the sample,
 * and emits changed().
 */
#include "client/ui/options/scheme_editor.h"

#include <algorithm>
#include <iterator>

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/looks.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

namespace {

constexpr const char* kSection = "optionsform";
// The first three rows of the entry list are the button gradients; the element rows follow them.
constexpr int kButtonRows = 3;
// Text keys in the options section: rows 0 to 2 are labelled by keys 154 to 156, and element rows
// by keys counted from 130 (row 3 uses 130).
constexpr int kFirstElementKey = 130, kFirstButtonKey = 154;
constexpr const char* kSampleText = "Quorix";
constexpr int kFontNameChars = 12;  // the font list's width, in characters

// Dynamic property on each swatch button that holds the Windows colour it shows; SwatchColour
// reads it back as the colour dialog's starting value.
constexpr const char* kColourProperty = "schemeColour";
// The colours every list offers (Windows values), the value in force added when it is none of them.
constexpr std::int32_t kStandardColours[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                             0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                             0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr int kColourIconPixels = 12;

// A small solid square of the colour, used as the icon of its combo entry.
QIcon ColourIcon(std::int32_t colour) {
    QPixmap square(kColourIconPixels, kColourIconPixels);
    square.fill(WindowsColour(colour));
    return QIcon(square);
}

void AddColour(QComboBox* list, std::int32_t colour) {
    // The item data is the Windows colour value, which findData in Paint and the activated
    // handlers read back; the text is the colour's #rrggbb name.
    list->addItem(ColourIcon(colour), WindowsColour(colour).name(), colour);
}

// A new combo holding the sixteen standard colours in table order; Paint may append one extra
// entry after them.
QComboBox* ColourList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (std::int32_t colour : kStandardColours) AddColour(list, colour);
    return list;
}

// The swatch and its list show `colour`; the swatch keeps it for the colour dialog.
void Paint(QPushButton* swatch, QComboBox* list, std::int32_t colour) {
    swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; min-width: 48px; }").arg(WindowsColour(colour).name()));
    swatch->setProperty(kColourProperty, colour);
    // Signals are blocked while the list is rebuilt. Any entry past the standard sixteen was added
    // by an earlier call, and dropping it first keeps at most one non-standard entry: showing a
    // custom colour and then a standard one leaves seventeen entries, then sixteen.
    const QSignalBlocker quiet(list);
    while (list->count() > static_cast<int>(std::size(kStandardColours))) list->removeItem(list->count() - 1);
    int at = list->findData(colour);
    if (at < 0) {
        AddColour(list, colour);
        at = list->count() - 1;
    }
    list->setCurrentIndex(at);
}

}  // namespace

// Builds the scheme row, the entry list and the control grid (colour rows 0 to 2, then font, size,
// styles and the two samples), labels them through Localize, and wires each control to its setter.
SchemeEditor::SchemeEditor(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QWidget(parent), core_(core), dialogs_(dialogs) {
    const LanguageTable& t = core.texts();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Tag(new QLabel(this), t, kSection, "158"));
    schemes_ = new QComboBox(this);
    TagElement(schemes_, kInputPanels);
    top->addWidget(schemes_, 1);
    auto* newScheme = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "159");
    newScheme->setObjectName(QStringLiteral("NewSchemeBtn"));
    auto* deleteScheme = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "160");
    deleteScheme->setObjectName(QStringLiteral("DeleteSchemeBtn"));
    MarkGradient(newScheme);
    MarkGradient(deleteScheme);
    top->addWidget(newScheme);
    top->addWidget(deleteScheme);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    entries_ = new QListWidget(this);
    // One empty row per button and per scheme element; Localize fills in their texts.
    for (int row = 0; row < kButtonRows + kSchemeElements; ++row) entries_->addItem(QString());
    TagElement(entries_, kDivisionHeader);
    entries_->installEventFilter(this);  // a scheme's font changes its width
    body->addWidget(entries_, 1);
    auto* controls = new QGridLayout;
    backgroundLabel_ = new QLabel(this);
    fontLabel_ = new QLabel(this);
    thirdLabel_ = new QLabel(this);
    background_ = new QPushButton(this);
    background_->setObjectName(QStringLiteral("BackgroundSwatch"));
    fontColour_ = new QPushButton(this);
    fontColour_->setObjectName(QStringLiteral("FontSwatch"));
    third_ = new QPushButton(this);
    third_->setObjectName(QStringLiteral("ThirdSwatch"));
    font_ = new QFontComboBox(this);
    // Not as wide as the longest family name of the system: the entries
    // beside it need the room more.
    font_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    font_->setMinimumContentsLength(kFontNameChars);
    size_ = new QSpinBox(this);
    size_->setRange(kMinFontSize, kMaxFontSize);
    bold_ = Tag(new QCheckBox(this), t, kSection, "161");
    underline_ = Tag(new QCheckBox(this), t, kSection, "162");
    italic_ = Tag(new QCheckBox(this), t, kSection, "163");
    strikeOut_ = Tag(new QCheckBox(this), t, kSection, "164");
    backgroundList_ = ColourList(this);
    fontList_ = ColourList(this);
    thirdList_ = ColourList(this);
    controls->addWidget(backgroundLabel_, 0, 0);
    controls->addWidget(backgroundList_, 0, 1);
    controls->addWidget(background_, 0, 2);
    controls->addWidget(fontLabel_, 1, 0);
    controls->addWidget(fontList_, 1, 1);
    controls->addWidget(fontColour_, 1, 2);
    controls->addWidget(thirdLabel_, 2, 0);
    controls->addWidget(thirdList_, 2, 1);
    controls->addWidget(third_, 2, 2);
    controls->addWidget(font_, 3, 0, 1, 3);
    controls->addWidget(size_, 4, 0);
    controls->addWidget(bold_, 5, 0);
    controls->addWidget(italic_, 5, 1);
    controls->addWidget(underline_, 6, 0);
    controls->addWidget(strikeOut_, 6, 1);
    sample_ = new QLabel(QString::fromLatin1(kSampleText), this);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(48);
    sample_->setFrameShape(QFrame::Panel);
    sample_->setAutoFillBackground(true);
    sampleButton_ = new QPushButton(QString::fromLatin1(kSampleText), this);
    controls->addWidget(sample_, 7, 0, 1, 3);
    controls->addWidget(sampleButton_, 8, 0, 1, 3);
    // Row 9 takes the spare height, so the controls stay packed at the top.
    controls->setRowStretch(9, 1);
    body->addLayout(controls);
    layout->addLayout(body, 1);
    Localize();

    connect(&core.state(), &ClientState::languageChanged, this, &SchemeEditor::Localize);
    connect(schemes_, &QComboBox::activated, this, &SchemeEditor::ChooseScheme);
    connect(entries_, &QListWidget::currentRowChanged, this, [this] { ShowEntry(); });
    connect(background_, &QPushButton::clicked, this, [this] { Pick(background_, &SchemeEditor::SetBackground); });
    connect(fontColour_, &QPushButton::clicked, this, [this] {
        // For a button this middle swatch shows the gradient's end colour, and for an element it
        // shows the text colour. element() is read at click time, so the row that is current then
        // decides which setter runs.
        Pick(fontColour_, element() ? &SchemeEditor::SetFontColour : &SchemeEditor::SetSecondColour);
    });
    connect(third_, &QPushButton::clicked, this, [this] { Pick(third_, &SchemeEditor::SetFontColour); });
    // `set` is a callable that returns the member to call. It is invoked on each activation, so
    // fontList_, like its swatch, follows the row current at that moment; the item's stored
    // Windows value becomes a QColor.
    auto listed = [this](QComboBox* list, auto set) {
        connect(list, &QComboBox::activated, this, [this, list, set](int index) {
            (this->*set())(WindowsColour(list->itemData(index).toInt()));
        });
    };
    listed(backgroundList_, [] { return &SchemeEditor::SetBackground; });
    listed(fontList_, [this] { return element() ? &SchemeEditor::SetFontColour : &SchemeEditor::SetSecondColour; });
    listed(thirdList_, [] { return &SchemeEditor::SetFontColour; });
    connect(font_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // While ShowEntry fills the controls, showing_ is set, so the font it displays is not
        // written back to the scheme.
        if (showing_ || entries_->currentRow() < 0) return;
        // An element row changes that element's font; a button row indexes buttons by the row
        // itself, 0 to 2.
        const int n = element();
        (n ? core_.scheme().item(n).font : core_.scheme().buttons[entries_->currentRow()].font).name = Cp(f.family());
        ShowSample();
        emit changed();
    });
    connect(size_, &QSpinBox::valueChanged, this, &SchemeEditor::SetFontSize);
    const std::pair<QCheckBox*, std::uint8_t> styles[] = {{bold_, kBold}, {italic_, kItalic}, {underline_, kUnderline}, {strikeOut_, kStrikeOut}};
    for (const auto& [box, bit] : styles)
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) { SetStyle(bit, on); });
    connect(newScheme, &QPushButton::clicked, this, [this] {
        const LanguageTable& texts = core_.texts();
        const auto name = dialogs_.input.Ask(Qs(texts.Message(54)), Qs(texts.Message(53)), 0);
        // When the dialog returns no name, nothing happens. Only NameTaken brings a message here,
        // since NotWritten has already shown the write error and Refused shows nothing.
        if (name && NewScheme(*name) == NewResult::NameTaken)
            dialogs_.message.Show(Qs(texts.Message(51)), Qs(texts.Message(52)), 3);
    });
    connect(deleteScheme, &QPushButton::clicked, this, [this] {
        const LanguageTable& texts = core_.texts();
        // The scheme is deleted only after the question dialog is confirmed.
        if (dialogs_.question.Ask(Qs(texts.Message(57)), Qs(texts.Message(58)), 1)) DeleteCurrentScheme();
    });
}

// Sets the entry texts from the language table, then refits the list width to them. Row 1 gets key
// 155; row 4 gets 130 + 4 − 3 = 131.
void SchemeEditor::Localize() {
    const LanguageTable& t = core_.texts();
    for (int row = 0; row < entries_->count(); ++row) {
        const int key = row < kButtonRows ? kFirstButtonKey + row : kFirstElementKey + row - kButtonRows;
        entries_->item(row)->setText(Qs(t.Text(kSection, std::to_string(key))));
    }
    backgroundLabel_->setText(Qs(t.Own(client_text::kBackgroundLabel)));
    fontLabel_->setText(Qs(t.Own(client_text::kFontColourLabel)));
    // The third colour row is a button's text colour, so it shares the font-colour label.
    thirdLabel_->setText(Qs(t.Own(client_text::kFontColourLabel)));
    FitEntries();
}

// Sets the list's minimum width to its widest row plus both frame edges and a scroll bar's width,
// so entry text fits whether or not the bar shows.
void SchemeEditor::FitEntries() {
    const int scrollBar = entries_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, entries_);
    entries_->setMinimumWidth(entries_->sizeHintForColumn(0) + 2 * entries_->frameWidth() + scrollBar);
}

bool SchemeEditor::eventFilter(QObject* watched, QEvent* event) {
    // A font change alters the row widths, so the minimum width is recomputed; the event then goes
    // on to normal handling.
    if (watched == entries_ && event->type() == QEvent::FontChange) FitEntries();
    return QWidget::eventFilter(watched, event);
}

// Maps button rows to 0 and later rows to an element number counted from 1: row 3 gives 1 and row
// 5 gives 3. No current row (−1) also gives 0, so callers check the row before treating 0 as a
// button.
int SchemeEditor::element() const {
    const int row = entries_->currentRow();
    return row < kButtonRows ? 0 : row - kButtonRows + 1;
}

// Rebuilds the scheme combo from the core's list, keeping each file name as item data and
// selecting the entry whose file is the user's scheme; if none matches, the first item added stays
// selected. ShowEntry then refreshes the controls.
void SchemeEditor::Fill() {
    schemes_->clear();
    for (const SchemeEntry& e : core_.schemes()) {
        schemes_->addItem(Qs(e.title), QByteArray::fromStdString(e.fileName));
        if (e.fileName == core_.user().colorscheme) schemes_->setCurrentIndex(schemes_->count() - 1);
    }
    ShowEntry();
}

void SchemeEditor::SelectFirstWhenNone() {
    if (entries_->currentRow() < 0) SelectEntry(0);
}

void SchemeEditor::SelectEntry(int row) { entries_->setCurrentRow(row); }

// Runs on user activation only. It loads the chosen file into the core, records it as the user's
// scheme, applies it through ColorizeAll and refreshes the controls. A file whose path SchemePath
// rejects (an empty result) leaves everything unchanged.
void SchemeEditor::ChooseScheme(int index) {
    if (index < 0 || index >= schemes_->count()) return;
    const std::string file = schemes_->itemData(index).toByteArray().toStdString();
    const auto path = SchemePath(core_.folders().colors, file);
    if (path.empty()) return;
    core_.user().colorscheme = file;
    core_.scheme() = LoadScheme(path);
    core_.ColorizeAll();
    ShowEntry();
    emit changed();
}

// Creates `name`.ini from the built-in scheme, titled `name`, and makes it the current scheme.
SchemeEditor::NewResult SchemeEditor::NewScheme(const std::string& name) {
    // The title check comes first: a name equal to any listed title counts as taken.
    for (const SchemeEntry& e : core_.schemes())
        if (e.title == name) return NewResult::NameTaken;
    const std::string file = name + ".ini";
    const auto path = SchemePath(core_.folders().colors, file);
    if (name.empty() || path.empty()) return NewResult::Refused;  // a name that would leave the folder
    // A scheme whose title differs from its file name still owns the file.
    std::error_code ec;
    // A failed existence check also counts as taken, so a file that can't be checked is not
    // written over.
    if (std::filesystem::exists(path, ec) || ec) return NewResult::NameTaken;
    tchatcolors scheme = BuiltInScheme();
    scheme.name = name;
    if (!SaveScheme(path, scheme)) {
        dialogs_.ShowWriteError(path);
        return NewResult::NotWritten;
    }
    // The core switches to the new scheme only after the file is saved. ListSchemes must run
    // before Fill so that the combo includes the new entry.
    core_.scheme() = scheme;
    core_.user().colorscheme = file;
    core_.ListSchemes();
    Fill();
    core_.ColorizeAll();
    emit changed();
    return NewResult::Created;
}

// Removes the current scheme's file. It then makes sure the classic scheme file exists, recreating
// it from the built-in scheme, so there is a file to fall back to. A failed removal is ignored and
// the list is rebuilt anyway.
void SchemeEditor::DeleteCurrentScheme() {
    const int index = schemes_->currentIndex();
    if (index < 0) return;
    const auto path = SchemePath(core_.folders().colors, schemes_->itemData(index).toByteArray().toStdString());
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
    const auto classic = SchemePath(core_.folders().colors, kClassicSchemeFile);
    if (!std::filesystem::exists(classic, ec)) SaveScheme(classic, BuiltInScheme());
    core_.ListSchemes();
    const auto& list = core_.schemes();
    // The first listed scheme becomes current; with an empty list, the classic file name is used.
    core_.user().colorscheme = list.empty() ? std::string(kClassicSchemeFile) : list.front().fileName;
    core_.scheme() = LoadScheme(SchemePath(core_.folders().colors, core_.user().colorscheme));
    Fill();
    core_.ColorizeAll();
    emit changed();
}

// Shows or hides the controls to suit the current entry's kind, then loads its values. A button
// shows all three colour rows (start, end and text colour) and the button sample. An element shows
// the background and text controls only where its flags allow, and uses the label sample. With no
// current row, everything in the grid is hidden.
void SchemeEditor::ShowEntry() {
    const int row = entries_->currentRow();
    const bool any = row >= 0;
    const int n = element();
    const tchatcolors& s = core_.scheme();
    const bool button = any && n == 0;
    const bool hasBackground = button || (any && s.item(n).hasBackground);
    const bool hasText = button || (any && s.item(n).hasText);
    for (QWidget* w : std::initializer_list<QWidget*>{backgroundLabel_, backgroundList_, background_}) w->setVisible(hasBackground);
    for (QWidget* w : std::initializer_list<QWidget*>{fontLabel_, fontList_, fontColour_}) w->setVisible(hasText);
    for (QWidget* w : std::initializer_list<QWidget*>{thirdLabel_, thirdList_, third_}) w->setVisible(button);
    for (QWidget* w : std::initializer_list<QWidget*>{font_, size_, bold_, underline_, italic_, strikeOut_}) w->setVisible(hasText);
    sample_->setVisible(any && !button);
    sampleButton_->setVisible(button);
    if (!any) return;
    // showing_ stays set until every control is filled, so the size, font and style signals raised
    // by these setters don't write back.
    showing_ = true;
    const SchemeFont& f = button ? s.buttons[row].font : s.item(n).font;
    if (button) {
        Paint(background_, backgroundList_, s.buttons[row].start);
        Paint(fontColour_, fontList_, s.buttons[row].end);
        Paint(third_, thirdList_, f.color);
    } else {
        Paint(background_, backgroundList_, s.item(n).background);
        Paint(fontColour_, fontList_, f.color);
    }
    font_->setCurrentFont(QFont(Qs(f.name)));
    // A stored size outside the spin box range is shown clamped, but the scheme keeps the stored
    // size until the user changes it.
    size_->setValue(std::clamp(f.size, kMinFontSize, kMaxFontSize));
    bold_->setChecked(f.style & kBold);
    italic_->setChecked(f.style & kItalic);
    underline_->setChecked(f.style & kUnderline);
    strikeOut_->setChecked(f.style & kStrikeOut);
    showing_ = false;
    ShowSample();
}

void SchemeEditor::ShowSample() {
    const int row = entries_->currentRow();
    if (row < 0) return;
    const tchatcolors& s = core_.scheme();
    if (const int n = element()) {
        const SchemeItem& item = s.item(n);
        QPalette p = sample_->palette();
        p.setColor(QPalette::Window, WindowsColour(item.background));
        // Without text, the sample's letters follow the background (they show nothing of their own).
        p.setColor(QPalette::WindowText, item.hasText ? WindowsColour(item.font.color) : WindowsColour(item.background));
        sample_->setPalette(p);
        // An element without text leaves the sample's font as it was.
        if (item.hasText) sample_->setFont(SchemeQFont(item.font, font()));
    } else {
        const SchemeButton& b = s.buttons[row];
        // The button sample is a vertical gradient from the start colour at the top to the end
        // colour at the bottom, with the font colour for its text.
        sampleButton_->setStyleSheet(
            QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); color: %3; }")
                .arg(WindowsColour(b.start).name(), WindowsColour(b.end).name(), WindowsColour(b.font.color).name()));
        sampleButton_->setFont(SchemeQFont(b.font, font()));
    }
}

// Returns the colour that Paint stored on the swatch.
QColor SchemeEditor::SwatchColour(const QPushButton* swatch) {
    return WindowsColour(swatch->property(kColourProperty).toInt());
}

void SchemeEditor::Pick(QPushButton* swatch, void (SchemeEditor::*set)(const QColor&)) {
    const QColor current = SwatchColour(swatch);
    // A cancelled dialog returns an invalid colour, so nothing is set.
    const QColor chosen = QColorDialog::getColor(current, this);
    if (chosen.isValid()) (this->*set)(chosen);
}

// Sets an element's background or a button's gradient start; an element without a background is
// left unchanged. ShowEntry then repaints the swatches, lists and sample.
void SchemeEditor::SetBackground(const QColor& colour) {
    const int row = entries_->currentRow();
    if (row < 0) return;
    if (const int n = element()) {
        if (!core_.scheme().item(n).hasBackground) return;
        core_.scheme().item(n).background = ToWindowsColour(colour);
    } else {
        core_.scheme().buttons[row].start = ToWindowsColour(colour);
    }
    ShowEntry();
    emit changed();
}

// Applies to button rows only: sets the gradient end colour.
void SchemeEditor::SetSecondColour(const QColor& colour) {
    const int row = entries_->currentRow();
    if (row < 0 || element()) return;
    core_.scheme().buttons[row].end = ToWindowsColour(colour);
    ShowEntry();
    emit changed();
}

// Sets the text colour of the current element or of the current button's font, skipping elements
// that have no text.
void SchemeEditor::SetFontColour(const QColor& colour) {
    const int row = entries_->currentRow();
    if (row < 0) return;
    const int n = element();
    if (n && !core_.scheme().item(n).hasText) return;
    (n ? core_.scheme().item(n).font : core_.scheme().buttons[row].font).color = ToWindowsColour(colour);
    ShowEntry();
    emit changed();
}

// The spin box range already bounds the size; the clamp keeps the stored value in that range too.
void SchemeEditor::SetFontSize(int size) {
    const int row = entries_->currentRow();
    if (showing_ || row < 0) return;
    const int n = element();
    if (n && !core_.scheme().item(n).hasText) return;
    (n ? core_.scheme().item(n).font : core_.scheme().buttons[row].font).size = std::clamp(size, kMinFontSize, kMaxFontSize);
    ShowSample();
    emit changed();
}

// Sets or clears one style bit and leaves the others alone: with bold and italic set, calling it
// with the bold bit and false clears only bold.
void SchemeEditor::SetStyle(std::uint8_t bit, bool on) {
    const int row = entries_->currentRow();
    if (showing_ || row < 0) return;
    const int n = element();
    if (n && !core_.scheme().item(n).hasText) return;
    std::uint8_t& style = (n ? core_.scheme().item(n).font : core_.scheme().buttons[row].font).style;
    style = static_cast<std::uint8_t>(on ? (style | bit) : (style & ~bit));
    ShowSample();
    emit changed();
}

}  // namespace quorix::client
