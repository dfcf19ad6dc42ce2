#include "web/core/records_json.h"

#include <cstdint>
#include <iterator>

#include "sim/decimal.h"

namespace web_core {

using sim::CommandPanel;
using sim::DisplayRecords;
using sim::ExactJsonNumber;
using sim::GatePicture;
using sim::kCommandPanels;
using sim::kGatePictures;
using sim::PanelOf;
using sim::PanelRecord;
using sim::Weigher;

namespace {

// Length of the valid UTF-8 sequence starting at `at`, or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (const std::size_t length = Utf8SequenceLength(utf8, i); length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
        } else {
            out.append(utf8, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    out += '"';
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    ~ObjectWriter() { out_ += '}'; }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void Key(std::string_view key) {
        if (!first_) out_ += ',';
        first_ = false;
        AppendJsonString(out_, key);
        out_ += ':';
    }
    void Text(std::string_view key, std::string_view value) {
        Key(key);
        AppendJsonString(out_, value);
    }
    void Raw(std::string_view key, std::string_view json) {
        Key(key);
        out_ += json;
    }
    void Number(std::string_view key, int value) { Raw(key, std::to_string(value)); }
    void Flag(std::string_view key, bool value) { Raw(key, Boolean(value)); }
    // An object as the value of `key`, closed when the writer returned goes.
    ObjectWriter Object(std::string_view key) {
        Key(key);
        return ObjectWriter(out_);
    }
    void Panel(std::string_view key, const PanelRecord& panel) {
        ObjectWriter inner = Object(key);
        inner.Flag("raised", panel.InnerBevel == design::Bevel::Raised);
        inner.Flag("enabled", panel.Enabled);
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

namespace {

const char* TellingName(present::Telling telling) {
    switch (telling) {
        case present::Telling::WithFocus:
            return "focus";
        case present::Telling::Notice:
            return "notice";
        case present::Telling::None:
            break;
    }
    return "none";
}

// Each kind of change by its name, in the order of present::Change::What.
constexpr const char* kChangeNames[] = {"caption", "place",   "clock",   "bevel",
                                        "enable",  "disable", "visible", "focus"};
static_assert(std::size(kChangeNames) ==
              static_cast<std::size_t>(present::Change::What::Focus) + 1);

void ChangeJson(std::string& out, const present::Change& change) {
    using What = present::Change::What;
    ObjectWriter json(out);
    json.Text("change", kChangeNames[static_cast<std::size_t>(change.what)]);
    if (change.what != What::Clock && change.what != What::Focus)
        json.Text("control", design::kControls[change.control].name);
    switch (change.what) {
        case What::Caption:
        case What::Clock:
            json.Text("text", change.text);
            return;
        case What::Place:
            json.Number("left", change.rect.left);
            json.Number("top", change.rect.top);
            json.Number("width", change.rect.width);
            json.Number("height", change.rect.height);
            return;
        case What::Bevel:
            json.Flag("raised", change.bevel == design::Bevel::Raised);
            return;
        case What::Visible:
            json.Flag("visible", change.on);
            return;
        case What::Focus:
            // To a command, by its panel's name; null: to the page itself.
            if (change.command)
                json.Text("control",
                          sim::kCommandPanels[static_cast<std::size_t>(*change.command)].name);
            else
                json.Raw("control", "null");
            return;
        case What::Enable:
        case What::Disable:
            return;
    }
}

}  // namespace

std::string RecordsJson(const Weigher& w, const present::Presentation* shown) {
    const DisplayRecords& d = w.Display;
    std::string out;
    out.reserve(640);
    {
        ObjectWriter json(out);
        json.Text("WeightPanelCaption", d.WeightPanelCaption);
        json.Number("WeightPanelTop", d.WeightPanelTop);
        json.Number("CmpntShapeHeight", d.CmpntShapeHeight);
        json.Number("CmpntShapeTop", d.CmpntShapeTop);
        json.Text("ClockText", d.ClockText);
        {
            ObjectWriter commands = json.Object("commands");
            for (const CommandPanel& panel : kCommandPanels)
                commands.Panel(panel.name, PanelOf(d, panel.command));
        }
        {
            ObjectWriter visible = json.Object("visible");
            for (const GatePicture& picture : kGatePictures)
                visible.Flag(picture.name, d.*picture.visible);
        }
        json.Flag("Dosing", w.Dosing);
        json.Flag("Discharging", w.Discharging);
        json.Raw("Weight", ExactJsonNumber(w.Weight));
        json.Text("Announcement", sim::Announcement(w));
        if (shown) {
            ObjectWriter show = json.Object("show");
            show.Key("changes");
            out += '[';
            for (std::size_t i = 0; i < shown->changes.size(); ++i) {
                if (i > 0) out += ',';
                ChangeJson(out, shown->changes[i]);
            }
            out += ']';
            show.Text("telling", TellingName(shown->telling));
            show.Text("told", shown->phrase);
        }
    }
    return out;
}

}  // namespace web_core
