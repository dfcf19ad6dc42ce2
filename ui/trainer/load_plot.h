// The load over the exercise's time, with the commands, the faults' onsets
// and the findings marked: a picture for the eye, and PlotText, its text
// equivalent, for the ear.
#pragma once

#include <QString>
#include <QWidget>

#include "trainer/attempt_record.h"

namespace ui::trainer {

class LoadPlot : public QWidget {
    Q_OBJECT

public:
    explicit LoadPlot(QWidget* parent = nullptr);

    void setAttempt(const ::trainer::AttemptRecord& attempt);
    QSize sizeHint() const override { return {480, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ::trainer::AttemptRecord attempt_;
};

// The plot told in words: the highest load and when, then every marked
// moment in time order, each with its load.
QString PlotText(const ::trainer::AttemptRecord& attempt);

// The marks' colours, which the legend names. None is a grey: the grey
// edges of the plot's black text would pass for one.
inline constexpr QRgb kCommandMark = 0xff1f5fbf;
inline constexpr QRgb kFaultMark = 0xffd02020;
inline constexpr QRgb kFindingMark = 0xffe08000;
inline constexpr QRgb kLoadLine = 0xff00603c;

}  // namespace ui::trainer
