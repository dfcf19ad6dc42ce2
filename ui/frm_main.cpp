#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "ui/artwork.h"
#include "ui/classic_look.h"
#include "ui/console_parts.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/regional_settings.h"
#include "ui/shape.h"
#include "ui/status_bar.h"

namespace {

// The design's named colours; the system colours are the classic ones.
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kButtonFace(ui::classic::kButtonFace);
const QColor kCaptionText(ui::classic::kCaptionText);

// The area the controls take: scroll bars appear when the client area is
// smaller.
constexpr QSize kControlsExtent(585, 434);
constexpr int kStatusBarHeight = 19;
constexpr int kWeightPanelLeft = 310;
constexpr QRect kLevelBarColumns(18, 0, 183, 0);

enum class Look { Window, Header, Alarm };

struct PanelDesign {
    const char* name;
    ui::Panel* TFrmMain::*member;
    ui::Panel* TFrmMain::*parent;  // none: the client area
    QRect geometry;
    const char* caption;
    ui::Panel::Bevel inner;
    int bevelWidth;
    Look look;
    QColor color;
    const char* hint;
    bool enabled;
    QAccessible::Role role;
};

ui::Panel* MakePanel(QWidget* parent, const PanelDesign& design) {
    auto* panel = new ui::Panel(parent);
    panel->setObjectName(design.name);
    panel->setGeometry(design.geometry);
    panel->setCaption(QString::fromUtf8(design.caption));
    panel->setInnerBevel(design.inner);
    panel->setBevelWidth(design.bevelWidth);
    panel->setColor(design.color);
    switch (design.look) {
        case Look::Window:  // the window's font, inherited
            panel->setCaptionColor(kNavy);
            break;
        case Look::Header:
            panel->setFont(ui::ConsoleFont(12));
            panel->setCaptionColor(kBlue);
            break;
        case Look::Alarm:
            panel->setFont(ui::ConsoleFont(12));
            panel->setCaptionColor(kRed);
            break;
    }
    if (design.hint) panel->setHint(QString::fromUtf8(design.hint));
    panel->setEnabled(design.enabled);
    panel->setAccessibleRole(design.role);
    return panel;
}

ui::Picture* MakePicture(QWidget* parent, const char* name, QRect geometry,
                         std::span<const unsigned char> jpeg, bool visible) {
    auto* picture = new ui::Picture(jpeg, parent);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    picture->setVisible(visible);
    return picture;
}

ui::Panel::Bevel ToPanelBevel(sim::Bevel bevel) {
    return bevel == sim::Bevel::Raised ? ui::Panel::Bevel::Raised : ui::Panel::Bevel::Lowered;
}

// The command panels' records, in the order of TFrmMain::Commands().
std::array<const sim::PanelRecord*, 5> CommandRecords(const sim::DisplayRecords& d) {
    return {&d.StartingPanel, &d.StopPanel, &d.TaraPanel, &d.InBoltPanel, &d.OutBoltPanel};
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

}  // namespace

sim::LocalTime TFrmMain::SystemClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(),  date.day(),    date.dayOfWeek() % 7,
            time.hour(), time.minute(), time.second(), time.msec()};
}

const QString& TFrmMain::Caption() {
    static const QString caption = QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р =");
    return caption;
}

