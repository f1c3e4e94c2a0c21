#pragma once
// The window that searches every chat log the client has written (Tools,
// "Search logs"): a line of words, the newest matching lines with their
// conversation and time, the words highlighted, and the lines around the
// chosen one below. Activating a line raises its conversation's window
// when one is open, else opens the log file on the desktop. The index and
// the query rules are LogIndex's and LogQuery's; the window only steps the
// index between events and shows what it finds.

#include <QDialog>

#include <filesystem>
#include <functional>
#include <vector>

#include "client/tools/log_index.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorix::client {

class ClientCore;

class LogSearchForm : public QDialog {
    Q_OBJECT
public:
    // Raises the window of the conversation logged in a file; false when none is open.
    using ConversationRaiser = std::function<bool(const std::filesystem::path& logFile)>;

    LogSearchForm(ClientCore& core, QWidget* parent = nullptr);
    void SetConversationRaiser(ConversationRaiser raiser) { raiser_ = std::move(raiser); }

    // Shows the window (or raises it), bringing the index up to date.
    void Open();
    // Searches for `words` once the index is up to date.
    void Search(const QString& words);

    QLineEdit* queryLine() const { return query_; }
    QTreeWidget* results() const { return results_; }
    QTextBrowser* preview() const { return preview_; }
    const std::vector<LogHit>& hits() const { return hits_; }
    // Whether the index has read everything the logs hold (as of the last step).
    bool upToDate() const;

    // The chosen result: its conversation's window, else its file.
    void Activate(int row);

private:
    void UpdateIndex();
    void IndexStep();
    void RunSearch();
    void ShowPreview(int row);

    ClientCore& core_;
    LogIndex index_;
    ConversationRaiser raiser_;
    QLineEdit* query_;
    QLabel* status_;
    QTreeWidget* results_;
    QTextBrowser* preview_;
    QPushButton* openFile_;
    QTimer* stepper_;  // index steps between window events
    QTimer* typing_;   // a search once typing pauses
    std::vector<LogHit> hits_;
};

}  // namespace quorix::client
