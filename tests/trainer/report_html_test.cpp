// The printable report: self-contained, complete, and safe against
// whatever an exercise file or a trainee's name holds.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/trainer/report_sample_attempt.h"
#include "trainer/reports.h"

namespace trainer {
namespace {

using testing::SampleAttempt;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(HtmlReport, HoldsTheVerdictFindingsStepsPlotAndJournal) {
    AttemptRecord attempt = SampleAttempt();
    std::string html = HtmlReport(attempt);
    EXPECT_NE(html.find("Оценка: 55 из 100 — незачёт (проходной балл 70)"), std::string::npos);
    EXPECT_NE(html.find("Запоздалая реакция"), std::string::npos);
    EXPECT_NE(html.find("Перевес портит рецепт всего замеса."), std::string::npos);
    // Both findings point at the fourth journal entry, which has that anchor.
    EXPECT_EQ(Count(html, "href=\"#entry-4\""), 2u);
    EXPECT_EQ(Count(html, "id=\"entry-4\""), 1u);
    // The model procedure beside the trainee's commands.
    EXPECT_NE(html.find("<td><bdi>СТОП при перевесе</bdi></td><td>27,5&nbsp;с: <bdi>СТОП</bdi>"),
              std::string::npos);
    // One plot, labelled, with a mark per command, per fault and per finding.
    EXPECT_EQ(Count(html, "<svg "), 1u);
    EXPECT_NE(html.find("role=\"img\" aria-labelledby=\"plot-title plot-desc\""),
              std::string::npos);
    EXPECT_EQ(Count(html, "<line class=\"command\""), 5u);
    EXPECT_EQ(Count(html, "<line class=\"fault\""), 1u);
    EXPECT_EQ(Count(html, "<polygon class=\"finding\""), 2u);
    // The load past 1000 kg stays on the plot: the scale grows to 1200.
    EXPECT_NE(html.find(">1200</text>"), std::string::npos);
    // Its text equivalent lists the fault with the load then.
    EXPECT_NE(html.find("<caption>График в виде таблицы</caption>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\">23,0&nbsp;с</td><td class=\"num\">1000,0&nbsp;кг</td>"
                        "<td class=\"num\">1000,0&nbsp;кг</td>"
                        "<td>неисправность: <bdi>Верхняя заслонка не закрывается</bdi>"),
              std::string::npos);
    // Each journal entry is a row.
    EXPECT_EQ(Count(html, "<tr id=\"entry-"), attempt.Journal.size());
    EXPECT_NE(html.find("@media print"), std::string::npos);
}

TEST(HtmlReport, DrawsTheReadoutOnlyWhereItLeavesTheLoad) {
    AttemptRecord attempt = SampleAttempt();
    EXPECT_EQ(HtmlReport(attempt).find("<polyline class=\"reading\""), std::string::npos);
    // A readout 37.5 kg high until the tare.
    attempt.Samples[0].Reading = attempt.Samples[0].Load + 37.5;
    attempt.Journal[0].ReadingBefore = 50;
    std::string html = HtmlReport(attempt);
    EXPECT_EQ(Count(html, "<polyline class=\"reading\""), 1u);
    EXPECT_NE(html.find("<td class=\"num\">12,5&nbsp;кг</td><td class=\"num\">0,0&nbsp;кг</td>"
                        "<td class=\"num\">50,0&nbsp;кг</td><td class=\"num\">0,0&nbsp;кг</td>"),
              std::string::npos);
}

TEST(HtmlReport, NeedsNothingFromOutside) {
    std::string html = HtmlReport(SampleAttempt());
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "src=", "url(", "@import",
                                "href=\"http", "href=\"//"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST(HtmlReport, ShowsTheStepsAsTheDebriefMatchedThem) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Outcome->Steps = {{"ТАРА", "ТАРА в 0:02", true},
                              {"ПУСК", "ПУСК в 0:04", true},
                              {"", "СТОП в 0:27", false},
                              {"ЗАКРЫТЬ", "", false}};
    attempt.Outcome->PlotText = "Масса росла с 0 до 1175 кг и упала до 0.";
    std::string html = HtmlReport(attempt);
    EXPECT_NE(html.find("<td>—</td><td><bdi>СТОП в 0:27</bdi> (не по образцу)</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td><bdi>ЗАКРЫТЬ</bdi></td><td>не выполнено</td>"), std::string::npos);
    EXPECT_NE(html.find("<td><bdi>ТАРА</bdi></td><td><bdi>ТАРА в 0:02</bdi></td>"),
              std::string::npos);
    EXPECT_NE(html.find("<p class=\"plot-text\"><bdi>Масса росла с 0 до 1175 кг и упала до 0."),
              std::string::npos);
}

TEST(HtmlReport, FreeWorkHasNoScore) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Outcome->Judged = false;
    attempt.Outcome->Findings.clear();
    std::string html = HtmlReport(attempt);
    EXPECT_NE(html.find("Свободная работа: без оценки."), std::string::npos);
    EXPECT_EQ(html.find("Оценка:"), std::string::npos);
}

TEST(HtmlReport, AnInterruptedAttemptSaysSo) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Outcome.reset();
    std::string html = HtmlReport(attempt);
    EXPECT_NE(html.find("Попытка прервана: оценки нет."), std::string::npos);
    EXPECT_EQ(html.find("<polygon"), std::string::npos);
    EXPECT_EQ(Count(html, "<tr id=\"entry-"), attempt.Journal.size());
}

