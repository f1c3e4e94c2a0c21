#pragma once
// One page of the server settings window: it fills itself from the
// engine's tables when the window opens and says when something changed
// that the window's Apply saves.

#include <QWidget>

namespace quorix::server {

class ServerUi;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(ServerUi& ui, QWidget* parent) : QWidget(parent), ui_(ui) {}
    virtual void Localize() = 0;
    virtual void Fill() = 0;

signals:
    void changed();  // enables Apply

protected:
    QString T(int key) const;  // ChatSettingsForm texts
    ServerUi& ui_;
};

}  // namespace quorix::server
