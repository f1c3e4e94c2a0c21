#pragma once
// "About": the program's name, its web page and its version.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorix::server {

class LinkLabel;
class ServerUi;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(ServerUi& ui, QWidget* parent);
    void Localize();
    void ShowAbout();

    QLabel* versionLine() const { return version_; }
    LinkLabel* pageLink() const { return link_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ServerUi& ui_;
    QLabel* version_;
    LinkLabel* link_;
    QPushButton* ok_;
};

}  // namespace quorix::server