TFrmMain::TFrmMain(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmMain");
    setWindowTitle(Caption());
    setFont(ui::ConsoleFont(11));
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
    using Bevel = ui::Panel::Bevel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QPalette teal = palette();
    teal.setColor(QPalette::Window, kTeal);

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setPalette(teal);
    scrollArea_->viewport()->setAutoFillBackground(true);
    scrollArea_->viewport()->setPalette(teal);

    canvas_ = new QWidget;
    canvas_->setObjectName("Canvas");
    canvas_->setMinimumSize(kControlsExtent);
    canvas_->setAutoFillBackground(true);
    canvas_->setPalette(teal);

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setFixedHeight(kStatusBarHeight);
    StatusBar->setPanelWidths({780, 130});
    StatusBar->setPanelText(1, QString::fromUtf8("   00:00:00"));

    // Creation order is painting order: later siblings lie on top. The
    // top-aligned panels of ManagementPanel stack in the order of their tops
    // and span the parent's inner width.
    using Role = QAccessible::Role;
    // clang-format off
    const PanelDesign panels[] = {
        {"ManagementPanel", &TFrmMain::ManagementPanel, nullptr, {401, 10, 184, 151}, "ManagementPanel", Bevel::Lowered, 1, Look::Window, kButtonFace, nullptr, true, Role::Grouping},
        {"HeadManagementPanel", &TFrmMain::HeadManagementPanel, &TFrmMain::ManagementPanel, {2, 2, 180, 25}, "= Панель  управления  =", Bevel::Lowered, 1, Look::Header, kButtonFace, nullptr, true, Role::StaticText},
        {"StartingPanel", &TFrmMain::StartingPanel, &TFrmMain::ManagementPanel, {2, 27, 180, 25}, "П У С К", Bevel::Raised, 2, Look::Window, kButtonFace, "Запуск дозирования", true, Role::Button},
        {"StopPanel", &TFrmMain::StopPanel, &TFrmMain::ManagementPanel, {2, 77, 180, 25}, "С Т О П", Bevel::Lowered, 2, Look::Alarm, kButtonFace, "Общий СТОР", false, Role::Button},
        {"TaraPanel", &TFrmMain::TaraPanel, &TFrmMain::ManagementPanel, {2, 52, 180, 25}, "ТАРА", Bevel::Raised, 2, Look::Window, kButtonFace, "Оттарить весы", true, Role::Button},
        {"ManageBoltPanel", &TFrmMain::ManageBoltPanel, &TFrmMain::ManagementPanel, {2, 102, 180, 49}, "ManageBoltPanel", Bevel::Lowered, 1, Look::Window, kButtonFace, nullptr, true, Role::Grouping},
        {"HeadManageBoltPanel", &TFrmMain::HeadManageBoltPanel, &TFrmMain::ManageBoltPanel, {2, 2, 176, 20}, "= Задвижка весов =", Bevel::Lowered, 1, Look::Header, kButtonFace, nullptr, true, Role::StaticText},
        {"InBoltPanel", &TFrmMain::InBoltPanel, &TFrmMain::ManageBoltPanel, {2, 22, 90, 25}, "ОТКРЫТЬ", Bevel::Raised, 2, Look::Window, kButtonFace, "Открыть ЗАДВИЖКУ весов", true, Role::Button},
        {"OutBoltPanel", &TFrmMain::OutBoltPanel, &TFrmMain::ManageBoltPanel, {92, 22, 90, 25}, "ЗАКРЫТЬ", Bevel::Lowered, 2, Look::Window, kButtonFace, "Закрыть ЗАДВИЖКУ весов", false, Role::Button},
        {"DoseExcPanel", &TFrmMain::DoseExcPanel, nullptr, {18, 73, 65, 17}, "1000.0 кГ", Bevel::Lowered, 1, Look::Alarm, kCaptionText, nullptr, true, Role::StaticText},
        {"WeightPanel", &TFrmMain::WeightPanel, nullptr, {kWeightPanelLeft, 310, 65, 17}, "0.0 кГ", Bevel::Lowered, 1, Look::Alarm, kCaptionText, nullptr, true, Role::StaticText},
        {"BunkPanel", &TFrmMain::BunkPanel, nullptr, {85, 10, 220, 424}, "BunkPanel", Bevel::Lowered, 1, Look::Window, kCaptionText, nullptr, true, Role::Grouping},
    };
    // clang-format on
    for (const PanelDesign& design : panels) {
        QWidget* parent = design.parent ? this->*design.parent : canvas_;
        this->*design.member = MakePanel(parent, design);
    }

    ClsBoltTopImage =
        MakePicture(BunkPanel, "ClsBoltTopImage", {2, 2, 219, 60}, ui::artwork::ClsBoltTop(), true);
    OpnBoltTopImage = MakePicture(BunkPanel, "OpnBoltTopImage", {2, 2, 219, 60},
                                  ui::artwork::OpnBoltTop(), false);
    DosatopImage =
        MakePicture(BunkPanel, "DosatopImage", {2, 58, 219, 305}, ui::artwork::Dosatop(), true);
    OpnBoltBotImage = MakePicture(BunkPanel, "OpnBoltBotImage", {2, 363, 219, 61},
                                  ui::artwork::OpnBoltBot(), false);
    ClsBoltBotImage = MakePicture(BunkPanel, "ClsBoltBotImage", {2, 363, 219, 61},
                                  ui::artwork::ClsBoltBot(), true);
    CmpntShape = new ui::Shape(BunkPanel);
    CmpntShape->setObjectName("CmpntShape");
    CmpntShape->setBrushColor(kYellow);
    CmpntShape->setGeometry(kLevelBarColumns.left(), 300, kLevelBarColumns.width(), 3);

    scrollArea_->setWidget(canvas_);
    layout->addWidget(scrollArea_, 1);
    layout->addWidget(StatusBar);

    connect(StartingPanel, &ui::Panel::clicked, this, &TFrmMain::StartingPanelClick);
    connect(StopPanel, &ui::Panel::clicked, this, &TFrmMain::StopPanelClick);
    connect(TaraPanel, &ui::Panel::clicked, this, &TFrmMain::TaraPanelClick);
    connect(InBoltPanel, &ui::Panel::clicked, this, &TFrmMain::InBoltPanelClick);
    connect(OutBoltPanel, &ui::Panel::clicked, this, &TFrmMain::OutBoltPanelClick);

    // The timer counts from the moment the controls exist; its ticks come
    // through the event loop, so never before the window is created, and
    // a late tick is not repeated.
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TFrmMain::TimerTimer);
    Timer->start();

    resize(kClientWidth, kClientHeight);
    move(335, 78);
}

