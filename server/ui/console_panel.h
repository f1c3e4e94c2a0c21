#pragma once
// The console at the bottom of the main window: the log window, and under it
// the command line with the history button at its right end.

#include <QWidget>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quorix::server {

class Console;

class ConsolePanel : public QWidget {
    Q_OBJECT
public:
    ConsolePanel(Console& console, QWidget* parent);

    // One log entry (Windows-1251, lines separated by CR LF).
    void AppendLog(const std::string& entry);
    void ClearLog();

    QLineEdit* commandLine() const { return line_; }
    QPlainTextEdit* logView() const { return log_; }
    QToolButton* historyButton() const { return historyButton_; }

signals:
    void historyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunCommandLine();   // Edit1KeyPress, Enter
    bool RecallKey(int key); // Edit1KeyDown: Escape, Up, Down

    Console& console_;
    QPlainTextEdit* log_;
    QLineEdit* line_;
    QToolButton* historyButton_;
};

}  // namespace quorix::server
