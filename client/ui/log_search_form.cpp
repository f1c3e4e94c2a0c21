/*
 * Runs the log search window. Typing restarts a single-shot timer; when it fires, or when Enter,
 * Open or Search call in, UpdateIndex opens the LogIndex if needed. It then starts a zero-interval
 * timer that calls IndexStep between events until Update reports done or fails. Only then does
 * RunSearch parse the query and rebuild hits_ and the tree, whose rows match hits_ by index, so
 * the preview, Open file and Activate read hits_[row]. Matches come from QueryWordsIn: each row
 * stores them as spans that HighlightDelegate paints, and the preview wraps them in HTML spans.
 */
#include "client/ui/log_search_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/chat_log_reading.h"
#include "client/core/client_core.h"
#include "client/tools/desktop_launcher.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

namespace {

// Column order must match the header keys given to TagColumns and the text order of each
// QTreeWidgetItem in RunSearch.
enum Column { kConversationColumn, kWhenColumn, kLineColumn };
// Where the highlighted words of a line are: a list of QPoint(start, length).
constexpr int kSpansRole = Qt::UserRole + 1;
// Search once typing pauses for this long, not at every letter.
constexpr int kTypingPauseMs = 250;
// Lines shown around the chosen one.
constexpr int kPreviewLinesBefore = 4;
constexpr int kPreviewLinesAfter = 4;
const QColor kWordBackground(0xff, 0xef, 0x80);
const QColor kWordText(Qt::black);
constexpr const char* kWhenFormat = "dd.MM.yyyy hh:mm:ss";

// Language table keys are numbers written as text, e.g. 12 becomes "12".
std::string Key(int key) { return std::to_string(key); }

// Each match becomes QPoint(x = start, y = length), so the list fits in a QVariant item role.
QVariantList Spans(const std::vector<TextMatch>& matches) {
    QVariantList spans;
    for (const TextMatch& m : matches) spans << QPoint(static_cast<int>(m.start), static_cast<int>(m.length));
    return spans;
}

// Draws a line with its spans on the marker colour, elided like any cell.
class HighlightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the background, selection and focus with empty text. It then lays out
    // the elided text itself, with format ranges, so the marks follow what is actually shown.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // The text area is the cell inset by 3 pixels on each side.
        const QRect area = cell.rect.adjusted(3, 0, -3, 0);
        const QString shown = cell.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
        QList<QTextLayout::FormatRange> marks;
        for (const QVariant& v : index.data(kSpansRole).toList()) {
            const QPoint span = v.toPoint();
            // Spans hold positions in the full line. One that starts past the elided text is
            // skipped, and one that runs past its end is cut: a span (30, 8) on text shown as 34
            // characters becomes (30, 4).
            if (span.x() >= shown.size()) continue;
            QTextLayout::FormatRange range;
            range.start = span.x();
            range.length = std::min<int>(span.y(), static_cast<int>(shown.size()) - span.x());
            range.format.setBackground(kWordBackground);
            range.format.setForeground(kWordText);
            marks << range;
        }
        QTextLayout layout(shown, cell.font);
        layout.setFormats(marks);
        layout.beginLayout();
        // A single line at the area's width is enough, since the text was elided to fit it.
        QTextLine line = layout.createLine();
        line.setLineWidth(area.width());
        layout.endLayout();
        painter->save();
        // The selected row uses the highlighted-text colour so the unmarked words stay readable on
        // the selection.
        painter->setPen(cell.palette.color(cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
        // Centred vertically in the cell.
        layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - line.height()) / 2));
        painter->restore();
    }
};

// Builds escaped HTML, wrapping each match in a coloured span. Each piece is escaped separately,
// so match offsets still refer to the raw line. Matches must come in ascending, non-overlapping
// order, because `at` only moves forward.
QString Highlighted(const QString& line, const LogQuery& query) {
    QString html;
    qsizetype at = 0;
    for (const TextMatch& m : QueryWordsIn(line, query)) {
        html += line.mid(at, m.start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background:%1;color:%2\">%3</span>")
                    .arg(kWordBackground.name(), kWordText.name(), line.mid(m.start, m.length).toHtmlEscaped());
        at = m.start + m.length;
    }
    return html + line.mid(at).toHtmlEscaped();
}

}  // namespace

