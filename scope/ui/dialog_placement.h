#pragma once
// Places of the program's windows and small dialogs. The settings file keeps a window's place
// as the top-left corner of its frame and its size as that of its inside: a place read back is
// given back the same way, so a window comes back exactly where it was closed, with or without
// a window manager's frame around it.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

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
// The title bar of a frame (`frameRect` with `frame`): its top margin, the frame's whole width.
QRect titleBarRect(const QRect& frameRect, const QMargins& frame);
// The margins a window manager puts around the inside of `window` (none while unframed).
QMargins frameMargins(const QWidget* window);
// The top-left corner of the window's frame, and a move that puts it at `corner`.
QPoint framePlace(const QWidget* window);
void moveFrame(QWidget* window, const QPoint& corner);
// Moves `window` as little as it takes for its frame (the inside surrounded with `frame`) to
// lie inside `area`; a frame larger than the area is put at its top-left corner. Returns
// whether the window moved.
bool keepInside(QWidget* window, const QRect& area, const QMargins& frame);

// A window shown for the first time is placed before a window manager has framed it: the
// window manager frames it afterwards and may put the inside where the frame was to be (the
// title bar above the screen), and the frame adds to the window's size. A place check awaited
// here runs once more as soon as every watched window has its frame (at its first move,
// resize, show or paint after that, or once the window system's events at hand are handled),
// and then leaves the windows to the user.
class FramedPlaceCheck : public QObject, public QAbstractNativeEventFilter {
  public:
    // `framed` says whether the window manager has framed a window.
    explicit FramedPlaceCheck(std::function<bool(const QWidget*)> framed,
                              QObject* parent = nullptr);
    ~FramedPlaceCheck() override;
    FramedPlaceCheck(const FramedPlaceCheck&) = delete;
    FramedPlaceCheck& operator=(const FramedPlaceCheck&) = delete;
    // Runs `check` once every one of `windows` is framed; false (nothing awaited) when all are
    // framed already. A later call replaces the awaited check.
    bool await(const std::vector<QWidget*>& windows, std::function<void()> check);
    // Drops the awaited check (its windows were closed).
    void cancel();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    bool allFramed() const;
    void runIfFramed();

    std::function<bool(const QWidget*)> framed_;
    std::vector<QPointer<QWidget>> windows_;
    std::function<void()> check_;
    bool nativeFilter_ = false;
    bool lookPending_ = false;
};
// Places `window` at the top edge of `owner`, their frames right-aligned.
void placeTopRight(QWidget* window, const QWidget* owner);

}  // namespace vaskoria
