// Double taps on a touch screen, told by their time.
//
// Qt turns a touch that no widget takes into mouse events
// (QGuiApplicationPrivate::processTouchEvent synthesizes them through
// processMouseEvent, with the touch screen as their device), and
// processMouseEvent decides whether a press completes a double click. In
// Qt 6.4 it compares the press's time with the press time of the device's
// persistent event point 0 (qtbase src/gui/kernel/qguiapplication.cpp,
// 6.4.2 lines 2173 and 2186-2189: `e->timestamp -
// persistentEPD->eventPoint.pressTimestamp() < doubleClickInterval`). For a
// mouse that point still holds the previous press. For touch point 0 it is
// the touch point itself, whose press time the touch event has just set to
// this very press (QMutableEventPoint::setTimestamp, qeventpoint.cpp 6.4.2
// lines 559-584): the difference is always 0. So every press that follows a press of
// the same button is taken for a double click however late it comes, and
// since a double click resets the button, a quick second tap after one is
// taken for a plain press.
//
// Qt 6.8 (Debian 13 ships 6.8.2) compares with the time of the last press
// instead, kept in a static of its own (qguiapplication.cpp, 6.8.2 lines
// 2380-2387: `e->timestamp - lastPressTimestamp < doubleClickInterval`), so
// a synthesized press is a double click's second half exactly when it
// comes within the interval. No Qt bug report for the change was found;
// the two releases' sources were compared. The releases between (6.5 to
// 6.7) were not read, so the rule stays on below 6.8 (where it gives the
// same answers as a correct Qt would).
//
// The rule: a tap is the second tap of a double tap when it comes within
// the double-click interval of the control's last tap that was not one.
#pragma once

#include <QtGlobal>
#include <optional>

namespace ui {

class TouchTaps {
public:
    // Whether the running Qt takes a tap for a double click regardless of
    // its time (below 6.8), so that taps must be told apart here.
    static bool NeededWithThisQt();

    // A tap pressed at `time`: whether it is the second tap of a double tap
    // (`interval` milliseconds is the double-click interval).
    bool isSecondTap(quint64 time, quint64 interval) {
        const bool second = lastNewTap_.has_value() && time - *lastNewTap_ < interval;
        if (second) {
            lastNewTap_.reset();
        } else {
            lastNewTap_ = time;
        }
        return second;
    }

private:
    std::optional<quint64> lastNewTap_;  // when the last tap that was no double tap came
};

}  // namespace ui
