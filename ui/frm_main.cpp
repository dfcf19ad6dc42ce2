#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <string_view>
#include <type_traits>

#include "ui/announcement.h"
#include "ui/artwork.h"
#include "ui/command.h"
#include "ui/console_parts.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/regional_settings.h"
#include "ui/shape.h"
#include "ui/status_bar.h"

namespace {

using design::kControls;
constexpr std::size_t kControlCount = kControls.size();

// Each control's parent as its place in the design's table, resolved when
// the program is compiled; -1 for the client area.
constexpr std::array<int, kControlCount> kParents = [] {
    std::array<int, kControlCount> parents{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        parents[i] =
            kControls[i].parent.empty() ? -1 : design::IndexOf(kControls, kControls[i].parent);
    }
    return parents;
}();

template <typename T>
consteval design::Kind KindOf() {
    if constexpr (std::is_same_v<T, ui::Command>) return design::Kind::Command;
    if constexpr (std::is_same_v<T, ui::Picture>) return design::Kind::Picture;
    if constexpr (std::is_same_v<T, ui::Shape>) return design::Kind::Shape;
    return design::Kind::Panel;
}

// The place in the design's table of the control `name`, which must be a T:
// a name the design lacks, or a control of another kind, stops the build.
template <typename T>
consteval std::size_t Index(std::string_view name) {
    const design::Control& control = design::Find(name);
    if (control.kind != KindOf<T>()) throw "the design makes this control of another kind";
    return static_cast<std::size_t>(&control - kControls.data());
}

// The commands' places in the design's table, in Tab order.
constexpr auto kTabIndices = [] {
    std::array<std::size_t, design::kTabOrder.size()> indices{};
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::size_t>(design::IndexOf(kControls, design::kTabOrder[i]));
    return indices;
}();

// The weigher's command of each command panel, in Tab order.
constexpr auto kTabCommands = [] {
    std::array<sim::Command, design::kTabOrder.size()> commands{};
    for (std::size_t i = 0; i < commands.size(); ++i)
        commands[i] = sim::CommandNamed(design::kTabOrder[i]).value();
    return commands;
}();

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor Colour(design::Rgb rgb) { return QColor(rgb.Argb()); }

ui::Bevel ToBevel(design::Bevel bevel) {
    return bevel == design::Bevel::Raised ? ui::Bevel::Raised : ui::Bevel::Lowered;
}

ui::Bevel ToBevel(sim::Bevel bevel) {
    return bevel == sim::Bevel::Raised ? ui::Bevel::Raised : ui::Bevel::Lowered;
}

// A panel or a command takes the design's look.
template <typename Control>
void SetFace(Control* control, const design::Control& design) {
    control->setInnerBevel(ToBevel(design.inner));
    control->setBevelWidth(design.bevelWidth);
    control->setColor(Colour(design.color));
    control->setCaptionColor(Colour(design.fontColor));
}

QWidget* MakeControl(QWidget* parent, const design::Control& design) {
    switch (design.kind) {
        case design::Kind::Panel: {
            auto* panel = new ui::Panel(parent);
            SetFace(panel, design);
            panel->setCaption(Text(design.caption));
            panel->setAccessibleRole(design.role == design::Role::Grouping
                                         ? QAccessible::Grouping
                                         : QAccessible::StaticText);
            panel->setAccessibleName(Text(design.accessibleName));
            return panel;
        }
        case design::Kind::Command: {
            auto* command = new ui::Command(parent);
            SetFace(command, design);
            command->setText(Text(design.caption));
            command->setHint(Text(design.hint));
            command->setAccessibleName(Text(design.accessibleName));
            // A command described by nothing of its own is described by
            // its hint.
            command->setAccessibleDescription(Text(
                design.accessibleDescription.empty() ? design.hint : design.accessibleDescription));
            return command;
        }
        case design::Kind::Picture: {
            auto* picture = new ui::Picture(ui::artwork::Picture(design.picture), parent);
            // Shown and hidden with its picture: the gates' states are
            // spoken only while they are seen.
            picture->setAccessibleName(Text(design.accessibleName));
            return picture;
        }
        case design::Kind::Shape: {
            auto* shape = new ui::Shape(parent);
            shape->setBrushColor(Colour(design.color));
            return shape;
        }
    }
    return nullptr;
}

// The place of the first command after `from` (step +1) or before it
// (step -1) in Tab order, round the end, that `available` accepts; -1 when
// it accepts none. With no command focused (from -1), forwards starts at
// the first command and backwards at the last.
template <typename Available>
int NextAvailable(int from, int step, int count, Available available) {
    const int origin = from >= 0 ? from : (step > 0 ? -1 : count);
    for (int i = 1; i <= count; ++i) {
        const int at = ((origin + step * i) % count + count) % count;
        if (available(at)) return at;
    }
    return -1;
}

void ShowPictureRecord(ui::Picture* picture, bool visible, bool shown) {
    if (visible != shown) picture->setVisible(visible);
}

// The level bar keeps the design's columns; the readout its column.
constexpr design::Rect kLevelBar = design::Find("CmpntShape").rect;
constexpr int kWeightPanelLeft = design::Find("WeightPanel").rect.left;

}  // namespace

