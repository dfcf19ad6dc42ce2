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
// same receiver when the answer comes, or after 100 ms without one
// (QSpiApplicationAdaptor::eventFilter, copyKeyEvent and
// notifyKeyboardListenerCallback, qtbase
// src/gui/accessible/linux/qspiapplicationadaptor.cpp, the same in Qt 6.4
// and 6.8). The copy keeps the type, key, modifiers, text, native scan code,
// virtual key and modifiers, the auto-repeat mark and the count; it loses
// the timestamp (0) and the device (the primary keyboard), it is not
// spontaneous, and it comes late: after whatever the copies before it did,
// so the release of the key that gave a command reaches the command the
// focus moved to. Stamps of 0 would all look alike to the rule above.
//
// So each copy gets back its original's stamp: the X events are seen, in
// order, before the toolkit makes key events of them (a native event
// filter), and a copy takes the time of the oldest original of the same
// type and key code not yet taken. Copies keep the originals' order. The
// bridge waits 100 ms for the listeners' answer, but that timeout is only
// seen when the event loop gets to it, and a busy screen reader answers
// later still: with Orca 43 on a loaded machine a held Enter's late copies
// found no originals left after one second and gave further commands. So
// an original whose copy never comes (a key the reader consumed) is
// forgotten only after ten seconds. (Asking the X server whether the key
// is still down when the copy arrives is not enough: the copies of a held
// key's last repeats arrive after it is let go, and would count as new
// presses.)
#pragma once

#include <QtGlobal>
#include <deque>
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

// The X key events as they came, for the copies to find their stamps.
class OriginalKeyStamps {
public:
    // The application's, fed by a native event filter on the xcb platform
    // (installed on first use); elsewhere it stays empty.
    static OriginalKeyStamps& OfThisApplication();

    // An X key event: press or release of `keyCode` at server time `time`,
    // seen at `seenMs` on a monotonic clock.
    void record(bool press, quint32 keyCode, quint64 time, qint64 seenMs);

    // The stamp of the oldest original of that kind not yet taken, or none.
    std::optional<quint64> take(bool press, quint32 keyCode, qint64 nowMs);

    static constexpr qint64 kForgetAfterMs = 10000;
    // The monotonic clock, in ms, that `record` and `take` are given.
    static qint64 Now();

private:
    struct Original {
        bool press;
        quint32 keyCode;
        quint64 time;
        qint64 seenMs;
    };
    std::deque<Original> originals_;
};

}  // namespace ui
