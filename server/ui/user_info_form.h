#pragma once
// "User information": everything the server knows about one logged-in user.

#include <QDialog>

#include <array>
#include <map>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quorix::server {

class LinkLabel;
class ServerUi;
struct tuser;

class TUserInfoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kValues = 7;  // nickname, IP, host, port, real name, sex, avatar
    static constexpr int kStatRows = 16;

    TUserInfoForm(ServerUi& ui, QWidget* parent);
    void Localize();

    // Fills the window for the first user of exactly this nickname and
    // shows it (modal); a user no longer online shows "???".
    void ShowUserInfo(const QString& nickname);
    // The filling alone, without showing.
    void Fill(const QString& nickname);

    QLabel* value(int index) const { return values_[index]; }
    LinkLabel* emailLink() const { return email_; }
    LinkLabel* webLink() const { return web_; }
    QLabel* colourPatch() const { return colour_; }
    QListWidget* channelsList() const { return channels_; }
    QListWidget* operatorList() const { return operatorIn_; }
    QTableWidget* statistics() const { return stats_; }

private:
    void FillFrom(const tuser& u);
    void FillUnknown();

    ServerUi& ui_;
    std::array<QGroupBox*, 3> groups_{};
    std::map<int, QLabel*> captions_;  // by language key
    std::array<QLabel*, kValues> values_{};
    LinkLabel* email_;
    LinkLabel* web_;
    QLabel* colour_;
    QListWidget* channels_;
    QListWidget* operatorIn_;
    QTableWidget* stats_;
    QPushButton* ok_;
};

}  // namespace quorix::server
