/*
 * Builds the trainer's page by plain text edits on the console page's markup; no HTML parser is
 * involved. TrainerPage renames the title, adds an attribute to the console's script tag, inserts
 * the trainer's script and styles right after that script element, and puts the panel after the
 * main element. The edits run in that order on one working copy, and a later one relies on text an
 * earlier one left in place. Each edit needs an exact piece of text, and if a piece is missing the
 * result is an empty string, not a half-made page.
 */
#include "tools/page/trainer_page.h"

#include <string>

namespace {

// The panel drawn by its markup alone; the trainer's scripts fill it from
// the trainer's core. Its texts come from exercise files too, in any
// script: the panel uses the system's fonts, not the console's subset.
// The first frame shows its box and heading only: its body (the form
// controls, the tables, the texts in the system's fonts) is laid out once
// the trainer is bound, after that frame.
constexpr const char* kPanel =
    R"html(<aside id="Trainer" class="trainer" aria-labelledby="TrainerHeading" inert>
<h2 id="TrainerHeading" elementtiming="trainer-heading">Тренажёр</h2>
<p id="TrainerScriptFailure" class="trainer-alert trainer-script-failure" role="alert">Не удалось загрузить тренажёр: «trainer/trainer.js». Обновите страницу; если не поможет, проверьте, что все файлы сайта на месте.</p>
<div id="TrainerBody" class="trainer-body">
<p id="TrainerStorage" class="trainer-alert" role="alert" hidden></p>
<section id="TrainerChoose" aria-labelledby="ChooseHeading">
<h3 id="ChooseHeading">Новое упражнение</h3>
<p><label for="TraineeName">Обучаемый</label>
<input id="TraineeName" type="text" autocomplete="name" spellcheck="false"></p>
<p><label for="ExerciseList">Упражнение</label>
<select id="ExerciseList"></select></p>
<p><button id="StartExercise" type="button">Начать упражнение</button></p>
<p><label for="ExerciseFile">Открыть файл упражнения</label>
<input id="ExerciseFile" type="file" accept=".json,application/json"></p>
<p id="ChooseMessage" class="trainer-alert" role="alert" hidden></p>
</section>
<section id="TrainerWork" aria-labelledby="WorkHeading" hidden>
<h3 id="WorkHeading" tabindex="-1">Упражнение: <span id="WorkTitle"></span></h3>
<p id="WorkTask"></p>
<p>Осталось: <span id="TimeLeft"></span></p>
<div class="trainer-row" role="group" aria-label="Скорость">
<button type="button" class="speed" data-speed="pause" aria-pressed="false">Пауза</button>
<button type="button" class="speed" data-speed="1" aria-pressed="true">×1</button>
<button type="button" class="speed" data-speed="2" aria-pressed="false">×2</button>
<button type="button" class="speed" data-speed="5" aria-pressed="false">×5</button>
</div>
<p class="trainer-row"><button id="SayState" type="button">Состояние</button>
<button id="EndExercise" type="button">Завершить упражнение</button></p>
</section>
<p id="TrainerSaid" class="trainer-said" role="status"></p>
<section id="TrainerDebrief" aria-labelledby="DebriefHeading" hidden>
<h3 id="DebriefHeading" tabindex="-1">Разбор: <span id="DebriefTitle"></span></h3>
<p id="DebriefVerdict"></p>
<h4 id="FindingsHeading">Замечания</h4>
<ol id="DebriefFindings" aria-labelledby="FindingsHeading"></ol>
<table id="DebriefSteps"><caption>Действия обучаемого рядом с образцом</caption>
<thead><tr><th scope="col">Образец</th><th scope="col">Обучаемый</th><th scope="col">Верно</th></tr></thead>
<tbody></tbody></table>
<figure class="trainer-plot"><svg id="DebriefPlot" viewBox="0 0 360 180" role="img" aria-labelledby="DebriefPlotText"></svg>
<figcaption id="DebriefPlotText"></figcaption></figure>
<p class="trainer-row"><button type="button" class="report" data-report="html">Отчёт (HTML)</button>
<button type="button" class="report" data-report="csv">Журнал (CSV)</button>
<button type="button" class="report" data-report="xapi">Записи xAPI</button></p>
<p><button id="CloseDebrief" type="button">Закрыть разбор</button></p>
</section>
<section id="TrainerJournal">
<h3 id="JournalHeading">Журнал</h3>
<div class="journal" role="region" aria-labelledby="JournalHeading" tabindex="0">
<table id="JournalTable"><caption>Журнал упражнения</caption>
<thead><tr aria-rowindex="1"><th scope="col">№</th><th scope="col">Время, с</th><th scope="col">Местное время</th><th scope="col">Событие</th><th scope="col">Масса до, кГ</th><th scope="col">Масса после, кГ</th><th scope="col">Верхняя заслонка</th><th scope="col">Нижняя задвижка</th></tr></thead>
<tbody></tbody></table>
</div>
</section>
<section id="TrainerHistory" aria-labelledby="HistoryHeading">
<h3 id="HistoryHeading">История попыток</h3>
<p><button id="ExportHistory" type="button">Выгрузить историю</button></p>
<ul id="HistoryList"></ul>
</section>
<section id="TrainerKeys" aria-labelledby="KeysHeading">
<h3 id="KeysHeading">Клавиши</h3>
<dl>
<dt><kbd>Alt</kbd>+<kbd>Shift</kbd>+<kbd>S</kbd></dt><dd>время и состояние</dd>
<dt><kbd>Alt</kbd>+<kbd>Shift</kbd>+<kbd>T</kbd></dt><dd>задание ещё раз</dd>
<dt><kbd>Alt</kbd>+<kbd>Shift</kbd>+<kbd>P</kbd></dt><dd>пауза или продолжить</dd>
<dt><kbd>Alt</kbd>+<kbd>Shift</kbd>+<kbd>J</kbd></dt><dd>к журналу</dd>
</dl>
</section>
</div>
</aside>
)html";

