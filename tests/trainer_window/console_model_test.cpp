// The console window run by a console model: its creation, ticks and
// commands go to the model, the model's phrase is the one told, and the
// tick rate follows the trainer.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

#include "ui/announcement.h"
#include "ui/command.h"
#include "ui/frm_main.h"

namespace {

// The designed rules, with every call noted and the phrase replaced when
// one is set.
class NotingModel : public sim::ConsoleModel {
public:
    std::vector<std::string> calls;
    std::optional<std::string> phrase;

    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        calls.push_back("tick");
        ConsoleModel::Tick(w, now, settings);
    }
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        calls.push_back("give " + std::to_string(static_cast<int>(command)));
        return ConsoleModel::Give(w, command, now, settings);
    }
    std::string Phrase(const sim::Weigher& w) override {
        return phrase ? *phrase : ConsoleModel::Phrase(w);
    }
};

TEST(ConsoleModel, TicksAndCommandsGoToTheModelAndItsPhraseIsTold) {
    TFrmMain console;
    NotingModel model;
    console.setModel(model);
    console.show();
    QTest::mouseClick(console.findChild<ui::Command*>("StartingPanel"), Qt::LeftButton);
    console.TimerTimer();
    EXPECT_EQ(model.calls, (std::vector<std::string>{"give 0", "tick"}));
    EXPECT_EQ(console.weigher().Weight, 60);  // the designed rules ran

    auto* notice = console.findChild<ui::Notice*>("Notice");
    ASSERT_TRUE(notice);
    if (!ui::kNoticeShowsItself) GTEST_SKIP() << "Qt 6.8 and later announce; nothing to read back";
    // A phrase where the design has none (a tick while dosing) is told.
    model.phrase = "Вес растёт после дозы";
    console.TimerTimer();
    EXPECT_EQ(notice->accessibleName(), "Вес растёт после дозы");
    // None is told where the model has none, even if the design has one
    // (СТОП: the dosing stopped).
    model.phrase = "";
    QTest::mouseClick(console.findChild<ui::Command*>("StopPanel"), Qt::LeftButton);
    EXPECT_FALSE(console.weigher().Dosing);
    EXPECT_EQ(notice->accessibleName(), "Вес растёт после дозы");
}

TEST(ConsoleModel, TheTickRateFollowsTheTrainer) {
    TFrmMain console;
    QTimer* timer = console.findChild<QTimer*>("Timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 1000);
    struct Case {
        int rate;
        bool active;
        int interval;
    };
    for (const Case& c : {Case{5, true, 200}, Case{0, false, 200}, Case{2, true, 500},
                          Case{-1, false, 500}, Case{1, true, 1000}}) {
        console.setTickRate(c.rate);
        EXPECT_EQ(timer->isActive(), c.active) << c.rate;
        EXPECT_EQ(timer->interval(), c.interval) << c.rate;
    }
}

}  // namespace
