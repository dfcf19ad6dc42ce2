// Writes the console's web page from the window design: index.html with
// its stylesheet inline, which draws the whole console with no script (bevel rings,
// captions at their places, pictures, the level bar, the readouts), showing
// the records the weigher's creation handler gives under the default
// regional settings, the web app's manifest, and page-text.txt, every
// character the page's fixed texts use, for cutting down the font.
//
// Captions are placed as the desktop places them: centred on whole pixels
// by the advance of the caption font, measured here with the toolkit from
// the very font file the page ships.
//
// Usage: generate_page FONT.ttf OUTDIR
//   The pictures' sizes are read from the embedded JPEG streams that the
//   exported pictures (pictures/KEY.png) come from.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "design/console.h"
#include "jpeg/decoder.h"
#include "present/bevel_ring.h"
#include "present/presenter.h"
#include "sim/weigher.h"
#include "tools/page/trainer_page.h"
#include "ui/artwork.h"

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Px(int value) { return QString::number(value) + "px"; }

QString Hex(design::Rgb c) {
    return QString("#%1%2%3")
        .arg(c.r, 2, 16, QChar('0'))
        .arg(c.g, 2, 16, QChar('0'))
        .arg(c.b, 2, 16, QChar('0'))
        .toUpper();
}

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The caption font at a pixel height, from the font file the page ships.
class CaptionFonts {
public:
    explicit CaptionFonts(const QString& family) : family_(family) {}
    QFontMetrics Metrics(design::Font font) const {
        QFont f(family_);
        f.setPixelSize(font.pixelSize);
        f.setBold(true);
        return QFontMetrics(f);
    }
    // Line box height: ascent + descent, the height the desktop centres.
    int LineHeight(design::Font font) const { return Metrics(font).height(); }
    // The left and top of a one-line caption centred in a box as the
    // desktop centres it, on whole pixels.
    int Left(design::Font font, const QString& caption, int boxWidth) const {
        return (boxWidth - Metrics(font).horizontalAdvance(caption)) / 2;
    }
    int Top(design::Font font, int boxHeight) const { return (boxHeight - LineHeight(font)) / 2; }

private:
    QString family_;
};

bool IsContainer(const design::Control& c) { return c.role == design::Role::Grouping; }

// A readout as a reader reads it: its name, then its value.
QString ReadoutSpoken(const QString& name) { return name + ", " + Q(design::kWeightPlaceholder); }

// The heading among a group's children, if it has one.
const design::Control* HeadingOf(const design::Control& group) {
    for (const design::Control& c : design::kControls)
        if (c.parent == group.name && c.role == design::Role::Heading) return &c;
    return nullptr;
}

// The weigher as the creation handler leaves it under the default settings.
sim::Weigher Created() {
    sim::Weigher weigher;
    sim::FormCreate(weigher, sim::LocalTime{}, sim::RegionalSettings{});
    return weigher;
}

struct Page {
    const CaptionFonts& fonts;
    const sim::Weigher& created;  // as the creation handler leaves it
    const sim::DisplayRecords& records = created.Display;
    std::map<std::string, jpeg::Header, std::less<>> pictures;
    QString html;
    QString css;

    void Line(const QString& text, int depth) { html += QString(2 * depth, ' ') + text + "\n"; }

    // A control as the creation handler's records have it.
    present::ControlState State(const design::Control& c) const {
        return present::StateOf(records, c);
    }
    design::Rect Placed(const design::Control& c) const { return State(c).rect; }
    QString Caption(const design::Control& c) const { return Q(State(c).caption); }
    bool Raised(const design::Control& c) const { return State(c).inner == design::Bevel::Raised; }
    bool Enabled(const design::Control& c) const { return State(c).enabled; }
    bool Visible(const design::Control& c) const { return State(c).visible; }

