/*
 * Creates editable combo boxes that never add typed text to their list, and replaces their offered
 * items without losing what the user has typed.
 */
#include "server/ui/editable_combo.h"

#include <QComboBox>

namespace quorix::server {

QComboBox* NewEditableCombo(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void OfferItems(QComboBox* box, const QStringList& items) {
    // clear() also empties the edit text, so the typed text is saved first and put back after the
    // new items are added.
    QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(typed);
}

}  // namespace quorix::server
