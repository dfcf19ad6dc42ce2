// Gives a list the focus with one item current, so that a screen reader
// reads that item.
//
// Qt 6.4 with Orca 43 (Debian 12): a list view that gets the focus with its
// current item already set sends a focus event for the view alone, and
// Orca says the list's name and count («Упражнения. List with 8 items.»)
// but not the item. The item's own focus event is sent only when the
// current item changes while the view has the focus (QListView's
// currentChanged), and that one Orca reads. So the focus is given, and the
// item made current anew.
#pragma once

class QListWidget;

namespace ui::trainer {

void FocusListAt(QListWidget* list, int row);

}  // namespace ui::trainer