LogSearchForm::LogSearchForm(ClientCore& core, QWidget* parent)
    : QDialog(parent), core_(core), query_(new QLineEdit(this)), status_(new QLabel(this)),
      results_(new QTreeWidget(this)), preview_(new QTextBrowser(this)), openFile_(new QPushButton(this)),
      stepper_(new QTimer(this)), typing_(new QTimer(this)) {
    const LanguageTable& t = core.texts();
    setObjectName(QStringLiteral("logSearch"));
    setSizeGripEnabled(true);
    Tag(this, t, "ClientMessages", Key(client_text::kSearchLogsTitle), TextRole::Title);
    query_->setObjectName(QStringLiteral("logQuery"));
    query_->setClearButtonEnabled(true);
    // Room for the most words allowed at the longest length, plus one separator each; limits of 10
    // words of 20 letters would give 210 characters.
    query_->setMaxLength(kMaxQueryWords * (kMaxQueryWordLength + 1));
    Tag(query_, t, "ClientMessages", Key(client_text::kSearchLogsWords), TextRole::Name);
    results_->setObjectName(QStringLiteral("logResults"));
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true);
    results_->setAllColumnsShowFocus(true);
    results_->setColumnCount(3);
    results_->setItemDelegateForColumn(kLineColumn, new HighlightDelegate(results_));
    TagColumns(results_, t, "ClientMessages",
               {client_text::kSearchLogsConversation, client_text::kSearchLogsWhen, client_text::kSearchLogsLine});
    results_->header()->setStretchLastSection(true);
    preview_->setObjectName(QStringLiteral("logPreview"));
    preview_->setOpenLinks(false);
    preview_->setLineWrapMode(QTextEdit::NoWrap);
    openFile_->setObjectName(QStringLiteral("logOpenFile"));
    Tag(openFile_, t, "ClientMessages", Key(client_text::kSearchLogsOpenFile));
    openFile_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query_);
    layout->addWidget(results_, 3);
    layout->addWidget(preview_, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(openFile_);
    layout->addLayout(bottom);
    resize(820, 560);
    results_->setColumnWidth(kConversationColumn, 140);
    results_->setColumnWidth(kWhenColumn, 150);

    // With interval 0 the timer fires each time the event loop is idle, so indexing runs in slices
    // and the window stays responsive.
    stepper_->setInterval(0);
    connect(stepper_, &QTimer::timeout, this, &LogSearchForm::IndexStep);
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingPauseMs);
    connect(typing_, &QTimer::timeout, this, &LogSearchForm::UpdateIndex);
    // Each change restarts the pause, so the search runs kTypingPauseMs after the last letter
    // typed.
    connect(query_, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
    connect(query_, &QLineEdit::returnPressed, this, &LogSearchForm::UpdateIndex);
    connect(results_, &QTreeWidget::currentItemChanged, this,
            [this] { ShowPreview(results_->indexOfTopLevelItem(results_->currentItem())); });
    connect(results_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Activate(results_->indexOfTopLevelItem(item)); });
    // Uses the same row-to-hits_ mapping as Activate, but always opens the file, even when a
    // conversation window could be raised.
    connect(openFile_, &QPushButton::clicked, this, [this] {
        const int row = results_->indexOfTopLevelItem(results_->currentItem());
        if (row >= 0) OpenTalkLog(core_, hits_[static_cast<std::size_t>(row)].file);
    });
}

// True only when no typing pause and no indexing run is pending.
bool LogSearchForm::upToDate() const { return !stepper_->isActive() && !typing_->isActive(); }

// Every Open updates the index, so lines written since the last search are found.
void LogSearchForm::Open() {
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
    query_->setFocus();
    query_->selectAll();
    UpdateIndex();
}

void LogSearchForm::Search(const QString& words) {
    query_->setText(words);
    // setText fired textChanged and started the typing timer; stopping it keeps a second search
    // from following this one.
    typing_->stop();
    UpdateIndex();
}

