/*
 * Modal About dialog showing the program icon, its name, a link to the product page and a version
 * line, with texts in the interface language. Localize runs at construction and again on each
 * language change.
 */
#include "server/ui/about_form.h"

#include "server/ui/link_label.h"
#include "server/ui/pictures.h"
#include "server/ui/product.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorix::server {

TAboutForm::TAboutForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("AboutForm");
    setModal(true);
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("Quorix Server"), this);
    QFont big = name->font();
    // The name is shown bold at twice the default point size.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    link_ = new LinkLabel(this);
    link_->SetLink(QString::fromLatin1(kProductPage), QString::fromLatin1(kProductPage));
    version_ = new QLabel(this);
    ok_ = new QPushButton(this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(link_);
    texts->addWidget(version_);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TAboutForm::Localize);
}

void TAboutForm::Localize() {
    setWindowTitle(ui_.T("AboutForm", 1));
    // Text 2 carries %1 and %2, replaced by the version and the build date; only the first of each
    // is replaced.
    std::string line = ReplaceFirst(ui_.language().Text("AboutForm", 2), "%1", kServerVersion);
    version_->setText(ToQt(ReplaceFirst(line, "%2", kServerBuildDate)));
    ok_->setText(ui_.T("AboutForm", 3));
}

// exec blocks until the dialog is closed.
void TAboutForm::ShowAbout() { exec(); }

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to OK after the base show, so the keyboard acts on it.
    ok_->setFocus();
}

}  // namespace quorix::server
