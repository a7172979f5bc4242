/*
 * Turns tagged text into styled runs and settles which graphics are drawn and in what order.
 * Parsing goes in three passes: the text is cut into tokens, closing tags are paired with their
 * openers, then the tokens are replayed over a stack of sizes and a stack of colours. Tokens only
 * view the input, while runs own their text. Text caches its runs and parses again when a field
 * they depend on has changed.
 */
#include "platform/ui_graphic.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

struct NamedColor {
    std::string_view name;
    int r, g, b;
};
constexpr NamedColor kNamedColors[] = {
    {"black", 0, 0, 0},        {"blue", 0, 0, 255},     {"brown", 165, 42, 42},
    {"cyan", 0, 255, 255},     {"gray", 128, 128, 128}, {"grey", 128, 128, 128},
    {"green", 0, 128, 0},      {"magenta", 255, 0, 255}, {"orange", 255, 165, 0},
    {"purple", 128, 0, 128},   {"red", 255, 0, 0},      {"white", 255, 255, 255},
    {"yellow", 255, 255, 0},
};

// Reads exactly two characters, so the caller checks the length first. Parsing stops at the first
// character that is no hex digit, and the end test then refuses a pair such as "1g".
std::optional<int> HexByte(std::string_view two) {
    int value = 0;
    auto [end, ec] = std::from_chars(two.data(), two.data() + 2, value, 16);
    if (ec != std::errc() || end != two.data() + 2) return std::nullopt;
    return value;
}

// Names must match exactly, lower case included.
std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        int bytes[4] = {0, 0, 0, 255};
        // One round per pair of digits: "#FF8000" has 7 characters, so 3 rounds, and alpha keeps
        // its 255. With 9 characters the fourth round sets alpha.
        for (size_t i = 0; i < (v.size() - 1) / 2; ++i) {
            auto b = HexByte(v.substr(1 + 2 * i, 2));
            if (!b) return std::nullopt;
            bytes[i] = *b;
        }
        return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const NamedColor& c : kNamedColors)
        if (c.name == v) return Color::FromBytes(c.r, c.g, c.b);
    return std::nullopt;
}

std::optional<float> ParseSize(std::string_view v) {
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be a number, so "12pt" is refused. Written as !(value > 0) the test also
    // catches NaN, and from_chars accepts "inf", hence the finite check.
    if (ec != std::errc() || end != v.data() + v.size() || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

enum class TagKind { Size, Color };

// `source` points into the text given to Tokenise, which must outlive the tokens.
struct Token {
    std::string_view source;  // exactly as written
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Size;
    float size = 0;
    Color color;
    bool paired = false;
};

// A recognised tag at the start of `s`, or nothing.
std::optional<Token> ReadTag(std::string_view s) {
    // Expects `s` to begin with '<'. For "<size=20>" the '>' is at 8, so `inner` is the 7
    // characters "size=20" and `source` all 9.
    size_t close = s.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inner = s.substr(1, close - 1);
    Token t{s.substr(0, close + 1), true};
    if (inner == "/size" || inner == "/color") {
        t.closing = true;
        t.kind = inner == "/size" ? TagKind::Size : TagKind::Color;
        return t;
    }
    if (inner.starts_with("size=")) {
        auto size = ParseSize(inner.substr(5));
        if (!size) return std::nullopt;
        t.kind = TagKind::Size;
        t.size = *size;
        return t;
    }
    if (inner.starts_with("color=")) {
        auto color = ParseColor(inner.substr(6));
        if (!color) return std::nullopt;
        t.kind = TagKind::Color;
        t.color = *color;
        return t;
    }
    return std::nullopt;
}

// The tokens' sources joined in order give back the input exactly, which is what lets unpaired
// tags be shown as written.
std::vector<Token> Tokenise(std::string_view text) {
    std::vector<Token> tokens;
    size_t textStart = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart) tokens.push_back({text.substr(textStart, end - textStart)});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        auto tag = ReadTag(text.substr(i));
        // Moves on by one character only, so in "a < b <size=20>" the stray '<' stays text and the
        // real tag is still found.
        if (!tag) continue;
        flushText(i);
        tokens.push_back(*tag);
        // One short of the tag's length, because the loop's own increment adds the last step.
        i += tag->source.size() - 1;
        textStart = i + 1;
    }
    flushText(text.size());
    return tokens;
}

