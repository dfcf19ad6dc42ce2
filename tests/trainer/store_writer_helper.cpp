// A trainer's writing side on its own, for the tests that run two at once
// or kill one: writes an attempt with one journal entry and one load
// sample every INTERVAL_MS milliseconds of real time, each stamped with
// the wall clock, and finishes it after COUNT entries. Prints the
// attempt's id once its header is on the disk.
//
// Usage: store_writer_helper DATA_DIR COUNT INTERVAL_MS TRAINEE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/trainer/report_sample_attempt.h"
#include "trainer/attempt_store.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR COUNT INTERVAL_MS TRAINEE\n", argv[0]);
        return 2;
    }
    using namespace trainer;
    using namespace std::chrono;
    const int count = std::atoi(argv[2]);
    const int interval = std::atoi(argv[3]);
    auto wallMillis = [] {
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };

    AttemptStore store(AttemptsDirectory(argv[1]));
    AttemptRecord sample = testing::SampleAttempt();
    sample.Header.Trainee = argv[4];
    sample.Header.StartedUtcMillis = wallMillis();
    auto writer = store.Begin(sample.Header, steady_clock::now());
    if (!writer) {
        std::fprintf(stderr, "cannot begin an attempt in %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", writer->Id().c_str());
    std::fflush(stdout);

    for (int i = 0; i < count; ++i) {
        EntryRecord entry = sample.Journal[static_cast<std::size_t>(i) % sample.Journal.size()];
        entry.ExerciseSeconds = i * interval / 1000.0;
        entry.UtcMillis = wallMillis();
        entry.LoadBefore = i;
        entry.LoadAfter = i + 1;
        if (!writer->Add(entry, steady_clock::now()) ||
            !writer->Add(LoadSample{entry.ExerciseSeconds, entry.LoadAfter}, steady_clock::now()))
            return 1;
        std::this_thread::sleep_for(milliseconds(interval));
        writer->SyncIfDue(steady_clock::now());
    }
    return writer->Finish(*sample.Outcome) ? 0 : 1;
}
