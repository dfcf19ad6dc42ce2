#include "ui/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}
};

QAccessibleInterface* noticeAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Notice::staticMetaObject.className())) return nullptr;
    auto* notice = qobject_cast<Notice*>(object);
    return notice ? new NoticeAccessible(notice) : nullptr;
}

}  // namespace

Notice::Notice(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // One pixel that is never painted: shown, so that a reader takes it for
    // shown, but nothing is seen.
    setGeometry(0, 0, 1, 1);
    hide();
}

void Notice::installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void Notice::tell(const QString& phrase) {
    if (phrase.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, phrase);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    hide();
    setAccessibleName(phrase);
    show();
#endif
}

}  // namespace ui
