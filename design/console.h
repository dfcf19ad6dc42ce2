// The console window's design: every control with its place, look, texts
// and initial state, the tab order, the status bar's parts and the page's
// own strings. Plain data with no toolkit types, read at build time by the
// desktop window, the web page generator, the font subsetter (through the
// generator) and the start-up benchmark's floor. To change a caption, a
// rectangle or a hint, change it here and rebuild: both front ends follow.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace design {

struct Rgb {
    std::uint8_t r, g, b;
    constexpr std::uint32_t Argb() const { return 0xFF000000u | (r << 16) | (g << 8) | b; }
    constexpr bool operator==(const Rgb&) const = default;
};

// The console's named colours and the classic system colours, fixed so that
// the captions stay readable under any desktop theme.
inline constexpr Rgb kTeal{0x00, 0x80, 0x80};
inline constexpr Rgb kNavy{0x00, 0x00, 0x80};
inline constexpr Rgb kBlue{0x00, 0x00, 0xFF};
inline constexpr Rgb kRed{0xFF, 0x00, 0x00};
inline constexpr Rgb kYellow{0xFF, 0xFF, 0x00};
inline constexpr Rgb kBlack{0x00, 0x00, 0x00};
inline constexpr Rgb kButtonFace{0xD4, 0xD0, 0xC8};
inline constexpr Rgb kHighlight{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kShadow{0x80, 0x80, 0x80};
inline constexpr Rgb kCaptionText{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kStatusText{0x00, 0x00, 0x00};

struct Rect {
    int left, top, width, height;
    constexpr int right() const { return left + width; }   // one past the last column
    constexpr int bottom() const { return top + height; }  // one past the last row
};

// A caption font: the console's sans-serif, bold, at a pixel height.
struct Font {
    int pixelSize;
};
inline constexpr Font kWindowFont{11};
inline constexpr Font kLargeFont{12};

enum class Kind { Panel, Command, Picture, Shape };
enum class Bevel { Raised, Lowered };
// How assistive technology sees a control.
// A heading names the group it heads; a readout is a value read with its
// name ("Вес, 260,0 кГ").
enum class Role { Grouping, Heading, Label, Readout, Button, Picture, Shape };

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view parent = {};  // empty: the window's client area
    Rect rect;                     // in the parent's client coordinates
    // Panels and commands.
    std::string_view caption = {};
    Bevel inner = Bevel::Raised;
    int bevelWidth = 1;
    Rgb color = kButtonFace;  // the face; a shape's fill
    Font font = kWindowFont;
    Rgb fontColor = kNavy;
    std::string_view hint = {};  // never shown: hints are off
    bool enabled = true;
    bool visible = true;
    Role role = Role::Grouping;
    std::string_view accessibleName = {};         // empty: none of its own
    std::string_view accessibleDescription = {};  // empty: none
    // Pictures: the artwork's key, also the page's file name.
    std::string_view picture = {};
    // The control runs over its parent's edge and is clipped there, as
    // designed.
    bool overrunsParent = false;
};

// The controls in creation order, which is painting order among siblings:
// later ones lie on top. The top-aligned panels of ManagementPanel are
// already stacked in the order of their tops and stretched to the parent's
// inner width.
// clang-format off
inline constexpr std::array kControls = {
    Control{.name = "ManagementPanel", .kind = Kind::Panel, .rect = {401, 10, 184, 151},
            .caption = "ManagementPanel", .inner = Bevel::Lowered},
    Control{.name = "HeadManagementPanel", .kind = Kind::Panel, .parent = "ManagementPanel",
            .rect = {2, 2, 180, 25}, .caption = "= Панель  управления  =", .inner = Bevel::Lowered,
            .font = kLargeFont, .fontColor = kBlue, .role = Role::Heading,
            // Named by the words, not the spaced and framed caption a
            // reader spells out.
            .accessibleName = "Панель управления"},
    Control{.name = "StartingPanel", .kind = Kind::Command, .parent = "ManagementPanel",
            .rect = {2, 27, 180, 25}, .caption = "П У С К", .bevelWidth = 2,
            .hint = "Запуск дозирования", .role = Role::Button, .accessibleName = "ПУСК"},
    Control{.name = "StopPanel", .kind = Kind::Command, .parent = "ManagementPanel",
            .rect = {2, 77, 180, 25}, .caption = "С Т О П", .inner = Bevel::Lowered,
            .bevelWidth = 2, .font = kLargeFont, .fontColor = kRed, .hint = "Общий СТОР",
            .enabled = false, .role = Role::Button, .accessibleName = "СТОП",
            // The hint's last letter is a slip of the keyboard; the
            // description is read out, so it says what is meant.
            .accessibleDescription = "Общий СТОП"},
    Control{.name = "TaraPanel", .kind = Kind::Command, .parent = "ManagementPanel",
            .rect = {2, 52, 180, 25}, .caption = "ТАРА", .bevelWidth = 2,
            .hint = "Оттарить весы", .role = Role::Button, .accessibleName = "ТАРА"},
    Control{.name = "ManageBoltPanel", .kind = Kind::Panel, .parent = "ManagementPanel",
            .rect = {2, 102, 180, 49}, .caption = "ManageBoltPanel", .inner = Bevel::Lowered},
    Control{.name = "HeadManageBoltPanel", .kind = Kind::Panel, .parent = "ManageBoltPanel",
            .rect = {2, 2, 176, 20}, .caption = "= Задвижка весов =", .inner = Bevel::Lowered,
            .font = kLargeFont, .fontColor = kBlue, .role = Role::Heading,
            .accessibleName = "Задвижка весов"},
    Control{.name = "InBoltPanel", .kind = Kind::Command, .parent = "ManageBoltPanel",
            .rect = {2, 22, 90, 25}, .caption = "ОТКРЫТЬ", .bevelWidth = 2,
            .hint = "Открыть ЗАДВИЖКУ весов", .role = Role::Button, .accessibleName = "ОТКРЫТЬ"},
    Control{.name = "OutBoltPanel", .kind = Kind::Command, .parent = "ManageBoltPanel",
            .rect = {92, 22, 90, 25}, .caption = "ЗАКРЫТЬ", .inner = Bevel::Lowered,
            .bevelWidth = 2, .hint = "Закрыть ЗАДВИЖКУ весов", .enabled = false,
            .role = Role::Button, .accessibleName = "ЗАКРЫТЬ", .overrunsParent = true},
    Control{.name = "DoseExcPanel", .kind = Kind::Panel, .rect = {18, 73, 65, 17},
            .caption = "1000.0 кГ", .inner = Bevel::Lowered, .color = kCaptionText,
            .font = kLargeFont, .fontColor = kRed, .role = Role::Readout, .accessibleName = "Доза"},
    Control{.name = "WeightPanel", .kind = Kind::Panel, .rect = {310, 310, 65, 17},
            .caption = "0.0 кГ", .inner = Bevel::Lowered, .color = kCaptionText,
            .font = kLargeFont, .fontColor = kRed, .role = Role::Readout, .accessibleName = "Вес"},
    Control{.name = "BunkPanel", .kind = Kind::Panel, .rect = {85, 10, 220, 424},
            .caption = "BunkPanel", .inner = Bevel::Lowered, .color = kCaptionText},
    Control{.name = "ClsBoltTopImage", .kind = Kind::Picture, .parent = "BunkPanel",
            .rect = {2, 2, 219, 60}, .role = Role::Picture,
            .accessibleName = "Верхняя задвижка закрыта", .picture = "cls_bolt_top",
            .overrunsParent = true},
    Control{.name = "OpnBoltTopImage", .kind = Kind::Picture, .parent = "BunkPanel",
            .rect = {2, 2, 219, 60}, .visible = false, .role = Role::Picture,
            .accessibleName = "Верхняя задвижка открыта",
            .picture = "opn_bolt_top", .overrunsParent = true},
    Control{.name = "DosatopImage", .kind = Kind::Picture, .parent = "BunkPanel",
            .rect = {2, 58, 219, 305}, .role = Role::Picture, .picture = "dosatop",
            .overrunsParent = true},
    Control{.name = "OpnBoltBotImage", .kind = Kind::Picture, .parent = "BunkPanel",
            .rect = {2, 363, 219, 61}, .visible = false, .role = Role::Picture,
            .accessibleName = "Нижняя задвижка открыта",
            .picture = "opn_bolt_bot", .overrunsParent = true},
    Control{.name = "ClsBoltBotImage", .kind = Kind::Picture, .parent = "BunkPanel",
            .rect = {2, 363, 219, 61}, .role = Role::Picture,
            .accessibleName = "Нижняя задвижка закрыта", .picture = "cls_bolt_bot",
            .overrunsParent = true},
    Control{.name = "CmpntShape", .kind = Kind::Shape, .parent = "BunkPanel",
            .rect = {18, 300, 183, 3}, .color = kYellow, .role = Role::Shape},
};
// clang-format on

// The commands in the order Tab visits them.
inline constexpr std::array<std::string_view, 5> kTabOrder = {
    "StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"};

// The one-second tick: a timer with no face, started when the controls
// exist. A precise timer keeps its interval instead of letting the system
// coalesce it with others.
struct Timer {
    std::string_view name;
    int intervalMs;
    bool precise;
};
inline constexpr Timer kTimer{.name = "Timer", .intervalMs = 1000, .precise = true};

// The window.
struct Window {
    std::string_view title;  // shown after kTitleIndent blanks
    int titleIndent;
    int left, top;                      // the frame's place on screen
    int clientWidth, clientHeight;      // the client area at the designed size
    int controlsWidth, controlsHeight;  // the controls' extent: smaller shows scroll bars
    Rgb color;
    Font font;
    Rgb fontColor;
    // What assistive technology and the page's <title> call the window: the
    // word, since a reader spells the spaced-out title letter by letter.
    std::string_view accessibleName;
};
inline constexpr Window kWindow{
    .title = "= Д О З А Т О Р =",
    .titleIndent = 61,
    .left = 335,
    .top = 78,
    .clientWidth = 604,
    .clientHeight = 487,
    .controlsWidth = 585,
    .controlsHeight = 434,
    .color = kTeal,
    .font = kWindowFont,
    .fontColor = kNavy,
    .accessibleName = "Дозатор",
};

// The status bar, docked to the bottom at full width, its parts sunken with
// plain left-to-right text in the status text colour.
struct StatusBar {
    int height;
    std::array<int, 2> partWidths;  // the last part runs to the bar's end
    std::string_view clockText;     // part 1's text until the first tick
    Font font;
    // The classic bar's metrics: rows of bare face above the parts, face
    // between one part's right edge and the next, the text's margin inside
    // the part's bevel, and the size grip's square.
    int partTop;
    int partGap;
    int textMargin;
    int gripSize;
};
inline constexpr StatusBar kStatusBar{
    .height = 19,
    .partWidths = {780, 130},
    .clockText = "   00:00:00",
    .font = kWindowFont,
    .partTop = 2,
    .partGap = 2,
    .textMargin = 2,
    .gripSize = 12,
};

// The size grip: three ridges across the bottom-right corner, each a pair
// of shadow lines with a highlight line above and to the left of them. Line
// i runs from `distance` pixels left of the corner to `distance` pixels
// above it.
struct GripLine {
    int distance;
    bool highlight;
};
inline constexpr std::array<GripLine, 9> kSizeGrip = {{
    {.distance = 1, .highlight = false},
    {.distance = 2, .highlight = false},
    {.distance = 3, .highlight = true},
    {.distance = 5, .highlight = false},
    {.distance = 6, .highlight = false},
    {.distance = 7, .highlight = true},
    {.distance = 9, .highlight = false},
    {.distance = 10, .highlight = false},
    {.distance = 11, .highlight = true},
}};

// What assistive technology is told, politely, when a motion ends or a
// command changes the load: one phrase per event, "{weight}" standing for
// the readout's text as shown (trimmed of its leading blanks). Nothing is
// said while the load moves, nor of the clock.
enum class Event {
    None,
    DoseReached,  // the tick stops dosing at the dose: the top gate closes by itself
    Emptied,      // the tick ends discharging at the residue: the bottom gate stays open
    Stopped,      // СТОП: both gates closed
    GateClosed,   // ЗАКРЫТЬ: the bottom gate closed
    Tared,        // ТАРА: the load zeroed
};
struct EventPhrase {
    Event event;
    std::string_view text;
};
inline constexpr std::string_view kWeightPlaceholder = "{weight}";
inline constexpr std::array kEventPhrases = {
    EventPhrase{Event::DoseReached, "Доза набрана, верхняя задвижка закрыта, {weight}"},
    EventPhrase{Event::Emptied, "Бункер выгружен, нижняя задвижка открыта, {weight}"},
    EventPhrase{Event::Stopped, "Общий стоп, задвижки закрыты, {weight}"},
    EventPhrase{Event::GateClosed, "Нижняя задвижка закрыта, {weight}"},
    EventPhrase{Event::Tared, "Весы оттарированы, {weight}"},
};

// The phrase of an event; empty for none.
constexpr std::string_view PhraseOf(Event event) {
    for (const EventPhrase& row : kEventPhrases)
        if (row.event == event) return row.text;
    return {};
}

// The page's own strings. "{file}" stands for the name of the file that
// failed.
struct PageTexts {
    std::string_view heading;         // the page's one heading, for assistive technology
    std::string_view description;     // the page's summary for search engines
    std::string_view shortName;       // the installed app's name under its icon
    std::string_view noScript;        // shown over the console when scripts are off
    std::string_view loadFailure;     // the page's script, the core or the font did not load
    std::string_view pictureFailure;  // a picture did not load; the console goes on
    std::string_view loading;         // in the status bar until the console works
};
inline constexpr PageTexts kPage{
    .heading = "ДОЗАТОР",
    .description =
        "Тренажёр пульта оператора весового дозатора: загрузка бункера до 1000 кГ, выгрузка, "
        "тарирование весов.",
    .shortName = "Дозатор",
    .noScript =
        "Для работы дозатора нужен JavaScript. Включите его в настройках браузера и "
        "обновите страницу.",
    .loadFailure =
        "Не удалось загрузить дозатор: «{file}». Обновите страницу; если не поможет, "
        "проверьте, что все файлы сайта на месте.",
    .pictureFailure =
        "Не удалось загрузить рисунок «{file}». Дозатор работает и без него; "
        "обновите страницу, а если не поможет, проверьте, что все файлы сайта на "
        "месте.",
    .loading = "Загрузка…",
};

// The page's script, which the markup names when it fails.
inline constexpr std::string_view kPageScript = "console.js";

// --- Look-up and the checks a build runs on the table ---------------------

inline constexpr int kNotFound = -1;

template <std::size_t N>
constexpr int IndexOf(const std::array<Control, N>& controls, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i].name == name) return static_cast<int>(i);
    return kNotFound;
}