TEST(HtmlReport, EscapesAndIsolatesHostileTexts) {
    const std::string hostile =
        "<script>alert(1)</script>\"quoted\" 'single' & </svg></title>\u202Eevil\u2066x\x01";
    AttemptRecord attempt = SampleAttempt();
    attempt.Header.ExerciseTitle = hostile;
    attempt.Header.Trainee = hostile;
    attempt.Header.ExerciseTask = hostile;
    attempt.Header.ExerciseId = hostile;
    attempt.Header.ModelSteps = {hostile};
    attempt.Journal[2].Text = hostile;  // a fault's name comes from the exercise file
    attempt.Journal[2].LocalTime = hostile;
    attempt.Outcome->EndReason = hostile;
    attempt.Outcome->Findings[0].KindText = hostile;
    attempt.Outcome->Findings[0].Expected = hostile;
    attempt.Outcome->Findings[0].Why = hostile;
    attempt.Outcome->Steps = {{hostile, hostile, false}};
    attempt.Outcome->PlotText = hostile;
    std::string html = HtmlReport(attempt);

    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(Count(html, "</svg>"), 1u);    // the plot's own
    EXPECT_EQ(Count(html, "</title>"), 2u);  // the page's and the plot's
    EXPECT_EQ(html.find("\u202E"), std::string::npos);
    EXPECT_EQ(html.find("\u2066"), std::string::npos);
    EXPECT_EQ(html.find('\x01'), std::string::npos);
    const std::string escaped =
        "&lt;script&gt;alert(1)&lt;/script&gt;&quot;quoted&quot; &#39;single&#39; &amp; "
        "&lt;/svg&gt;&lt;/title&gt;\uFFFDevil\uFFFDx\uFFFD";
    // Every place it shows: the title, the heading, the table, the findings,
    // the steps, the plot's mark and its table, and the journal.
    EXPECT_GE(Count(html, escaped), 14u);
    // Outside the title and the plot, it is isolated from the text around.
    EXPECT_GE(Count(html, "<bdi>" + escaped + "</bdi>"), 12u);
    // No quote from the text ends an attribute: every attribute is one of ours.
    std::regex attribute(R"re(\s([A-Za-z0-9-]+)="[^"]*")re");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    const std::set<std::string> ours = {
        "aria-labelledby", "charset", "class", "content", "datetime",
        "height",          "href",    "id",    "lang",    "name",
        "points",          "role",    "scope", "stroke",  "text-anchor",
        "viewBox",         "width",   "x",     "x1",      "x2",
        "xmlns",           "y",       "y1",    "y2"};
    EXPECT_EQ(names, ours);
}

}  // namespace
}  // namespace trainer
