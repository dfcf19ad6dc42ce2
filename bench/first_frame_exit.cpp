// Linked into a program, ends it at once when its window has painted the
// first frame, so that a profile holds the start-up and nothing after it.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>

namespace {

class QuitAfterFirstFrame : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A frame is painted and shown within one event; the exit comes after.
        if (event->type() == QEvent::Paint && !exiting_) {
            exiting_ = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool exiting_ = false;
};

void WatchForFirstFrame() { qApp->installEventFilter(new QuitAfterFirstFrame); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForFirstFrame)
