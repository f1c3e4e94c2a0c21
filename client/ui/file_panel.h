#pragma once
// The private window's file panel: the grid of files with their state,
// the add, remove, send and break buttons, the progress bar and the time
// and speed labels. It shows the conversation's file exchange.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <string>

namespace quorix::client {

class ClientCore;
class FileExchange;

class FilePanel : public QWidget {
    Q_OBJECT
public:
    FilePanel(ClientCore& core, std::string peer, QWidget* parent = nullptr);
    // Redraws the grid, the buttons (`DrawButtons`) and the figures.
    void Refresh();
    // Adds a file as the "add file" button does after its file dialog.
    void AddFile(const QString& path);

    QTableWidget* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* breakButton() const { return break_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* speedLabel() const { return speed_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    // After files arrived: where they are, as a link that opens the folder.
    QLabel* folderLabel() const { return folder_; }

private:
    const FileExchange* Exchange() const;
    void GridResize();

    ClientCore& core_;
    std::string peer_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* send_;
    QPushButton* break_;
    QProgressBar* progress_;
    QLabel* estimated_;
    QLabel* elapsed_;
    QLabel* speed_;
    QLabel* folder_;
};

}  // namespace quorix::client
