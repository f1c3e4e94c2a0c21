#include "server/ui/providers_page.h"

#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorix::server {

ProvidersPage::ProvidersPage(ServerUi& ui, QWidget* parent) : SettingsPage(ui, parent) {
    setObjectName("ProvidersPage");
    caption_ = new QLabel(this);
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName("ProviderGrid");
    grid_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Operator"), QStringLiteral("Internet gate")});
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 20);
    grid_->setColumnWidth(1, 220);
    grid_->setColumnWidth(2, 260);
    add_ = new QPushButton(this);
    remove_ = new QPushButton(this);
    import_ = new QPushButton(this);
    export_ = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, remove_, import_, export_}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

void ProvidersPage::Localize() {
    caption_->setText(WithBlanks(T(15)));
    add_->setText(T(8));
    remove_->setText(T(9));
    import_->setText(T(10));
    export_->setText(T(11));
}

void ProvidersPage::Fill() {}

bool ProvidersPage::SaveProviders() { return true; }

}  // namespace quorix::server