    static QString Style(const design::Rect& r) {
        return QString("left:%1;top:%2;width:%3;height:%4")
            .arg(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
    }

    // The panel's two rings, layer by layer from the outside in: a box in
    // the bottom-right colour and over it one a pixel narrower and shorter
    // in the top-left colour, then the face. Plain boxes with solid
    // backgrounds, whose edges the browser snaps to whole device pixels.
    // Each layer of the rings' layout (present/bevel_ring.h) is a pair of
    // boxes; their colours come from the stylesheet, by ring and bevel.
    QString Bevel(int width) const {
        QString bevel = "<span class=\"bevel\" aria-hidden=\"true\">";
        for (const present::RingLayer& layer : present::FaceRings(width, design::Bevel::Raised)) {
            const QString ring = layer.outer ? "outer" : "inner";
            bevel += QString("<span class=\"%1-br l%2\"></span><span class=\"%1-tl l%2 s\"></span>")
                         .arg(ring)
                         .arg(layer.inset);
        }
        bevel += QString("<span class=\"face l%1\"></span></span>").arg(2 * width);
        return bevel;
    }

    void Control(const design::Control& c, int depth) {
        const QString id = Q(c.name);
        const design::Rect r = Placed(c);
        const QString style = Style(r);
        switch (c.kind) {
            case design::Kind::Picture: {
                const jpeg::Header& header = pictures.find(c.picture)->second;
                // A gate's picture is named by the gate's state, so the state
                // is exposed while the picture is shown. The first frame needs
                // only the shown pictures; the hidden ones wait (lazy) until
                // the page has loaded, when its script fetches them.
                const bool visible = Visible(c);
                Line(QString("<div id=\"%1\" class=\"picture\"%2 style=\"%3\"><img "
                             "elementtiming=\"%4\" src=\"pictures/%4.png\" alt=\"%5\" %6 "
                             "width=\"%7\" height=\"%8\"></div>")
                         .arg(id, visible ? "" : " hidden", style, Q(c.picture),
                              Escaped(Q(c.accessibleName)),
                              visible ? "fetchpriority=\"high\"" : "loading=\"lazy\"")
                         .arg(header.width)
                         .arg(header.height),
                     depth);
                return;
            }
            case design::Kind::Shape:
                Line(QString("<div id=\"%1\" class=\"shape\" style=\"%2\"><span "
                             "class=\"fill\"></span></div>")
                         .arg(id, style),
                     depth);
                css += QString("#%1 > .fill { background: %2; }\n").arg(id, Hex(c.color));
                return;
            case design::Kind::Panel:
            case design::Kind::Command:
                break;
        }
        const QString caption = Caption(c);
        QString captionSpan;
        if (!IsContainer(c)) {
            // What a reader reads in browse mode: a label its caption; a
            // readout its name and its value in one piece of text ("Вес,
            // 260,0 кГ"), which the page's script keeps current; a heading
            // its words instead of its spaced and framed caption.
            const bool spoken = c.role == design::Role::Label;
            captionSpan = QString("<span class=\"caption\"%1 elementtiming=\"%2\">%3</span>")
                              .arg(spoken ? "" : " aria-hidden=\"true\"", id, Escaped(caption));
            const QString name = Q(c.accessibleName);
            if (c.role == design::Role::Readout)
                captionSpan += QString("<span class=\"unseen\">%1</span>")
                                   .arg(Escaped(ReadoutSpoken(name).replace(
                                       Q(design::kWeightPlaceholder), caption.trimmed())));
            if (c.role == design::Role::Heading)
                captionSpan += QString("<span class=\"unseen\">%1</span>").arg(Escaped(name));
        }
        const QString raised = Raised(c) ? " raised" : "";
        if (c.kind == design::Kind::Command) {
            Line(
                QString(
                    "<button id=\"%1\" class=\"panel command%2\" type=\"button\" aria-label=\"%3\" "
                    "aria-describedby=\"%1Hint\"%4 style=\"%5\">%6%7</button>")
                    .arg(id, raised, Escaped(Q(c.accessibleName)), Enabled(c) ? "" : " disabled",
                         style, Bevel(c.bevelWidth), captionSpan),
                depth);
        } else {
            // A group is named by the heading it holds; a readout is plain
            // text, current whenever it is read (a meter would be read as a
            // progress bar with no value).
            QString role;
            if (IsContainer(c)) {
                role = " role=\"group\"";
                if (const design::Control* heading = HeadingOf(c))
                    role += QString(" aria-labelledby=\"%1\"").arg(Q(heading->name));
            }
            if (c.role == design::Role::Heading) role = " role=\"heading\" aria-level=\"2\"";
            if (c.role == design::Role::Readout)
                role =
                    QString(" data-spoken=\"%1\"").arg(Escaped(ReadoutSpoken(Q(c.accessibleName))));
            const bool hasChildren =
                std::any_of(design::kControls.begin(), design::kControls.end(),
                            [&](const design::Control& child) { return child.parent == c.name; });
            const QString open =
                QString("<div id=\"%1\" class=\"panel%2\"%3 style=\"%4\">%5%6")
                    .arg(id, raised, role, style, Bevel(c.bevelWidth), captionSpan);
            if (hasChildren) {
                Line(open, depth);
                Children(c.name, depth + 1);
                Line("</div>", depth);
            } else {
                Line(open + "</div>", depth);
            }
        }
        // The panel's look: face, font and caption colour, the caption's place.
        css += QString("#%1 { --face: %2; font-size: %3; color: %4; }\n")
                   .arg(id, Hex(c.color), Px(c.font.pixelSize), Hex(c.fontColor));
        if (!IsContainer(c)) {
            // The readout's text changes with every step and the page's
            // script centres it anew; it starts where its first text goes.
            css += QString("#%1 > .caption { line-height: %2; top: %3; left: %4; }\n")
                       .arg(id, Px(fonts.LineHeight(c.font)), Px(fonts.Top(c.font, r.height)),
                            Px(fonts.Left(c.font, caption, r.width)));
        }
    }

    void Children(std::string_view parent, int depth) {
        for (const design::Control& c : design::kControls)
            if (c.parent == parent) Control(c, depth);
    }
};

// The parts of the stylesheet that hold no single control's facts, from
// the template console.css.in, embedded at build time; its @NAME@ places
// are filled below.
constexpr const char* kBaseCss =
#include "console_css.inc"
    ;

QString Filled(QString text, const std::map<QString, QString>& values) {
    for (const auto& [key, value] : values) text.replace("@" + key + "@", value);
    return text;
}

// The size grip as pixel squares, shadow and highlight.
QString SizeGripSvg() {
    const int size = design::kStatusBar.gripSize;
    QString shadow, highlight;
    for (const design::GripLine& line : design::kSizeGrip) {
        QString& path = line.highlight ? highlight : shadow;
        for (int k = 0; k <= line.distance; ++k) {
            const int x = size - 1 - line.distance + k, y = size - 1 - k;
            if (x < 0 || y < 0) continue;
            path += QString("M%1 %2h1v1h-1z").arg(x).arg(y);
        }
    }
    return QString(
               "<svg class=\"size-grip\" aria-hidden=\"true\" width=\"%1\" height=\"%1\" "
               "viewBox=\"0 0 %1 %1\" "
               "shape-rendering=\"crispEdges\"><path fill=\"%2\" d=\"%3\"/><path fill=\"%4\" "
               "d=\"%5\"/></svg>")
        .arg(size)
        .arg(Hex(design::kShadow).toLower(), shadow, Hex(design::kHighlight).toLower(), highlight);
}

// The load failure naming the page's own script, which cannot say it.
QString ScriptFailureText() {
    return Q(design::kPage.loadFailure).replace("{file}", Q(design::kPageScript));
}

// The page's script, ahead of the stylesheet, so that it runs on a page cut
// short anywhere after it; it names what fails with the text it carries.
// Its own failure it cannot name: the element marks the page when the
// script could not be fetched (error), or ran without marking the page
// itself (load: cut short or broken), and the stylesheet then shows the
// markup's text that names it. A slow load shows nothing.
QString PageScript() {
    const QString failed = "document.documentElement.classList.add('script-failed')";
    return QString(
               "<script src=\"%1\" defer data-load-failure=\"%2\" onerror=\"%3\" "
               "onload=\"document.documentElement.classList.contains('scripted') || "
               "%3\"></script>")
        .arg(Q(design::kPageScript), Escaped(Q(design::kPage.loadFailure)), failed);
}

QString TabOrder() {
    QStringList names;
    for (std::string_view name : design::kTabOrder) names << Q(name);
    return names.join(' ');
}

// The stylesheet as the page holds it inline (one request fewer before the
// first frame): without its comments, indentation and blank lines.
QString Compact(QString css) {
    static const QRegularExpression comment(R"(/\*.*?\*/)",
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indent(R"(\n[ \n]+)");
    css.remove(comment);
    css.replace(indent, "\n");
    return css.trimmed() + "\n";
}

// The web app manifest: the console installed as an app with its own window
// and icon, in the window's colour.
QString Manifest() {
    QJsonArray icons;
    for (const int size : {192, 512}) {
        const QString side = QString::number(size);
        icons.append(QJsonObject{{"src", "pictures/icon-" + side + ".png"},
                                 {"sizes", side + "x" + side},
                                 {"type", "image/png"},
                                 {"purpose", "any"}});
    }
    const QString colour = Hex(design::kWindow.color);
    // Chromium titles an installed app's window "name - page title" unless
    // the page title starts with the name: the page's title is the name.
    const QJsonObject manifest{{"name", Q(design::kWindow.accessibleName)},
                               {"short_name", Q(design::kPage.shortName)},
                               {"description", Q(design::kPage.description)},
                               {"lang", "ru"},
                               {"start_url", "./"},
                               {"scope", "./"},
                               {"display", "standalone"},
                               {"theme_color", colour},
                               {"background_color", colour},
                               {"icons", icons}};
    return QString::fromUtf8(QJsonDocument(manifest).toJson(QJsonDocument::Indented));
}

bool Write(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "generate_page: cannot write %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: generate_page FONT.ttf OUTDIR\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit wants a private runtime folder and warns without one.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const int fontId = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (fontId < 0) {
        std::fprintf(stderr, "generate_page: cannot read the font %s\n", argv[1]);
        return 1;
    }
    const CaptionFonts fonts(QFontDatabase::applicationFontFamilies(fontId).value(0));
    const QString out = QString::fromLocal8Bit(argv[2]);
    const sim::Weigher created = Created();
    const sim::DisplayRecords& records = created.Display;

    Page page{.fonts = fonts, .created = created, .pictures = {}, .html = {}, .css = {}};
    for (const design::Control& c : design::kControls) {
        if (c.kind != design::Kind::Picture) continue;
        page.pictures.emplace(std::string(c.picture),
                              jpeg::ReadHeader(ui::artwork::Picture(c.picture)));
    }

    // The status bar first: it is first in the window's tab order.
    const design::StatusBar& bar = design::kStatusBar;
    const design::Window& window = design::kWindow;
    page.Line("<div id=\"StatusBar\" class=\"status-bar\">", 0);
    int edge = 0;
    for (std::size_t i = 0; i < bar.partWidths.size(); ++i) {
        const int left = i == 0 ? 0 : edge + bar.partGap;
        const bool last = i + 1 == bar.partWidths.size();
        edge += bar.partWidths[i];
        // The first part says that the console is still loading, until it
        // works; a screen reader hears the commands' state instead.
        const QString text =
            i == 0
                ? QString("<span id=\"Loading\" class=\"loading\" aria-hidden=\"true\">%1</span>")
                      .arg(Escaped(Q(design::kPage.loading)))
            : i == 1 ? Escaped(Q(bar.clockText))
                     : QString();
        page.Line(QString("<span class=\"status-panel\" id=\"StatusPanel%1\"><span "
                          "class=\"status-text\">%2</span></span>")
                      .arg(i)
                      .arg(text),
                  1);
        page.css +=
            QString("#StatusPanel%1 { left: %2; %3 }\n")
                .arg(i)
                .arg(Px(left), last ? QString("right: 0;") : "width: " + Px(edge - left) + ";");
    }
    page.Line(SizeGripSvg(), 1);
    page.Line("</div>", 0);
    page.Line("<div id=\"Client\" class=\"client\">", 0);
    // Inert until the page's script has bound the weigher's core: no click,
    // tap or key reaches a command before, nor when the core fails to load.
    page.Line("<div id=\"Canvas\" class=\"canvas\" inert>", 1);
    page.Children("", 2);
    page.Line("</div>", 1);
    page.Line("<div hidden>", 1);
    for (const design::Control& c : design::kControls) {
        if (c.kind != design::Kind::Command) continue;
        const std::string_view description =
            c.accessibleDescription.empty() ? c.hint : c.accessibleDescription;
        page.Line(QString("<span id=\"%1Hint\">%2</span>").arg(Q(c.name), Escaped(Q(description))),
                  2);
    }
    page.Line("</div>", 1);
    // What is told when a motion ends or a command changes the load, where
    // the focus stays (a phrase that comes with a focus move is the new
    // focus's description).
    // (Shift+Tab from nothing starts there: the script makes it focusable
    // for that moment alone.)
    page.Line("<span id=\"WeightAnnounced\" class=\"unseen\" role=\"status\"></span>", 1);
    // What went wrong at start-up, in words, and the reason on a second line.
    // (Its text is the page script's: see the head.)
    page.Line(
        "<div id=\"Failure\" class=\"failure\" role=\"alert\" hidden><p "
        "class=\"failure-text\"></p><p class=\"failure-detail\"></p></div>",
        1);
    page.Line(
        QString("<div id=\"ScriptFailure\" class=\"failure script-failure\" role=\"alert\"><p "
                "class=\"failure-text\">%1</p></div>")
            .arg(Escaped(ScriptFailureText())),
        1);
    page.Line(QString("<div id=\"PictureFailure\" class=\"failure\" role=\"alert\" "
                      "data-text=\"%1\" hidden></div>")
                  .arg(Escaped(Q(design::kPage.pictureFailure))),
              1);
    page.Line(QString("<noscript><p class=\"failure no-script\">%1</p></noscript>")
                  .arg(Escaped(Q(design::kPage.noScript))),
              1);
    page.Line("</div>", 0);
    // The last element: a page without it was cut short.
    page.Line("<span id=\"PageEnd\" hidden></span>", 0);

    // The bevels' layers: a layer's boxes lie `n` pixels inside the panel,
    // the top-left one a pixel shorter at the right and the bottom.
    int widest = 0;
    for (const design::Control& c : design::kControls) widest = std::max(widest, c.bevelWidth);
    QString layers;
    for (int n = 0; n <= 2 * widest; ++n) {
        const present::LayerBoxes boxes = present::BoxesOf(n);
        layers += QString(".bevel > .l%1 { left: %2; top: %3; right: %4; bottom: %5; }\n")
                      .arg(n)
                      .arg(Px(boxes.under.left), Px(boxes.under.top), Px(boxes.under.right),
                           Px(boxes.under.bottom));
        layers += QString(".bevel > .l%1.s { right: %2; bottom: %3; }\n")
                      .arg(n)
                      .arg(Px(boxes.over.right), Px(boxes.over.bottom));
    }
    const QFontMetrics statusMetrics = fonts.Metrics(bar.font);
    const int partHeight = bar.height - bar.partTop;
    const QString css =
        Filled(kBaseCss, {{"TEAL", Hex(window.color)},
                          {"NAVY", Hex(window.fontColor)},
                          {"WINDOW_FONT", Px(window.font.pixelSize)},
                          {"STATUS_HEIGHT", Px(bar.height)},
                          {"EXTENT_WIDTH", Px(window.controlsWidth)},
                          {"EXTENT_HEIGHT", Px(window.controlsHeight)},
                          {"FACE", Hex(design::kButtonFace)},
                          {"SHADOW", Hex(design::kShadow)},
                          {"HIGHLIGHT", Hex(design::kHighlight)},
                          {"BLACK", Hex(design::kBlack)},
                          {"STATUS_TEXT", Hex(design::kStatusText)},
                          {"STATUS_FONT", Px(bar.font.pixelSize)},
                          {"PART_TOP", Px(bar.partTop)},
                          {"PART_HEIGHT", Px(partHeight)},
                          {"TEXT_MARGIN", Px(bar.textMargin)},
                          {"STATUS_LINE", Px(statusMetrics.height())},
                          {"STATUS_TEXT_TOP", Px((partHeight - 2 - statusMetrics.height()) / 2)},
                          {"LAYERS", layers}}) +
        page.css;

    // The page has no title bar for the desktop caption's blanks and spaced
    // letters: its title is the word, which a reader and the browser's tab
    // show.
    const QString title = Q(window.accessibleName);
    const QString html = QString(R"html(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="description" content="%5">
<meta name="theme-color" content="%6">
<title>%1</title>
<link rel="icon" type="image/png" href="pictures/dozator.png">
<link rel="apple-touch-icon" href="pictures/icon-192.png">
<link rel="manifest" href="manifest.webmanifest">
<link rel="preload" href="fonts/dozator-console-sans-bold.woff2" as="font" type="font/woff2" crossorigin>
%8
<style>
%7</style>
<noscript><style>.loading { display: none; }</style></noscript>
</head>
<body>
<main class="window" data-tab-order="%4">
<h1 id="Heading" class="unseen">%2</h1>
%3</main>
</body>
</html>
)html")
                             .arg(Escaped(title), Escaped(Q(design::kPage.heading)), page.html,
                                  TabOrder(), Escaped(Q(design::kPage.description)),
                                  Hex(window.color), Compact(css), PageScript());

    // Every character of the page's fixed texts.
    const design::PageTexts& texts = design::kPage;
    // (The description and the short name are shown by the browser and the
    // system, in their own fonts.)
    QString text = title + Q(texts.heading) + Q(texts.noScript) + Q(texts.loadFailure) +
                   ScriptFailureText() + Q(texts.pictureFailure) + Q(texts.loading) +
                   Q(bar.clockText);
    for (const design::Control& c : design::kControls) text += Q(c.caption) + Q(c.accessibleName);
    text += QString::fromStdString(records.WeightPanelCaption);

    const QString trainer = TrainerPage(html);
    if (trainer.isEmpty()) {
        std::fputs("generate_page: the console's page lacks a place of the trainer's\n", stderr);
        return 1;
    }
    return Write(out + "/index.html", html) && Write(out + "/manifest.webmanifest", Manifest()) &&
                   Write(out + "/page-text.txt", text) && Write(out + "/trainer.html", trainer)
               ? 0
               : 1;
}
