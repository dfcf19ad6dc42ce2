/*
 * Holds the model's own copy of the journal and formats its cells for display. The caller hands
 * the full journal to follow(), which compares it with the copy and tells the views either that
 * rows were added or that everything changed. LoadText and SecondsText, which format the cells,
 * also serve the debrief and the history, so a change to their rounding shows there too.
 */
#include "ui/trainer/journal_model.h"

#include <QLocale>
#include <cmath>

namespace ui::trainer {

namespace {

QString GateText(bool open) { return open ? QStringLiteral("открыта") : QStringLiteral("закрыта"); }

}  // namespace

QString LoadText(double kilograms) {
    // The limit is half of the one decimal shown: what would round to ".0" is written without a
    // fraction. 1199.96 is 0.04 from a whole number and gives "1200", while 1200.3 keeps its
    // decimal.
    const bool whole = std::abs(kilograms - std::round(kilograms)) < 0.05;
    // 1200, not 1,200 or 1 200: a readout, not a sum of money.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(kilograms, 'f', whole ? 0 : 1);
}

QString SecondsText(double seconds) { return QStringLiteral("%1 с").arg(LoadText(seconds)); }

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent) {}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children. The model's base
    // class expects 0 here and in columnCount.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Accessible text is the same as the displayed text, so a screen reader reads what is on the
    // screen. Other roles get an empty value, which leaves the view its defaults.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    const ::trainer::EntryRecord& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case Time:
            return SecondsText(entry.ExerciseSeconds);
        case LocalTime:
            return QString::fromStdString(entry.LocalTime);
        case Event:
            return QString::fromStdString(entry.Text);
        // What the readout showed: under a fault of the readout the true
        // load is the debrief's to tell, not the trainee's to see.
        case LoadBefore:
            return LoadText(entry.ReadingBefore);
        case LoadAfter:
            return LoadText(entry.ReadingAfter);
        case TopGate:
            return GateText(entry.TopGateOpen);
        case BottomGate:
            return GateText(entry.BottomGateOpen);
        default:
            return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 for the reader, while the indexes start at 0.
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case Time:
            return QStringLiteral("Время упражнения");
        case LocalTime:
            return QStringLiteral("Местное время");
        case Event:
            return QStringLiteral("Событие");
        case LoadBefore:
            return QStringLiteral("Показание до, кг");
        case LoadAfter:
            return QStringLiteral("Показание после, кг");
        case TopGate:
            return QStringLiteral("Верхняя заслонка");
        case BottomGate:
            return QStringLiteral("Нижняя заслонка");
        default:
            return {};
    }
}

// Tells growth from replacement by the last shown entry alone, so the cost of the check doesn't
// rise with the journal's length. This relies on earlier entries staying unchanged: an edit
// further up, with the last shown entry equal, would not be noticed. With 3 rows shown and 5
// entries given, entries[2] is compared, and if it is equal rows 3 and 4 are added.
void JournalModel::follow(const std::vector<::trainer::EntryRecord>& entries) {
    const std::size_t shown = entries_.size();
    // The size is tested first so that entries[shown - 1] exists, and an empty table counts as
    // grown because it has no last entry to compare.
    const bool grew =
        entries.size() >= shown && (shown == 0 || entries[shown - 1] == entries_[shown - 1]);
    if (!grew) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
        return;
    }
    // With nothing new the range below would end before it starts, for example 3 to 2, which
    // beginInsertRows doesn't accept.
    if (entries.size() == shown) return;
    // The last row is inclusive, hence the -1. The call has to come before the vector changes and
    // endInsertRows after it, because views and persistent indexes adjust themselves around that
    // pair.
    beginInsertRows({}, static_cast<int>(shown), static_cast<int>(entries.size()) - 1);
    entries_.insert(entries_.end(), entries.begin() + static_cast<std::ptrdiff_t>(shown),
                    entries.end());
    endInsertRows();
}

// After this the next follow() counts as growth from nothing and inserts its rows without a reset.
void JournalModel::clear() {
    beginResetModel();
    entries_.clear();
    endResetModel();
}

}  // namespace ui::trainer
