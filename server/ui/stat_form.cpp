#include "server/ui/stat_form.h"

#include "common/date_time.h"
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

const QColor kZeroCell(252, 241, 209);
const QColor kValueCell(192, 220, 192);

QString Figure(int64_t current, int64_t total) {
    return QStringLiteral("%1 (%2)").arg(current).arg(total);
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
}

}  // namespace

TStatForm::TStatForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("StatForm");
    setModal(true);
    tabs_ = new QTabWidget(this);
    users_ = new QTableWidget(0, 5, this);
    users_->setObjectName("UsersGrid");
    commands_ = new QTableWidget(static_cast<int>(RequestStatistics::kKinds), 5, this);
    commands_->setObjectName("CommandsGrid");
    for (QTableWidget* grid : {users_, commands_}) {
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->verticalHeader()->setDefaultSectionSize(20);
    }
    tabs_->addTab(BuildPage(users_, 0), QString());
    tabs_->addTab(BuildPage(commands_, 1), QString());
    (new QVBoxLayout(this))->addWidget(tabs_);
    resize(720, 560);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TStatForm::RefreshGrids);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TStatForm::Localize);
}

// Both pages carry the same tool bar; the buttons act on the same figures.
QWidget* TStatForm::BuildPage(QTableWidget* grid, int page) {
    auto* widget = new QWidget(this);
    toolBars_[page] = new QToolBar(widget);
    const char* icons[] = {"view-refresh", "document-save", "document-print", "edit-delete"};
    for (int i = 0; i < 4; ++i) {
        QAction* act;
        if (page == 0) {
            act = new QAction(ThemeIcon(icons[i]), QString(), this);
            actions_[i] = act;
        } else {
            act = actions_[i];
        }
        toolBars_[page]->addAction(act);
    }
    if (page == 0) {
        connect(actions_[0], &QAction::triggered, this, &TStatForm::RefreshStatistics);
        connect(actions_[1], &QAction::triggered, this, &TStatForm::SaveStatistics);
        connect(actions_[3], &QAction::triggered, this, &TStatForm::ClearStatistics);
    }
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
    for (int i = 0; i < 4; ++i) actions_[i]->setToolTip(ui_.T("StatForm", 15 + i));
    RefreshGrids();
}

void TStatForm::ShowStatistics() {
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
    QString started = ui_.T("StatForm", 14) + QLatin1Char(' ') + ToQt(datetime::FormatDateTime(stats.startDate()));
    for (QLabel* label : started_) label->setText(started);

    const ServerState& state = engine.state();
    users_->setRowCount(state.userCount());
    int row = 0;
    for (const auto& u : state.users()) {
        SetCell(users_, row, 0, ToQt(u->nickname));
        SetCell(users_, row, 1, Figure(u->sessionMessages, u->totalMessages));
        SetCell(users_, row, 2, Figure(u->sessionPrivates, u->totalPrivates));
        SetCell(users_, row, 3, Figure(u->sessionBroadcasts, u->totalBroadcasts));
        SetCell(users_, row, 4, Figure(u->sessionSms, u->totalSms));
        ++row;
    }

    row = 0;
    for (const RequestCounter& c : stats.entries()) {
        const QString cells[5] = {ToQt(c.name), QString::number(c.currentCount), QString::number(c.totalCount),
                                  QString::number(c.currentSize), QString::number(c.totalSize)};
        for (int column = 0; column < 5; ++column) {
            SetCell(commands_, row, column, cells[column]);
            commands_->item(row, column)->setBackground(cells[column] == QLatin1String("0") ? kZeroCell : kValueCell);
        }
        ++row;
    }
}

void TStatForm::RefreshStatistics() {
    ui_.engine().SaveRequestStatistics();
    RefreshGrids();
}

void TStatForm::SaveStatistics() {
    ServerEngine& engine = ui_.engine();
    std::filesystem::path file = engine.DataFile("commands.stat");
    if (!engine.services().requestStatistics.SaveCommandStatistics(file))
        ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(QString::fromStdString(file.string())));
}

void TStatForm::ClearStatistics() {
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 4), 0)) return;
    ui_.engine().services().requestStatistics.ResetCommandStatistics();
    SaveStatistics();
    RefreshGrids();
}

}  // namespace quorix::server
