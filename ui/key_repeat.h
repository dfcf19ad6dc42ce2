// Unmarked key repeats on X11, and key events re-posted for assistive
// technology.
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
//
// Copies. While any AT-SPI client listens for events (a screen reader, a
// magnifier, any assistive tool: AtSpiAdaptor::updateEventListeners turns
// the bridge's key filter on for any registered event), Qt's AT-SPI bridge
// takes every spontaneous key press and release, asks the listeners over
// D-Bus whether they consume it and, unless one does, posts a copy to the
// same receiver when the answer comes (QSpiApplicationAdaptor::eventFilter,
// copyKeyEvent and notifyKeyboardListenerCallback, qtbase
// src/gui/accessible/linux/qspiapplicationadaptor.cpp, the same in Qt 6.4
// and 6.8). The copy keeps the type, key, modifiers, text, native scan code,
// virtual key and modifiers, the auto-repeat mark and the count; it loses
// the timestamp (0) and the device (the primary keyboard), it is not
// spontaneous, and it comes late: after whatever the copies before it did,
// so the release of the key that gave a command reaches the command the
// focus moved to. Stamps of 0 would all look alike to the rule above. A
// copy's release is judged instead by the key's state when the copy
// arrives: a key still held down makes it a repeat's release, and the press
// that follows a repeat. (A new press made before a release's copy arrives,
// within the listeners' answer, a few milliseconds, is taken for a repeat.)
#pragma once

#include <QtGlobal>
#include <optional>

namespace ui {

class UnmarkedKeyRepeats {
public:
    // The rule is needed only on Qt's xcb platform.
    static bool NeededOnThisPlatform();

    // Whether the key of that X key code (a key event's native scan code on
    // xcb) is held down now, as the X server has it; false where that
    // cannot be asked.
    static bool HeldDownNow(quint32 nativeScanCode);

    // A release of `key` stamped `time`. A copy is stamped 0 and says
    // whether the key was still held down when it arrived.
    void released(int key, quint64 time, bool stillHeld = false) {
        lastRelease_ = Release{key, time, stillHeld};
    }

    // Whether a press of `key` stamped `time` is an unmarked repeat of the
    // key released last.
    bool isRepeat(int key, quint64 time) const {
        if (!lastRelease_ || lastRelease_->key != key || lastRelease_->time != time) return false;
        return time != kCopy || lastRelease_->stillHeld;
    }

private:
    static constexpr quint64 kCopy = 0;
    struct Release {
        int key;
        quint64 time;
        bool stillHeld;
    };
    std::optional<Release> lastRelease_;
};

}  // namespace ui
