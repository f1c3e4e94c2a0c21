/*
 * The statistics dialog shows two grids: users and request kinds. A one-second timer refreshes
 * them, running only while the dialog is visible. Both tab pages share one tool bar's actions,
 * whose handlers call the engine's statistics functions and then redraw. ShowRows writes a grid in
 * place, changing only cells whose text differs. Localize sets the captions and then refreshes, so
 * the grids are filled as soon as the dialog is built.
 */
#include "server/ui/stat_form.h"

#include "common/date_time.h"
#include "server/admin/statistics_view/statistics_actions.h"
#include "server/admin/statistics_view/statistics_grid.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/server_engine.h"
#include "server/ui/pictures.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorix::server {

namespace {

// Rewrites only the cells that changed, so a refresh every second does not
// disturb a selection or the scroll position.
void ShowRows(QTableWidget* grid, const std::vector<GridRow>& rows, bool coloured) {
    // Growing or shrinking the row count keeps existing rows' items, so later refreshes reuse
    // them.
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const GridRow& cells = rows[static_cast<std::size_t>(row)];
        // Cells beyond the grid's column count are dropped. Example: six cells in a five-column
        // grid show only the first five.
        for (int column = 0; column < static_cast<int>(cells.size()) && column < grid->columnCount(); ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            // An item is created on first use of a cell only, so later refreshes just compare
            // text.
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(row, column, item);
            }
            const GridCell& cell = cells[static_cast<std::size_t>(column)];
            QString text = ToQt(cell.text);
            // Unchanged text is not set again, so that a refresh every second does not disturb the
            // view.
            if (item->text() != text) item->setText(text);
            // background is taken as a QRgb value, and only the request grid is coloured.
            if (coloured) item->setBackground(QColor(QRgb(cell.background)));
        }
    }
}

}  // namespace

TStatForm::TStatForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("StatForm");
    setModal(true);
    tabs_ = new QTabWidget(this);
    users_ = new QTableWidget(0, 5, this);
    users_->setObjectName("UsersGrid");
    // The request grid starts with one row for each request kind.
    commands_ = new QTableWidget(static_cast<int>(RequestStatistics::kKinds), 5, this);
    commands_->setObjectName("CommandsGrid");
    for (QTableWidget* grid : {users_, commands_}) {
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->verticalHeader()->setDefaultSectionSize(20);
    }
    // Page 0 must be built first, since it creates the actions that page 1 reuses.
    tabs_->addTab(BuildPage(users_, 0), QString());
    tabs_->addTab(BuildPage(commands_, 1), QString());
    (new QVBoxLayout(this))->addWidget(tabs_);
    resize(720, 560);

    // The timer is only created here. showEvent starts it and hideEvent stops it.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TStatForm::RefreshGrids);
    // Localize runs only after both pages exist, because it refreshes the grids and labels.
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TStatForm::Localize);
}

// Both pages carry the same tool bar; the buttons act on the same figures.
QWidget* TStatForm::BuildPage(QTableWidget* grid, int page) {
    auto* widget = new QWidget(this);
    // The tool bars differ, but they hold the same QAction objects.
    toolBars_[page] = new QToolBar(widget);
    const char* icons[] = {"view-refresh", "document-save", "document-print", "edit-delete"};
    for (int i = 0; i < 4; ++i) {
        QAction* act;
        // Page 0 creates each action with this dialog as its parent, and page 1 adds the same
        // pointers. An action added to both bars is still one action.
        if (page == 0) {
            act = new QAction(ThemeIcon(icons[i]), QString(), this);
            actions_[i] = act;
        } else {
            act = actions_[i];
        }
        toolBars_[page]->addAction(act);
    }
    // The handlers are connected once only, so a click runs each handler a single time from either
    // page.
    if (page == 0) {
        connect(actions_[0], &QAction::triggered, this, &TStatForm::RefreshStatistics);
        connect(actions_[1], &QAction::triggered, this, &TStatForm::SaveStatistics);
        connect(actions_[3], &QAction::triggered, this, &TStatForm::ClearStatistics);
    }
    // Each page has its own "started" label; RefreshGrids writes the same text to both.
    started_[page] = new QLabel(widget);
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(toolBars_[page]);
    layout->addWidget(started_[page]);
    layout->addWidget(grid, 1);
    return widget;
}

void TStatForm::Localize() {
    setWindowTitle(ui_.T("StatForm", 1));
    tabs_->setTabText(0, ui_.T("StatForm", 2));
    tabs_->setTabText(1, ui_.T("StatForm", 3));
    users_->setHorizontalHeaderLabels({ui_.T("StatForm", 4), ui_.T("StatForm", 5), ui_.T("StatForm", 6),
                                       ui_.T("StatForm", 7), ui_.T("StatForm", 8)});
    commands_->setHorizontalHeaderLabels({ui_.T("StatForm", 9), ui_.T("StatForm", 10),
                                          ui_.T("StatForm", 11), ui_.T("StatForm", 12),
                                          ui_.T("StatForm", 13)});
    // The four tool tips use texts 15 to 18 in the order refresh, save, print, clear.
    for (int i = 0; i < 4; ++i) actions_[i]->setToolTip(ui_.T("StatForm", 15 + i));
    RefreshGrids();
}

void TStatForm::ShowStatistics() {
    // Refreshing before exec shows current figures at once instead of after the first timer tick.
    RefreshGrids();
    exec();
}

void TStatForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    timer_->start();
}

void TStatForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    timer_->stop();
}

void TStatForm::RefreshGrids() {
    ServerEngine& engine = ui_.engine();
    const RequestStatistics& stats = engine.services().requestStatistics;
    // The caption (text 14) and the start time are joined with a space.
    QString started = ui_.T("StatForm", 14) + QLatin1Char(' ') + ToQt(StatisticsStartedText(stats));
    for (QLabel* label : started_) label->setText(started);
    ShowRows(users_, UsersGridRows(engine.state()), false);
    ShowRows(commands_, CommandsGridRows(stats), true);
}

void TStatForm::RefreshStatistics() {
    // The engine's figures are updated first and then redrawn. The namespace qualification calls
    // the free function rather than this member.
    quorix::server::RefreshStatistics(ui_.engine());
    RefreshGrids();
}

void TStatForm::SaveStatistics() { quorix::server::SaveStatistics(ui_.engine()); }

void TStatForm::ClearStatistics() {
    // Declining the question leaves the statistics and grids untouched.
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 4), 0)) return;
    quorix::server::ClearStatistics(ui_.engine());
    RefreshGrids();
}

}  // namespace quorix::server