// The console's page keeps its own layout inside a box of its own: beside
// the panel with a fine pointer, one screen above it with a coarse one.
constexpr const char* kStyle = R"css(<style>
.window { position: absolute; left: 0; top: 0; bottom: 0; right: 24rem; }
.trainer { position: absolute; top: 0; right: 0; bottom: 0; width: 24rem; box-sizing: border-box;
  overflow: auto; scrollbar-gutter: stable; padding: 0 0.75rem 1rem; background: #FFFFFF; color: #000000;
  border-left: 1px solid #808080;
  font: 400 0.95rem system-ui, "DejaVu Sans", "Noto Sans", "Liberation Sans", Arial, sans-serif;
  -webkit-user-select: text; user-select: text; }
.trainer[hidden] { display: none; }
/* The body waits for the bound trainer (its script marks the panel ready),
   which starts after the first frame; without script it shows at once.
   The panel's box is there from the start, so the console never moves,
   and its scroll bar's place too, so that the heading stays put when the
   body makes the panel scroll. */
.trainer:not(.ready) .trainer-body { display: none; }
/* The heading, in the first frame, is set in the console's font, whose
   subset holds every Cyrillic letter: the system's font is looked up
   only for the body (in Chromium 156 that look-up took about 1 ms of the
   first frame's layout on a nearly idle machine). */