sim::LocalTime TFrmMain::SystemClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(),  date.day(),    date.dayOfWeek() % 7,
            time.hour(), time.minute(), time.second(), time.msec()};
}

const QString& TFrmMain::Caption() {
    static const QString caption =
        QString(design::kWindow.titleIndent, u' ') + Text(design::kWindow.title);
    return caption;
}

TFrmMain::TFrmMain(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmMain");
    setWindowTitle(Caption());
    // Read by assistive technology instead of the spaced-out caption.
    setAccessibleName(Text(design::kWindow.accessibleName));
    setFont(ui::ConsoleFont(design::kWindow.font.pixelSize));
    if (const QImage icon = ui::ReadConsoleIcon(); !icon.isNull())
        setWindowIcon(QPixmap::fromImage(icon));
    settings_ = ui::ReadRegionalSettings();
    BuildControls();
    FormCreate();
    ShowRecords();
    // The window itself holds the focus until Tab moves it to a command:
    // with no focus widget, the toolkit would give the first command the
    // focus when the window is activated.
    setFocus();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QPalette windowColour = palette();
    windowColour.setColor(QPalette::Window, Colour(design::kWindow.color));

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setPalette(windowColour);
    scrollArea_->viewport()->setAutoFillBackground(true);
    scrollArea_->viewport()->setPalette(windowColour);

    // The area the controls take: scroll bars appear when the client area
    // is smaller.
    canvas_ = new QWidget;
    canvas_->setObjectName("Canvas");
    canvas_->setMinimumSize(design::kWindow.controlsWidth, design::kWindow.controlsHeight);
    canvas_->setAutoFillBackground(true);
    canvas_->setPalette(windowColour);

    constexpr const design::StatusBar& bar = design::kStatusBar;
    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setFixedHeight(bar.height);
    StatusBar->setPanelWidths(QVector<int>(bar.partWidths.begin(), bar.partWidths.end()));
    StatusBar->setPanelText(static_cast<int>(bar.partWidths.size()) - 1, Text(bar.clockText));
    if (bar.font.pixelSize != design::kWindow.font.pixelSize)
        StatusBar->setFont(ui::ConsoleFont(bar.font.pixelSize));

    // The design's controls in its order, which is painting order: later
    // siblings lie on top. A control inherits the window's font unless the
    // design gives it another size.
    std::array<QWidget*, kControlCount> built{};
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const design::Control& design = kControls[i];
        QWidget* const parent =
            kParents[i] < 0 ? canvas_ : built[static_cast<std::size_t>(kParents[i])];
        QWidget* const control = MakeControl(parent, design);
        control->setObjectName(
            QString::fromLatin1(design.name.data(), static_cast<qsizetype>(design.name.size())));
        control->setGeometry(design.rect.left, design.rect.top, design.rect.width,
                             design.rect.height);
        if (design.font.pixelSize != design::kWindow.font.pixelSize)
            control->setFont(ui::ConsoleFont(design.font.pixelSize));
        if (!design.enabled) control->setEnabled(false);
        if (!design.visible) control->setVisible(false);
        built[i] = control;
    }
    auto bind = [&built]<typename T>(T*& member, std::size_t index) {
        member = static_cast<T*>(built[index]);
    };
    bind(ManagementPanel, Index<ui::Panel>("ManagementPanel"));
    bind(HeadManagementPanel, Index<ui::Panel>("HeadManagementPanel"));
    bind(StartingPanel, Index<ui::Command>("StartingPanel"));
    bind(StopPanel, Index<ui::Command>("StopPanel"));
    bind(TaraPanel, Index<ui::Command>("TaraPanel"));
    bind(ManageBoltPanel, Index<ui::Panel>("ManageBoltPanel"));
    bind(HeadManageBoltPanel, Index<ui::Panel>("HeadManageBoltPanel"));
    bind(InBoltPanel, Index<ui::Command>("InBoltPanel"));
    bind(OutBoltPanel, Index<ui::Command>("OutBoltPanel"));
    bind(DoseExcPanel, Index<ui::Panel>("DoseExcPanel"));
    bind(WeightPanel, Index<ui::Panel>("WeightPanel"));
    bind(BunkPanel, Index<ui::Panel>("BunkPanel"));
    bind(ClsBoltTopImage, Index<ui::Picture>("ClsBoltTopImage"));
    bind(OpnBoltTopImage, Index<ui::Picture>("OpnBoltTopImage"));
    bind(DosatopImage, Index<ui::Picture>("DosatopImage"));
    bind(OpnBoltBotImage, Index<ui::Picture>("OpnBoltBotImage"));
    bind(ClsBoltBotImage, Index<ui::Picture>("ClsBoltBotImage"));
    bind(CmpntShape, Index<ui::Shape>("CmpntShape"));

    // The commands in Tab order, each bound to its handler.
    struct Handler {
        std::string_view name;
        void (TFrmMain::*click)();
    };
    static constexpr Handler kHandlers[] = {
        {"StartingPanel", &TFrmMain::StartingPanelClick},
        {"StopPanel", &TFrmMain::StopPanelClick},
        {"TaraPanel", &TFrmMain::TaraPanelClick},
        {"InBoltPanel", &TFrmMain::InBoltPanelClick},
        {"OutBoltPanel", &TFrmMain::OutBoltPanelClick},
    };
    // Checked by name: GCC's sanitizer builds cannot compare pointers to
    // member functions in a constant expression.
    static_assert(
        [] {
            for (std::string_view name : design::kTabOrder) {
                bool found = false;
                for (const Handler& handler : kHandlers) found = found || handler.name == name;
                if (!found) return false;
            }
            return true;
        }(),
        "a command of the design's tab order has no handler");
    const auto handlerOf = [](std::string_view name) {
        for (const Handler& handler : kHandlers)
            if (handler.name == name) return handler.click;
        return static_cast<void (TFrmMain::*)()>(nullptr);
    };
    for (std::size_t i = 0; i < kTabIndices.size(); ++i) {
        commands_[i] = static_cast<ui::Command*>(built[kTabIndices[i]]);
        descriptions_[i] = commands_[i]->accessibleDescription();
        connect(commands_[i], &ui::Command::clicked, this, handlerOf(design::kTabOrder[i]));
    }

    notice_ = new ui::Notice(canvas_);
    notice_->setObjectName("Notice");

    scrollArea_->setWidget(canvas_);
    layout->addWidget(scrollArea_, 1);
    layout->addWidget(StatusBar);

    // The timer counts from the moment the controls exist; its ticks come
    // through the event loop, so never before the window is created, and
    // a late tick is not repeated.
    Timer = new QTimer(this);
    Timer->setObjectName(Text(design::kTimer.name));
    Timer->setTimerType(design::kTimer.precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    Timer->setInterval(design::kTimer.intervalMs);
    connect(Timer, &QTimer::timeout, this, &TFrmMain::TimerTimer);
    Timer->start();

    resize(design::kWindow.clientWidth, design::kWindow.clientHeight);
    move(design::kWindow.left, design::kWindow.top);
}

