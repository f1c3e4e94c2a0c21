#pragma once
// "Favorite channels": the channels joined after each login, with the
// editor "Favorite channel". The dialog edits a copy of the list, so a
// login that reloads favorite.ini while it is open neither loses the edits
// nor moves the rows under them; Ok makes the copy the list and writes it,
// Cancel drops it.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <optional>

#include "client/settings/favorites.h"

namespace quorix::client {

class ClientCore;
class ClientDialogs;
class LanguageTable;

class TAddFavoriteChannelForm : public QDialog {
    Q_OBJECT
public:
    TAddFavoriteChannelForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // Empty (`channel` nullopt) or filled; `offered`: names for the drop-down.
    void Open(const std::optional<FavoriteChannel>& channel, const QStringList& offered);
    FavoriteChannel channel() const;

    QComboBox* nameBox() const { return name_; }
    QLineEdit* topicBox() const { return topic_; }
    QRadioButton* generalChoice() const { return general_; }
    QRadioButton* protectedChoice() const { return protected_; }
    QLineEdit* passwordBox() const { return password_; }
    QPushButton* okButton() const { return ok_; }

private:
    void Update();

    QComboBox* name_;
    QLineEdit* topic_;
    QRadioButton* general_;
    QRadioButton* protected_;
    QLineEdit* password_;
    QPushButton* ok_;
};

class TFavoriteChannelsForm : public QDialog {
    Q_OBJECT
public:
    TFavoriteChannelsForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    void Open();
    void AddFavorite();
    void EditFavorite(int row);
    void RemoveSelected();

    QTreeWidget* list() const { return list_; }
    TAddFavoriteChannelForm& editor() { return editor_; }
    const Favorites& working() const { return working_; }

    void done(int result) override;

private:
    void Refill();
    QStringList OfferedChannels() const;
    void ShowExists();

    ClientCore& core_;
    ClientDialogs& dialogs_;
    QTreeWidget* list_;
    TAddFavoriteChannelForm editor_;
    Favorites working_;
};

}  // namespace quorix::client
