// The cost of keeping a journal entry: its JSON line alone, the line
// written to the attempt's file, and the line written and flushed to the
// disk (fsync), the last being what a trainer pays at most once per
// flush interval. The file lies in the folder given by DOZATOR_BENCH_DIR
// (default: the current one), which should be on the disk the user's data
// directory is on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "trainer/attempt_serial.h"
#include "trainer/durable_file.h"

namespace {

trainer::EntryRecord SampleEntry() {
    trainer::EntryRecord e;
    e.ExerciseSeconds = 27.5;
    e.UtcMillis = 1798983927500;
    e.UtcOffsetMinutes = 180;
    e.LocalTime = "03.01.2027 16:45:27";
    e.Code = "stop";
    e.Text = "СТОП";
    e.LoadBefore = 1175;
    e.LoadAfter = 1175;
    return e;
}

std::filesystem::path BenchFile(const char* name) {
    const char* dir = std::getenv("DOZATOR_BENCH_DIR");
    std::filesystem::path path = std::filesystem::path(dir ? dir : ".") /
                                 (std::string(name) + "-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(path);
    return path;
}

void BM_EntryLine(benchmark::State& state) {
    trainer::EntryRecord entry = SampleEntry();
    for (auto _ : state) benchmark::DoNotOptimize(trainer::EntryLine(entry));
}
BENCHMARK(BM_EntryLine);

void BM_EntryWritten(benchmark::State& state) {
    std::filesystem::path path = BenchFile("entry-written");
    auto file = trainer::AppendOnlyFile::CreateNew(path);
    if (!file) {
        state.SkipWithError("cannot create the file");
        return;
    }
    trainer::EntryRecord entry = SampleEntry();
    for (auto _ : state) benchmark::DoNotOptimize(file->Append(trainer::EntryLine(entry)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_EntryWritten);

void BM_EntryWrittenAndFlushed(benchmark::State& state) {
    std::filesystem::path path = BenchFile("entry-flushed");
    auto file = trainer::AppendOnlyFile::CreateNew(path);
    if (!file) {
        state.SkipWithError("cannot create the file");
        return;
    }
    trainer::EntryRecord entry = SampleEntry();
    for (auto _ : state) {
        bool ok = file->Append(trainer::EntryLine(entry)) && file->Sync();
        benchmark::DoNotOptimize(ok);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_EntryWrittenAndFlushed)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
