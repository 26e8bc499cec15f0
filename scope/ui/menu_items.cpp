/*
 * Flattens a menu bar into one list by walking its menus recursively, each action placed just
 * before those of its own submenu; a null bar gives an empty list.
 */
#include "scope/ui/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vaskoria {

namespace {

void collectActions(const QMenu* menu, QList<QAction*>& out) {
    for (QAction* action : menu->actions()) {
        out.push_back(action);
        if (action->menu()) collectActions(action->menu(), out);
    }
}

}  // namespace

QList<QAction*> menuBarActions(const QMenuBar* bar) {
    QList<QAction*> out;
    if (!bar) return out;
    for (QAction* action : bar->actions()) {
        out.push_back(action);
        if (action->menu()) collectActions(action->menu(), out);
    }
    return out;
}

}  // namespace vaskoria
