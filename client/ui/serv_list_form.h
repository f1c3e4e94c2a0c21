#pragma once
// "Servers list": a grid of address, name and encrypted port over a working
// copy of the servers list, whose cells are edited in place, with Find (LAN
// search), Add, Remove, Clear, Export and Import; and "Add new server". Ok
// hands the copy back, Cancel drops it. Questions here are boxes of this
// window without a loop of their own.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

#include <functional>
#include <optional>
#include <vector>

#include "client/settings/server_entry.h"
#include "client/tools/server_finder.h"
#include "client/tools/servers_list.h"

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
    QCheckBox* secureBox() const { return secure_; }
    QLineEdit* securePortBox() const { return securePort_; }
    QPushButton* okButton() const { return ok_; }

private:
    void Confirm();

    QLineEdit* address_;
    QLineEdit* name_;
    QCheckBox* secure_;
    QLineEdit* securePort_;
    QPushButton* ok_;
    std::vector<ServerEntry>* list_ = nullptr;
};

class TServListForm : public QDialog {
    Q_OBJECT
public:
    TServListForm(const LanguageTable& texts, ClientDialogs& dialogs, QWidget* parent = nullptr);

    // Copies `servers` into the working list and opens the receiver on
    // `port`; Find asks `searchPort` for the port at each press.
    // `chosenRow` (0-based, -1 none) is the server chosen by the caller: it
    // stays chosen through an import.
    void Open(const std::vector<ServerEntry>& servers, int port, std::function<int()> searchPort,
              int chosenRow = -1);
    const std::vector<ServerEntry>& working() const { return working_; }
    int selectedRow() const;  // 0-based, -1 when none

    // The tool-bar commands (also used by the tests).
    int Find();  // requests sent
    void AddServer();
    void RemoveSelected();
    void ClearList();
    bool ExportTo(const QString& file);
    // Reads the file and asks whether it replaces the list (at once when
    // the list is empty); false when the file cannot be read.
    bool ImportFrom(const QString& file);
    QDialog* importQuestion() const { return importQuestion_; }
    // Starts editing the selected cell (F2, double click and the menu do too).
    void EditSelected();
    QLabel* hintLabel() const { return hint_; }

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
    void OnCellEdited(QTableWidgetItem* item);
    void ApplyImport(const ImportedServers& imported);

    const LanguageTable& texts_;
    ClientDialogs& dialogs_;
    QToolBar* tools_;
    QTableWidget* grid_;
    TAddServerForm add_;
    ServerFinder finder_;
    std::vector<ServerEntry> working_;
    std::function<int()> searchPort_;
    QLabel* hint_;
    QDialog* importQuestion_ = nullptr;
    bool filling_ = false;
    std::optional<ServerEntry> chosen_;  // the caller's current server
};

}  // namespace quorix::client
