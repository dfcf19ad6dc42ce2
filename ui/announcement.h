// A short phrase told to assistive technology when a motion ends or a
// command changes the load (the phrases: design::kEventPhrases).
//
// A phrase that comes with a focus move is the new focus's description
// (the window sets it before the focus arrives), read after its name and
// role, on every Qt: an announcement sent with the move is queued behind
// the focus speech, and a key pressed meanwhile cuts it off (Qt 6.8.2 with
// Orca 48.1: the stop's phrase was lost to the next Tab).
//
// A phrase where the focus stays is told by a Notice. Qt 6.8 and later
// send it as an AT-SPI object:announcement, polite
// (QAccessibleAnnouncementEvent), which Orca 45 and later speak. Qt 6.4
// has no such event, and Orca 43 (Debian 12) no handler for one; Orca 43
// speaks a notification that is shown (orca/scripts/default.py,
// onShowingChanged: an object of the notification role whose showing
// state turns on is spoken, its role word and then its name), so the
// phrase is the name of an invisible notification, shown anew.
// Not a new description of the focused control: Qt 6.4's AT-SPI bridge
// sends the object, not the text, with a description change
// (AtSpiAdaptor::notify, DescriptionChanged), and Orca 43 says nothing.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace ui {

// Whether a Notice is seen as a notification shown anew (before Qt 6.8)
// rather than heard only through an announcement event.
inline constexpr bool kNoticeShowsItself = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// Tells a phrase where no focus move carries it: an announcement event
// from Qt 6.8 on; before, an invisible notification named by the phrase,
// shown anew each time (the same phrase twice is told twice). It paints
// nothing, takes no input and never the focus.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* parent = nullptr);

    // Registers the factory that presents every Notice to assistive
    // technology as a notification. Safe to call more than once; the
    // constructor calls it.
    static void installAccessibility();

    void tell(const QString& phrase);
};

}  // namespace ui
