/*
 * SettingsPage holds layout and text helpers shared by the pages of the chat settings window.
 */
#include "server/ui/settings_page.h"

#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix::server {

// All pages read their texts from the ChatSettingsForm section.
QString SettingsPage::T(int key) const { return ui_.T("ChatSettingsForm", key); }

void SettingsPage::LayOutListPage(QLabel* caption, QWidget* list, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons) row->addWidget(button);
    row->addStretch();
    // The layout is installed on the page itself, so a page can call this only once.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    // Stretch factor 1 gives the list all spare height. The stretch added after the buttons keeps
    // them at the left.
    layout->addWidget(list, 1);
    layout->addLayout(row);
}

QTableWidget* SettingsPage::NewRowGrid(int rows, int columns) {
    auto* grid = new QTableWidget(rows, columns, this);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

}  // namespace quorix::server
