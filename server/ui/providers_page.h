#pragma once
// Page "Mobile providers" of the server settings window: the operators of
// the SMS gateway (mobile_providers.dat).

#include "server/ui/settings_page.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorix::server {

class ProvidersPage : public SettingsPage {
    Q_OBJECT
public:
    ProvidersPage(ServerUi& ui, QWidget* parent);
    void Localize() override;
    void Fill() override;
    // SaveData step 1. False when the file could not be written.
    bool SaveProviders();

    QTableWidget* grid() const { return grid_; }

private:
    QLabel* caption_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* import_;
    QPushButton* export_;
};

}  // namespace quorix::server
