/*
 * Builds the read-only dashboard panel as a grid of kFigures rows, each pairing a label with a
 * read-only field. Localize fills the title and the labels from the "MainForm" section of the
 * language table. Refresh copies the Dashboard strings into the fields row by row. Row i's label,
 * its field and entry i of Refresh's figure table must describe the same figure.
 */
#include "server/ui/dashboard_panel.h"

#include "server/core/dashboard.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quorix::server {

namespace {

// Label i takes key kFirstLabelKey + i: row 0 uses 26 and row 13 uses 39.
constexpr int kFirstLabelKey = 26;  // MainForm 26-39, in figure order

// A label shows "&&" as one "&", as the channel figures expect.
QString LabelText(const std::string& figure) {
    return ToQt(figure).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace

DashboardPanel::DashboardPanel(ServerUi& ui, QWidget* parent) : QGroupBox(parent), ui_(ui) {
    setObjectName("InformationPanel");
    auto* layout = new QGridLayout(this);
    layout->setVerticalSpacing(3);
    for (int i = 0; i < kFigures; ++i) {
        labels_[i] = new QLabel(this);
        fields_[i] = new QLineEdit(this);
        fields_[i]->setReadOnly(true);
        fields_[i]->setFocusPolicy(Qt::NoFocus);
        // The object names run figure1 to figure14, counting from one.
        fields_[i]->setObjectName(QStringLiteral("figure%1").arg(i + 1));
        layout->addWidget(labels_[i], i, 0);
        layout->addWidget(fields_[i], i, 1);
    }
    // The empty row under the last figure takes all the spare height, which keeps the rows packed
    // at the top.
    layout->setRowStretch(kFigures, 1);
    layout->setColumnStretch(1, 1);
    Localize();
}

void DashboardPanel::Localize() {
    setTitle(WithBlanks(ui_.T("MainForm", 25)));
    for (int i = 0; i < kFigures; ++i) labels_[i]->setText(ui_.T("MainForm", kFirstLabelKey + i));
}

void DashboardPanel::Refresh(const Dashboard& d) {
    // The order here must match the label keys. For example, index 2 is usersConnected and is
    // shown beside label key 28.
    const std::string* figures[kFigures] = {
        &d.started,  &d.upTime,       &d.usersConnected, &d.channelsCreated, &d.sms,
        &d.privates, &d.messages,     &d.broadcasts,     &d.inputTraffic,    &d.outputTraffic,
        &d.mostActiveUser, &d.mostActiveChannel, &d.mostPopularChannel, &d.maxUsers};
    for (int i = 0; i < kFigures; ++i) {
        QString text = LabelText(*figures[i]);
        // A field is written only when its text differs, so refreshing with unchanged figures
        // leaves the fields untouched.
        if (fields_[i]->text() != text) fields_[i]->setText(text);
    }
}

}  // namespace quorix::server
