/*
 * Builds one self-contained HTML page about an attempt: verdict, findings, steps, an SVG plot, the
 * same plot as a table, and the journal. HtmlReport merges samples and journal entries into one
 * time-ordered course and hands it to both Svg and PlotTable, so that the two agree. The other
 * sections read the attempt record directly. Text from the record passes through Escaped or
 * Outside before it joins the markup. Numbering from 1 ties the sections together: findings share
 * their numbers between list, plot and table, and links from findings rely on the journal's row
 * ids.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "trainer/report_text.h"
#include "trainer/reports.h"

namespace trainer {

namespace {

// Text as HTML character data or an attribute value.
std::string Escaped(std::string_view text) {
    // Cleaning comes first, so the loop sees valid UTF-8. Bytes of multi-byte characters are 0x80
    // or above and never match a case below, so they are copied unchanged.
    std::string safe = SafeText(text);
    std::string html;
    html.reserve(safe.size());
    for (char c : safe) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            case '\'':
                html += "&#39;";
                break;
            default:
                html += c;
        }
    }
    return html;
}

// Text from the exercise or the trainee: escaped, and isolated so that its
// direction cannot spill into what follows.
std::string Outside(std::string_view text) { return "<bdi>" + Escaped(text) + "</bdi>"; }

// Formats a number for Russian readers, with a decimal comma: 12.34 with one decimal gives "12,3".
// NaN and infinity are shown as zero.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(value) ? value : 0.0);
    std::string result = text;
    std::size_t point = result.find('.');
    if (point != std::string::npos) result[point] = ',';
    return result;
}

// Returns markup, not plain text: passing it through Escaped would turn the non-breaking space
// into visible "&amp;nbsp;".
std::string Kilograms(double value) { return Fixed(value, 1) + "&nbsp;кг"; }
std::string Seconds(double value) { return Fixed(value, 1) + "&nbsp;с"; }

// The class names here are the ones written by Verdict, Svg and the table functions, so a rename
// has to be made in both places.
const char* kStyle = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 2em; color: #000; background: #fff; }
h1 { font-size: 1.6em; } h2 { font-size: 1.25em; margin-top: 1.5em; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #777; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.verdict { font-size: 1.3em; font-weight: bold; }
.passed { color: #0a5a0a; } .failed { color: #a00000; } .unfinished { color: #5a4a00; }
svg { max-width: 100%; height: auto; border: 1px solid #999; }
svg text { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11px; }
.load { fill: none; stroke: #000; stroke-width: 2; }
.reading { fill: none; stroke: #666; stroke-width: 1.5; stroke-dasharray: 6 3; }
.command { stroke: #1f4fbf; stroke-dasharray: 4 3; }
.fault { stroke: #c00000; stroke-width: 2; }
.finding { fill: #e07000; stroke: #000; }
.legend td { border: none; }
@media print {
  body { margin: 0; font-size: 10pt; }
  h2 { break-after: avoid; }
  tr, svg { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
}
)";

// Turns seconds and kilograms into SVG units inside fixed margins. SVG's y axis points down, so
// the load is subtracted from the bottom edge. With MaxTime 60 and MaxLoad 1000, the point (30 s,
// 500 kg) lands at x = 60 + 720 * 30 / 60 = 420 and y = 280 - 250 * 500 / 1000 = 155. Both maxima
// are divisors and must stay above zero.
struct Plot {
    double MaxTime = 1;
    double MaxLoad = 1000;
    static constexpr double Width = 800, Height = 320, Left = 60, Right = 20, Top = 30, Bottom = 40;
    double X(double t) const { return Left + (Width - Left - Right) * t / MaxTime; }
    double Y(double load) const {
        // A negative load is drawn on the axis rather than below it. The order of the arguments
        // matters: with 0.0 first, a NaN load also gives 0.
        double clamped = std::max(0.0, load);
        return Height - Bottom - (Height - Top - Bottom) * clamped / MaxLoad;
    }
};

// Formats a coordinate and, unlike Fixed, leaves the decimal point alone, because in a points list
// the comma separates x from y.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Finds the scales that hold the samples, the journal entries and the attempt's duration. Starting
// from 1 second and 1000 kg keeps the divisors in Plot above zero even for an attempt with no
// data.
Plot PlotFor(const AttemptRecord& attempt) {
    Plot plot;
    double maxLoad = 1000;
    for (const LoadSample& s : attempt.Samples) {
        // The running maximum stands first, so a NaN time compares false and leaves it unchanged.
        plot.MaxTime = std::max(plot.MaxTime, s.ExerciseSeconds);
        maxLoad = std::max(maxLoad, s.Load);
    }
    for (const EntryRecord& e : attempt.Journal) {
        plot.MaxTime = std::max(plot.MaxTime, e.ExerciseSeconds);
        maxLoad = std::max({maxLoad, e.LoadBefore, e.LoadAfter});
    }
    if (attempt.Outcome) plot.MaxTime = std::max(plot.MaxTime, attempt.Outcome->DurationSeconds);
    // Rounds up to a whole 200 kg, the unit of the load grid: 1130 / 200 = 5.65 becomes 6, so the
    // axis ends at 1200.
    plot.MaxLoad = std::ceil(maxLoad / 200) * 200;
    return plot;
}

// The load's course: the samples, and each entry's before and after.
std::vector<LoadSample> Course(const AttemptRecord& attempt) {
    std::vector<LoadSample> points = attempt.Samples;
    for (const EntryRecord& e : attempt.Journal) {
        // Two points at one instant make the plotted line jump vertically where an entry changed
        // the load.
        points.push_back({e.ExerciseSeconds, e.LoadBefore, e.ReadingBefore});
        points.push_back({e.ExerciseSeconds, e.LoadAfter, e.ReadingAfter});
    }
    // The sort must be stable: points of equal time keep their order, so an entry's "before" stays
    // ahead of its "after". Swapped, they would draw a false spike and make LoadAt return the old
    // load.
    std::stable_sort(points.begin(), points.end(), [](const LoadSample& a, const LoadSample& b) {
        return a.ExerciseSeconds < b.ExerciseSeconds;
    });
    return points;
}

// Gives the last point at or before t, so at the instant of an entry it is the load after it. A
// time before the first point gets the first point, and an empty course gets a default LoadSample.
// The course must be sorted by time, since the search stops at the first later point.
LoadSample LoadAt(const std::vector<LoadSample>& course, double t) {
    LoadSample at = course.empty() ? LoadSample{} : course.front();
    for (const LoadSample& p : course) {
        if (p.ExerciseSeconds > t) break;
        at = p;
    }
    return at;
}

// Bounds both grid loops in Svg. GridStep falls back to the bare unit for an infinite span, and
// without this bound such a loop would never end.
constexpr int kMostGridLines = 12;

// A grid's step: a multiple of `unit` that gives about `lines` lines over
// the span; the unit itself for a span that is none or not finite.
double GridStep(double span, double unit, int lines) {
    if (!std::isfinite(span) || span <= 0) return unit;
    // For 95 seconds with unit 5 and 8 lines: 95 / 8 / 5 = 2.375, rounded up to 3, gives a step of
    // 15 and labels 0, 15 and so on up to 90.
    return std::max(unit, std::ceil(span / lines / unit) * unit);
}

// Draws in layers, since later SVG elements cover earlier ones: grid, command and fault lines,
// load, reading, then finding markers. The 800 by 320 in the opening tag must equal Plot::Width
// and Plot::Height, from which the coordinates are computed.
std::string Svg(const AttemptRecord& attempt, const std::vector<LoadSample>& course) {
    Plot plot = PlotFor(attempt);
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 320\" "
        "width=\"800\" height=\"320\" role=\"img\" aria-labelledby=\"plot-title "
        "plot-desc\">\n<title id=\"plot-title\">Масса в бункере по времени</title>\n"
        "<desc id=\"plot-desc\">Таблица под графиком даёт те же данные.</desc>\n";
    // Axes and grid: a dozen lines at most, whatever the spans a damaged
    // history claims.
    const double loadStep = GridStep(plot.MaxLoad, 200, 8);
    for (int line = 0; line <= kMostGridLines && line * loadStep <= plot.MaxLoad; ++line) {
        // Multiplying the line's index, rather than adding the step each time, keeps rounding
        // errors from building up.
        const double load = line * loadStep;
        svg += "<line x1=\"" + Number(Plot::Left) + "\" x2=\"" + Number(Plot::Width - Plot::Right) +
               "\" y1=\"" + Number(plot.Y(load)) + "\" y2=\"" + Number(plot.Y(load)) +
               "\" stroke=\"#ddd\"/>\n<text x=\"" + Number(Plot::Left - 6) + "\" y=\"" +
               Number(plot.Y(load) + 4) + "\" text-anchor=\"end\">" + Fixed(load, 0) + "</text>\n";
    }
    const double step = GridStep(plot.MaxTime, 5, 8);
    // The small tolerance keeps the last label when rounding has left MaxTime a hair below a
    // multiple of the step.
    for (int line = 0; line <= kMostGridLines && line * step <= plot.MaxTime + 1e-9; ++line) {
        const double t = line * step;
        svg += "<text x=\"" + Number(plot.X(t)) + "\" y=\"" +
               Number(Plot::Height - Plot::Bottom + 16) + "\" text-anchor=\"middle\">" +
               Fixed(t, 0) + "</text>\n";
    }
    svg += "<text x=\"" + Number(Plot::Width - Plot::Right) + "\" y=\"" + Number(Plot::Height - 6) +
           "\" text-anchor=\"end\">время, с</text>\n";
    svg += "<text x=\"6\" y=\"16\">масса, кг</text>\n";
    // Commands and faults.
    for (const EntryRecord& e : attempt.Journal) {
        // Ends of motion and other entries get no line here; they still appear in the table and
        // the journal. What remains is a command or a fault onset, so the two-way choice below is
        // enough.
        if (e.Kind == EntryKind::MotionEnd || e.Kind == EntryKind::Other) continue;
        const char* kind = e.Kind == EntryKind::Command ? "command" : "fault";
        // Command labels sit above the plot area, at y = 26, and fault labels inside it, at y =
        // 40, so that a command and a fault at the same moment don't print over each other.
        svg += "<line class=\"" + std::string(kind) + "\" x1=\"" +
               Number(plot.X(e.ExerciseSeconds)) + "\" x2=\"" + Number(plot.X(e.ExerciseSeconds)) +
               "\" y1=\"" + Number(Plot::Top) + "\" y2=\"" + Number(Plot::Height - Plot::Bottom) +
               "\"/>\n<text x=\"" + Number(plot.X(e.ExerciseSeconds) + 2) + "\" y=\"" +
               Number(e.Kind == EntryKind::Command ? Plot::Top - 4 : Plot::Top + 10) + "\">" +
               Escaped(e.Text) + "</text>\n";
    }
    // The load.
    svg += "<polyline class=\"load\" points=\"";
    for (const LoadSample& p : course)
        svg += Number(plot.X(p.ExerciseSeconds)) + "," + Number(plot.Y(p.Load)) + " ";
    svg += "\"/>\n";
    // The readout, where a fault set it apart from the load.
    bool apart = std::any_of(course.begin(), course.end(),
                             [](const LoadSample& p) { return p.Reading != p.Load; });
    // One differing point is enough to draw the reading along the whole course; where the two
    // agree, it runs over the load line.
    if (apart) {
        svg += "<polyline class=\"reading\" points=\"";
        for (const LoadSample& p : course)
            svg += Number(plot.X(p.ExerciseSeconds)) + "," + Number(plot.Y(p.Reading)) + " ";
        svg += "\"/>\n";
    }
    // Findings, numbered as in their list.
    if (attempt.Outcome) {
        // Counts in the stored order of the findings, as the ordered list and PlotTable do, so a
        // number means the same finding in all three.
        int number = 1;
        for (const FindingRecord& f : attempt.Outcome->Findings) {
            // The marker is a triangle standing on the time axis: base at y = 280, 14 units wide,
            // tip 12 units higher, with its number just above the tip.
            double x = plot.X(f.ExerciseSeconds), y = Plot::Height - Plot::Bottom;
            svg += "<polygon class=\"finding\" points=\"" + Number(x) + "," + Number(y - 12) + " " +
                   Number(x - 7) + "," + Number(y) + " " + Number(x + 7) + "," + Number(y) +
                   "\"/>\n<text x=\"" + Number(x) + "\" y=\"" + Number(y - 14) +
                   "\" text-anchor=\"middle\">" + std::to_string(number++) + "</text>\n";
        }
    }
    return svg + "</svg>\n";
}

// The plot as a table: every event and finding, and the load between them
// at most every few seconds, so that the table stays readable.
std::string PlotTable(const AttemptRecord& attempt, const std::vector<LoadSample>& course) {
    // Event holds finished markup, already escaped by whoever adds the row, because the output
    // loop inserts it as it is. Sample rows leave it empty.
    struct Row {
        double Time;
        double Load;
        double Reading;
        std::string Event;
    };
    std::vector<Row> rows;
    // Thins the samples: 600 of them give a step of 10 and 60 rows, while 119 give a step of 1 and
    // are all kept. The lower bound of 1 matters below 60 samples, where the division gives 0 and
    // the loop would never advance.
    std::size_t every = std::max<std::size_t>(1, attempt.Samples.size() / 60);
    for (std::size_t i = 0; i < attempt.Samples.size(); i += every)
        rows.push_back({attempt.Samples[i].ExerciseSeconds, attempt.Samples[i].Load,
                        attempt.Samples[i].Reading, ""});
    // Entries are never thinned out. A row has room for one load, and the value after the event is
    // the one shown.
    for (const EntryRecord& e : attempt.Journal)
        rows.push_back({e.ExerciseSeconds, e.LoadAfter, e.ReadingAfter,
                        KindText(e.Kind) + ": " + Outside(e.Text)});
    if (attempt.Outcome) {
        int number = 1;
        // A finding carries a time but no load here, so both values are looked up on the course.
        for (const FindingRecord& f : attempt.Outcome->Findings)
            rows.push_back({f.ExerciseSeconds, LoadAt(course, f.ExerciseSeconds).Load,
                            LoadAt(course, f.ExerciseSeconds).Reading,
                            "замечание " + std::to_string(number++) + ": " + Outside(f.KindText)});
    }
    // Rows were added as samples, entries, then findings, and a stable sort keeps that order
    // within one instant, so a finding follows the entry made at the same time.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.Time < b.Time; });
    std::string html =
        "<table class=\"plot-table\">\n<caption>График в виде таблицы</caption>\n<thead><tr>"
        "<th scope=\"col\">Время</th><th scope=\"col\">Масса</th>"
        "<th scope=\"col\">Показание</th><th scope=\"col\">Событие</th>"
        "</tr></thead>\n<tbody>\n";
    for (const Row& row : rows)
        html += "<tr><td class=\"num\">" + Seconds(row.Time) + "</td><td class=\"num\">" +
                Kilograms(row.Load) + "</td><td class=\"num\">" + Kilograms(row.Reading) +
                "</td><td>" + row.Event + "</td></tr>\n";
    return html + "</tbody></table>\n";
}

// Tells three cases apart: no outcome means an interrupted attempt, an outcome that isn't judged
// is free work with no score, and otherwise score and pass mark are shown.
std::string Verdict(const AttemptRecord& attempt) {
    if (!attempt.Outcome)
        return "<p class=\"verdict unfinished\">Попытка прервана: оценки нет.</p>\n";
    const AttemptOutcome& o = *attempt.Outcome;
    if (!o.Judged)
        return "<p class=\"verdict\">Свободная работа: без оценки.</p>\n<p>Окончание: " +
               Outside(o.EndReason) + ". Длительность: " + Seconds(o.DurationSeconds) + ".</p>\n";
    // Pass or fail comes from the stored flag and not from comparing the printed numbers, which
    // are rounded to whole points. The explicit std::string is needed because two character
    // pointers can't be joined with +.
    return std::string("<p class=\"verdict ") + (o.Passed ? "passed" : "failed") +
           "\">Оценка: " + Fixed(o.Score, 0) + " из 100 — " + (o.Passed ? "зачёт" : "незачёт") +
           " (проходной балл " + Fixed(attempt.Header.PassMark, 0) +
           ").</p>\n<p>Окончание: " + Outside(o.EndReason) +
           ". Длительность: " + Seconds(o.DurationSeconds) + ".</p>\n";
}

std::string Findings(const AttemptRecord& attempt) {
    std::string html = "<h2 id=\"findings\">Замечания</h2>\n";
    // An unfinished attempt and a finished one without findings get different sentences, so that
    // missing judgement isn't read as a flawless result.
    if (!attempt.Outcome) return html + "<p>Попытка не окончена: замечаний нет.</p>\n";
    if (attempt.Outcome->Findings.empty()) return html + "<p>Замечаний нет.</p>\n";
    html += "<ol>\n";
    for (const FindingRecord& f : attempt.Outcome->Findings) {
        html += "<li><strong>" + Outside(f.KindText) + "</strong>, " + Seconds(f.ExerciseSeconds);
        // EntryIndex counts from 0 and row ids from 1, so index 0 links to "#entry-1". A negative
        // index, or one past the end of the journal, gets no link, since there would be no row to
        // jump to.
        if (f.EntryIndex >= 0 && static_cast<std::size_t>(f.EntryIndex) < attempt.Journal.size())
            html += " (<a href=\"#entry-" + std::to_string(f.EntryIndex + 1) + "\">запись " +
                    std::to_string(f.EntryIndex + 1) + "</a>)";
        html += ". Ожидалось: " + Outside(f.Expected) + ". " + Outside(f.Why) + "</li>\n";
    }
    return html + "</ol>\n";
}

const char* kStepsHead =
    "<h2>Действия обучаемого и образцовый порядок</h2>\n<table class=\"steps\">\n<thead><tr>"
    "<th scope=\"col\">№</th><th scope=\"col\">Образцовый порядок</th>"
    "<th scope=\"col\">Действия обучаемого</th></tr></thead>\n<tbody>\n";

// The rows as the debrief matched them.
std::string MatchedSteps(const std::vector<StepRecord>& steps) {
    std::string html = kStepsHead;
    int number = 1;
    // An empty Model is a step the model order lacks and shows as a dash; an empty Trainee is a
    // step not carried out. The "not as in the model" remark is added only when there is an action
    // and it wasn't matched.
    for (const StepRecord& step : steps) {
        html += "<tr><td class=\"num\">" + std::to_string(number++) + "</td><td>" +
                (step.Model.empty() ? "—" : Outside(step.Model)) + "</td><td>" +
                (step.Trainee.empty() ? "не выполнено" : Outside(step.Trainee)) +
                (step.Matched || step.Trainee.empty() ? "" : " (не по образцу)") + "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string Steps(const AttemptRecord& attempt) {
    if (attempt.Outcome && !attempt.Outcome->Steps.empty())
        return MatchedSteps(attempt.Outcome->Steps);
    // No matching kept (an interrupted attempt): side by side in order.
    std::vector<const EntryRecord*> commands;
    // The pointers refer into attempt.Journal, which stays unchanged while this function runs, so
    // nothing is copied.
    for (const EntryRecord& e : attempt.Journal)
        if (e.Kind == EntryKind::Command) commands.push_back(&e);
    const auto& model = attempt.Header.ModelSteps;
    std::string html = kStepsHead;
    // Runs to the longer of the two lists and leaves the shorter column blank. Cells in one row
    // share a position only: with 5 model steps and 3 commands, rows 4 and 5 have no action.
    for (std::size_t i = 0; i < std::max(model.size(), commands.size()); ++i) {
        html += "<tr><td class=\"num\">" + std::to_string(i + 1) + "</td><td>" +
                (i < model.size() ? Outside(model[i]) : "") + "</td><td>";
        if (i < commands.size())
            html += Seconds(commands[i]->ExerciseSeconds) + ": " + Outside(commands[i]->Text);
        html += "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string Journal(const AttemptRecord& attempt) {
    std::string html =
        "<h2>Журнал</h2>\n<table class=\"journal\">\n<thead><tr><th scope=\"col\">№</th>"
        "<th scope=\"col\">Время упражнения</th><th scope=\"col\">Местное время</th>"
        "<th scope=\"col\">Событие</th><th scope=\"col\">Запись</th>"
        "<th scope=\"col\">Масса до</th><th scope=\"col\">Масса после</th>"
        "<th scope=\"col\">Показание до</th><th scope=\"col\">Показание после</th>"
        "<th scope=\"col\">Верхняя заслонка</th><th scope=\"col\">Нижняя заслонка</th>"
        "</tr></thead>\n<tbody>\n";
    int number = 1;
    for (const EntryRecord& e : attempt.Journal) {
        // This id is the target of the links written by Findings, so both must count from 1 in
        // journal order. The datetime attribute carries the full UTC offset, while the visible
        // text is the stored local time.
        html += "<tr id=\"entry-" + std::to_string(number) + "\"><td class=\"num\">" +
                std::to_string(number) + "</td><td class=\"num\">" + Seconds(e.ExerciseSeconds) +
                "</td><td><time datetime=\"" + Iso8601(e.UtcMillis, e.UtcOffsetMinutes) + "\">" +
                Outside(e.LocalTime) + "</time></td><td>" + KindText(e.Kind) + "</td><td>" +
                Outside(e.Text) + "</td><td class=\"num\">" + Kilograms(e.LoadBefore) +
                "</td><td class=\"num\">" + Kilograms(e.LoadAfter) + "</td><td class=\"num\">" +
                Kilograms(e.ReadingBefore) + "</td><td class=\"num\">" + Kilograms(e.ReadingAfter) +
                "</td><td>" + GateText(e.TopGateOpen) + "</td><td>" + GateText(e.BottomGateOpen) +
                "</td></tr>\n";
        ++number;
    }
    return html + "</tbody></table>\n";
}

}  // namespace

std::string HtmlReport(const AttemptRecord& attempt) {
    const AttemptHeader& h = attempt.Header;
    // Computed once, because building the course copies and sorts the samples and entries.
    std::vector<LoadSample> course = Course(attempt);
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // A title element holds text only, so a bdi tag from Outside would show up literally; Escaped
    // alone is used here.
    html += "<title>Отчёт о попытке: " + Escaped(h.ExerciseTitle) + " — " + Escaped(h.Trainee) +
            "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main>\n";
    html += "<h1>" + Outside(h.ExerciseTitle) + "</h1>\n<table class=\"about\">\n<tbody>\n";
    html += "<tr><th scope=\"row\">Обучаемый</th><td>" + Outside(h.Trainee) + "</td></tr>\n";
    html += "<tr><th scope=\"row\">Упражнение</th><td>" + Outside(h.ExerciseId) + "</td></tr>\n";
    // Without a datetime attribute, a time element's own text must be machine-readable, hence the
    // ISO form here.
    html += "<tr><th scope=\"row\">Начало</th><td><time>" +
            Iso8601(h.StartedUtcMillis, h.StartedUtcOffsetMinutes) + "</time></td></tr>\n";
    html += "<tr><th scope=\"row\">Задание</th><td>" + Outside(h.ExerciseTask) + "</td></tr>\n";
    html += "</tbody></table>\n";
    html += "<h2>Итог</h2>\n" + Verdict(attempt);
    html += Findings(attempt);
    html += Steps(attempt);
    html += "<h2>Масса по времени</h2>\n<figure>\n" + Svg(attempt, course);
    html +=
        "<figcaption><table class=\"legend\"><tr><td>пунктир — команда</td>"
        "<td>красная линия — неисправность</td><td>треугольник — замечание</td>"
        "<td>серый пунктир — показание, где оно расходится с массой</td></tr>"
        "</table></figcaption>\n</figure>\n";
    if (attempt.Outcome && !attempt.Outcome->PlotText.empty())
        html += "<p class=\"plot-text\">" + Outside(attempt.Outcome->PlotText) + "</p>\n";
    html += PlotTable(attempt, course);
    html += Journal(attempt);
    return html + "</main>\n</body>\n</html>\n";
}

}  // namespace trainer
