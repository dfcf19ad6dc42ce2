/*
 * Shows the journal as a read-only table that keeps up with new rows. Each insertion is handled in
 * two steps: before it, the view notes whether it is scrolled to the end; after it, followEnd
 * scrolls down only if it was. A model reset announces no inserted rows and so doesn't start this.
 */
#include "ui/trainer/journal_view.h"

#include <QHeaderView>
#include <QScrollBar>

#include "ui/trainer/journal_model.h"

namespace ui::trainer {

JournalView::JournalView(JournalModel* model, QWidget* parent) : QTableView(parent) {
    setModel(model);
    setObjectName("Journal");
    setAccessibleName(QStringLiteral("Журнал"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Fixed heights spare the view from measuring the contents of rows as the journal grows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits, in the order of JournalModel::Column, so they follow the font:
    // with a digit 8 pixels wide the first column gets 7 * 8 + 12 = 68. A new column needs its
    // entry here at the same place.
    const int widths[JournalModel::ColumnCount] = {7, 20, 24, 9, 9, 10, 10};
    for (int column = 0; column < JournalModel::ColumnCount; ++column)
        setColumnWidth(column, widths[column] * digit + 12);

    // Checked before the rows arrive: afterwards the end has moved.
    connect(model, &JournalModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = verticalScrollBar();
        // While all rows fit, value and maximum are both 0, which counts as the end, so a journal
        // is followed from its first row.
        const bool atEnd = bar->value() == bar->maximum();
        // Queued, so it runs from the event loop once the insertion is complete; scrolling right
        // here would stop at the old last row. The answer is captured by value because the bar may
        // have changed by then.
        QMetaObject::invokeMethod(
            this, [this, atEnd] { followEnd(atEnd); }, Qt::QueuedConnection);
    });
}

// Someone who has scrolled up to read earlier entries keeps their place.
void JournalView::followEnd(bool wasAtEnd) {
    if (wasAtEnd) scrollToBottom();
}

}  // namespace ui::trainer
