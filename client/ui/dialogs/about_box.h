#pragma once
// The about box: a drawn picture with the maker's web address as a link;
// a click on the picture or any key closes it.

#include <QDialog>
#include <QLabel>

namespace quorix::client {

inline constexpr const char* kMakerWebSite = "http://quorix.example.org/";

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    void Open(const QString& caption);
    QLabel* link() const { return link_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* link_;
};

}  // namespace quorix::client
