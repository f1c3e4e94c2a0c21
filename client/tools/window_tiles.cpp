/*
 * Splits an area into count equal strips: along its height for Rows, along its width for Columns.
 * A count of zero or less, or an empty area, gives no strips.
 */
#include "client/tools/window_tiles.h"

namespace quorix::client {

std::vector<QRect> TileRects(const QRect& area, int count, TileDirection direction) {
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty()) return rects;
    const bool rows = direction == TileDirection::Rows;
    const int total = rows ? area.height() : area.width();
    const int step = total / count;
    for (int i = 0; i < count; ++i) {
        const int from = i * step;
        // The last strip takes the remainder. With a total of 100 and a count of 3, the step is
        // 33, and the strips start at 0, 33 and 66 with sizes 33, 33 and 34.
        const int size = i + 1 == count ? total - from : step;
        rects.push_back(rows ? QRect(area.left(), area.top() + from, area.width(), size)
                             : QRect(area.left() + from, area.top(), size, area.height()));
    }
    return rects;
}

}  // namespace quorix::client
