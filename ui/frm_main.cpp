#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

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

void ShowPanelRecord(ui::Panel* panel, const sim::PanelRecord& record,
                     const sim::PanelRecord& shown) {
    if (record.InnerBevel != shown.InnerBevel)
        panel->setInnerBevel(ToPanelBevel(record.InnerBevel));
    if (record.Enabled != shown.Enabled) panel->setEnabled(record.Enabled);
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
    ShowPanelRecord(StartingPanel, d.StartingPanel, shown_.StartingPanel);
    ShowPanelRecord(StopPanel, d.StopPanel, shown_.StopPanel);
    ShowPanelRecord(TaraPanel, d.TaraPanel, shown_.TaraPanel);
    ShowPanelRecord(InBoltPanel, d.InBoltPanel, shown_.InBoltPanel);
    ShowPanelRecord(OutBoltPanel, d.OutBoltPanel, shown_.OutBoltPanel);
    ShowPictureRecord(OpnBoltTopImage, d.OpnBoltTopImageVisible, shown_.OpnBoltTopImageVisible);
    ShowPictureRecord(ClsBoltTopImage, d.ClsBoltTopImageVisible, shown_.ClsBoltTopImageVisible);
    ShowPictureRecord(OpnBoltBotImage, d.OpnBoltBotImageVisible, shown_.OpnBoltBotImageVisible);
    ShowPictureRecord(ClsBoltBotImage, d.ClsBoltBotImageVisible, shown_.ClsBoltBotImageVisible);
    shown_ = d;
}

void TFrmMain::changeEvent(QEvent* event) {
    // The next tick follows a change of the regional settings.
    if (event->type() == QEvent::LocaleChange) settings_ = ui::ReadRegionalSettings();
    QWidget::changeEvent(event);
}

// Closing frees the window and ends the program; nothing is asked or saved.
void TFrmMain::closeEvent(QCloseEvent* event) { event->accept(); }