// Pairs each closing tag with the innermost open tag, when that one is of its kind.
void PairTags(std::vector<Token>& tokens) {
    // A closing tag of the wrong kind stays unpaired and leaves the stack alone. In
    // "<size=20><color=red>x</size></color>" only the colour tags pair, so the text reads
    // "<size=20>" followed by a red "x</size>".
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            t.paired = tokens[open.back()].paired = true;
            open.pop_back();
        }
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float fontSize, Color color) {
    std::vector<Token> tokens = Tokenise(text);
    PairTags(tokens);
    // The base style at the bottom is never popped: only paired tags touch the stacks, and a
    // paired closing tag comes after its opener, so back() is valid throughout.
    std::vector<float> sizes{fontSize};
    std::vector<Color> colors{color};
    std::vector<TextRun> runs;
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // Merging matters for unpaired tags, which arrive as separate tokens but join the run of
        // the text around them.
        if (!runs.empty() && runs.back().fontSize == sizes.back() && runs.back().color == colors.back())
            runs.back().text.append(s);
        else
            runs.push_back({std::string(s), sizes.back(), colors.back()});
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.paired) {
            append(t.source);
            continue;
        }
        if (t.kind == TagKind::Size) {
            if (t.closing) sizes.pop_back();
            else sizes.push_back(t.size);
        } else {
            if (t.closing) colors.pop_back();
            else colors.push_back(t.color);
        }
    }
    return runs;
}

// ---- Graphic -------------------------------------------------------------------

bool Graphic::isDrawn() const {
    if (!isActiveAndEnabled() || gameObject().destroyPending()) return false;
    auto* rt = rectTransform();
    if (!rt) return false;
    Canvas* c = rt->canvas();
    if (!c || !c->isActiveAndEnabled()) return false;
    // A switched-off nested canvas hides its part of the tree.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* nested = t->gameObject().GetComponent<Canvas>(); nested && !nested->enabled()) return false;
    return true;
}

bool Graphic::ContainsScreenPoint(Vector2 point) const {
    auto* rt = rectTransform();
    if (!rt) return false;
    // A graphic shrunk to nothing (a page scaled away) covers no point, not even its own.
    const Rect r = rt->ScreenRect();
    return r.width > 0 && r.height > 0 && r.Contains(point);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : Clamp(amount, 0.f, 1.f);
}

// ---- Text ----------------------------------------------------------------------

const std::vector<TextRun>& Text::Runs() const {
    // The fields are public and can change without notice, so they are compared with the values
    // last parsed. The returned reference is to the cache, whose contents are replaced on the next
    // call after a change.
    if (text != parsedText_ || fontSize != parsedSize_ || !(color == parsedColor_) || richText != parsedRich_) {
        parsedText_ = text;
        parsedSize_ = fontSize;
        parsedColor_ = color;
        parsedRich_ = richText;
        if (richText) {
            runs_ = ParseRichText(text, float(fontSize), color);
        } else {
            runs_.clear();
            if (!text.empty()) runs_.push_back({text, float(fontSize), color});
        }
    }
    return runs_;
}

// Built from the runs, so tags without a partner remain, as do all tags when richText is off.
std::string Text::PlainText() const {
    std::string plain;
    for (const TextRun& r : Runs()) plain += r.text;
    return plain;
}

// ---- Draw order ----------------------------------------------------------------

namespace {
// An object's own graphics go in before its children's, so children draw over their parent. An
// inactive object or a disabled canvas ends the descent and drops the whole subtree. A nested
// canvas keeps its place in the tree; its sortingOrder is not consulted here.
void CollectGraphics(const Transform& t, std::vector<Graphic*>& out) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (auto* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (int i = 0; i < t.childCount(); ++i) CollectGraphics(*t.GetChild(i), out);
}
}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        // Each root is refreshed before its graphics are gathered, so a caller gets the list with
        // the canvas already brought up to date.
        c->Refresh();
        CollectGraphics(c->transform(), out);
    }
    return out;
}
