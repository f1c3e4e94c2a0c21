#pragma once
// "Servers list": a grid of address and name over a working copy of the
// servers list, with Find (LAN search), Add, Remove, Clear, Export and
// Import; and "Add new server". Ok hands the copy back, Cancel drops it.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

#include <functional>
#include <vector>

#include "client/settings/server_entry.h"
#include "client/tools/server_finder.h"

namespace quorix::client {

class ClientDialogs;
class LanguageTable;

class TAddServerForm : public QDialog {
    Q_OBJECT
public:
    TAddServerForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // Clears both fields; Ok appends to `list`.
    void Open(std::vector<ServerEntry>* list);
    QLineEdit* addressBox() const { return address_; }
    QLineEdit* nameBox() const { return name_; }
    QPushButton* okButton() const { return ok_; }

private:
    void Confirm();

    QLineEdit* address_;
    QLineEdit* name_;
    QPushButton* ok_;
    std::vector<ServerEntry>* list_ = nullptr;
};

class TServListForm : public QDialog {
    Q_OBJECT
public:
    TServListForm(const LanguageTable& texts, ClientDialogs& dialogs, QWidget* parent = nullptr);

    // Copies `servers` into the working list and opens the receiver on
    // `port`; Find asks `searchPort` for the port at each press.
    void Open(const std::vector<ServerEntry>& servers, int port, std::function<int()> searchPort);
    const std::vector<ServerEntry>& working() const { return working_; }
    int selectedRow() const;  // 0-based, -1 when none

    // The tool-bar commands (also used by the tests).
    int Find();  // requests sent
    void AddServer();
    void RemoveSelected();
    void ClearList();
    bool ExportTo(const QString& file);
    bool ImportFrom(const QString& file);

    ServerFinder& finder() { return finder_; }
    QTableWidget* grid() const { return grid_; }
    QToolBar* toolBar() const { return tools_; }
    TAddServerForm& addServerForm() { return add_; }

    void done(int result) override;

private:
    void Refill();
    void OnFound(const ServerEntry& server);
    // Opens the receiver on `port`; a port that cannot be bound is shown.
    bool ListenOn(int port);

    const LanguageTable& texts_;
    ClientDialogs& dialogs_;
    QToolBar* tools_;
    QTableWidget* grid_;
    TAddServerForm add_;
    ServerFinder finder_;
    std::vector<ServerEntry> working_;
    std::function<int()> searchPort_;
};

}  // namespace quorix::client