// The control of that name; asking for one the design does not have stops
// the build (or, with a name known only at run time, throws).
constexpr const Control& Find(std::string_view name) {
    return kControls.at(static_cast<std::size_t>(IndexOf(kControls, name)));
}

template <std::size_t N>
constexpr bool NamesUnique(const std::array<Control, N>& controls) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (controls[i].name == controls[j].name) return false;
    return true;
}

// Every parent exists and is created before its children.
template <std::size_t N>
constexpr bool ParentsExist(const std::array<Control, N>& controls) {
    for (std::size_t i = 0; i < N; ++i) {
        if (controls[i].parent.empty()) continue;
        const int at = IndexOf(controls, controls[i].parent);
        if (at == kNotFound || static_cast<std::size_t>(at) >= i) return false;
    }
    return true;
}

// Every child lies inside its parent (a top-level control inside the
// controls' extent) unless the design lets it run over the edge.
template <std::size_t N>
constexpr bool ChildrenInside(const std::array<Control, N>& controls, const Window& window) {
    for (const Control& c : controls) {
        if (c.overrunsParent) continue;
        Rect outer{0, 0, window.controlsWidth, window.controlsHeight};
        if (!c.parent.empty()) {
            const int at = IndexOf(controls, c.parent);
            if (at == kNotFound) return false;
            const Rect& p = controls[static_cast<std::size_t>(at)].rect;
            outer = {0, 0, p.width, p.height};
        }
        if (c.rect.left < 0 || c.rect.top < 0 || c.rect.right() > outer.width ||
            c.rect.bottom() > outer.height)
            return false;
    }
    return true;
}

