#include "ui/trainer/focus_list.h"

#include <QListWidget>

namespace ui::trainer {

void FocusListAt(QListWidget* list, int row) {
    // Cleared after the focus arrives: a list focused with no current item
    // makes its first one current by itself, which would be read first.
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentRow(-1);
    list->setCurrentRow(row);
}

}  // namespace ui::trainer
