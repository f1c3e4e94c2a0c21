/*
 * Raises each column's width to its header's size hint, never narrowing one.
 */
#include "client/ui/tree_columns.h"

#include <QHeaderView>

namespace quorix::client {

void WidenColumnsToHeaders(QTreeWidget* tree) {
    QHeaderView* header = tree->header();
    const int last = tree->columnCount() - 1;
    for (int i = 0; i < tree->columnCount(); ++i) {
        // A stretched last column is left to the header.
        if (i == last && header->stretchLastSection()) continue;
        const int needed = header->sectionSizeHint(i);
        if (tree->columnWidth(i) < needed) tree->setColumnWidth(i, needed);
    }
}

}  // namespace quorix::client
