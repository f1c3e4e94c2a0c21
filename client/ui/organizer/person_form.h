#pragma once
// Adding and editing a person of the address book: every field of the
// record on three tabs (person, home, work and family). Dates are typed as
// "dd.mm.yyyy"; "&Ok" stays refused while one is not a date.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <vector>

#include "client/settings/language_table.h"
#include "client/tools/organizer_people.h"

namespace quorix::client {

class TPersonForm : public QDialog {
    Q_OBJECT
public:
    explicit TPersonForm(const LanguageTable& texts, QWidget* parent = nullptr);
    void Localize();

    void Load(const Person& person);
    void Open(const Person& person);  // window-modal, returns at once
    Person Result() const;
    // The editor of a field (QLineEdit or QPlainTextEdit).
    QWidget* Editor(std::string_view field) const;
    QPushButton* okButton() const { return ok_; }
    QLabel* problem() const { return problem_; }

private:
    void TryAccept();
    const LanguageTable& texts_;
    QTabWidget* tabs_;
    std::vector<PersonGroup> groups_;  // of each tab
    std::vector<QLabel*> labels_;      // one per PersonFields()
    QPushButton* cancel_;
    QString Text(int field) const;

    std::int64_t n_ = 0;
    std::vector<QWidget*> editors_;  // one per PersonFields()
    QPushButton* ok_;
    QLabel* problem_;
};

}  // namespace quorix::client
