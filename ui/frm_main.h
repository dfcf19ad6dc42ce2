// The operator window: the hopper mimic, the level bar and readout, the
// command panels and the status-bar clock, bound to the weigher. Every
// control, the window and the status bar are built from the window design
// (design/console.h).
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "design/console.h"
#include "present/presenter.h"
#include "sim/console_model.h"
#include "sim/weigher.h"

class QScrollArea;
class QTimer;

namespace ui {
class Command;
class Notice;
class StatusBar;
}  // namespace ui

class TFrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    const sim::Weigher& weigher() const { return weigher_; }
    const sim::RegionalSettings& settings() const { return settings_; }

    // The window's designed client size and caption.
    static constexpr int kClientWidth = design::kWindow.clientWidth;
    static constexpr int kClientHeight = design::kWindow.clientHeight;
    static const QString& Caption();

    // Invoked by the timer; public so that a test can tick without waiting.
    void TimerTimer();

    // The source of the local time (the system clock unless replaced).
    using Clock = std::function<sim::LocalTime()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    static sim::LocalTime SystemClock();

    // What runs the creation, the ticks and the commands: the designed rules
    // unless replaced (a trainer runs its exercise). The model is not owned.
    void setModel(sim::ConsoleModel& model) { model_ = &model; }
    // Replaces the console's state, as a model starting anew does, and shows
    // it.
    void setWeigher(const sim::Weigher& weigher);
    // Ticks per designed interval: 1 keeps the designed tick, 0 stops the
    // timer, n ticks n times as often.
    void setTickRate(int ticksPerInterval);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab: the next or previous command that can be given.
    bool focusNextPrevChild(bool next) override;

private:
    void BuildControls();
    void FormCreate();

    // Applies what the presenter makes of the weigher's records after an
    // event: the changed controls, the focus handed on, the phrase told.
    void ShowRecords();
    void Apply(const present::Change& change, const QString& toldWithFocus);

    // The command panels, in the commands' order (sim::Command).
    std::array<ui::Command*, present::kCommandCount> commands_{};
    // The command that has (or, while the window is inactive, will get
    // back) the focus; none for none.
    std::optional<sim::Command> FocusedCommand() const;
    // Gives the command the focus. The phrase told with the move, if any,
    // becomes its description (ui/announcement.h); otherwise it gets back
    // its own.
    void FocusCommand(sim::Command command, Qt::FocusReason reason, const QString& told = {});
    // The commands' own descriptions, in the commands' order.
    std::array<QString, present::kCommandCount> descriptions_;

    Clock clock_ = SystemClock;
    sim::ConsoleModel* model_ = &sim::PlainRules();
    sim::Weigher weigher_;
    sim::RegionalSettings settings_;
    sim::DisplayRecords shown_;

    QScrollArea* scrollArea_ = nullptr;
    // Tells what happened where no focus move carries it (ui/announcement.h).
    ui::Notice* notice_ = nullptr;
    QWidget* canvas_ = nullptr;

    // Every control of the design, in its order.
    std::array<QWidget*, design::kControls.size()> controls_{};
    QTimer* Timer = nullptr;
    ui::StatusBar* StatusBar = nullptr;
};
