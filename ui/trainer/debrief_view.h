// The debrief of one attempt: the score and the verdict, the findings, the
// trainee's steps beside the model procedure, the load plot with its text
// equivalent, and the buttons that export the three reports. Everything is
// read from the attempt record alone, so the history's debrief is the same.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "trainer/attempt_record.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ui::trainer {

class LoadPlot;

enum class Report { Html, Csv, Xapi };

class DebriefView : public QWidget {
    Q_OBJECT

public:
    explicit DebriefView(QWidget* parent = nullptr);

    void setAttempt(const ::trainer::AttemptRecord& attempt);
    const ::trainer::AttemptRecord& attempt() const { return attempt_; }

    // The score and the verdict in one sentence, as shown and told.
    QString verdict() const;
    // Gives the findings the focus, the first one current, so that a
    // screen reader reads each as the trainee moves through them.
    void focusFindings();

signals:
    void exportRequested(ui::trainer::Report report);
    void closed();

private:
    ::trainer::AttemptRecord attempt_;
    QLabel* verdict_ = nullptr;
    QListWidget* findings_ = nullptr;
    QTableWidget* steps_ = nullptr;
    LoadPlot* plot_ = nullptr;
    QPlainTextEdit* plotText_ = nullptr;
};

// One row of the trainee's steps beside the model procedure.
struct StepLine {
    QString trainee;
    QString model;
};
// As the judgement matched them; for an attempt it did not judge, the
// trainee's commands and the model's steps side by side in order.
std::vector<StepLine> StepLines(const ::trainer::AttemptRecord& attempt);
// "Оценка 85 из 100: зачтено" and why it ended; for free work, that it is
// not judged; for an attempt with no outcome, that it was interrupted.
QString VerdictText(const ::trainer::AttemptRecord& attempt);
// One finding as the debrief lists it.
QString FindingText(const ::trainer::FindingRecord& finding);

}  // namespace ui::trainer
