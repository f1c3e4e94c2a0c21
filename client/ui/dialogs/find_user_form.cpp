/*
 * Builds the "Find user" form and the window that lists its results, both working through one
 * shared ClientCore. The form keeps its Find button enabled only while FindUserEnabled accepts the
 * four boxes. On Find it sends a FINGER request built from the boxes and closes. It also sets the
 * user list purpose to FindUser. TFingerResults::Fill lists the entries that are passed in.
 * Closing the results window by any path sets the purpose back to ServerWindow, so FindUser lasts
 * from the request until that window closes.
 */
#include "client/ui/dialogs/find_user_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/tools/dialog_rules.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/qt_text.h"
#include "client/ui/tree_columns.h"
#include "protocol/requests.h"

namespace quorix::client {

TFindUserForm::TFindUserForm(ClientCore& core, QWidget* parent) : QDialog(parent), core_(core) {
    setWindowTitle(QStringLiteral("Find user"));
    auto* group = new QGroupBox(QStringLiteral("Personal information"), this);
    auto* form = new QFormLayout(group);
    const char* labels[] = {"Nickname", "Name", "E-Mail", "WWW"};
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QLineEdit(group);
        form->addRow(QString::fromLatin1(labels[i]), boxes_[i]);
        // The lambda reads find_, which is only created below; it runs on later edits, and by then
        // find_ is set.
        connect(boxes_[i], &QLineEdit::textChanged, this, [this] {
            // Every edit re-checks all four boxes, not just the one that changed, in the order
            // nickname, name, e-mail, web.
            find_->setEnabled(FindUserEnabled(Cp(boxes_[0]->text()), Cp(boxes_[1]->text()),
                                              Cp(boxes_[2]->text()), Cp(boxes_[3]->text())));
        });
    }
    find_ = GradientButton(QStringLiteral("Find!"), ButtonKind::Ok, this);
    auto* cancel = GradientButton(QStringLiteral("Cancel"), ButtonKind::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({find_, cancel}));
    auto* footer = new QLabel(QStringLiteral("Fill minimum one of this fields"), this);
    footer->setStyleSheet(QStringLiteral("color: #505050;"));
    layout->addWidget(footer);
    // As the default button, Find is clicked by Enter in any box; while it is disabled, Enter does
    // nothing.
    find_->setDefault(true);
    connect(find_, &QPushButton::clicked, this, &TFindUserForm::Find);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reuses the form without leftovers from the last search.
void TFindUserForm::Open() {
    for (QLineEdit* box : boxes_) box->clear();
    // clear() emits textChanged only for boxes that held text, so on a fresh form no check would
    // run; the button is disabled here so the empty form never starts enabled.
    find_->setEnabled(false);
    boxes_[0]->setFocus();
}

void TFindUserForm::Find() {
    // Find is public, so a direct call obeys the same rule as the button: nothing is sent while
    // the fields do not allow it.
    if (!find_->isEnabled()) return;
    // The purpose is set before the request goes out, so it already holds FindUser when anything
    // handles the reply.
    core_.user().purpose = ListPurpose::FindUser;
    protocol::FingerRequest request;
    request.nickname = Cp(boxes_[0]->text());
    request.realName = Cp(boxes_[1]->text());
    request.email = Cp(boxes_[2]->text());
    request.web = Cp(boxes_[3]->text());
    core_.SendCommand(protocol::BuildFinger(request));
    accept();
}

TFingerResults::TFingerResults(ClientCore& core, QWidget* parent) : QDialog(parent), core_(core) {
    setWindowTitle(QStringLiteral("FingerResults"));
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"Nickname", "Name", "E-mail", "WWW", "Registered"});
    const int widths[] = {150, 150, 150, 150, 65};
    // The five widths follow the header order; the narrow 65 px goes to the Yes/No "Registered"
    // column.
    for (int i = 0; i < 5; ++i) list_->setColumnWidth(i, widths[i]);
    WidenColumnsToHeaders(list_);
    auto* ok = GradientButton(QStringLiteral("Ok"), ButtonKind::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(ButtonRow({ok}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(700, 300);
}

void TFingerResults::Fill(const std::vector<protocol::FingerEntry>& entries) {
    // Each fill replaces the whole list, so an empty vector leaves the window empty.
    list_->clear();
    for (const protocol::FingerEntry& e : entries) {
        auto* row = new QTreeWidgetItem(list_, {Qs(e.nickname), Qs(e.realName), Qs(e.email), Qs(e.web),
                                                e.registered ? QStringLiteral("Yes") : QStringLiteral("No")});
        // Column 4 is "Registered", whose short Yes/No is centred.
        row->setTextAlignment(4, Qt::AlignCenter);
    }
}

// QDialog routes accept, reject and closing through done, so the purpose is reset on every way out
// of the window.
void TFingerResults::done(int result) {
    core_.user().purpose = ListPurpose::ServerWindow;
    QDialog::done(result);
}

}  // namespace quorix::client
