#pragma once
// The lock of the client's main window. While a lock password is set the
// frame shows only this cover, asking for the password, and no key, click
// or short-cut reaches anything else of the frame, however the window came
// back (tray, hot key, task bar, the window manager).

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorix::client {

class LockCover : public QWidget {
    Q_OBJECT
public:
    // `tryUnlock` checks a typed password (and clears the lock when right).
    LockCover(QWidget* frame, std::function<bool(const QString&)> tryUnlock);
    ~LockCover() override;

    void Engage(const QString& caption, const QString& prompt);
    void Release();
    bool engaged() const { return engaged_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* okButton() const { return ok_; }

signals:
    void unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Submit();
    bool Guarded(QObject* target) const;

    QWidget* frame_;
    std::function<bool(const QString&)> tryUnlock_;
    QLabel* caption_;
    QLabel* prompt_;
    QLineEdit* password_;
    QPushButton* ok_;
    bool engaged_ = false;
};

}  // namespace quorix::client
