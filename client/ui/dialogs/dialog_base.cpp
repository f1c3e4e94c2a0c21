/*
 * Helpers for dialog buttons: gradient-styled push buttons of three kinds, and a right-aligned row
 * to hold them.
 */
#include "client/ui/dialogs/dialog_base.h"

#include "client/ui/looks.h"

namespace quorix::client {

QPushButton* GradientButton(const QString& text, ButtonKind kind, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // The colour scheme colours a gradient button by its name's first letter.
    button->setObjectName(kind == ButtonKind::Ok       ? QStringLiteral("OkBtn")
                          : kind == ButtonKind::Cancel ? QStringLiteral("CancelBtn")
                                                       : QStringLiteral("GradBtn"));
    MarkGradient(button);
    // Each pair gives the top and bottom gradient stops; for Ok, section 0 trims to #e8f4e8 and
    // section 1 to #a9d4a9.
    const char* colours = kind == ButtonKind::Ok       ? "#e8f4e8, #a9d4a9"
                          : kind == ButtonKind::Cancel ? "#f8e8e8, #dca9a9"
                                                       : "#eef2f8, #b8c6dc";
    button->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 %1, stop:1 %2); border: 1px solid #7f8fa6; border-radius: 3px;"
                                         " padding: 3px 12px; min-width: 60px; }"
                                         "QPushButton:disabled { color: #909090; }"
                                         "QPushButton:focus { border: 1px solid #1f4f9f; }")
                              .arg(QString::fromLatin1(colours).section(',', 0, 0).trimmed(),
                                   QString::fromLatin1(colours).section(',', 1, 1).trimmed()));
    return button;
}

// The caller takes ownership of the returned layout, normally by adding it to a parent layout.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right; a widget later inserted at index 0
    // lands to the left of it.
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

}  // namespace quorix::client
