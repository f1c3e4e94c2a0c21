#pragma once
// Page "Channels" of the server settings window: the channels the server
// creates at every start of the chat service (channels.dat).

#include "server/ui/settings_page.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quorix::server {

class TAddChannelForm;

class AutoChannelsPage : public SettingsPage {
    Q_OBJECT
public:
    AutoChannelsPage(ServerUi& ui, TAddChannelForm& dialog, QWidget* parent);
    void Localize() override;
    void Fill() override;

    void AddChannel();
    void EditChannel(int index1);
    void RemoveChannel();

    QTreeWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusFirstRow();

    TAddChannelForm& dialog_;
    QLabel* caption_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
};

}  // namespace quorix::server
