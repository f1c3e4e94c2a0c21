/*
 * Keeps the control-to-key table that FormTexts::Localize walks to set each control's text. Group
 * boxes get a title, optionally with blanks added. Labels and buttons, check boxes included, get
 * their text. A control of any other type is registered but left unchanged.
 */
#include "server/ui/form_texts.h"

#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace quorix::server {

QLabel* FormTexts::Caption(QWidget* parent, int key, QWidget* buddy) {
    auto* label = new QLabel(parent);
    // With a buddy, the label's mnemonic moves focus to that control.
    label->setBuddy(buddy);
    return Add(label, key);
}

void FormTexts::Localize(const ServerUi& ui) const {
    for (const auto& [control, key] : keys_) {
        QString text = ui.T(section_, key);
        // The group box test comes first. A registered object that is none of the three types is
        // skipped without notice.
        if (auto* box = qobject_cast<QGroupBox*>(control))
            box->setTitle(groupTitles_ == GroupTitles::WithBlanks ? WithBlanks(text) : text);
        else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    }
}

}  // namespace quorix::server
