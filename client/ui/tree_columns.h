#pragma once
// Column widths of list views that never cut their header texts, whatever
// the language or font: a column is at least as wide as its title needs.

#include <QTreeWidget>

namespace quorix::client {

// Widens every column (but a stretched last one) to its header's size hint.
void WidenColumnsToHeaders(QTreeWidget* tree);

}  // namespace quorix::client
