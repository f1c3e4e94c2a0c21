#pragma once
// The main window's Window menu: tiling the child windows in rows or
// columns, and the list of open windows at its end (the active one checked;
// choosing one brings it forward).

#include <QMdiArea>
#include <QMenu>

#include "client/tools/window_tiles.h"

namespace quorix::client {

// Normal (not minimised) children, in creation order, laid out in `direction`.
void TileChildren(QMdiArea* area, TileDirection direction);

// Keeps the open windows listed after the menu's own actions, refreshed
// each time the menu opens.
void ListOpenWindows(QMenu* menu, QMdiArea* area);

}  // namespace quorix::client
