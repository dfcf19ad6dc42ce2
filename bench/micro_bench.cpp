// Micro-benchmarks on Qt's offscreen platform: one tick of the window (the
// handler and the repaint it causes) and the decoding of each picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <span>
#include <stdexcept>

#include "jpeg/decoder.h"
#include "ui/artwork.h"
#include "ui/command.h"
#include "ui/frm_main.h"

namespace {

// A clock one second further on at every reading, as the timer sees it.
TFrmMain::Clock SteppingClock() {
    return [second = 0]() mutable {
        const int s = second++;
        return sim::LocalTime{2024, 3, 1, 5, (s / 3600) % 24, (s / 60) % 60, s % 60, 0};
    };
}

// The window shown and painted once, its own timer stopped so that only
// the benchmark ticks.
struct ShownWindow {
    TFrmMain window;

    ShownWindow() {
        window.setClock(SteppingClock());
        window.findChild<QTimer*>("Timer")->stop();
        window.show();
        QApplication::processEvents();
    }

    void Click(const char* panel) { emit window.findChild<ui::Command*>(panel)->clicked(); }

    void Tick() {
        window.TimerTimer();
        QApplication::processEvents();
    }
};

// Nothing moves: only the clock text changes, in a status-bar panel that
// lies beyond the window's right edge.
void BM_TickIdle(benchmark::State& state) {
    ShownWindow shown;
    for (auto _ : state) shown.Tick();
}
BENCHMARK(BM_TickIdle);

// Dosing: every tick raises the bar and moves the weight readout. When the
// dose is reached the hopper is emptied and dosing starts again, untimed.
void BM_TickDosing(benchmark::State& state) {
    ShownWindow shown;
    shown.Click("StartingPanel");
    for (auto _ : state) {
        shown.Tick();
        if (!shown.window.weigher().Dosing) {
            state.PauseTiming();
            shown.Click("InBoltPanel");
            while (shown.window.weigher().Discharging) shown.Tick();
            shown.Click("OutBoltPanel");
            shown.Click("StartingPanel");
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TickDosing);

void DecodePicture(benchmark::State& state, std::span<const unsigned char> (*picture)()) {
    const std::span<const unsigned char> stream = picture();
    for (auto _ : state) {
        jpeg::RgbImage image = jpeg::Decode(stream);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    const jpeg::Header header = jpeg::ReadHeader(stream);
    state.counters["pixels"] = header.width * header.height;
}
BENCHMARK_CAPTURE(DecodePicture, ClsBoltTop, ui::artwork::ClsBoltTop);
BENCHMARK_CAPTURE(DecodePicture, OpnBoltTop, ui::artwork::OpnBoltTop);
BENCHMARK_CAPTURE(DecodePicture, Dosatop, ui::artwork::Dosatop);
BENCHMARK_CAPTURE(DecodePicture, OpnBoltBot, ui::artwork::OpnBoltBot);
BENCHMARK_CAPTURE(DecodePicture, ClsBoltBot, ui::artwork::ClsBoltBot);

// The offscreen platform says at every show that it ignores size hints;
// everything else is passed on.
QtMessageHandler toolkitHandler = nullptr;
void DropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    if (toolkitHandler) {
        toolkitHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkitHandler = qInstallMessageHandler(DropSizeHintNotes);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
