// The console's page state on a console model other than the designed
// rules, as the trainer's core gives it: what the model says and refuses
// is what the page shows and tells.
#include "web/core/console_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/console_model.h"
#include "sim/regional.h"
#include "sim/weigher.h"

namespace web_core {
namespace {

// The designed rules, but refusing every command while `refusing`, telling
// `phrase` in place of the designed one where it is set, and keeping the
// time each command was given at.
class TestModel : public sim::ConsoleModel {
public:
    bool refusing = false;
    std::string phrase;
    bool ownPhrase = false;
    std::vector<int> givenAtSecond;

    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        givenAtSecond.push_back(now.Second);
        return !refusing && ConsoleModel::Give(w, command, now, settings);
    }
    std::string Phrase(const sim::Weigher& w) override {
        return ownPhrase ? phrase : ConsoleModel::Phrase(w);
    }
};

sim::LocalTime At(int second) { return {2027, 1, 3, 0, 9, 0, second, 0}; }

TEST(ConsolePage, TellsTheModelsPhraseAndNothingForACommandItRefuses) {
    const sim::RegionalSettings settings;
    TestModel model;
    ConsolePage page;
    Create(page, model, At(0), settings);
    EXPECT_FALSE(page.presentation.changes.empty()) << "created: every record shown";

    // The model's phrase where the design tells nothing is told on its own.
    model.ownPhrase = true;
    model.phrase = "Своя фраза";
    Tick(page, model, At(1), settings);
    EXPECT_EQ(page.presentation.phrase, "Своя фраза");
    EXPECT_EQ(page.presentation.telling, present::Telling::Notice);
    // No phrase from the model: nothing told, though the design tells ТАРА.
    model.phrase.clear();
    Command(page, model, "TaraPanel", settings);
    EXPECT_EQ(page.presentation.telling, present::Telling::None);
    EXPECT_EQ(page.presentation.phrase, "");

    // Refused, an enabled command leaves nothing to show or tell, and the
    // weigher as it was.
    model.ownPhrase = false;
    model.refusing = true;
    const double weight = page.weigher.Weight;
    Command(page, model, "StartingPanel", settings);
    EXPECT_TRUE(page.presentation.changes.empty());
    EXPECT_EQ(page.presentation.telling, present::Telling::None);
    EXPECT_FALSE(page.weigher.Dosing);
    EXPECT_EQ(page.weigher.Weight, weight);
    // Taken, it shows its changes.
    model.refusing = false;
    Command(page, model, "StartingPanel", settings);
    EXPECT_TRUE(page.weigher.Dosing);
    EXPECT_FALSE(page.presentation.changes.empty());
    // A name that is no command reaches no model.
    Command(page, model, "WeightPanel", settings);
    Command(page, model, nullptr, settings);
    EXPECT_TRUE(page.presentation.changes.empty());

    // Each command is given at the time of the last creation or tick.
    Tick(page, model, At(7), settings);
    Command(page, model, "StopPanel", settings);
    EXPECT_EQ(model.givenAtSecond, (std::vector<int>{1, 1, 1, 7}));
}

}  // namespace
}  // namespace web_core
