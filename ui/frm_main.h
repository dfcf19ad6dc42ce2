// The operator window: the hopper mimic, the level bar and readout, the
// command panels and the status-bar clock, bound to the weigher. Every
// control, the window and the status bar are built from the window design
// (design/console.h).
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "design/console.h"
#include "sim/console_model.h"
#include "sim/weigher.h"

class QScrollArea;
class QTimer;

namespace ui {
class Command;
class Notice;
class Panel;
class Picture;
class Shape;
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
    void StartingPanelClick();
    void StopPanelClick();
    void TaraPanelClick();
    void InBoltPanelClick();
    void OutBoltPanelClick();

    // Applies the weigher's display records to the controls, touching only
    // those whose record changed since the last call.
    void ShowRecords();

    // The commands in the order Tab visits them (design::kTabOrder).
    static constexpr int kCommandCount = static_cast<int>(design::kTabOrder.size());
    std::array<ui::Command*, kCommandCount> commands_{};
    // The place in that order of the command that has (or, while the window
    // is inactive, will get back) the focus; -1 for none.
    int FocusedCommand() const;
    // Gives the command at that place the focus. Before Qt 6.8 the phrase
    // told with the move, if any, becomes its description (ui/announcement.h);
    // otherwise it gets back its own.
    void FocusCommand(int index, Qt::FocusReason reason, const QString& told = {});
    // The commands' own descriptions, in Tab order.
    std::array<QString, kCommandCount> descriptions_;

    Clock clock_ = SystemClock;
    sim::ConsoleModel* model_ = &sim::PlainRules();
    sim::Weigher weigher_;
    sim::RegionalSettings settings_;
    sim::DisplayRecords shown_;

    QScrollArea* scrollArea_ = nullptr;
    // Tells what happened where no focus move carries it (ui/announcement.h).
    ui::Notice* notice_ = nullptr;
    QWidget* canvas_ = nullptr;

    QTimer* Timer = nullptr;
    ui::Panel* ManagementPanel = nullptr;
    ui::Panel* HeadManagementPanel = nullptr;
    ui::Command* StartingPanel = nullptr;
    ui::Command* StopPanel = nullptr;
    ui::Command* TaraPanel = nullptr;
    ui::Panel* ManageBoltPanel = nullptr;
    ui::Panel* HeadManageBoltPanel = nullptr;
    ui::Command* InBoltPanel = nullptr;
    ui::Command* OutBoltPanel = nullptr;
    ui::Panel* DoseExcPanel = nullptr;
    ui::Panel* WeightPanel = nullptr;
    ui::Panel* BunkPanel = nullptr;
    ui::Picture* OpnBoltTopImage = nullptr;
    ui::Picture* ClsBoltTopImage = nullptr;
    ui::Picture* DosatopImage = nullptr;
    ui::Shape* CmpntShape = nullptr;
    ui::Picture* OpnBoltBotImage = nullptr;
    ui::Picture* ClsBoltBotImage = nullptr;
    ui::StatusBar* StatusBar = nullptr;
};
