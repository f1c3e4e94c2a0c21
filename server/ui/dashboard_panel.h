#pragma once
// " Information ": the dashboard figures of the running service, one
// read-only field per figure.

#include <QGroupBox>

#include <array>

class QLabel;
class QLineEdit;

namespace quorix::server {

class ServerUi;
struct Dashboard;

class DashboardPanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kFigures = 14;

    DashboardPanel(ServerUi& ui, QWidget* parent);
    void Localize();
    void Refresh(const Dashboard& dashboard);
    QLineEdit* field(int index) const { return fields_[index]; }

private:
    ServerUi& ui_;
    std::array<QLabel*, kFigures> labels_{};
    std::array<QLineEdit*, kFigures> fields_{};
};

}  // namespace quorix::server
