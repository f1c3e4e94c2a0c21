#pragma once
// An editable combo box that offers choices without adding what is typed
// to them.

#include <QStringList>

class QComboBox;
class QWidget;

namespace quorix::server {

QComboBox* NewEditableCombo(QWidget* parent);
// Replaces the offered items and keeps what is typed.
void OfferItems(QComboBox* box, const QStringList& items);

}  // namespace quorix::server
