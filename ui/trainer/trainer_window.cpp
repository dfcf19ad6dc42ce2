/*
 * Leads a trainee from the name page through the exercise list, a run and its debrief, with the
 * history beside them, and stands between console and session. The console calls this window as
 * its model; rules() passes the call to the running session or, without one, to PlainRules. After
 * Tick and Give, afterEvent updates the journal, the stored attempt and the time left, and opens
 * the debrief once the session has ended. running_ holds the state: startExercise fills it,
 * finishExercise empties it. The console must outlive the window, whose destructor still calls it.
 */
#include "ui/trainer/trainer_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

#include "trainer/attempt_run.h"
#include "trainer/durable_file.h"
#include "trainer/reports.h"
#include "ui/announcement.h"
#include "ui/frm_main.h"
#include "ui/trainer/focus_list.h"
#include "ui/trainer/history_view.h"
#include "ui/trainer/journal_model.h"
#include "ui/trainer/journal_view.h"
#include "ui/trainer/speed_control.h"

namespace ui::trainer {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

::trainer::SteadyTime Now() { return std::chrono::steady_clock::now(); }

QLabel* Bold(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QString ExerciseLine(const ExerciseItem& item) {
    if (!item.Problem.empty()) return QStringLiteral("Не загружается: %1").arg(Text(item.Problem));
    return Text(item.Title);
}

// A file name with only letters, digits, '-' and '_' from the text.
QString FileNamePart(const std::string& text) {
    // Letters of any script pass, Cyrillic included; other characters become '_', so "a b.c" gives
    // "a_b_c". The cut at 40 keeps a long id from making an unwieldy name.
    QString part;
    for (const QChar c : Text(text)) part += c.isLetterOrNumber() || c == u'-' ? c : u'_';
    return part.left(40);
}

}  // namespace

TrainerWindow::TrainerWindow(TFrmMain& console, Catalogue& catalogue, ::trainer::AttemptStore store,
                             QWidget* parent)
    : QWidget(parent), console_(console), catalogue_(catalogue), store_(std::move(store)) {
    setObjectName("Trainer");
    setWindowTitle(QStringLiteral("Дозатор — тренажёр"));
    setAccessibleName(windowTitle());
    // The questions to the user are kept as function values, so the code that asks does not depend
    // on the dialog. An empty path means the user cancelled, and the callers then stop without a
    // word.
    askFile_ = [this](const QString& title, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, suggested, filter);
    };
    askYes_ = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };

    notice_ = new ui::Notice(this);
    notice_->setObjectName("TrainerNotice");
    pages_ = new QStackedWidget(this);
    // The order of these addWidget calls must match the order of the Page values: showPage and
    // page() cast straight between a Page and the stack's index.
    pages_->addWidget(buildNamePage());
    pages_->addWidget(buildExercisesPage());
    pages_->addWidget(buildExercisePage());
    debrief_ = new DebriefView(this);
    pages_->addWidget(debrief_);
    history_ = new HistoryView(this);
    pages_->addWidget(history_);

    auto* keys = new QLabel(QString::fromUtf8(kKeysLine), this);
    keys->setObjectName("Keys");
    keys->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(keys);

    connect(debrief_, &DebriefView::exportRequested, this,
            [this](Report report) { exportReport(report, debrief_->attempt()); });
    // The debrief is reached from a finished run, the interrupted attempt or the history, so
    // whoever opens it sets debriefReturn_ first. The history is read again before it is shown.
    connect(debrief_, &DebriefView::closed, this, [this] {
        if (debriefReturn_ == Page::History) refreshHistory();
        showPage(debriefReturn_);
    });
    connect(history_, &HistoryView::debriefRequested, this, [this] {
        if (const auto* attempt = history_->current()) {
            debriefReturn_ = Page::History;
            showDebrief(attempt->Record);
        }
    });
    connect(history_, &HistoryView::deleteRequested, this, [this] {
        if (const auto* attempt = history_->current()) {
            // The id is used before refreshHistory replaces the attempts in the view. The list is
            // refreshed after a failure as well, so it shows what the store holds now.
            const auto result = store_.Delete(attempt->Id);
            tell(result == ::trainer::RemoveResult::Removed
                     ? QStringLiteral("Попытка удалена.")
                     : QStringLiteral("Попытку удалить не удалось: она ещё идёт или файл "
                                      "недоступен."));
            refreshHistory();
        }
    });
    connect(history_, &HistoryView::deleteAllRequested, this, [this] {
        if (!askYes_(QStringLiteral("Удалить всю историю попыток?"))) return;
        const auto result = store_.DeleteAll();
        tell(QStringLiteral("Удалено попыток: %1.").arg(result.Removed));
        refreshHistory();
    });
    connect(history_, &HistoryView::exportAllRequested, this, [this] {
        const QString path =
            askFile_(QStringLiteral("Выгрузить историю"), QStringLiteral("dozator-history.jsonl"),
                     QStringLiteral("Строки JSON (*.jsonl)"));
        if (path.isEmpty()) return;
        tell(store_.Export(path.toStdString()) ? QStringLiteral("История выгружена.")
                                               : QStringLiteral("Историю выгрузить не удалось."));
    });
    connect(history_, &HistoryView::closed, this, [this] { showPage(Page::Exercises); });

    // The trainer's keys work in its own window only; the console gets none.
    const auto key = [this](Qt::Key key, auto action) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // The check is made at each key press, so outside an exercise the keys do nothing and
            // the actions may count on running_ being set.
            if (running_) action();
        });
    };
    key(Qt::Key_F2, [this] { tell(stateText()); });
    key(Qt::Key_F3, [this] { tell(QStringLiteral("Задание: ") + task_->text()); });
    // F5 toggles between pause and ×1 and does not remember the earlier speed: from ×5 it pauses,
    // and pressed again it goes on at ×1. setSpeed still refuses a pause that the exercise does
    // not allow.
    key(Qt::Key_F5, [this] { setSpeed(speed_->speed() == 0 ? 1 : 0); });
    key(Qt::Key_F6, [this] { setSpeed(1); });
    key(Qt::Key_F7, [this] { setSpeed(2); });
    key(Qt::Key_F8, [this] { setSpeed(5); });
    key(Qt::Key_F9, [this] { endExercise(); });

    syncTimer_ = new QTimer(this);
    // One shot, started by writeNew when something may be waiting. The extra 10 ms puts the
    // timeout past the sync interval, so that SyncIfDue is not asked a moment too early.
    syncTimer_->setSingleShot(true);
    syncTimer_->setInterval(::trainer::kSyncInterval + std::chrono::milliseconds(10));
    connect(syncTimer_, &QTimer::timeout, this, [this] {
        if (writer_) writer_->SyncIfDue(Now());
    });

    // The newest attempt, if it was cut short, is shown at the start.
    const auto attempts = store_.List();
    // The last attempt in the list also supplies the name suggested on the first page. An
    // interrupted attempt further back is not offered here; it is reached through the history.
    if (!attempts.empty()) {
        name_->setText(Text(attempts.back().Record.Header.Trainee));
        if (attempts.back().State == ::trainer::AttemptState::Interrupted)
            interrupted_ = judged(attempts.back());
    }
    // From here on the console's ticks, commands and phrases come to this window, with or without
    // an exercise. The pages are already built, as afterEvent writes to their widgets.
    console_.setModel(*this);
    // At least what the pages need, so that the size is known before the
    // window is shown and placed.
    resize(QSize(560, 640).expandedTo(minimumSizeHint()));
    showPage(Page::Name);
}

