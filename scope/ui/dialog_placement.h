#pragma once
// Places of the program's windows and small dialogs. The settings file keeps a window's place
// as the top-left corner of its frame and its size as that of its inside: a place read back is
// given back the same way, so a window comes back exactly where it was closed, with or without
// a window manager's frame around it.

#include <QMargins>
#include <QPoint>
#include <QRect>

#include "engine/core/window_places.h"

class QWidget;

namespace vaskoria {

// Centres a window on the screen it is on (the primary screen for a new one).
void centreOnScreen(QWidget* window);

// The frame's top-left corner and the inside's size of a window (all zero without one).
WindowBounds windowBounds(const QWidget* window);
// Moves the frame to the stored corner (`place`) and gives the inside the stored size (`size`,
// only when both are positive).
void applyWindowBounds(QWidget* window, const WindowBounds& bounds, bool place, bool size);
// The frame of a window whose inside the window manager surrounds with `frame`.
QRect frameRect(const QWidget* window, const QMargins& frame);
// The margins a window manager puts around the inside of `window` (none while unframed).
QMargins frameMargins(const QWidget* window);
// Moves `window` as little as it takes for its frame (the inside surrounded with `frame`) to
// lie inside `area`; a frame larger than the area is put at its top-left corner. Returns
// whether the window moved.
bool keepInside(QWidget* window, const QRect& area, const QMargins& frame);
// Once the window manager has framed the shown `window` (checked for a few seconds), moves its
// frame to `corner` when it stands elsewhere, and onto the screen where it would be off it;
// nothing without a window manager.
void placeFrameOnceFramed(QWidget* window, QPoint corner);
// Places `window` at the top edge of `owner`, their frames right-aligned.
void placeTopRight(QWidget* window, const QWidget* owner);

}  // namespace vaskoria