void TFrmMain::FormCreate() { model_->Create(weigher_, clock_(), settings_); }

void TFrmMain::TimerTimer() {
    model_->Tick(weigher_, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::setWeigher(const sim::Weigher& weigher) {
    weigher_ = weigher;
    ShowRecords();
}

void TFrmMain::setTickRate(int ticksPerInterval) {
    if (ticksPerInterval <= 0) {
        Timer->stop();
        return;
    }
    Timer->setInterval(design::kTimer.intervalMs / ticksPerInterval);
    Timer->start();
}

void TFrmMain::StartingPanelClick() {
    model_->Give(weigher_, sim::Command::Start, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::StopPanelClick() {
    model_->Give(weigher_, sim::Command::Stop, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::TaraPanelClick() {
    model_->Give(weigher_, sim::Command::Tare, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::InBoltPanelClick() {
    model_->Give(weigher_, sim::Command::Open, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::OutBoltPanelClick() {
    model_->Give(weigher_, sim::Command::Close, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::ShowRecords() {
    const sim::DisplayRecords& d = weigher_.Display;
    // What the rule just run did that is told: nothing while the load
    // moves, one phrase when a motion ends or a command changes the load.
    const QString told = QString::fromStdString(model_->Phrase(weigher_));
    bool toldWithFocus = false;
    if (d.WeightPanelCaption != shown_.WeightPanelCaption) {
        WeightPanel->setCaption(QString::fromStdString(d.WeightPanelCaption));
    }
    if (d.WeightPanelTop != shown_.WeightPanelTop) {
        WeightPanel->move(kWeightPanelLeft, d.WeightPanelTop);
    }
    if (d.CmpntShapeHeight != shown_.CmpntShapeHeight || d.CmpntShapeTop != shown_.CmpntShapeTop) {
        CmpntShape->setGeometry(kLevelBar.left, d.CmpntShapeTop, kLevelBar.width,
                                std::max(0, d.CmpntShapeHeight));
    }
    if (d.ClockText != shown_.ClockText) {
        StatusBar->setPanelText(StatusBar->panelCount() - 1, QString::fromStdString(d.ClockText));
    }

    for (int i = 0; i < kCommandCount; ++i) {
        const sim::PanelRecord& record = sim::PanelOf(d, kTabCommands[i]);
        const sim::PanelRecord& was = sim::PanelOf(shown_, kTabCommands[i]);
        if (record.InnerBevel != was.InnerBevel)
            commands_[i]->setInnerBevel(ToBevel(record.InnerBevel));
        if (record.Enabled && !was.Enabled) commands_[i]->setEnabled(true);
    }
    // Disabling the focused command would make the toolkit move the focus
    // at once, judged from half-applied records, and again if the command
    // it chose is disabled next. The focus moves once instead, to the next
    // command the final records make available, before any is disabled.
    auto enabled = [&d](int i) { return sim::PanelOf(d, kTabCommands[i]).Enabled; };
    if (const int focused = FocusedCommand(); focused >= 0 && !enabled(focused)) {
        const int next = NextAvailable(focused, +1, kCommandCount, enabled);
        if (next >= 0) {
            FocusCommand(next, Qt::OtherFocusReason, told);
            toldWithFocus = !told.isEmpty();
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    }
    for (int i = 0; i < kCommandCount; ++i) {
        if (!enabled(i) && sim::PanelOf(shown_, kTabCommands[i]).Enabled)
            commands_[i]->setEnabled(false);
    }
    ShowPictureRecord(OpnBoltTopImage, d.OpnBoltTopImageVisible, shown_.OpnBoltTopImageVisible);
    ShowPictureRecord(ClsBoltTopImage, d.ClsBoltTopImageVisible, shown_.ClsBoltTopImageVisible);
    ShowPictureRecord(OpnBoltBotImage, d.OpnBoltBotImageVisible, shown_.OpnBoltBotImageVisible);
    ShowPictureRecord(ClsBoltBotImage, d.ClsBoltBotImageVisible, shown_.ClsBoltBotImageVisible);
    shown_ = d;
    if (!told.isEmpty() && !toldWithFocus) notice_->tell(told);
}

int TFrmMain::FocusedCommand() const {
    const QWidget* focused = focusWidget();
    for (int i = 0; i < kCommandCount; ++i) {
        if (commands_[i] == focused) return i;
    }
    return -1;
}

void TFrmMain::FocusCommand(int index, Qt::FocusReason reason, const QString& told) {
    ui::Command* command = commands_[static_cast<std::size_t>(index)];
    // Set before the focus arrives, so that the reader reads it with the
    // name and says nothing of the change itself.
    command->setAccessibleDescription(
        told.isEmpty() ? descriptions_[static_cast<std::size_t>(index)] : told);
    command->setFocus(reason);
    // In a window smaller than the console the focus stays in sight.
    scrollArea_->ensureWidgetVisible(command);
}

bool TFrmMain::focusNextPrevChild(bool next) {
    // Only the commands that can be given take the focus, in their own
    // order, round the end; nothing else in the window does. The toolkit
    // marks the window as focused from the keyboard, which shows the cue.
    const int to = NextAvailable(FocusedCommand(), next ? +1 : -1, kCommandCount,
                                 [&](int i) { return commands_[i]->isEnabled(); });
    if (to >= 0) FocusCommand(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TFrmMain::changeEvent(QEvent* event) {
    // The next tick follows a change of the regional settings.
    if (event->type() == QEvent::LocaleChange) settings_ = ui::ReadRegionalSettings();
    QWidget::changeEvent(event);
}

// Closing frees the window and ends the program; nothing is asked or saved.
void TFrmMain::closeEvent(QCloseEvent* event) { event->accept(); }
