// The judgement of an attempt and what the debrief shows: the score and
// the verdict, the findings, the trainee's steps beside the model
// procedure, and the load over time with the commands, faults and findings
// marked, with a Russian text equivalent of the plot. Made from the
// exercise, the journal and the load samples alone, so that the history
// gives the same debrief again.
#pragma once

#include <string>
#include <vector>

#include "trainer/exercise.h"
#include "trainer/journal.h"

namespace trainer {

enum class EndReason {
    UnderWay,  // not ended (an interrupted attempt is debriefed as it stands)
    GoalReached,
    TimeUp,
    EndedByTrainee,
};

struct Finding {
    FindingKind Kind = FindingKind::Omitted;
    int ExerciseSeconds = 0;
    int EntryIndex = -1;   // the journal entry it comes from; -1 when none
    int StepIndex = -1;    // the model step (in the repeated procedure); -1 when none
    std::string Expected;  // Russian: what was expected
    std::string Why;       // Russian: one sentence on why it matters
    int Penalty = 0;       // points taken from 100

    bool operator==(const Finding&) const = default;
};

// One row of "the trainee's steps beside the model procedure": a model step
// and the command matched to it, or a trainee's command with no step.
struct StepRow {
    int StepIndex = -1;    // in the repeated procedure; -1: a command the model lacks
    std::string Model;     // Russian: the step's text; empty when StepIndex == -1
    int EntryIndex = -1;   // the trainee's command; -1: not done
    std::string Trainee;   // Russian: "ПУСК в 0:12"; empty when not done
    bool Matched = false;  // done, and its condition held

    bool operator==(const StepRow&) const = default;
};

enum class MarkKind { Command, Fault, Finding };

struct PlotMark {
    MarkKind Kind = MarkKind::Command;
    int ExerciseSeconds = 0;
    double Reading = 0.0;  // where on the load axis
    std::string Label;     // Russian
    int EntryIndex = -1;

    bool operator==(const PlotMark&) const = default;
};

struct Debrief {
    bool Judged = true;  // false: free work, no score and no verdict
    int Score = 0;       // 0..100
    int PassMark = 0;
    bool Passed = false;
    EndReason End = EndReason::UnderWay;
    int DurationSeconds = 0;  // simulated
    std::vector<Finding> Findings;
    std::vector<StepRow> Steps;
    std::vector<PlotPoint> Plot;
    std::vector<PlotMark> Marks;
    std::string PlotText;           // Russian: the plot told in words
    double MaxOvershootKg = 0.0;    // of the true load over the dose
    std::vector<int> CycleSeconds;  // each whole batch's time, in order
    std::string VerdictText;  // Russian: "Зачтено: 85 из 100 (проходной балл 70)"

    bool operator==(const Debrief&) const = default;
};

// Points each kind of finding takes from 100.
int PenaltyOf(FindingKind kind);

// The findings of a journal against the exercise's model procedure, its
// unsafe rules, tolerances and time limit.
std::vector<Finding> Judge(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                           EndReason end);

// 100 less every finding's penalty, never below 0.
int ScoreOf(const std::vector<Finding>& findings);

Debrief MakeDebrief(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                    const std::vector<PlotPoint>& plot, EndReason end);

std::string_view EndReasonText(EndReason end);  // Russian

}  // namespace trainer
