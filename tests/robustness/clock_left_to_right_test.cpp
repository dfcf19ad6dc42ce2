// The status-bar clock under a right-to-left locale: the text is laid out
// strictly left to right, so the date shows its day, month and year in the
// order of the locale's pattern, whatever marks of direction it carries.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QString>
#include <string>

#include "sim/regional.h"
#include "ui/regional_settings.h"
#include "ui/status_bar.h"

namespace {

QImage Rendered(const QString& text) {
    ui::StatusBar bar;
    bar.setPanelWidths({600});
    bar.resize(600, bar.sizeHint().height());
    bar.setPanelText(0, text);
    QImage image(bar.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    bar.render(&image);
    return image;
}

// Qt's Egyptian Arabic short date, "d\u200F/M\u200F/yyyy", puts a
// right-to-left mark before each slash. Laid out by the bidirectional
// algorithm, 15/12/2026 would show as "152026/12/"; the bar shows exactly
// what the same text without the marks shows, "15/12/2026", the marks
// taking no room.
TEST(ClockLeftToRight, ArabicDateShowsDayMonthYearInThePatternsOrder) {
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    const sim::RegionalSettings settings = ui::SettingsFromLocales(egypt, egypt);
    const sim::LocalTime fifteenthOfDecember{2026, 12, 15, 2, 9, 7, 3, 0};
    const QString marked = QString::fromStdString(sim::ClockText(fifteenthOfDecember, settings));
    ASSERT_TRUE(marked.contains(QChar(0x200F))) << marked.toStdString();
    QString unmarked = marked;
    unmarked.remove(QChar(0x200F));
    ASSERT_TRUE(unmarked.contains(QStringLiteral("15/12/2026"))) << unmarked.toStdString();

    const QImage shown = Rendered(marked);
    EXPECT_EQ(shown, Rendered(unmarked));
    // The comparison can tell the orders apart.
    QString misordered = unmarked;
    misordered.replace(QStringLiteral("15/12/2026"), QStringLiteral("152026/12/"));
    EXPECT_NE(shown, Rendered(misordered));
}

}  // namespace