template <std::size_t N, std::size_t M>
constexpr bool TabOrderNamesCommands(const std::array<Control, N>& controls,
                                     const std::array<std::string_view, M>& order) {
    for (std::string_view name : order) {
        const int at = IndexOf(controls, name);
        if (at == kNotFound || controls[static_cast<std::size_t>(at)].kind != Kind::Command)
            return false;
    }
    // Every command is visited exactly once.
    std::size_t commands = 0;
    for (const Control& c : controls) commands += c.kind == Kind::Command;
    for (std::size_t i = 0; i < M; ++i)
        for (std::size_t j = i + 1; j < M; ++j)
            if (order[i] == order[j]) return false;
    return commands == M;
}

// Every event but None has exactly one phrase, and each phrase says the
// weight once.
template <std::size_t N>
constexpr bool OnePhraseEachWithWeight(const std::array<EventPhrase, N>& phrases) {
    for (int e = static_cast<int>(Event::DoseReached); e <= static_cast<int>(Event::Tared); ++e) {
        int rows = 0;
        for (const EventPhrase& row : phrases) rows += row.event == static_cast<Event>(e);
        if (rows != 1) return false;
    }
    for (const EventPhrase& row : phrases) {
        const std::size_t at = row.text.find(kWeightPlaceholder);
        if (row.event == Event::None || at == std::string_view::npos ||
            row.text.find(kWeightPlaceholder, at + 1) != std::string_view::npos)
            return false;
    }
    return N == static_cast<std::size_t>(Event::Tared);
}

static_assert(NamesUnique(kControls), "two controls of the design share a name");
static_assert(OnePhraseEachWithWeight(kEventPhrases),
              "an announced event has no phrase or more than one, or a phrase lacks the weight");
static_assert(ParentsExist(kControls), "a control's parent is missing or created after it");
static_assert(ChildrenInside(kControls, kWindow),
              "a control lies outside its parent and is not marked as running over its edge");
static_assert(TabOrderNamesCommands(kControls, kTabOrder),
              "the tab order names something other than each command once");

}  // namespace design
