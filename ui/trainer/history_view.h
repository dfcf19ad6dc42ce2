// The history of attempts, newest first: each with the trainee, the
// exercise, when, its score, and whether it was interrupted; its debrief
// again, its reports, and deletion.
#pragma once

#include <QWidget>
#include <vector>

#include "trainer/attempt_store.h"

class QListWidget;

namespace ui::trainer {

class HistoryView : public QWidget {
    Q_OBJECT

public:
    explicit HistoryView(QWidget* parent = nullptr);

    void setAttempts(std::vector<::trainer::StoredAttempt> attempts);
    // The attempt chosen in the list; null when none.
    const ::trainer::StoredAttempt* current() const;
    void focusList();

signals:
    void debriefRequested();
    void deleteRequested();
    void deleteAllRequested();
    void exportAllRequested();
    void closed();

private:
    std::vector<::trainer::StoredAttempt> attempts_;
    QListWidget* list_ = nullptr;
};

// One attempt as the history lists it: an interrupted one with the score
// its judged record carries.
QString HistoryLine(const ::trainer::StoredAttempt& attempt);

}  // namespace ui::trainer
