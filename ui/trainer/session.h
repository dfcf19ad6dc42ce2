// What the trainer window asks of the trainer's core: the exercises it can
// run, and a running exercise, which is the console's model while it runs.
// The window only presents what these give.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/console_model.h"
#include "trainer/attempt_record.h"

namespace ui::trainer {

// One exercise as the list shows it; a file that does not load is listed
// with its message.
struct ExerciseItem {
    std::string Id;
    std::string Title;
    std::string Origin;   // "встроенное" or the file it came from
    std::string Problem;  // Russian, naming the file, the place and the field; empty: it loads
};

class Session : public sim::ConsoleModel {
public:
    // The console's state when the exercise starts.
    virtual sim::Weigher StartingState() const = 0;
    // The header, the journal and load samples so far and, once ended, the
    // outcome.
    virtual const ::trainer::AttemptRecord& Attempt() const = 0;
    // Simulated seconds left; none without a time limit.
    virtual std::optional<double> SecondsLeft() const = 0;
    // The state as heard on demand (Russian): the time left, what moves,
    // the load.
    virtual std::string StateText() const = 0;
    // Whether the exercise allows that speed (0: the pause; 1, 2, 5); ×1 is
    // always allowed.
    virtual bool Allows(int speed) const = 0;
    // The trainer's clock now runs at that allowed speed.
    virtual void SetSpeed(int speed) = 0;
    // The goal was reached, the time ran out or End was called.
    virtual bool Ended() const = 0;
    // The trainee ends the exercise: it is judged now.
    virtual void End() = 0;
};

class Catalogue {
public:
    virtual ~Catalogue() = default;
    virtual std::vector<ExerciseItem> Exercises() = 0;
    // Starts the exercise of that id for the trainee; none for an id that
    // does not load.
    virtual std::unique_ptr<Session> Start(const std::string& id, const std::string& trainee) = 0;
};

}  // namespace ui::trainer