.trainer h2 { font-size: 1.2rem; margin: 0.6rem 0;
  font-family: "Dozator Console Sans", system-ui, "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
.trainer h3 { font-size: 1.05rem; margin: 0.9rem 0 0.4rem; }
.trainer h4 { font-size: 1rem; margin: 0.6rem 0 0.3rem; }
.trainer p { margin: 0.35rem 0; }
.trainer label { display: block; }
.trainer input[type=text], .trainer select { width: 100%; box-sizing: border-box; font: inherit; }
.trainer button { font: inherit; margin: 0.1rem 0.2rem 0.1rem 0; }
.trainer button[aria-pressed=true] { font-weight: 700; outline: 2px solid #000080; }
.trainer-alert { border: 1px solid #A00000; padding: 0.3rem; color: #700000; }
.trainer-alert[hidden] { display: none; }
/* The panel's script names what fails, but not its own failure: the markup
   does, once the script's element has marked the page (as the console's
   does for its script). */
.trainer-script-failure { display: none; }
.trainer-script-failed .trainer-script-failure { display: block; }
.trainer-said { min-height: 1.2em; font-style: italic; }
.trainer table { border-collapse: collapse; font-size: 0.85rem; }
.trainer caption { text-align: left; font-weight: 700; }
.trainer th, .trainer td { border: 1px solid #A0A0A0; padding: 0.1rem 0.25rem; text-align: left; }
.trainer .journal { max-height: 16rem; overflow: auto; }
.trainer-plot { margin: 0.5rem 0; }
.trainer-plot svg { width: 100%; height: auto; border: 1px solid #A0A0A0; }
.trainer-plot .load { fill: none; stroke: #000080; stroke-width: 1.5; }
.trainer-plot .command { stroke: #006000; }
.trainer-plot .fault { stroke: #A06000; }
.trainer-plot .finding { stroke: #C00000; stroke-width: 2; }
.trainer-plot text { font-size: 9px; fill: #000000; }
.trainer dt { font-weight: 700; }
.trainer dd { margin: 0 0 0.3rem 1rem; }
@media (pointer: coarse) {
  html, body { height: auto; overflow: auto; }
  .window { position: relative; height: 100vh; height: 100dvh; right: auto; width: 100%; }
  .trainer { position: static; width: auto; border-left: 0; border-top: 1px solid #808080; }
}
</style>
<noscript><style>.trainer-script-failure { display: none; }
.trainer:not(.ready) .trainer-body { display: block; }</style></noscript>
)css";

// The console's script element, which names the core to load, and the
// panel's, which marks the page when it could not be fetched (error) or ran
// without marking the panel (load: cut short or broken).
constexpr const char* kConsoleScript = "<script src=\"console.js\" defer ";
// Both scripts are deferred, so they run in document order once the markup is parsed: the
// console's first, then this one, with the panel already in the document. The load handler looks
// the panel up by the id kPanel gives it, and its right-hand side runs only if the class
// "scripted" is absent. The failure mark goes on the root element because the style rule that
// reveals the message selects a descendant of the marked element. That message in kPanel also
// spells out this script's path, so the two change together.
constexpr const char* kTrainerScript =
    "<script src=\"trainer/trainer.js\" defer "
    "onerror=\"document.documentElement.classList.add('trainer-script-failed')\" "
    "onload=\"document.getElementById('Trainer').classList.contains('scripted') || "
    "document.documentElement.classList.add('trainer-script-failed')\"></script>\n";

// Replaces every occurrence of a piece of text, not just the first, so a place meant for one
// insertion must occur once in the page. The text comes by value and the edited copy is returned;
// the caller has to assign it back.
QString Replaced(QString text, const QString& from, const QString& to, bool& found) {
    // QString's replace leaves the text as it was when nothing matches and reports nothing, so the
    // miss has to be noticed here. The flag is only ever cleared, never set, which lets one flag
    // collect the misses of several calls: a later success cannot hide an earlier failure.
    if (!text.contains(from)) found = false;
    return text.replace(from, to);
}

}  // namespace

// Works on exact text, so a change to the console page's attribute order, spacing or line ends at
// one of the searched places makes the result empty. The caller has to check for that before using
// the page.
QString TrainerPage(const QString& consolePage) {
    bool found = true;
    // The edits go to this copy; the caller's text stays as it was.
    QString page = consolePage;
    const int titleStart = page.indexOf("<title>");
    const int titleEnd = page.indexOf("</title>");
    // A missing closing tag gives -1, which is below any valid start, so the second test covers
    // both a missing end and an end that comes before the start. Without this check the
    // replacement below would get a negative position or length.
    if (titleStart < 0 || titleEnd < titleStart) return {};
    // The replaced range starts at the opening tag and stops just before the closing one, so the
    // new text brings its own opening tag and the old closing tag stays. With the title element at
    // position 100 and its closing tag at 115, 15 characters are replaced.
    page.replace(titleStart, titleEnd - titleStart, "<title>Дозатор — тренажёр");
    // The new text begins with the whole searched text and only adds an attribute behind it. The
    // trailing space in kConsoleScript keeps that attribute apart from "defer", and the search for
    // the script element below still finds the same words after this edit.
    page = Replaced(page, kConsoleScript,
                    QString(kConsoleScript) + "data-core=\"trainer/dozator_trainer_core\" ", found);
    // The search for the closing tag starts at the console's script element, so scripts earlier in
    // the page are passed over. If that element is absent, the start is -1, which QString takes as
    // the last character; no closing tag fits there, and the function returns empty.
    const int consoleScriptEnd = page.indexOf("</script>", page.indexOf(kConsoleScript));
    if (consoleScriptEnd < 0) return {};
    // The position found is where the closing tag begins, so its nine characters are added to land
    // behind it. Inserting at the tag itself would put the trainer's markup inside the console's
    // script element, where it would be read as script.
    page.insert(consoleScriptEnd + int(std::char_traits<char>::length("</script>")),
                QString("\n") + kTrainerScript + kStyle);
    // The searched text includes the line feed, so a closing tag followed by a carriage return
    // does not match. The panel follows the main element in the document, and so comes after the
    // console in reading and tab order.
    page = Replaced(page, "</main>\n", QString("</main>\n") + kPanel, found);
    // The checks above return at once for the title and the script's end; a missing main element
    // shows up only here, through the flag.
    return found ? page : QString();
}
