// The journal table: rows follow the attempt's journal, the cells as the
// trainee reads them, and the live update with a long journal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <algorithm>

#include "ui/trainer/journal_model.h"
#include "ui/trainer/journal_view.h"

namespace {

using ui::trainer::JournalModel;

::trainer::EntryRecord Entry(int i) {
    ::trainer::EntryRecord entry;
    entry.ExerciseSeconds = i;
    entry.LocalTime = "12:00:" + std::to_string(i % 60);
    entry.Code = "start";
    entry.Text = "ПУСК";
    entry.LoadBefore = 10 + i;
    entry.LoadAfter = 10.5 + i;
    entry.ReadingBefore = entry.LoadBefore + 40;  // a readout with an offset
    entry.ReadingAfter = entry.LoadAfter + 40;
    entry.TopGateOpen = i % 2 == 0;
    return entry;
}

std::vector<::trainer::EntryRecord> Journal(int count) {
    std::vector<::trainer::EntryRecord> entries;
    for (int i = 0; i < count; ++i) entries.push_back(Entry(i));
    return entries;
}

TEST(JournalModel, NewEntriesAreInsertedAtTheEndAndAnotherJournalReplacesTheTable) {
    JournalModel model;
    QSignalSpy inserted(&model, &JournalModel::rowsInserted);
    QSignalSpy reset(&model, &JournalModel::modelReset);
    auto journal = Journal(3);
    model.follow(journal);
    journal.push_back(Entry(3));
    journal.push_back(Entry(4));
    model.follow(journal);
    model.follow(journal);  // nothing new: no signal
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 3);
    EXPECT_EQ(inserted[1][2].toInt(), 4);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.rowCount(), 5);

    // A different attempt's journal, even a longer one, is not a growth.
    auto other = Journal(6);
    other[4].Text = "СТОП";
    other[2].Text = "СТОП";
    model.follow(other);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.data(model.index(2, JournalModel::Event)).toString(), "СТОП");
    model.follow({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(JournalModel, CellsAsTheTraineeReadsThem) {
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    JournalModel model;
    model.follow(Journal(2));
    const auto cell = [&](int row, int column) {
        return model.data(model.index(row, column)).toString();
    };
    EXPECT_EQ(cell(1, JournalModel::Time), "1 с");
    EXPECT_EQ(cell(1, JournalModel::LocalTime), "12:00:1");
    EXPECT_EQ(cell(1, JournalModel::Event), "ПУСК");
    // What the readout showed, not the true load.
    EXPECT_EQ(cell(1, JournalModel::LoadBefore), "51");
    EXPECT_EQ(cell(1, JournalModel::LoadAfter), "51,5");
    EXPECT_EQ(cell(0, JournalModel::TopGate), "открыта");
    EXPECT_EQ(cell(1, JournalModel::TopGate), "закрыта");
    EXPECT_EQ(cell(1, JournalModel::BottomGate), "закрыта");
    EXPECT_FALSE(model.data(model.index(2, 0)).isValid());
    EXPECT_EQ(model.headerData(JournalModel::LoadAfter, Qt::Horizontal).toString(),
              "Показание после, кг");
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    QLocale::setDefault(was);
}

// With 10,000 entries shown, each new entry reaches the screen (inserted,
// laid out, painted) within one frame at 60 Hz.
TEST(JournalView, UpdateWithTenThousandEntriesStaysWithinAFrame) {
    JournalModel model;
    ui::trainer::JournalView view(&model);
    view.resize(560, 400);
    view.show();
    auto journal = Journal(10000);
    model.follow(journal);
    QApplication::processEvents();
    view.repaint();

    qint64 slowest = 0;
    for (int i = 0; i < 30; ++i) {
        journal.push_back(Entry(10000 + i));
        QElapsedTimer clock;
        clock.start();
        model.follow(journal);
        QApplication::processEvents();
        view.viewport()->repaint();
        slowest = std::max(slowest, clock.nsecsElapsed());
    }
    std::printf("slowest update with %zu entries: %.2f ms\n", journal.size(), slowest / 1e6);
    EXPECT_LT(slowest, 16'000'000);
    EXPECT_EQ(model.rowCount(), 10030);
    // The view followed the newest row.
    EXPECT_EQ(view.rowAt(view.viewport()->height() - 2), 10029);
}

}  // namespace
