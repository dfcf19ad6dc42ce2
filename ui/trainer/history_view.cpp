/*
 * Lists stored attempts and reports what the user wants done with them. setAttempts keeps the
 * attempts in the order of the list's rows, and current() relies on that to turn the selected row
 * back into an attempt. The buttons carry out nothing themselves: their signals name no attempt,
 * so a receiver asks current() which one is meant.
 */
#include "ui/trainer/history_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>
#include <optional>

#include "ui/trainer/focus_list.h"
#include "ui/trainer/journal_model.h"

namespace ui::trainer {

namespace {

// The score and the verdict in a few words; none for an attempt not judged.
QString ScoreText(const std::optional<::trainer::AttemptOutcome>& outcome) {
    // No outcome and an outcome that is not judged read differently: the first was never assessed,
    // the second is free work that carries no score.
    if (!outcome) return QStringLiteral("не оценена");
    if (!outcome->Judged) return QStringLiteral("не оценивается");
    return QStringLiteral("оценка %1, %2")
        .arg(LoadText(outcome->Score),
             outcome->Passed ? QStringLiteral("зачтено") : QStringLiteral("не зачтено"));
}

}  // namespace

QString HistoryLine(const ::trainer::StoredAttempt& attempt) {
    const ::trainer::AttemptHeader& header = attempt.Record.Header;
    // The time is shown in the offset recorded with the attempt, not in the zone of the machine
    // that shows it, so it reads as the clock did at the start. QTimeZone takes seconds: an offset
    // of 180 minutes becomes 10800.
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(
        header.StartedUtcMillis, QTimeZone(header.StartedUtcOffsetMinutes * 60));
    QString state;
    switch (attempt.State) {
        case ::trainer::AttemptState::Finished:
            state = ScoreText(attempt.Record.Outcome);
            break;
        case ::trainer::AttemptState::Interrupted:
            // An interrupted attempt may still carry an outcome, so its score follows the word;
            // without one the line says that it was not assessed.
            state = QStringLiteral("прервана, ") + ScoreText(attempt.Record.Outcome);
            break;
        case ::trainer::AttemptState::UnderWay:
            state = QStringLiteral("идёт");
            break;
    }
    // All four values go in with one arg() call. With chained calls, a trainee's name or a title
    // containing "%3" would itself be filled in by the next one.
    return QStringLiteral("%1 — %2, %3: %4")
        .arg(QLocale().toString(started, QLocale::ShortFormat),
             QString::fromStdString(header.Trainee), QString::fromStdString(header.ExerciseTitle),
             state);
}

HistoryView::HistoryView(QWidget* parent) : QWidget(parent) {
    setObjectName("History");
    list_ = new QListWidget(this);
    list_->setObjectName("Attempts");
    list_->setAccessibleName(QStringLiteral("Попытки"));
    auto* heading = new QLabel(QStringLiteral("&Попытки"), this);
    heading->setBuddy(list_);

    auto* debrief = new QPushButton(QStringLiteral("Разбор"), this);
    auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
    auto* removeAll = new QPushButton(QStringLiteral("Удалить все"), this);
    auto* exportAll = new QPushButton(QStringLiteral("Выгрузить историю…"), this);
    auto* close = new QPushButton(QStringLiteral("К упражнениям"), this);
    debrief->setObjectName("HistoryDebrief");
    remove->setObjectName("HistoryDelete");
    removeAll->setObjectName("HistoryDeleteAll");
    exportAll->setObjectName("HistoryExport");
    close->setObjectName("CloseHistory");
    connect(debrief, &QPushButton::clicked, this, &HistoryView::debriefRequested);
    // Activating a row, for example with Enter, asks for the same debrief as the button, so the
    // list can be used without leaving it.
    connect(list_, &QListWidget::itemActivated, this, &HistoryView::debriefRequested);
    connect(remove, &QPushButton::clicked, this, &HistoryView::deleteRequested);
    connect(removeAll, &QPushButton::clicked, this, &HistoryView::deleteAllRequested);
    connect(exportAll, &QPushButton::clicked, this, &HistoryView::exportAllRequested);
    connect(close, &QPushButton::clicked, this, &HistoryView::closed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    // The buttons stay enabled when the list is empty, so whoever handles the debrief or delete
    // signal has to expect null from current().
    for (QPushButton* button : {debrief, remove, removeAll, exportAll}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Takes the attempts by value so that the records can be moved, not copied. The order is simply
// reversed, with no look at the dates: the caller has to pass the oldest first. Attempts A, B, C
// become rows C, B, A.
void HistoryView::setAttempts(std::vector<::trainer::StoredAttempt> attempts) {
    // Newest first.
    attempts_.assign(std::make_move_iterator(attempts.rbegin()),
                     std::make_move_iterator(attempts.rend()));
    list_->clear();
    // One item for each attempt, in the same order. Sorting or filtering the list alone would make
    // current() return the wrong attempt.
    for (const auto& attempt : attempts_) list_->addItem(HistoryLine(attempt));
    if (!attempts_.empty()) list_->setCurrentRow(0);
}

// The pointer leads into attempts_, so it holds only until the next setAttempts. A caller that
// refreshes the list has to take what it needs from the attempt before that.
const ::trainer::StoredAttempt* HistoryView::current() const {
    const int row = list_->currentRow();
    // The row is -1 when no item is current, as in an empty list.
    if (row < 0 || row >= static_cast<int>(attempts_.size())) return nullptr;
    return &attempts_[static_cast<std::size_t>(row)];
}

// Passes the current row back in, so the selection stays where it was while the item is announced
// again. For an empty list that row is -1, and only the focus moves.
void HistoryView::focusList() { FocusListAt(list_, list_->currentRow()); }

}  // namespace ui::trainer
