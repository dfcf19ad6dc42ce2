// The journal of an attempt as a table model: one row per entry, appended
// as the exercise goes. Rows are only ever added at the end, so a view
// updates the new rows alone, however long the journal.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "trainer/attempt_record.h"

namespace ui::trainer {

class JournalModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Time, LocalTime, Event, LoadBefore, LoadAfter, TopGate, BottomGate, ColumnCount };

    explicit JournalModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows the entries from `entries` that are not shown yet: a journal
    // that grew gets its new rows; any other journal replaces the table.
    void follow(const std::vector<::trainer::EntryRecord>& entries);
    void clear();

private:
    std::vector<::trainer::EntryRecord> entries_;
};

// A load in kilograms as the journal shows it: whole kilograms without a
// fraction, otherwise one decimal, with the locale's decimal separator.
QString LoadText(double kilograms);
// Simulated seconds since the start, "75 с".
QString SecondsText(double seconds);

}  // namespace ui::trainer
