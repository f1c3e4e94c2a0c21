#pragma once
// Where tiled child windows go: in rows one above the other (tile
// horizontally) or in columns side by side (tile vertically), sharing the
// area evenly; the last one takes what rounding leaves.

#include <QRect>

#include <vector>

namespace quorix::client {

enum class TileDirection { Rows, Columns };

std::vector<QRect> TileRects(const QRect& area, int count, TileDirection direction);

}  // namespace quorix::client
