// A short phrase told to assistive technology, politely, when a motion ends
// or a command changes the load (the phrases: design::kEventPhrases).
//
// Qt 6.8 and later send it as an AT-SPI object:announcement
// (QAccessibleAnnouncementEvent), which Orca 45 and later speak. Qt 6.4 has
// no such event, and Orca 43 (Debian 12) no handler for one. What Orca 43
// does speak from a Qt program is a new description of the object that has
// the focus (orca/scripts/default.py, onDescriptionChanged: the description
// of the locus of focus, presented as a message), and a description is
// read after the name when the focus arrives. So before Qt 6.8 the phrase
// becomes the description of the control that has the focus, or of the one
// about to get it; there it also stays for Orca's "where am I" until the
// focus leaves.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace ui {

// How this build of the program tells a phrase.
enum class Announcing { ByAnnouncementEvent, ByDescription };
inline constexpr Announcing kAnnouncing = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                                              ? Announcing::ByAnnouncementEvent
                                              : Announcing::ByDescription;

// Tells `phrase` from `source`, the widget with the keyboard focus (or the
// one about to get it, before Qt 6.8). The same phrase twice in a row is
// told twice: the toolkit and the reader drop a description that did not
// change, so a repeated one ends in a blank.
void Announce(QWidget* source, const QString& phrase);

}  // namespace ui
