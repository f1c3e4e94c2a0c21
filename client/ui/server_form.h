#pragma once
// The server window: the connection's log view, the channel list with its
// tool buttons, and the command line with its history. It draws what the
// core's state holds and hands typed lines to the core.

#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

namespace quorix::client {

class ClientCore;
class ClientDialogs;
struct LogRow;

class CommandLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CommandLineEdit(ClientCore& core, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClientCore& core_;
};

class TServerForm : public QWidget {
    Q_OBJECT
public:
    TServerForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    // The history button: the command-history dialog, its choice into the input line.
    void ShowCommandHistory();

    QTreeWidget* logView() const { return log_; }
    QTreeWidget* channelListView() const { return channels_; }
    CommandLineEdit* input() const { return input_; }
    QWidget* sidePanel() const { return side_; }
    QWidget* toolsPanel() const { return tools_; }
    void ShowToolsPanel(bool shown) { tools_->setVisible(shown); }

private:
    void AddRow(const LogRow& row);
    void FillChannelList();
    void OnChannelActivated(QTreeWidgetItem* item);
    void UpdateTools();

    ClientCore& core_;
    ClientDialogs& dialogs_;
    QTreeWidget* log_;
    QTreeWidget* channels_;
    CommandLineEdit* input_;
    QWidget* side_;
    QWidget* tools_;
    QList<QWidget*> connectedTools_;
};

}  // namespace quorix::client
