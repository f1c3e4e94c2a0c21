/*
 * Implements the Window menu's tiling and its live list of child windows. Tiling gives the
 * visible, non-minimised children, in creation order, the rectangles TileRects computes. The list
 * is rebuilt in aboutToShow, tagging its actions with a property so the next rebuild removes only
 * those.
 */
#include "client/ui/window_menu.h"

#include <QMdiSubWindow>

namespace quorix::client {

namespace {
// Marks the actions ListOpenWindows added, so the next opening replaces them.
constexpr const char* kWindowListProperty = "quorixWindowList";
}  // namespace

void TileChildren(QMdiArea* area, TileDirection direction) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* child : area->subWindowList(QMdiArea::CreationOrder))
        if (child->isVisible() && !child->isMinimized()) shown << child;
    const std::vector<QRect> rects =
        TileRects(area->viewport()->rect(), static_cast<int>(shown.size()), direction);
    for (int i = 0; i < shown.size(); ++i) {
        // A maximised child is restored to normal before it takes its tile.
        if (shown[i]->isMaximized()) shown[i]->showNormal();
        shown[i]->setGeometry(rects[static_cast<std::size_t>(i)]);
    }
}

void ListOpenWindows(QMenu* menu, QMdiArea* area) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, area] {
        for (QAction* action : menu->actions())
            if (action->property(kWindowListProperty).toBool()) {
                menu->removeAction(action);
                action->deleteLater();
            }
        const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
        // With no children not even the separator is added.
        if (children.isEmpty()) return;
        QAction* separator = menu->addSeparator();
        separator->setProperty(kWindowListProperty, true);
        int number = 0;
        for (QMdiSubWindow* child : children) {
            ++number;
            // Only the first nine get an "&" number as shortcut: the third reads "&3 title", the
            // tenth its bare title.
            const QString label = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(child->windowTitle())
                                              : child->windowTitle();
            QAction* item = menu->addAction(label);
            item->setProperty(kWindowListProperty, true);
            item->setCheckable(true);
            item->setChecked(child == area->activeSubWindow());
            QObject::connect(item, &QAction::triggered, area, [area, child] {
                // A minimised child is restored before activation.
                if (child->isMinimized()) child->showNormal();
                area->setActiveSubWindow(child);
            });
        }
    });
}

}  // namespace quorix::client
