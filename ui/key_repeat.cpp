#include "ui/key_repeat.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>

#if __has_include(<xcb/xproto.h>)
#include <xcb/xproto.h>
#define DOZATOR_SEES_XCB_EVENTS 1
#endif

namespace ui {

bool UnmarkedKeyRepeats::NeededOnThisPlatform() {
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    return xcb;
}

void OriginalKeyStamps::record(bool press, quint32 keyCode, quint64 time, qint64 seenMs) {
    while (!originals_.empty() && seenMs - originals_.front().seenMs > kForgetAfterMs)
        originals_.pop_front();
    originals_.push_back({press, keyCode, time, seenMs});
}

std::optional<quint64> OriginalKeyStamps::take(bool press, quint32 keyCode, qint64 nowMs) {
    while (!originals_.empty() && nowMs - originals_.front().seenMs > kForgetAfterMs)
        originals_.pop_front();
    const auto found = std::find_if(originals_.begin(), originals_.end(), [&](const Original& o) {
        return o.press == press && o.keyCode == keyCode;
    });
    if (found == originals_.end()) return std::nullopt;
    const quint64 time = found->time;
    originals_.erase(found);
    return time;
}

qint64 OriginalKeyStamps::Now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

namespace {

#ifdef DOZATOR_SEES_XCB_EVENTS
// Sees every X event before the toolkit handles it, and lets it pass.
class XKeyWatcher : public QAbstractNativeEventFilter {
public:
    explicit XKeyWatcher(OriginalKeyStamps& stamps) : stamps_(stamps) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            stamps_.record(type == XCB_KEY_PRESS, key->detail, key->time, OriginalKeyStamps::Now());
        }
        return false;
    }

private:
    OriginalKeyStamps& stamps_;
};
#endif

}  // namespace

OriginalKeyStamps& OriginalKeyStamps::OfThisApplication() {
    static OriginalKeyStamps stamps;
#ifdef DOZATOR_SEES_XCB_EVENTS
    static const bool watching = [] {
        if (!UnmarkedKeyRepeats::NeededOnThisPlatform() || !qApp) return false;
        // Lives as long as the program; it takes itself out of the
        // toolkit's filters when it goes.
        static XKeyWatcher watcher(stamps);
        qApp->installNativeEventFilter(&watcher);
        return true;
    }();
    Q_UNUSED(watching);
#endif
    return stamps;
}

}  // namespace ui
