#include "ui/announcement.h"

#include <QAccessible>
#include <QWidget>

namespace ui {

void Announce(QWidget* source, const QString& phrase) {
    if (!source || phrase.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, phrase);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    source->setAccessibleDescription(source->accessibleDescription() == phrase ? phrase + u' '
                                                                               : phrase);
#endif
}

}  // namespace ui
