#pragma once
// Page "Mobile providers" of the server settings window: the operators of
// the SMS gateway (mobile_providers.dat), with add, edit, remove, import
// and export.

#include "server/ui/settings_page.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorix::server {

class MobileProviderList;
class TMobProvForm;

class ProvidersPage : public SettingsPage {
    Q_OBJECT
public:
    ProvidersPage(ServerUi& ui, QWidget* parent);
    void Localize() override;
    void Fill() override;
    // SaveData step 1. False when the file could not be written.
    bool SaveProviders();

    void AddProvider();
    void EditProvider(int row);  // 0-based
    void RemoveProvider();
    void ImportFrom(const QString& file);
    void ExportTo(const QString& file);

    QTableWidget* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    TMobProvForm& addDialog() { return *addDialog_; }
    TMobProvForm& settingsDialog() { return *settingsDialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MobileProviderList& Providers();
    void Import();
    void Export();

    TMobProvForm* addDialog_;
    TMobProvForm* settingsDialog_;
    QLabel* caption_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* import_;
    QPushButton* export_;
};

}  // namespace quorix::server
