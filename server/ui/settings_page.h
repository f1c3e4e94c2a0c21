#pragma once
// One page of the server settings window: it fills itself from the
// engine's tables when the window opens and says when something changed
// that the window's Apply saves.

#include <QWidget>

#include <initializer_list>

class QLabel;
class QPushButton;
class QTableWidget;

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
    // A list page: the caption over the list, and under it the buttons in
    // a row at the left.
    void LayOutListPage(QLabel* caption, QWidget* list, std::initializer_list<QPushButton*> buttons);
    // A table picked by whole rows, one at a time, and not edited in place.
    QTableWidget* NewRowGrid(int rows, int columns);
    ServerUi& ui_;
};

}  // namespace quorix::server
