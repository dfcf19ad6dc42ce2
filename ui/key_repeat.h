// Unmarked key repeats on X11.
//
// A key held down on X11 repeats as a release and a press stamped with the
// same server time. Qt's xcb plugin marks such a pair as an auto-repeat only
// when the repeated press has already been read from the X connection when
// the release is handled: QXcbKeyboard::handleKeyEvent, on a release, peeks
// at the plugin's event queue (QXcbEventQueue::peek with PeekRetainMatch)
// for a press of the same key code at the same time, and sets
// m_isAutoRepeat only if it finds one (qtbase
// src/plugins/platforms/xcb/qxcbkeyboard.cpp, lines 864-880 in Qt 6.4.2
// and 874-890 in Qt 6.8.2, the same code in both). The queue holds only what
// the plugin's reader thread has already taken from the connection
// (QXcbEventQueue::run and peekEventQueue, qxcbeventqueue.cpp 6.4.2 lines
// 176-200 and 246-269). When the press is still in the socket, or not yet
// sent, the release goes out unmarked, and the press after it too, since a
// release always clears the mark (on Xvfb, in three runs of four most of a
// held key's repeats went unmarked). Other platforms mark their repeats
// themselves.
//
// The rule: a press of a key that carries the same timestamp as that key's
// last release is an unmarked auto-repeat.
#pragma once

#include <QtGlobal>
#include <optional>

namespace ui {

class UnmarkedKeyRepeats {
public:
    // The rule is needed only on Qt's xcb platform.
    static bool NeededOnThisPlatform();

    // A release of `key` stamped `time`.
    void released(int key, quint64 time) { lastRelease_ = Stamp{key, time}; }

    // Whether a press of `key` stamped `time` is an unmarked repeat of the
    // key released last.
    bool isRepeat(int key, quint64 time) const {
        return lastRelease_ && lastRelease_->key == key && lastRelease_->time == time;
    }

private:
    struct Stamp {
        int key;
        quint64 time;
    };
    std::optional<Stamp> lastRelease_;
};

}  // namespace ui