void TFrmMain::FormCreate() { sim::FormCreate(weigher_, clock_(), settings_); }

void TFrmMain::TimerTimer() {
    sim::TimerTimer(weigher_, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::StartingPanelClick() {
    sim::StartingPanelClick(weigher_);
    ShowRecords();
}

void TFrmMain::StopPanelClick() {
    sim::StopPanelClick(weigher_);
    ShowRecords();
}

void TFrmMain::TaraPanelClick() {
    sim::TaraPanelClick(weigher_, settings_);
    ShowRecords();
}

void TFrmMain::InBoltPanelClick() {
    sim::InBoltPanelClick(weigher_);
    ShowRecords();
}

void TFrmMain::OutBoltPanelClick() {
    sim::OutBoltPanelClick(weigher_);
    ShowRecords();
}

void TFrmMain::ShowRecords() {
    const sim::DisplayRecords& d = weigher_.Display;
    if (d.WeightPanelCaption != shown_.WeightPanelCaption) {
        WeightPanel->setCaption(QString::fromStdString(d.WeightPanelCaption));
    }
    if (d.WeightPanelTop != shown_.WeightPanelTop) {
        WeightPanel->move(kWeightPanelLeft, d.WeightPanelTop);
    }
    if (d.CmpntShapeHeight != shown_.CmpntShapeHeight || d.CmpntShapeTop != shown_.CmpntShapeTop) {
        CmpntShape->setGeometry(kLevelBarColumns.left(), d.CmpntShapeTop, kLevelBarColumns.width(),
                                std::max(0, d.CmpntShapeHeight));
    }
    if (d.ClockText != shown_.ClockText) {
        StatusBar->setPanelText(1, QString::fromStdString(d.ClockText));
    }

    const auto commands = Commands();
    const auto records = CommandRecords(d);
    const auto shown = CommandRecords(shown_);
    for (int i = 0; i < kCommandCount; ++i) {
        if (records[i]->InnerBevel != shown[i]->InnerBevel)
            commands[i]->setInnerBevel(ToPanelBevel(records[i]->InnerBevel));
        if (records[i]->Enabled && !shown[i]->Enabled) commands[i]->setEnabled(true);
    }
    // Disabling the focused command would make the toolkit move the focus
    // at once, judged from half-applied records, and again if the command
    // it chose is disabled next. The focus moves once instead, to the next
    // command the final records make available, before any is disabled.
    if (const int focused = FocusedCommand(); focused >= 0 && !records[focused]->Enabled) {
        const int next =
            NextAvailable(focused, +1, kCommandCount, [&](int i) { return records[i]->Enabled; });
        if (next >= 0) {
            FocusCommand(commands[next], Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    }
    for (int i = 0; i < kCommandCount; ++i) {
        if (!records[i]->Enabled && shown[i]->Enabled) commands[i]->setEnabled(false);
    }
    ShowPictureRecord(OpnBoltTopImage, d.OpnBoltTopImageVisible, shown_.OpnBoltTopImageVisible);
    ShowPictureRecord(ClsBoltTopImage, d.ClsBoltTopImageVisible, shown_.ClsBoltTopImageVisible);
    ShowPictureRecord(OpnBoltBotImage, d.OpnBoltBotImageVisible, shown_.OpnBoltBotImageVisible);
    ShowPictureRecord(ClsBoltBotImage, d.ClsBoltBotImageVisible, shown_.ClsBoltBotImageVisible);
    shown_ = d;
}

std::array<ui::Panel*, TFrmMain::kCommandCount> TFrmMain::Commands() const {
    return {StartingPanel, StopPanel, TaraPanel, InBoltPanel, OutBoltPanel};
}

int TFrmMain::FocusedCommand() const {
    const auto commands = Commands();
    const QWidget* focused = focusWidget();
    for (int i = 0; i < kCommandCount; ++i) {
        if (commands[i] == focused) return i;
    }
    return -1;
}

void TFrmMain::FocusCommand(ui::Panel* command, Qt::FocusReason reason) {
    command->setFocus(reason);
    // In a window smaller than the console the focus stays in sight.
    scrollArea_->ensureWidgetVisible(command);
}

bool TFrmMain::focusNextPrevChild(bool next) {
    // Only the commands that can be given take the focus, in their own
    // order, round the end; nothing else in the window does. The toolkit
    // marks the window as focused from the keyboard, which shows the cue.
    const auto commands = Commands();
    const int to = NextAvailable(FocusedCommand(), next ? +1 : -1, kCommandCount,
                                 [&](int i) { return commands[i]->isEnabled(); });
    if (to >= 0) FocusCommand(commands[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TFrmMain::changeEvent(QEvent* event) {
    // The next tick follows a change of the regional settings.
    if (event->type() == QEvent::LocaleChange) settings_ = ui::ReadRegionalSettings();
    QWidget::changeEvent(event);
}

// Closing frees the window and ends the program; nothing is asked or saved.
void TFrmMain::closeEvent(QCloseEvent* event) { event->accept(); }
