#pragma once
// "Server settings": the lists that shape the chat — operator accounts,
// the bad-word filter, auto-created channels and mobile providers.

#include <QDialog>

#include <vector>

class QPushButton;
class QTabWidget;

namespace quorix::server {

class AutoChannelsPage;
class OperatorsPage;
class ProvidersPage;
class RestrictionsPage;
class ServerUi;
class SettingsPage;
class TAddChannelForm;
class TAddOpForm;

class TChatSettingsForm : public QDialog {
    Q_OBJECT
public:
    enum Page { kOperators, kRestrictions, kChannels, kProviders, kEvents, kGroups };

    TChatSettingsForm(ServerUi& ui, QWidget* parent);
    ~TChatSettingsForm() override;
    void Localize();

    // Fills every page from memory and shows the window (modal) on the page
    // shown last.
    void ShowSettings();
    void FillPages();
    // Writes everything Apply covers. False when a file could not be written.
    bool SaveData();

    QTabWidget* tabs() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    OperatorsPage& operators() { return *operators_; }
    RestrictionsPage& restrictions() { return *restrictions_; }
    AutoChannelsPage& channels() { return *channels_; }
    ProvidersPage& providers() { return *providers_; }
    TAddOpForm& operatorDialog() { return *opDialog_; }
    TAddChannelForm& channelDialog() { return *channelDialog_; }

private:
    void Apply();
    bool Saved(bool ok, const std::string& fileName);

    ServerUi& ui_;
    TAddOpForm* opDialog_;
    TAddChannelForm* channelDialog_;
    QTabWidget* tabs_;
    OperatorsPage* operators_;
    RestrictionsPage* restrictions_;
    AutoChannelsPage* channels_;
    ProvidersPage* providers_;
    std::vector<SettingsPage*> pages_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QPushButton* help_;
};

}  // namespace quorix::server
