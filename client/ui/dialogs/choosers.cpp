/*
 * Two picture choosers. The avatar form fills its list with every large avatar on each Open and
 * empties it again when the dialog finishes; its result is the chosen row, the starting avatar on
 * Escape, or -1. The smiley form builds its buttons once, places itself above the given point, and
 * reports the clicked smiley's number, or 0.
 */
#include "client/ui/dialogs/choosers.h"

#include "client/ui/looks.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "client/core/smiley_pictures.h"
#include "client/core/smileys.h"
#include "client/tools/pictures.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

TChangeAvatarForm::TChangeAvatarForm(const LanguageTable& t, QWidget* parent) : QDialog(parent) {
    Tag(this, t, "ChangeAvatarForm", "1", TextRole::Title);
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(kLargeAvatarPixels, kLargeAvatarPixels));
    list_->setSpacing(0);
    list_->setUniformItemSizes(true);
    auto* ok = Tag(GradientButton(Tx(t, "ChangeAvatarForm", "2", "&Ok"), ButtonKind::Ok, this), t, "ChangeAvatarForm", "2");
    ok->setStyleSheet(ok->styleSheet() + "QPushButton { min-width: 40px; padding: 3px 4px; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TChangeAvatarForm::Confirm);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TChangeAvatarForm::Confirm);
    connect(this, &QDialog::finished, this, &TChangeAvatarForm::Close);
    setFixedWidth(76 + 20);
    resize(96, 420);
}

void TChangeAvatarForm::Open(int current) {
    result_ = current;
    list_->clear();
    // Rebuilt on each Open, because Close clears the list whenever the dialog finishes.
    for (int n = 0; n < kAvatarCount; ++n) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(AvatarPicture(n, AvatarSize::Large))), QString());
        item->setSizeHint(QSize(kLargeAvatarPixels + 4, 46));
        item->setToolTip(QString::number(n));
        list_->addItem(item);
    }
    // An out-of-range starting avatar, such as -1, leaves no row chosen.
    if (current >= 0 && current < list_->count()) list_->setCurrentRow(current);
    list_->setFocus();
}

int TChangeAvatarForm::Run(int current) {
    Open(current);
    exec();
    return result_;
}

void TChangeAvatarForm::Confirm() {
    // A current row that is not selected counts as none and gives -1.
    result_ = list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : -1;
    accept();
}

void TChangeAvatarForm::Close() { list_->clear(); }

TChangeSmileForm::TChangeSmileForm(const LanguageTable& t, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    Tag(this, t, "ChangeSmileForm", "1", TextRole::Title);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(2, 2, 2, 2);
    for (int n = 1; n <= kSmileyCount; ++n) {
        auto* button = new QToolButton(this);
        // The number after the ten-letter prefix is what the click handler reads back.
        button->setObjectName("ToolButton" + QString::number(n));
        button->setAutoRaise(true);
        button->setFixedSize(27, 25);
        button->setIcon(QIcon(QPixmap::fromImage(SmileyPicture(n))));
        button->setIconSize(QSize(kSmileyPixels, kSmileyPixels));
        button->setToolTip(QString::fromLatin1(SmileyCode(n).data(), static_cast<int>(SmileyCode(n).size())));
        connect(button, &QToolButton::clicked, this, [this, button] {
            // For example, "ToolButton12" gives mid(10) = "12", so the result is 12.
            result_ = button->objectName().mid(10).toInt();
            accept();
        });
        // Seven to a row: smiley 9 goes to row 1, column 1, and smiley 7 to row 0, column 6.
        grid->addWidget(button, (n - 1) / 7, (n - 1) % 7);
        buttons_.push_back(button);
    }
}

int TChangeSmileForm::Run(const QPoint& bottomLeft) {
    // Reset on each run so Escape yields 0 rather than the last choice.
    result_ = 0;
    adjustSize();
    // adjustSize gives the real height first, so the form's bottom edge lands on the point and the
    // form opens above it.
    move(bottomLeft.x(), bottomLeft.y() - height());
    exec();
    return result_;
}

}  // namespace quorix::client
