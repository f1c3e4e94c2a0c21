#pragma once
// Whether the windows show their texts whole: the width (and, for wrapped
// labels, the height) a text needs in its widget's font against the room
// the widget gives it.

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace quorix::client::uitest {

// A caption as the user reads it: accelerator marks gone, outer spaces trimmed.
QString Readable(const QString& text);

// Labels, check boxes, radio buttons, group-box titles and list items whose
// text needs more room than the widget gives it, in every visible window of
// `windows` (widgets of dialogs inside them are left to those dialogs), each
// named with its window, kind, text and the pixels it needs and has. A
// wrapped label fits when its lines are not wider than it and have the height
// they need; a text shortened with an ellipsis on purpose is not counted,
// nor a channel's member list, whose width is the user's.
std::vector<std::string> CutTexts(const std::vector<QWidget*>& windows);

}  // namespace quorix::client::uitest
