/*
 * Shows one attempt record as a debrief. StepLines, VerdictText and FindingText turn the record
 * into text without touching any widget; the constructor builds the empty widgets once, and
 * setAttempt fills them, replacing whatever the previous attempt left. The view keeps its own copy
 * of the record for attempt(). It writes no report itself: the export buttons only signal which
 * kind is wanted.
 */
#include "ui/trainer/debrief_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/trainer/focus_list.h"
#include "ui/trainer/journal_model.h"
#include "ui/trainer/load_plot.h"

namespace ui::trainer {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The buddy ties the heading to the widget it names, which assistive technology can report as that
// widget's label. The parent owns the label.
QLabel* Heading(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

std::vector<StepLine> StepLines(const ::trainer::AttemptRecord& attempt) {
    std::vector<StepLine> lines;
    // An outcome without steps is treated like no outcome: both fall through to the plain pairing
    // below.
    if (attempt.Outcome && !attempt.Outcome->Steps.empty()) {
        for (const auto& step : attempt.Outcome->Steps)
            lines.push_back({Text(step.Trainee), Text(step.Model)});
        return lines;
    }
    std::vector<QString> done;
    for (const auto& entry : attempt.Journal)
        if (entry.Kind == ::trainer::EntryKind::Command)
            done.push_back(SecondsText(entry.ExerciseSeconds) + QStringLiteral(": ") +
                           Text(entry.Text));
    const auto& model = attempt.Header.ModelSteps;
    // Runs to the longer of the two lists and pads the shorter with empty cells. Three commands
    // beside five model steps give five rows, the last two with nothing on the trainee's side.
    // Rows here pair by position only, so a shared row doesn't mean that the command matched the
    // step.
    for (std::size_t at = 0; at < std::max(done.size(), model.size()); ++at)
        lines.push_back({at < done.size() ? done[at] : QString(),
                         at < model.size() ? Text(model[at]) : QString()});
    return lines;
}

QString VerdictText(const ::trainer::AttemptRecord& attempt) {
    // This test comes first because everything below reads the outcome. An outcome that is not
    // judged is the second case and gets no score, since Score and Passed are only shown for
    // judged work.
    if (!attempt.Outcome) {
        return QStringLiteral("Попытка прервана и не оценена.");
    }
    const ::trainer::AttemptOutcome& outcome = *attempt.Outcome;
    if (!outcome.Judged) {
        QString text = QStringLiteral("Свободная работа: не оценивается.");
        if (!outcome.EndReason.empty()) text += u' ' + Text(outcome.EndReason);
        return text;
    }
    // Score and pass mark go through LoadText for its rounding: 85 is shown as "85", while 84.5
    // keeps its one decimal.
    QString text =
        QStringLiteral("Оценка %1 из 100: %2 (проходной балл %3).")
            .arg(LoadText(outcome.Score),
                 outcome.Passed ? QStringLiteral("зачтено") : QStringLiteral("не зачтено"),
                 LoadText(attempt.Header.PassMark));
    if (!outcome.EndReason.empty()) text += u' ' + Text(outcome.EndReason);
    return text;
}

QString FindingText(const ::trainer::FindingRecord& finding) {
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside the kind's text would stay as it is. The full stop is added after the optional
    // expectation, so the reason that may follow reads as a sentence of its own.
    QString text =
        QStringLiteral("%1, %2").arg(Text(finding.KindText), SecondsText(finding.ExerciseSeconds));
    if (!finding.Expected.empty())
        text += QStringLiteral(": ожидалось — ") + Text(finding.Expected);
    text += u'.';
    if (!finding.Why.empty()) text += u' ' + Text(finding.Why);
    return text;
}

DebriefView::DebriefView(QWidget* parent) : QWidget(parent) {
    setObjectName("Debrief");
    verdict_ = new QLabel(this);
    verdict_->setObjectName("Verdict");
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Set after the interaction flags, because QLabel chooses a focus policy of its own when those
    // change. The strong policy lets Tab reach the verdict.
    verdict_->setFocusPolicy(Qt::StrongFocus);

    findings_ = new QListWidget(this);
    findings_->setObjectName("Findings");
    findings_->setAccessibleName(QStringLiteral("Замечания"));
    findings_->setWordWrap(true);

    steps_ = new QTableWidget(0, 2, this);
    steps_->setObjectName("Steps");
    steps_->setAccessibleName(QStringLiteral("Ваши действия и образцовый порядок"));
    steps_->setHorizontalHeaderLabels(
        {QStringLiteral("Ваши действия"), QStringLiteral("Образцовый порядок")});
    steps_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    steps_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking through its cells, so a keyboard user gets on to the
    // next widget; the arrow keys still move between cells. The text field below gives Tab up for
    // the same reason.
    steps_->setTabKeyNavigation(false);

    plot_ = new LoadPlot(this);
    plotText_ = new QPlainTextEdit(this);
    plotText_->setObjectName("PlotText");
    plotText_->setAccessibleName(QStringLiteral("График словами"));
    plotText_->setReadOnly(true);
    plotText_->setTabChangesFocus(true);

    auto* html = new QPushButton(QStringLiteral("Отчёт для печати (HTML)…"), this);
    auto* csv = new QPushButton(QStringLiteral("Журнал (CSV)…"), this);
    auto* xapi = new QPushButton(QStringLiteral("Записи xAPI…"), this);
    auto* close = new QPushButton(QStringLiteral("К упражнениям"), this);
    html->setObjectName("ExportHtml");
    csv->setObjectName("ExportCsv");
    xapi->setObjectName("ExportXapi");
    close->setObjectName("CloseDebrief");
    connect(html, &QPushButton::clicked, this, [this] { emit exportRequested(Report::Html); });
    connect(csv, &QPushButton::clicked, this, [this] { emit exportRequested(Report::Csv); });
    connect(xapi, &QPushButton::clicked, this, [this] { emit exportRequested(Report::Xapi); });
    connect(close, &QPushButton::clicked, this, &DebriefView::closed);

    // The stretches 2, 2, 3 and 1 share out the spare height, so the plot gets three parts of
    // eight. The verdict, headings and buttons have no stretch.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(verdict_);
    layout->addWidget(Heading(QStringLiteral("Замечания"), findings_, this));
    layout->addWidget(findings_, 2);
    layout->addWidget(Heading(QStringLiteral("Действия"), steps_, this));
    layout->addWidget(steps_, 2);
    // The buddy is the text equivalent and not the drawn plot, so the heading names the widget
    // that can be read as words.
    layout->addWidget(Heading(QStringLiteral("Масса по времени"), plotText_, this));
    layout->addWidget(plot_, 3);
    layout->addWidget(plotText_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(html);
    buttons->addWidget(csv);
    buttons->addWidget(xapi);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void DebriefView::setAttempt(const ::trainer::AttemptRecord& attempt) {
    attempt_ = attempt;
    verdict_->setText(VerdictText(attempt));
    // Taken from the label, so the text has to be set first; otherwise the name would tell the
    // previous attempt's verdict.
    verdict_->setAccessibleName(verdict_->text());
    // The list takes the focus in the debrief: a reader that names it on
    // the way in tells the verdict with it.
    findings_->setAccessibleName(QStringLiteral("Замечания. ") + verdict_->text());

    findings_->clear();
    if (attempt.Outcome) {
        for (const auto& finding : attempt.Outcome->Findings)
            findings_->addItem(FindingText(finding));
    }
    // The list is never left empty, so focusFindings has a row 0 to make current. The two texts
    // keep an attempt that was looked at and drew no findings apart from one without an outcome.
    if (findings_->count() == 0) {
        findings_->addItem(attempt.Outcome ? QStringLiteral("Замечаний нет.")
                                           : QStringLiteral("Попытка не оценена."));
    }

    const std::vector<StepLine> steps = StepLines(attempt);
    // Shrinking the table drops the surplus rows with their items. In the rows that stay, setItem
    // deletes the old item and takes ownership of the new one.
    steps_->setRowCount(static_cast<int>(steps.size()));
    for (int row = 0; row < steps_->rowCount(); ++row) {
        const StepLine& step = steps[static_cast<std::size_t>(row)];
        steps_->setItem(row, 0, new QTableWidgetItem(step.trainee));
        steps_->setItem(row, 1, new QTableWidgetItem(step.model));
    }

    plot_->setAttempt(attempt);
    // The judgement's own words for the plot where it gave them.
    plotText_->setPlainText(attempt.Outcome && !attempt.Outcome->PlotText.empty()
                                ? Text(attempt.Outcome->PlotText)
                                : PlotText(attempt));
}

QString DebriefView::verdict() const { return verdict_->text(); }

void DebriefView::focusFindings() { FocusListAt(findings_, 0); }

}  // namespace ui::trainer
