/*
 * Builds the console panel: a read-only log view above a command line with a history button beside
 * it. An event filter on the command line turns Enter into a call to Console::RunLine. It turns
 * Escape, Up and Down into history recall through the console's CommandHistory. AppendLog
 * normalizes each entry before adding it and only follows the newest line when the view was
 * already scrolled to the bottom. The history button does no work itself; it only re-emits its
 * click as historyRequested.
 */
#include "server/ui/console_panel.h"

#include "server/admin/console.h"
#include "server/ui/pictures.h"
#include "server/ui/qt_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorix::server {

namespace {

// The log window keeps its last lines only, so a server that runs for
// months does not grow without bound.
constexpr int kLogWindowLines = 20000;

}  // namespace

ConsolePanel::ConsolePanel(Console& console, QWidget* parent) : QWidget(parent), console_(console) {
    log_ = new QPlainTextEdit(this);
    log_->setObjectName("LogWindow");
    log_->setReadOnly(true);
    // Once more than kLogWindowLines blocks exist, the view drops the oldest ones first.
    log_->setMaximumBlockCount(kLogWindowLines);
    log_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log_->setStyleSheet("QPlainTextEdit { background: #10202c; color: #d8e4ec; "
                        "font-family: monospace; }");

    line_ = new QLineEdit(this);
    line_->setObjectName("CommandLine");
    line_->setFixedHeight(22);
    line_->setStyleSheet("QLineEdit { background: black; color: #66ff66; font-weight: bold; "
                         "font-family: monospace; }");
    // The panel filters the line's key presses itself, so Enter and the recall keys are handled
    // before the line edit sees them.
    line_->installEventFilter(this);

    historyButton_ = new QToolButton(this);
    historyButton_->setObjectName("HistoryButton");
    historyButton_->setFixedSize(20, 22);
    historyButton_->setIcon(ThemeIcon("document-open-recent"));
    // NoFocus keeps a click on the button from taking focus away from the command line.
    historyButton_->setFocusPolicy(Qt::NoFocus);
    connect(historyButton_, &QToolButton::clicked, this, &ConsolePanel::historyRequested);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(line_, 1);
    row->addWidget(historyButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(log_, 1);
    layout->addLayout(row);
}

// appendPlainText adds a paragraph of its own, so a trailing newline would leave a blank line. For
// example "a\r\nb\r\n" becomes "a\nb", shown as two lines.
void ConsolePanel::AppendLog(const std::string& entry) {
    QString text = ToQt(entry);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QScrollBar* bar = log_->verticalScrollBar();
    // This is read before appending. A user who scrolled up to read older lines stays where they
    // are, and otherwise the view keeps following the end.
    bool atEnd = bar->value() == bar->maximum();
    log_->appendPlainText(text);
    if (atEnd) bar->setValue(bar->maximum());
}

void ConsolePanel::ClearLog() { log_->clear(); }

bool ConsolePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes Enter, so the line edit does no handling of its own after the
        // command runs.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunCommandLine();
            return true;
        }
        // Any other key, or any event on another object, goes on to the default handling, so
        // normal typing still works.
        if (RecallKey(key->key())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ConsolePanel::RunCommandLine() {
    // The line is emptied before the console runs the text. The text is passed as it is, even when
    // empty.
    std::string typed = FromQt(line_->text());
    line_->clear();
    console_.RunLine(typed);
}

// This returns false for keys other than Escape, Up and Down, which tells eventFilter to let the
// key through. Up and Down pass what is currently typed to the history, and Escape does not. The
// line then shows whatever string the history returns.
bool ConsolePanel::RecallKey(int key) {
    CommandHistory& history = console_.history();
    std::string shown = FromQt(line_->text());
    switch (key) {
    case Qt::Key_Escape: shown = history.Escape(); break;
    case Qt::Key_Up: shown = history.Up(shown); break;
    case Qt::Key_Down: shown = history.Down(shown); break;
    default: return false;
    }
    line_->setText(ToQt(shown));
    return true;
}

}  // namespace quorix::server
