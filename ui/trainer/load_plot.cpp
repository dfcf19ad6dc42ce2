/*
 * Draws one attempt's load against time and tells the same attempt in words. setAttempt stores a
 * copy and asks for a repaint; paintEvent then works everything out anew from that copy: the
 * Extent that sets both scales, the frame and its labels, the upright marks and last the load
 * line. PlotText keeps no state and needs no widget, so it works for a record that has not been
 * drawn.
 */
#include "ui/trainer/load_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>

#include "ui/trainer/journal_model.h"

namespace ui::trainer {

namespace {

using ::trainer::AttemptRecord;
using ::trainer::EntryKind;

// The far ends of both axes. The starting values are floors: an empty attempt still gives 1 second
// by 1000, so paintEvent has no zero divisor, and a peak of 300 fills 30% of the height.
struct Extent {
    double seconds = 1;
    double load = 1000;
};

Extent ExtentOf(const AttemptRecord& attempt) {
    Extent extent;
    for (const auto& sample : attempt.Samples) {
        extent.seconds = std::max(extent.seconds, sample.ExerciseSeconds);
        extent.load = std::max(extent.load, sample.Load);
    }
    // The journal counts too: an entry can be later than the last sample or hold a higher load,
    // and its mark would otherwise fall outside the frame.
    for (const auto& entry : attempt.Journal) {
        extent.seconds = std::max(extent.seconds, entry.ExerciseSeconds);
        extent.load = std::max({extent.load, entry.LoadBefore, entry.LoadAfter});
    }
    return extent;
}

}  // namespace

LoadPlot::LoadPlot(QWidget* parent) : QWidget(parent) {
    setObjectName("LoadPlot");
    setAccessibleName(QStringLiteral("График массы"));
    setAccessibleDescription(QStringLiteral("Текстовое описание графика следует за ним"));
    setMinimumSize(320, 160);
}

void LoadPlot::setAttempt(const AttemptRecord& attempt) {
    attempt_ = attempt;
    update();
}

void LoadPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Leaves 48 pixels on the left for labels 44 wide and 24 below for the time; a widget of 480
    // by 200 gives an area of 422 by 166.
    const QRectF area = QRectF(rect()).adjusted(48, 10, -10, -24);
    const Extent extent = ExtentOf(attempt_);
    const auto x = [&](double seconds) {
        return area.left() + area.width() * seconds / extent.seconds;
    };
    // Screen y grows downwards, so the load is taken off the bottom edge: 0 lies on that edge and
    // extent.load on the top one.
    const auto y = [&](double load) { return area.bottom() - area.height() * load / extent.load; };

    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(area);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, area.top() - 6, 44, 14), Qt::AlignRight, LoadText(extent.load));
    painter.drawText(QRectF(0, area.bottom() - 8, 44, 14), Qt::AlignRight, QStringLiteral("0"));
    painter.drawText(QRectF(area.right() - 80, area.bottom() + 4, 80, 16), Qt::AlignRight,
                     SecondsText(extent.seconds));

    const auto mark = [&](double seconds, QRgb colour, Qt::PenStyle style) {
        painter.setPen(QPen(QColor::fromRgba(colour), 2, style));
        // Rounded to a whole pixel and drawn before antialiasing is switched on for the load line,
        // so that the marks stay sharp.
        const qreal at = std::round(x(seconds));
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.bottom()));
    };
    for (const auto& entry : attempt_.Journal) {
        if (entry.Kind == EntryKind::Command)
            mark(entry.ExerciseSeconds, kCommandMark, Qt::DotLine);
        if (entry.Kind == EntryKind::FaultOnset)
            mark(entry.ExerciseSeconds, kFaultMark, Qt::SolidLine);
    }
    if (attempt_.Outcome) {
        for (const auto& finding : attempt_.Outcome->Findings)
            mark(finding.ExerciseSeconds, kFindingMark, Qt::DashLine);
    }

    if (!attempt_.Samples.empty()) {
        QPainterPath line;
        line.moveTo(x(attempt_.Samples.front().ExerciseSeconds), y(attempt_.Samples.front().Load));
        for (const auto& sample : attempt_.Samples)
            line.lineTo(x(sample.ExerciseSeconds), y(sample.Load));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(kLoadLine), 2));
        painter.drawPath(line);
    }
}

QString PlotText(const AttemptRecord& attempt) {
    QStringList lines;
    const ::trainer::LoadSample* highest = nullptr;
    // The strict comparison keeps the earliest of equal peaks: loads 5, 9, 9 report the time of
    // the first 9.
    for (const auto& sample : attempt.Samples)
        if (!highest || sample.Load > highest->Load) highest = &sample;
    if (highest) {
        lines << QStringLiteral("Наибольшая масса %1 кг на %2.")
                     .arg(LoadText(highest->Load), SecondsText(highest->ExerciseSeconds));
    }
    // Marked moments in time order; at one time, the journal's before the
    // findings.
    std::multimap<double, QString> marks;
    // The journal goes in first because a multimap keeps equal keys in the order of insertion.
    for (const auto& entry : attempt.Journal) {
        marks.emplace(
            entry.ExerciseSeconds,
            QStringLiteral("%1: %2, масса %3 → %4 кг.")
                .arg(SecondsText(entry.ExerciseSeconds), QString::fromStdString(entry.Text),
                     LoadText(entry.LoadBefore), LoadText(entry.LoadAfter)));
    }
    if (attempt.Outcome) {
        for (const auto& finding : attempt.Outcome->Findings) {
            marks.emplace(finding.ExerciseSeconds,
                          QStringLiteral("%1: замечание — %2.")
                              .arg(SecondsText(finding.ExerciseSeconds),
                                   QString::fromStdString(finding.KindText)));
        }
    }
    for (const auto& [seconds, line] : marks) lines << line;
    if (lines.isEmpty()) lines << QStringLiteral("Записей нет.");
    return lines.join(u'\n');
}

}  // namespace ui::trainer
