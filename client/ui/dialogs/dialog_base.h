#pragma once
// Shared look of the small dialogs: gradient push buttons and a row that
// holds them at the bottom right.

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace quorix::client {

enum class ButtonKind { Ok, Cancel, Other };

QPushButton* GradientButton(const QString& text, ButtonKind kind, QWidget* parent);
// A right-aligned row of buttons.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

}  // namespace quorix::client
