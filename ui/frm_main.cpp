#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <string_view>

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

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor Colour(design::Rgb rgb) { return QColor(rgb.Argb()); }

// A panel or a command takes the design's look.
template <typename Control>
void SetFace(Control* control, const design::Control& design) {
    control->setInnerBevel(design.inner);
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
    controls_ = built;
    // The commands, each given through the weigher's command table.
    for (const sim::CommandPanel& panel : sim::kCommandPanels) {
        const std::size_t i = static_cast<std::size_t>(panel.command);
        commands_[i] = static_cast<ui::Command*>(built[present::ControlOf(panel.command)]);
        descriptions_[i] = commands_[i]->accessibleDescription();
        connect(commands_[i], &ui::Command::clicked, this, [this, command = panel.command] {
            // A click reaches only an enabled panel (ui::Command).
            model_->Give(weigher_, command, clock_(), settings_);
            ShowRecords();
        });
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

void TFrmMain::ShowRecords() {
    const present::Presentation shown = present::WithPhrase(
        present::Present(weigher_, &shown_, FocusedCommand()), model_->Phrase(weigher_));
    shown_ = weigher_.Display;
    const QString told = QString::fromStdString(shown.phrase);
    for (const present::Change& change : shown.changes)
        Apply(change, shown.telling == present::Telling::WithFocus ? told : QString());
    if (shown.telling == present::Telling::Notice) notice_->tell(told);
}

void TFrmMain::Apply(const present::Change& change, const QString& toldWithFocus) {
    using What = present::Change::What;
    // A caption changes on a panel, a bevel on a command (the records hold
    // no other).
    QWidget* const control = controls_[change.control];
    switch (change.what) {
        case What::Caption:
            static_cast<ui::Panel*>(control)->setCaption(QString::fromStdString(change.text));
            return;
        case What::Place:
            control->setGeometry(change.rect.left, change.rect.top, change.rect.width,
                                 change.rect.height);
            return;
        case What::Clock:
            StatusBar->setPanelText(StatusBar->panelCount() - 1,
                                    QString::fromStdString(change.text));
            return;
        case What::Bevel:
            static_cast<ui::Command*>(control)->setInnerBevel(change.bevel);
            return;
        case What::Enable:
        case What::Disable:
            control->setEnabled(change.what == What::Enable);
            return;
        case What::Visible:
            control->setVisible(change.on);
            return;
        case What::Focus:
            if (change.command)
                FocusCommand(*change.command, Qt::OtherFocusReason, toldWithFocus);
            else
                setFocus(Qt::OtherFocusReason);
            return;
    }
}

std::optional<sim::Command> TFrmMain::FocusedCommand() const {
    const QWidget* focused = focusWidget();
    for (const sim::CommandPanel& panel : sim::kCommandPanels)
        if (commands_[static_cast<std::size_t>(panel.command)] == focused) return panel.command;
    return std::nullopt;
}

void TFrmMain::FocusCommand(sim::Command which, Qt::FocusReason reason, const QString& told) {
    const std::size_t i = static_cast<std::size_t>(which);
    ui::Command* command = commands_[i];
    // Set before the focus arrives, so that the reader reads it with the
    // name and says nothing of the change itself.
    command->setAccessibleDescription(told.isEmpty() ? descriptions_[i] : told);
    command->setFocus(reason);
    // In a window smaller than the console the focus stays in sight.
    scrollArea_->ensureWidgetVisible(command);
}

bool TFrmMain::focusNextPrevChild(bool next) {
    // Only the commands that can be given take the focus, in their own
    // order, round the end; nothing else in the window does. The toolkit
    // marks the window as focused from the keyboard, which shows the cue.
    if (const auto to = present::NextAvailable(shown_, FocusedCommand(), next))
        FocusCommand(*to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TFrmMain::changeEvent(QEvent* event) {
    // The next tick follows a change of the regional settings.
    if (event->type() == QEvent::LocaleChange) settings_ = ui::ReadRegionalSettings();
    QWidget::changeEvent(event);
}

// Closing frees the window and ends the program; nothing is asked or saved.
void TFrmMain::closeEvent(QCloseEvent* event) { event->accept(); }
