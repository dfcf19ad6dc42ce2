// The trainer's own window beside the operator console: the trainee's
// name, the exercises, the running exercise (its task, the time left, the
// speed, the journal live), the debrief and the history. While an exercise
// runs, the console runs it: this window is the console's model, handing
// every tick and command to the exercise's session, and writes the
// attempt to the history as it goes.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "sim/console_model.h"
#include "trainer/attempt_store.h"
#include "ui/trainer/debrief_view.h"
#include "ui/trainer/session.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class TFrmMain;

namespace ui {
class Notice;
}

namespace ui::trainer {

class HistoryView;
class JournalModel;
class JournalView;
class SpeedControl;

// The trainer's keys, as the window names them.
inline constexpr const char* kKeysLine =
    "Клавиши: F2 — время и состояние, F3 — задание ещё раз, F5 — пауза, F6 — ×1, "
    "F7 — ×2, F8 — ×5, F9 — закончить упражнение";

// Where the console and the trainer go, side by side: the console stays
// where it is unless the two would not fit on the screen's available area,
// then it moves left as far as needed (never past the area's left edge);
// the trainer lies right of it, top edges level, and moves left only when
// the area is narrower than both.
struct SideBySide {
    QPoint console;
    QPoint trainer;
};
SideBySide PlaceBeside(const QRect& consoleFrame, const QSize& trainerFrame,
                       const QRect& available);

class TrainerWindow : public QWidget, private sim::ConsoleModel {
    Q_OBJECT

public:
    enum class Page { Name, Exercises, Exercise, Debrief, History };

    TrainerWindow(TFrmMain& console, Catalogue& catalogue, ::trainer::AttemptStore store,
                  QWidget* parent = nullptr);
    ~TrainerWindow() override;

    Page page() const;
    const QString& trainee() const { return trainee_; }
    // The running exercise; null between exercises.
    Session* session() { return running_.get(); }
    JournalModel* journal() { return journal_; }
    DebriefView* debrief() { return debrief_; }
    HistoryView* history() { return history_; }

    // What the keys and buttons do, callable from tests.
    void enterTrainee(const QString& name);
    bool startExercise(const std::string& id);
    void endExercise();
    void setSpeed(int speed);
    // The time left and the state, as the session tells them.
    QString stateText() const;

    // Beside the console (PlaceBeside) where the windowing system lets a
    // program place its windows (not on Wayland, which places them itself).
    void placeBesideConsole();

    // The phrases told to assistive technology, last first; for tests.
    const QStringList& told() const { return told_; }

    // The file dialog's answer for an export; replaced by tests.
    using AskFile = std::function<QString(const QString& title, const QString& suggested,
                                          const QString& filter)>;
    void setAskFile(AskFile ask) { askFile_ = std::move(ask); }
    // Whether the trainee confirms deleting the whole history; replaced by
    // tests.
    using AskYes = std::function<bool(const QString& question)>;
    void setAskYes(AskYes ask) { askYes_ = std::move(ask); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The console's model: the running session's hook, or the designed
    // rules between exercises; the window only presents around it.
    sim::ConsoleModel& rules();
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    std::string Phrase(const sim::Weigher& w) override;
    // After every tick and command of the running session.
    void afterEvent();
    void finishExercise();

    QWidget* buildNamePage();
    QWidget* buildExercisesPage();
    QWidget* buildExercisePage();
    void showPage(Page page);
    void refreshExercises();
    void refreshHistory();
    // An attempt of the history as the window shows and reports it: an
    // interrupted one judged on what it reached, by running its commands
    // again; the file keeps the record as it was.
    ::trainer::StoredAttempt judged(::trainer::StoredAttempt attempt) const;
    void showDebrief(const ::trainer::AttemptRecord& attempt);
    void exportReport(Report report, const ::trainer::AttemptRecord& attempt);
    void tell(const QString& phrase);
    void showTimeLeft();
    void writeNew();

    TFrmMain& console_;
    Catalogue& catalogue_;
    ::trainer::AttemptStore store_;
    QString trainee_;
    std::unique_ptr<Session> running_;
    std::unique_ptr<Session> ended_;
    std::optional<::trainer::AttemptWriter> writer_;
    std::size_t entriesWritten_ = 0;
    std::size_t samplesWritten_ = 0;
    std::vector<ExerciseItem> exercises_;
    std::optional<::trainer::StoredAttempt> interrupted_;
    QStringList told_;
    AskFile askFile_;
    AskYes askYes_;
    Page debriefReturn_ = Page::Exercises;

    QStackedWidget* pages_ = nullptr;
    ui::Notice* notice_ = nullptr;
    QLineEdit* name_ = nullptr;
    QListWidget* exerciseList_ = nullptr;
    QLabel* interruptedLine_ = nullptr;
    QPushButton* interruptedButton_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* task_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QLabel* storageLine_ = nullptr;
    SpeedControl* speed_ = nullptr;
    JournalModel* journal_ = nullptr;
    JournalView* journalView_ = nullptr;
    DebriefView* debrief_ = nullptr;
    HistoryView* history_ = nullptr;
    QTimer* syncTimer_ = nullptr;
};

}  // namespace ui::trainer
