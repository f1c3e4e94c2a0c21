/*
 * Shows the operator accounts held by the engine's chat services in a five-column grid and edits
 * them through a shared TAddOpForm dialog. Adding, editing by double-click and removing each
 * change the live account vector, rebuild the grid with Fill and then write ops.dat, reporting a
 * failed write to the user. Grid rows map one to one to account positions; EditOperator and the
 * remove logic use 1-based numbers and convert to indices. With no accounts, the grid still shows
 * one empty row.
 */
#include "server/ui/operators_page.h"

#include "server/core/accounts/chat_services.h"
#include "server/core/server_engine.h"
#include "server/ui/add_op_form.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace quorix::server {

namespace {

// Renders the three match switches as Y or N joined by dashes, in the order nick, address, host;
// for example nick and host set with address clear gives "Y-N-Y".
QString Flags(const toperator& a) {
    auto yes = [](uint8_t v) { return v ? QStringLiteral("Y") : QStringLiteral("N"); };
    return yes(a.matchNick) + QLatin1Char('-') + yes(a.matchAddress) + QLatin1Char('-') + yes(a.matchHost);
}

// Every method reaches the list through this, so each one works on the engine's own account
// vector.
OperatorAccounts& Accounts(ServerUi& ui) { return ui.engine().services().operators; }

}  // namespace

OperatorsPage::OperatorsPage(ServerUi& ui, TAddOpForm& dialog, QWidget* parent)
    : SettingsPage(ui, parent), dialog_(dialog) {
    setObjectName("OperatorsPage");
    caption_ = new QLabel(this);
    grid_ = NewRowGrid(1, 5);
    grid_->setObjectName("OperatorGrid");
    // Only the first four columns get fixed widths; column 4, the channels, is sized by
    // FitChannelsColumn after every fill.
    const int widths[] = {56, 100, 86, 64};
    for (int i = 0; i < 4; ++i) grid_->setColumnWidth(i, widths[i]);
    // Turns the 0-based clicked row into the 1-based account number that EditOperator expects.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditOperator(row + 1); });
    add_ = new QPushButton(this);
    remove_ = new QPushButton(this);
    connect(add_, &QPushButton::clicked, this, &OperatorsPage::AddOperator);
    connect(remove_, &QPushButton::clicked, this, &OperatorsPage::RemoveOperator);
    LayOutListPage(caption_, grid_, {add_, remove_});
}

void OperatorsPage::Localize() {
    caption_->setText(WithBlanks(T(7)));
    add_->setText(T(8));
    remove_->setText(T(9));
    grid_->setHorizontalHeaderLabels({T(20), T(21), T(22), T(23), T(24)});
}

void OperatorsPage::Fill() {
    const std::vector<toperator>& accounts = Accounts(ui_).accounts();
    grid_->clearContents();
    // With no accounts the grid keeps one empty row, which the range checks in EditOperator and
    // RemoveOperator then reject.
    grid_->setRowCount(accounts.empty() ? 1 : static_cast<int>(accounts.size()));
    int row = 0;
    for (const toperator& a : accounts) {
        const QString cells[5] = {Flags(a), ToQt(a.nickname), ToQt(a.address), ToQt(a.hostName),
                                  ToQt(a.channels)};
        for (int column = 0; column < 5; ++column) grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
        ++row;
    }
    FitChannelsColumn();
}

// Six pixels per byte of the longest channels text.
void OperatorsPage::FitChannelsColumn() {
    std::size_t longest = 0;
    for (const toperator& a : Accounts(ui_).accounts()) longest = std::max(longest, a.channels.size());
    // For example, a longest channels text of 30 bytes gives a width of 180 pixels; with no
    // accounts the column gets width 0.
    grid_->setColumnWidth(4, static_cast<int>(6 * longest));
}

bool OperatorsPage::SaveOperators() {
    ServerEngine& engine = ui_.engine();
    std::filesystem::path file = engine.DataFile("ops.dat");
    // The failure message is shown here, so callers can ignore the result.
    if (Accounts(ui_).SaveOperators(file)) return true;
    ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(QString::fromStdString(file.string())));
    return false;
}

// No field is checked: an account with every field empty is accepted.
void OperatorsPage::AddOperator() {
    dialog_.Clear();
    if (!dialog_.Run()) return;
    // AddOperator returns false when the list already holds kMaxOperators accounts; in that case
    // nothing is refilled or saved.
    if (!Accounts(ui_).AddOperator(dialog_.Account())) {
        ui_.ShowPlatformError(QStringLiteral("The list of operators is full (%1 accounts).").arg(kMaxOperators));
        return;
    }
    Fill();
    SaveOperators();
}

void OperatorsPage::EditOperator(int row) {
    std::vector<toperator>& accounts = Accounts(ui_).accounts();
    if (row < 1 || row > static_cast<int>(accounts.size())) return;
    dialog_.Clear();
    // Clear runs first so that no field left from an earlier run survives into this one.
    dialog_.SetAccount(accounts[row - 1]);
    if (!dialog_.Run()) return;
    // The account is replaced in place, so it keeps its position, and the same row is selected
    // again after the refill.
    accounts[row - 1] = dialog_.Account();
    Fill();
    grid_->selectRow(row - 1);
    SaveOperators();
}

void OperatorsPage::RemoveOperator() {
    // The confirmation is asked before the selected row is read.
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 5), 2)) return;
    std::vector<toperator>& accounts = Accounts(ui_).accounts();
    int count = static_cast<int>(accounts.size());
    // With no selection currentRow is -1, which gives 0, and the range check below rejects that.
    int row = grid_->currentRow() + 1;
    if (row < 1 || row > count) return;
    accounts.erase(accounts.begin() + (row - 1));
    Fill();
    --count;
    // Selects the row that took the removed one's place, or else the new last row; for example,
    // removing row 3 of 3 leaves a count of 2 and selects index 1.
    if (count > 0) grid_->selectRow(std::min(row, count) - 1);
    SaveOperators();
}

}  // namespace quorix::server
