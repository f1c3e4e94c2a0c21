/*
 * Shows and edits the engine's auto-created channel list as a four-column table: an icon telling
 * keyed from open channels, the name, the key as asterisks and the topic. Add, double-click or
 * Enter, and Remove all work through the shared TAddChannelForm and the list's own find, add,
 * replace and delete calls. Positions are 1-based, and 0 from FindAutoChannel means not found.
 * After each successful change, Fill rebuilds the table and changed is emitted so the settings
 * window can enable Apply.
 */
#include "server/ui/auto_channels_page.h"

#include "server/core/server_engine.h"
#include "server/ui/add_channel_form.h"
#include "server/ui/pictures.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace quorix::server {

AutoChannelsPage::AutoChannelsPage(ServerUi& ui, TAddChannelForm& dialog, QWidget* parent)
    : SettingsPage(ui, parent), dialog_(dialog) {
    setObjectName("AutoChannelsPage");
    caption_ = new QLabel(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName("AutoChannelList");
    list_->setColumnCount(4);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setColumnWidth(0, 35);
    list_->setColumnWidth(1, 140);
    list_->setColumnWidth(2, 90);
    list_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditChannel(list_->indexOfTopLevelItem(item) + 1); });
    add_ = new QPushButton(this);
    remove_ = new QPushButton(this);
    connect(add_, &QPushButton::clicked, this, &AutoChannelsPage::AddChannel);
    connect(remove_, &QPushButton::clicked, this, &AutoChannelsPage::RemoveChannel);
    LayOutListPage(caption_, list_, {add_, remove_});
}

void AutoChannelsPage::Localize() {
    caption_->setText(WithBlanks(T(40)));
    list_->setHeaderLabels({QString(), T(41), T(42), T(43)});
    add_->setText(T(44));
    remove_->setText(T(45));
}

void AutoChannelsPage::Fill() {
    list_->clear();
    // The icons are built once, on the first Fill, and reused by every later call.
    static const QIcon keyed = ThemeIcon("changes-prevent");
    static const QIcon open = ThemeIcon("changes-allow");
    for (const AutoChannel& c : ui_.engine().autoChannels) {
        // Only the key's length is shown: a key "abc" appears as "***" with the keyed icon, while
        // an empty key leaves the cell empty and gets the open icon.
        auto* row = new QTreeWidgetItem({QString(), ToQt(c.name),
                                         QString(static_cast<qsizetype>(c.key.size()), QLatin1Char('*')),
                                         ToQt(c.topic)});
        row->setIcon(0, c.key.empty() ? open : keyed);
        list_->addTopLevelItem(row);
    }
}

void AutoChannelsPage::FocusFirstRow() {
    list_->setFocus();
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

void AutoChannelsPage::AddChannel() {
    dialog_.Clear();
    if (dialog_.Run()) {
        AutoChannelList& channels = ui_.engine().autoChannels;
        AutoChannel entry = dialog_.Entry();
        // A name already present is refused before adding; a false result from AddAutoChannel
        // means the list already holds kCapacity entries.
        if (channels.FindAutoChannel(entry.name)) {
            ui_.ShowMessageBox(ui_.T("Messages", 16), ui_.T("Messages", 15), 3);
        } else if (!channels.AddAutoChannel(entry.name, entry.topic, entry.key)) {
            ui_.ShowPlatformError(
                QStringLiteral("The list of auto-created channels is full (%1 channels).").arg(AutoChannelList::kCapacity));
        } else {
            Fill();
            emit changed();
        }
    }
    // Focus returns to the list in every case, including a cancelled dialog.
    FocusFirstRow();
}

void AutoChannelsPage::EditChannel(int index1) {
    AutoChannelList& channels = ui_.engine().autoChannels;
    // Out-of-range positions, such as 0 from an item the list could not find (-1 + 1), are
    // ignored.
    if (index1 < 1 || index1 > static_cast<int>(channels.size())) return;
    dialog_.Clear();
    dialog_.SetEntry(channels.entries()[index1 - 1]);
    if (!dialog_.Run()) return;
    AutoChannel entry = dialog_.Entry();
    int found = channels.FindAutoChannel(entry.name);
    // A match at index1 itself means the entry kept a name the list still finds at its own
    // position; only a name held by another entry is refused. For example, renaming entry 2 to the
    // name of entry 5 gives found 5 and the error.
    if (found != 0 && found != index1) {
        ui_.ShowMessageBox(ui_.T("Messages", 16), ui_.T("Messages", 17), 3);
        return;
    }
    channels.ReplaceAutoChannel(index1, std::move(entry));
    Fill();
    // Fill rebuilt every row, so the edited row is made current again, here by its 0-based index.
    list_->setCurrentItem(list_->topLevelItem(index1 - 1));
    emit changed();
}

void AutoChannelsPage::RemoveChannel() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return;
    // The name is read from column 1 before the question, and the entry is deleted by that name
    // rather than by its position.
    std::string name = FromQt(item->text(1));
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 14), 0)) return;
    ui_.engine().autoChannels.DeleteAutoChannel(name);
    emit changed();
    Fill();
    FocusFirstRow();
}

bool AutoChannelsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or Return on a current row edits it, and returning true stops the key here; other
        // events go on to SettingsPage::eventFilter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentItem()) {
            EditChannel(list_->indexOfTopLevelItem(list_->currentItem()) + 1);
            return true;
        }
    }
    return SettingsPage::eventFilter(watched, event);
}

}  // namespace quorix::server