void LogSearchForm::UpdateIndex() {
    typing_->stop();
    // The index is opened once, lazily: its file lives in the temp folder and it reads the logs
    // folder.
    if (!index_.isOpen() && !index_.Open(LogIndex::FileIn(core_.folders().temp), core_.folders().logs)) {
        status_->setText(Tx(core_.texts(), "ClientMessages", Key(client_text::kSearchLogsUnusable),
                            "The log index cannot be used: %1")
                             .arg(QString::fromStdString(index_.error())));
        // The index stays closed, so the next UpdateIndex tries to open it again.
        return;
    }
    stepper_->start();
}

void LogSearchForm::IndexStep() {
    // Each Update call does one slice of work. An empty result means failure; done means the index
    // has caught up.
    const std::optional<LogIndexProgress> step = index_.Update();
    if (step && !step->done) {
        status_->setText(Tx(core_.texts(), "ClientMessages", Key(client_text::kSearchLogsIndexing),
                            "Reading the logs..."));
        return;
    }
    // Stepping stops both when the index has caught up and when it has failed.
    stepper_->stop();
    if (!step) {
        status_->setText(Tx(core_.texts(), "ClientMessages", Key(client_text::kSearchLogsUnusable),
                            "The log index cannot be used: %1")
                             .arg(QString::fromStdString(index_.error())));
        return;
    }
    RunSearch();
}

void LogSearchForm::RunSearch() {
    const LogQuery query = ParseLogQuery(query_->text());
    // hits_ is replaced and the tree is rebuilt together, keeping row i equal to hits_[i].
    hits_ = index_.Search(query);
    results_->clear();
    preview_->clear();
    openFile_->setEnabled(false);
    QList<QTreeWidgetItem*> items;
    for (const LogHit& hit : hits_) {
        // The stamp (ASCII, so bytes are characters) is in the time column already.
        const QString said = hit.line.mid(static_cast<qsizetype>(ParseLogStamp(hit.line.toStdString()).length));
        auto* item = new QTreeWidgetItem({hit.conversation, hit.when.toString(QLatin1String(kWhenFormat)), said});
        // Spans are computed against `said`, not the full line, so their positions match the
        // displayed text.
        item->setData(kLineColumn, kSpansRole, Spans(QueryWordsIn(said, query)));
        item->setToolTip(kLineColumn, said);
        items << item;
    }
    results_->addTopLevelItems(items);
    // An empty query still shows whatever Search returned, but no count.
    if (query.empty()) {
        status_->clear();
        return;
    }
    // A full list may have been cut at kMaxLogHits, so the count gets a plus; with a limit of 500,
    // a full list reads "500+".
    const QString count = QString::number(hits_.size()) + (hits_.size() == kMaxLogHits ? QStringLiteral("+") : "");
    status_->setText(Tx(core_.texts(), "ClientMessages", Key(client_text::kSearchLogsFound),
                        "Lines found: %1, newest first")
                         .arg(count));
    // Selecting the first row fires currentItemChanged, which fills the preview.
    if (!items.isEmpty()) results_->setCurrentItem(items.first());
}

void LogSearchForm::ShowPreview(int row) {
    preview_->clear();
    // The button follows whether any row is current.
    openFile_->setEnabled(row >= 0);
    if (row < 0 || static_cast<std::size_t>(row) >= hits_.size()) return;
    const LogHit& hit = hits_[static_cast<std::size_t>(row)];
    const LogQuery query = ParseLogQuery(query_->text());
    QString html = QStringLiteral("<pre>");
    // The chosen line is recognised among its neighbours by its file offset. It is shown bold with
    // the words highlighted; the other lines are shown plain and escaped.
    for (const LogFileLine& line : LogLinesAround(hit.file, hit.offset, kPreviewLinesBefore, kPreviewLinesAfter)) {
        const bool chosen = line.offset == hit.offset;
        html += chosen ? QStringLiteral("<b>") + Highlighted(line.text, query) + QStringLiteral("</b>")
                       : line.text.toHtmlEscaped();
        html += QLatin1Char('\n');
    }
    preview_->setHtml(html + QStringLiteral("</pre>"));
}

void LogSearchForm::Activate(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= hits_.size()) return;
    const std::filesystem::path& file = hits_[static_cast<std::size_t>(row)].file;
    // Without a raiser, or when it finds no open window, the log file is opened instead.
    if (raiser_ && raiser_(file)) return;
    OpenTalkLog(core_, file);
}

}  // namespace quorix::client