// The console holds on to its model, so it is given the plain rules back before this window goes;
// otherwise its next tick would call a destroyed object.
TrainerWindow::~TrainerWindow() { console_.setModel(sim::PlainRules()); }

QWidget* TrainerWindow::buildNamePage() {
    auto* page = new QWidget(this);
    name_ = new QLineEdit(page);
    name_->setObjectName("TraineeName");
    name_->setMaxLength(80);
    auto* label = new QLabel(QStringLiteral("&Имя обучаемого:"), page);
    label->setBuddy(name_);
    auto* go = new QPushButton(QStringLiteral("Продолжить"), page);
    go->setObjectName("EnterTrainee");
    go->setAutoDefault(true);
    connect(go, &QPushButton::clicked, this, [this] { enterTrainee(name_->text()); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { enterTrainee(name_->text()); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Bold(QStringLiteral("Тренажёр весового дозатора"), page));
    layout->addWidget(new QLabel(
        QStringLiteral("Имя сохраняется в истории попыток, в отчёте и в записях xAPI."), page));
    layout->addWidget(label);
    layout->addWidget(name_);
    layout->addWidget(go, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget* TrainerWindow::buildExercisesPage() {
    auto* page = new QWidget(this);
    interruptedLine_ = new QLabel(page);
    interruptedLine_->setObjectName("Interrupted");
    interruptedLine_->setWordWrap(true);
    interruptedButton_ = new QPushButton(QStringLiteral("Разбор прерванной попытки"), page);
    interruptedButton_->setObjectName("InterruptedDebrief");
    connect(interruptedButton_, &QPushButton::clicked, this, [this] {
        if (!interrupted_) return;
        debriefReturn_ = Page::Exercises;
        showDebrief(interrupted_->Record);
    });
    exerciseList_ = new QListWidget(page);
    exerciseList_->setObjectName("Exercises");
    exerciseList_->setAccessibleName(QStringLiteral("Упражнения"));
    exerciseList_->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("&Упражнения:"), page);
    label->setBuddy(exerciseList_);
    auto* start = new QPushButton(QStringLiteral("Начать упражнение"), page);
    start->setObjectName("StartExercise");
    auto* historyButton = new QPushButton(QStringLiteral("История попыток"), page);
    historyButton->setObjectName("ShowHistory");
    const auto startCurrent = [this] {
        const int row = exerciseList_->currentRow();
        // currentRow is -1 when nothing is selected, as in an empty list.
        if (row < 0 || row >= static_cast<int>(exercises_.size())) return;
        // A file that does not load has no id of its own: its own message
        // is told.
        const ExerciseItem& item = exercises_[static_cast<std::size_t>(row)];
        if (!item.Problem.empty()) {
            tell(ExerciseLine(item));
            return;
        }
        startExercise(item.Id);
    };
    connect(start, &QPushButton::clicked, this, startCurrent);
    connect(exerciseList_, &QListWidget::itemActivated, this, startCurrent);
    connect(historyButton, &QPushButton::clicked, this, [this] {
        refreshHistory();
        showPage(Page::History);
        history_->focusList();
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(interruptedLine_);
    layout->addWidget(interruptedButton_, 0, Qt::AlignLeft);
    layout->addWidget(label);
    layout->addWidget(exerciseList_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addStretch(1);
    buttons->addWidget(historyButton);
    layout->addLayout(buttons);
    return page;
}

QWidget* TrainerWindow::buildExercisePage() {
    auto* page = new QWidget(this);
    title_ = Bold({}, page);
    title_->setObjectName("ExerciseTitle");
    title_->setWordWrap(true);
    task_ = new QLabel(page);
    task_->setObjectName("Task");
    task_->setWordWrap(true);
    // The task comes from an exercise file, so it is shown literally: a "<b>" in it appears as
    // typed and is not taken for markup.
    task_->setTextFormat(Qt::PlainText);
    // Selection by keyboard and the strong focus policy let the task be reached with Tab and read
    // again; a plain label would be passed over.
    task_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    task_->setFocusPolicy(Qt::StrongFocus);
    timeLeft_ = new QLabel(page);
    timeLeft_->setObjectName("TimeLeft");
    storageLine_ = new QLabel(page);
    storageLine_->setObjectName("Storage");
    storageLine_->setWordWrap(true);
    speed_ = new SpeedControl(page);
    connect(speed_, &SpeedControl::speedChosen, this, &TrainerWindow::setSpeed);
    journal_ = new JournalModel(this);
    journalView_ = new JournalView(journal_, page);
    auto* journalLabel = new QLabel(QStringLiteral("&Журнал:"), page);
    journalLabel->setBuddy(journalView_);
    auto* end = new QPushButton(QStringLiteral("Закончить упражнение"), page);
    end->setObjectName("EndExercise");
    connect(end, &QPushButton::clicked, this, &TrainerWindow::endExercise);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title_);
    layout->addWidget(task_);
    layout->addWidget(timeLeft_);
    layout->addWidget(storageLine_);
    layout->addWidget(speed_);
    layout->addWidget(journalLabel);
    layout->addWidget(journalView_, 1);
    layout->addWidget(end, 0, Qt::AlignLeft);
    return page;
}

TrainerWindow::Page TrainerWindow::page() const {
    return static_cast<Page>(pages_->currentIndex());
}

void TrainerWindow::showPage(Page page) {
    pages_->setCurrentIndex(static_cast<int>(page));
    if (page == Page::Exercises) {
        // The offer of the interrupted attempt stays until startExercise clears interrupted_;
        // opening its debrief does not use it up.
        interruptedLine_->setVisible(interrupted_.has_value());
        interruptedButton_->setVisible(interrupted_.has_value());
        if (interrupted_) {
            const auto& header = interrupted_->Record.Header;
            interruptedLine_->setText(
                QStringLiteral("Прошлая попытка прервана: «%1», %2. Её журнал сохранён до "
                               "перерыва; её можно разобрать, но не продолжить.")
                    .arg(Text(header.ExerciseTitle), Text(header.Trainee)));
        }
        // Keeps the row the trainee was on; with no current row, -1 becomes 0 and the focus goes
        // to the first.
        FocusListAt(exerciseList_, std::max(0, exerciseList_->currentRow()));
    }
    if (page == Page::Name) name_->setFocus(Qt::OtherFocusReason);
}

void TrainerWindow::enterTrainee(const QString& name) {
    // simplified also joins inner runs of spaces, so "  A   B " and "A B" are stored as the same
    // name.
    const QString trimmed = name.simplified();
    if (trimmed.isEmpty()) {
        tell(QStringLiteral("Введите имя обучаемого."));
        return;
    }
    trainee_ = trimmed;
    refreshExercises();
    showPage(Page::Exercises);
}

void TrainerWindow::refreshExercises() {
    // Row n of the list stands for exercises_[n], which is how the start button finds its
    // exercise; sorting or filtering one without the other would start the wrong one.
    exercises_ = catalogue_.Exercises();
    exerciseList_->clear();
    for (const ExerciseItem& item : exercises_) {
        auto* row = new QListWidgetItem(ExerciseLine(item), exerciseList_);
        row->setToolTip(Text(item.Origin));
    }
    if (!exercises_.empty()) exerciseList_->setCurrentRow(0);
}

void TrainerWindow::refreshHistory() {
    std::vector<::trainer::StoredAttempt> attempts = store_.List();
    // Each stored attempt is judged again under the console's present settings, so the findings
    // shown are worked out at each refresh and not taken from the file as they stand.
    for (::trainer::StoredAttempt& attempt : attempts) attempt = judged(std::move(attempt));
    history_->setAttempts(std::move(attempts));
}

::trainer::StoredAttempt TrainerWindow::judged(::trainer::StoredAttempt attempt) const {
    attempt.Record = ::trainer::Judged(attempt.Record, console_.settings());
    return attempt;
}

// Starts the exercise of that id, or tells why not and returns false. The refusals come before the
// first change of state, so a failed start leaves the page, the console and the interrupted
// attempt as they were.
bool TrainerWindow::startExercise(const std::string& id) {
    if (running_) return false;
    for (const ExerciseItem& item : exercises_) {
        if (item.Id == id && !item.Problem.empty()) {
            tell(ExerciseLine(item));
            return false;
        }
    }
    std::unique_ptr<Session> session = catalogue_.Start(id, trainee_.toStdString());
    if (!session) {
        tell(QStringLiteral("Упражнение не загружается."));
        return false;
    }
    // Set before the console gets its new state, so that rules() already answers with this
    // session. The session kept from the last run is released just after.
    running_ = std::move(session);
    ended_.reset();
    interrupted_.reset();
    journal_->clear();
    console_.setWeigher(running_->StartingState());

    // Begin may give no writer. The exercise then runs all the same, the storage line says that it
    // is not saved, and the code that writes checks writer_ first.
    writer_ = store_.Begin(running_->Attempt().Header, Now());
    // Both count what the writer has been given so far and so are also the index of the next item
    // to write.
    entriesWritten_ = samplesWritten_ = 0;
    storageLine_->setVisible(!writer_);
    storageLine_->setText(QStringLiteral("История недоступна: эта попытка не сохраняется (%1).")
                              .arg(QString::fromStdString(store_.Directory().string())));

    const auto& header = running_->Attempt().Header;
    title_->setText(Text(header.ExerciseTitle));
    task_->setText(Text(header.ExerciseTask));
    task_->setAccessibleName(QStringLiteral("Задание"));
    task_->setAccessibleDescription(task_->text());
    speed_->allow([this](int speed) { return running_->Allows(speed); });
    // showSpeed raises no signal, so setSpeed does not run here and no speed is spoken ahead of
    // the task.
    speed_->showSpeed(1);
    console_.setTickRate(1);
    showPage(Page::Exercise);
    // Comes after showPage: should the session have ended already, afterEvent opens the debrief,
    // and a later showPage would cover it again.
    afterEvent();
    tell(QStringLiteral("Задание: ") + task_->text());
    return true;
}

// The one place that chooses between session and plain rules. The choice is made anew at each
// call, so the console needs no new model when an exercise starts or ends.
sim::ConsoleModel& TrainerWindow::rules() {
    return running_ ? static_cast<sim::ConsoleModel&>(*running_) : sim::PlainRules();
}

void TrainerWindow::Tick(sim::Weigher& w, const sim::LocalTime& now,
                         const sim::RegionalSettings& settings) {
    rules().Tick(w, now, settings);
    afterEvent();
}

bool TrainerWindow::Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
                         const sim::RegionalSettings& settings) {
    // The result is kept first because afterEvent may end the exercise, after which rules() would
    // no longer mean the session that took the command.
    const bool taken = rules().Give(w, command, now, settings);
    afterEvent();
    return taken;
}

std::string TrainerWindow::Phrase(const sim::Weigher& w) { return rules().Phrase(w); }

// Run after whatever may have changed the session. The order matters: writeNew hands over the last
// entries and samples before finishExercise closes the writer, and finishExercise empties
// running_, which the steps above it use.
void TrainerWindow::afterEvent() {
    if (!running_) return;
    journal_->follow(running_->Attempt().Journal);
    writeNew();
    showTimeLeft();
    if (running_->Ended()) finishExercise();
}

void TrainerWindow::writeNew() {
    if (!writer_) return;
    const auto& attempt = running_->Attempt();
    const auto now = Now();
    // Picks up where the last call stopped: with 3 entries written and 5 in the journal, entries 3
    // and 4 are added. This relies on the journal and the samples growing at the end alone.
    for (; entriesWritten_ < attempt.Journal.size(); ++entriesWritten_)
        writer_->Add(attempt.Journal[entriesWritten_], now);
    for (; samplesWritten_ < attempt.Samples.size(); ++samplesWritten_)
        writer_->Add(attempt.Samples[samplesWritten_], now);
    // What waits is flushed when it is due, even if nothing follows.
    if (!syncTimer_->isActive()) syncTimer_->start();
    // A failed write does not stop the exercise; the trainee is told on the page and the run goes
    // on.
    if (!writer_->Healthy()) {
        storageLine_->setText(
            QStringLiteral("Запись истории не удалась: эта попытка сохранена "
                           "не полностью."));
        storageLine_->show();
    }
}

void TrainerWindow::showTimeLeft() {
    const auto left = running_->SecondsLeft();
    // A tick can step past the limit, so a remainder of -0.4 is shown as 0. No value at all means
    // that there is no limit.
    timeLeft_->setText(left ? QStringLiteral("Осталось %1").arg(SecondsText(std::max(0.0, *left)))
                            : QStringLiteral("Время не ограничено"));
}

QString TrainerWindow::stateText() const {
    if (!running_) return {};
    return Text(running_->StateText());
}

void TrainerWindow::endExercise() {
    if (!running_) return;
    // The afterEvent below opens the debrief at once, without waiting for the next tick, which
    // matters while the exercise is paused.
    running_->End();
    afterEvent();
}

// Closes the stored attempt, lets go of the session and opens the debrief. Once running_ is moved
// into ended_ it is empty, so rules() falls back to the plain rules, the keys fall silent and a
// further afterEvent returns at its first line.
void TrainerWindow::finishExercise() {
    const ::trainer::AttemptRecord attempt = running_->Attempt();
    if (writer_ && attempt.Outcome) writer_->Finish(*attempt.Outcome);
    writer_.reset();
    syncTimer_->stop();
    // Kept alive: this may run inside the session's own tick.
    ended_ = std::move(running_);
    // The run may have ended at ×5 or during a pause; the console goes on at its ordinary rate.
    console_.setTickRate(1);
    debriefReturn_ = Page::Exercises;
    showDebrief(attempt);
}

void TrainerWindow::setSpeed(int speed) {
    // The keys reach this without passing the radio buttons, so a speed whose button is disabled
    // has to be refused here too.
    if (!running_ || !running_->Allows(speed)) return;
    // Session, button and console change together: the session's clock, the control that F5 reads
    // and the rate of the console's ticks would otherwise disagree.
    running_->SetSpeed(speed);
    speed_->showSpeed(speed);
    console_.setTickRate(speed);
    tell(speed == 0 ? QStringLiteral("Пауза") : QStringLiteral("Скорость ×%1").arg(speed));
}

void TrainerWindow::showDebrief(const ::trainer::AttemptRecord& attempt) {
    // The attempt is set before the page is turned, so old findings do not flash up, and the focus
    // moves last, when the debrief is in front.
    debrief_->setAttempt(attempt);
    showPage(Page::Debrief);
    debrief_->focusFindings();
}

void TrainerWindow::exportReport(Report report, const ::trainer::AttemptRecord& attempt) {
    // The time is the start of the attempt in local time, to the second, so two runs of one
    // exercise get different suggested names.
    const QString base = QStringLiteral("dozator-%1-%2")
                             .arg(FileNamePart(attempt.Header.ExerciseId),
                                  QDateTime::fromMSecsSinceEpoch(attempt.Header.StartedUtcMillis)
                                      .toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString title, filter, name;
    std::string bytes;
    switch (report) {
        case Report::Html:
            title = QStringLiteral("Сохранить отчёт для печати");
            filter = QStringLiteral("Страница HTML (*.html)");
            name = base + QStringLiteral(".html");
            bytes = ::trainer::HtmlReport(attempt);
            break;
        case Report::Csv:
            title = QStringLiteral("Сохранить журнал");
            filter = QStringLiteral("Таблица CSV (*.csv)");
            name = base + QStringLiteral(".csv");
            bytes = ::trainer::JournalCsv(attempt, ::trainer::CsvFormatFor(console_.settings()));
            break;
        case Report::Xapi:
            title = QStringLiteral("Сохранить записи xAPI");
            filter = QStringLiteral("Записи xAPI (*.json)");
            name = base + QStringLiteral("-xapi.json");
            bytes = ::trainer::XapiStatements(attempt);
            break;
    }
    const QString path = askFile_(title, name, filter);
    if (path.isEmpty()) return;
    // The bytes are complete before the file is touched, and toStdString passes the path as UTF-8.
    const bool saved = ::trainer::ReplaceFileDurably(path.toStdString(), bytes);
    tell(saved ? QStringLiteral("Сохранено: %1").arg(path)
               : QStringLiteral("Не удалось сохранить: %1").arg(path));
}

void TrainerWindow::tell(const QString& phrase) {
    // The newest phrase stands first in told_.
    told_.prepend(phrase);
    notice_->tell(phrase);
}

// Puts the trainer to the right of the console and moves the console left just as far as needed.
// With 1920 pixels from 0, a console 800 wide at 1000 and a trainer 600 wide, the console goes to
// 520 and the trainer to 1320.
SideBySide PlaceBeside(const QRect& consoleFrame, const QSize& trainerFrame,
                       const QRect& available) {
    const int both = consoleFrame.width() + trainerFrame.width();
    // QRect's right() is the last column inside, hence the + 1. The outer max wins when both do
    // not fit: on 1200 pixels the same windows go to 0 and 600 and overlap by 200.
    const int consoleLeft =
        std::max(available.left(), std::min(consoleFrame.left(), available.right() + 1 - both));
    const int trainerLeft = std::max(
        available.left(),
        std::min(consoleLeft + consoleFrame.width(), available.right() + 1 - trainerFrame.width()));
    return {{consoleLeft, consoleFrame.top()}, {trainerLeft, consoleFrame.top()}};
}

void TrainerWindow::placeBesideConsole() {
    // Wayland does not let a client place its own top-level windows, so the compositor's choice
    // stands.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) return;
    const QScreen* screen = console_.screen();
    if (!screen) return;
    const SideBySide places =
        PlaceBeside(console_.frameGeometry(), frameGeometry().size(), screen->availableGeometry());
    console_.move(places.console);
    move(places.trainer);
}

// The time passed is a whole kSyncInterval ahead, so a sync counts as due however recent the last
// one was.
void TrainerWindow::closeEvent(QCloseEvent* event) {
    // Closed mid-exercise, the attempt stays as far as it went: interrupted.
    if (writer_) writer_->SyncIfDue(Now() + ::trainer::kSyncInterval);
    event->accept();
}

}  // namespace ui::trainer
