#include "platform/sdl/text_layout.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "platform/debug.h"
#include "platform/utf8.h"

namespace {

constexpr int kMaxGlyphPixels = 256;    // larger sizes are drawn at this size
constexpr int kAtlasPaddingPixels = 1;  // keeps neighbours out of linear filtering

// A link of the fallback chain: how fontconfig is asked, and a letter it must cover.
struct FontWish {
    const char* family;
    const char* language;
    bool color;
    FcChar32 probe;
};
constexpr FontWish kChain[] = {
    {"DejaVu Sans", nullptr, false, 'A'},
    {nullptr, "hi", false, 0x0915},   // Devanagari KA
    {"Nafees", "ur", false, 0x0627},  // Arabic ALEF
    {"Noto Color Emoji", nullptr, true, 0x1F600},
};

struct Font {
    std::string file;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    float unitsPerEm = 1000.f;
    bool colorBitmaps = false;  // fixed-size colour strikes, scaled to the wanted size
    float strikePixels = 0.f;
    int sizedPixels = 0;  // FreeType size currently set on the face
};

struct GlyphEntry {
    bool empty = true;
    bool color = false;
    Rect uv;
    float left = 0, top = 0, width = 0, height = 0;  // pixels at the requested size
};

bool IsJoiner(uint32_t c) {
    // Characters that belong to whatever letter they sit with: marks of any script use the
    // same font as their base through Unicode's general category below.
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::string clean = Utf8::Sanitize(text);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < clean.size();) {
        unsigned char c = static_cast<unsigned char>(clean[i]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < length && i + size_t(k) < clean.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(clean[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(length);
    }
    return out;
}

uint8_t* ZeroedBytes(size_t count) {
    auto* bytes = static_cast<uint8_t*>(std::calloc(count, 1));
    if (!bytes) throw std::bad_alloc();
    return bytes;
}

}  // namespace

struct TextLayout::Impl {
    FT_Library library = nullptr;
    std::vector<Font> fonts;
    static constexpr size_t kAtlasBytes = size_t(kAtlasSizePixels) * kAtlasSizePixels * 4;
    // Zeroed by calloc, whose fresh pages come zero from the system: a start does not wait
    // for 16 MB to be cleared, and rows no glyph reaches never take memory.
    std::unique_ptr<uint8_t[], decltype(&std::free)> atlas{ZeroedBytes(kAtlasBytes), &std::free};
    uint64_t revision = 1;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int changedFirst = kAtlasSizePixels, changedEnd = 0;  // rows written since the last take
    std::unordered_map<uint64_t, GlyphEntry> glyphs;
    hb_buffer_t* buffer = hb_buffer_create();
    float ascender = 0.93f;    // of the Latin font, in em
    float lineHeight = 1.16f;  // of the Latin font, in em

    ~Impl() {
        hb_buffer_destroy(buffer);
        for (Font& f : fonts) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.face) FT_Done_Face(f.face);
        }
        if (library) FT_Done_FreeType(library);
    }

    bool Find(const FontWish& wish, std::string& file, int& index) {
        FcPattern* pattern = FcPatternCreate();
        if (wish.family)
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wish.family));
        if (wish.language)
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(wish.language));
        if (wish.color) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return false;
        bool found = false;
        FcCharSet* charset = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, wish.probe) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found = true;
        }
        FcPatternDestroy(match);
        return found;
    }

    bool Load(const std::string& file, int index) {
        Font font;
        font.file = file;
        if (FT_New_Face(library, file.c_str(), index, &font.face) != 0) {
            Debug::LogWarning("text: FreeType cannot open " + file);
            return false;
        }
        if (FT_HAS_COLOR(font.face) && !FT_IS_SCALABLE(font.face) &&
            font.face->num_fixed_sizes > 0) {
            font.colorBitmaps = true;
            FT_Select_Size(font.face, 0);
            font.strikePixels = float(font.face->available_sizes[0].y_ppem) / 64.f;
        }
        hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
        hb_face_t* face = hb_face_create(blob, unsigned(index));
        font.hb = hb_font_create(face);
        font.unitsPerEm = float(std::max(1u, hb_face_get_upem(face)));
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        fonts.push_back(font);
        return true;
    }

    // The first font of the chain that has a glyph for `c`, or -1.
    int FontFor(uint32_t c) const {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (FT_Get_Char_Index(fonts[i].face, c) != 0) return int(i);
        return -1;
    }

    void ClearAtlas() {
        std::fill(atlas.get(), atlas.get() + kAtlasBytes, uint8_t(0));
        glyphs.clear();
        shelfX = shelfY = shelfHeight = 0;
        ++revision;
        MarkChanged(0, kAtlasSizePixels);
    }

    void MarkChanged(int first, int end) {
        changedFirst = std::max(0, std::min(changedFirst, first));
        changedEnd = std::min(kAtlasSizePixels, std::max(changedEnd, end));
    }

    // A place for a w x h picture in the atlas; false when it is full.
    bool Allocate(int w, int h, int& x, int& y) {
        if (w + kAtlasPaddingPixels > kAtlasSizePixels ||
            h + kAtlasPaddingPixels > kAtlasSizePixels)
            return false;
        if (shelfX + w + kAtlasPaddingPixels > kAtlasSizePixels) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h + kAtlasPaddingPixels > kAtlasSizePixels) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w + kAtlasPaddingPixels;
        shelfHeight = std::max(shelfHeight, h + kAtlasPaddingPixels);
        return true;
    }

    const GlyphEntry& Glyph(int fontIndex, uint32_t glyph, int pixels) {
        uint64_t key = (uint64_t(fontIndex) << 44) | (uint64_t(pixels) << 32) | glyph;
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        GlyphEntry entry = Rasterise(fontIndex, glyph, pixels);
        return glyphs.emplace(key, entry).first->second;
    }

    GlyphEntry Rasterise(int fontIndex, uint32_t glyph, int pixels) {
        GlyphEntry entry;
        Font& font = fonts[size_t(fontIndex)];
        // A colour strike has one size, scaled here; an outline is rendered at the size asked.
        const float scale = font.colorBitmaps ? float(pixels) / font.strikePixels : 1.f;
        FT_GlyphSlot slot = Render(font, glyph, pixels);
        if (!slot) return entry;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0) return entry;
        bool bgra = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
        if (!bgra && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return entry;

        int w = std::max(1, int(std::lround(float(bitmap.width) * scale)));
        int h = std::max(1, int(std::lround(float(bitmap.rows) * scale)));
        int ax = 0, ay = 0;
        if (!PlaceInAtlas(w, h, ax, ay)) return entry;
        CopyBoxFiltered(bitmap, bgra, scale, ax, ay, w, h);
        // With the padding on both sides: linear filtering reads a texel past the glyph.
        MarkChanged(ay - kAtlasPaddingPixels, ay + h + kAtlasPaddingPixels);
        ++revision;
        entry.empty = false;
        entry.color = bgra;
        entry.uv = {float(ax) / kAtlasSizePixels, float(ay) / kAtlasSizePixels,
                    float(w) / kAtlasSizePixels, float(h) / kAtlasSizePixels};
        entry.left = float(slot->bitmap_left) * scale;
        entry.top = float(slot->bitmap_top) * scale;
        entry.width = float(w);
        entry.height = float(h);
        return entry;
    }

    // The glyph loaded and rendered to a bitmap in the face's slot, or null when it cannot be.
    FT_GlyphSlot Render(Font& font, uint32_t glyph, int pixels) {
        FT_Int32 flags = FT_LOAD_DEFAULT;
        if (font.colorBitmaps) {
            flags |= FT_LOAD_COLOR;
        } else {
            if (font.sizedPixels != pixels) {
                FT_Set_Pixel_Sizes(font.face, 0, FT_UInt(pixels));
                font.sizedPixels = pixels;
            }
            flags |= FT_LOAD_RENDER;
        }
        if (FT_Load_Glyph(font.face, glyph, flags) != 0) return nullptr;
        FT_GlyphSlot slot = font.face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        return slot;
    }

    // A place for a w x h glyph, starting the atlas over when it is full.
    bool PlaceInAtlas(int w, int h, int& x, int& y) {
        if (Allocate(w, h, x, y)) return true;
        // Chosen: a full atlas starts over; texts already laid out this frame show
        // wrong glyphs for one frame, which beats growing without bound.
        Debug::Log("text: glyph atlas full, starting it over");
        ClearAtlas();
        return Allocate(w, h, x, y);
    }

    // Box-filters the source pixels that fall on each destination pixel (scale 1 for
    // outlines) into the atlas at (ax, ay), rows flipped so v runs up.
    void CopyBoxFiltered(const FT_Bitmap& bitmap, bool bgra, float scale, int ax, int ay, int w,
                         int h) {
        for (int dy = 0; dy < h; ++dy) {
            int sy0 = int(float(dy) / scale), sy1 = std::max(sy0 + 1, int(float(dy + 1) / scale));
            sy1 = std::min(sy1, int(bitmap.rows));
            for (int dx = 0; dx < w; ++dx) {
                int sx0 = int(float(dx) / scale),
                    sx1 = std::max(sx0 + 1, int(float(dx + 1) / scale));
                sx1 = std::min(sx1, int(bitmap.width));
                float sum[4] = {0, 0, 0, 0};
                int count = 0;
                for (int sy = sy0; sy < sy1; ++sy) {
                    const unsigned char* row = bitmap.buffer + ptrdiff_t(sy) * bitmap.pitch;
                    for (int sx = sx0; sx < sx1; ++sx, ++count) {
                        if (bgra) {
                            // FreeType's colour bitmaps are premultiplied BGRA.
                            sum[0] += row[sx * 4 + 2];
                            sum[1] += row[sx * 4 + 1];
                            sum[2] += row[sx * 4 + 0];
                            sum[3] += row[sx * 4 + 3];
                        } else {
                            sum[3] += row[sx];
                        }
                    }
                }
                if (count == 0) continue;
                float a = sum[3] / float(count);
                uint8_t* out =
                    &atlas[(size_t(ay + (h - 1 - dy)) * kAtlasSizePixels + size_t(ax + dx)) * 4];
                if (bgra) {
                    float unpremultiply = sum[3] > 0 ? 255.f / sum[3] : 0.f;
                    for (int c = 0; c < 3; ++c)
                        out[c] = uint8_t(std::min(255.f, sum[c] * unpremultiply));
                } else {
                    out[0] = out[1] = out[2] = 255;
                }
                out[3] = uint8_t(std::lround(a));
            }
        }
    }
};

TextLayout::TextLayout() : impl_(std::make_unique<Impl>()) {}
TextLayout::~TextLayout() = default;

bool TextLayout::Init() {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        Debug::LogError("text: FreeType does not start");
        return false;
    }
    if (!FcInit()) {
        Debug::LogError("text: fontconfig does not start");
        return false;
    }
    for (const FontWish& wish : kChain) {
        std::string file;
        int index = 0;
        if (!impl_->Find(wish, file, index)) {
            Debug::LogWarning(std::string("text: no font found for ") +
                              (wish.family ? wish.family : wish.language));
            continue;
        }
        bool duplicate = std::any_of(impl_->fonts.begin(), impl_->fonts.end(),
                                     [&](const Font& f) { return f.file == file; });
        if (!duplicate) impl_->Load(file, index);
    }
    if (impl_->fonts.empty()) {
        Debug::LogError("text: no font at all; texts will not show");
        return false;
    }
    FT_Face latin = impl_->fonts.front().face;
    if (latin->units_per_EM > 0) {
        impl_->ascender = float(latin->ascender) / float(latin->units_per_EM);
        impl_->lineHeight = float(latin->height) / float(latin->units_per_EM);
    }
    return true;
}

std::vector<std::string> TextLayout::FontFiles() const {
    std::vector<std::string> files;
    for (const Font& f : impl_->fonts) files.push_back(f.file);
    return files;
}

const uint8_t* TextLayout::atlasPixels() const {
    return impl_->atlas.get();
}
uint64_t TextLayout::atlasRevision() const {
    return impl_->revision;
}
TextLayout::RowSpan TextLayout::TakeChangedAtlasRows() {
    RowSpan span;
    if (impl_->changedEnd > impl_->changedFirst) span = {impl_->changedFirst, impl_->changedEnd - impl_->changedFirst};
    impl_->changedFirst = kAtlasSizePixels;
    impl_->changedEnd = 0;
    return span;
}
void TextLayout::MarkAtlasChanged() {
    impl_->MarkChanged(0, impl_->shelfY + impl_->shelfHeight);
}

namespace {

// A stretch of one line drawn with one font, size, colour and direction.
struct Item {
    int start, end;  // code point indices into the paragraph
    int font;
    int run;
    int level;
};

struct PlacedLine {
    std::vector<GlyphQuad> glyphs;  // x from 0 at the line's left edge, y from the baseline
    float width = 0.f;
    float sizePixels = 0.f;
};

// One paragraph's letters, with for each the run it comes from, its bidi level and its font.
struct Paragraph {
    std::vector<uint32_t> text;
    std::vector<int> runOf;
    std::vector<FriBidiLevel> levels;
    std::vector<int> fontOf;
    int newlineRun = 0;  // the run of the line break that ends it, for the size of an empty line
    int size() const { return int(text.size()); }
};

// Chosen: the paragraph takes the direction of its first strong letter.
std::vector<FriBidiLevel> BidiLevels(const std::vector<uint32_t>& para) {
    int n = int(para.size());
    std::vector<FriBidiLevel> levels(size_t(n), 0);
    if (n == 0) return levels;
    std::vector<FriBidiCharType> types(static_cast<size_t>(n));
    std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
    fribidi_get_bidi_types(para.data(), n, types.data());
    fribidi_get_bracket_types(para.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                            levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    return levels;
}

// Reverses the stretches at each odd-or-deeper level, deepest first: logical to visual order.
void ToVisualOrder(std::vector<Item>& items) {
    int maxLevel = 0, minOdd = 1000;
    for (const Item& it : items) {
        maxLevel = std::max(maxLevel, it.level);
        if (it.level & 1) minOdd = std::min(minOdd, it.level);
    }
    for (int level = maxLevel; level >= minOdd && level > 0; --level)
        for (size_t a = 0; a < items.size();) {
            if (items[a].level < level) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < items.size() && items[b].level >= level) ++b;
            std::reverse(items.begin() + long(a), items.begin() + long(b));
            a = b;
        }
}

// The [start, end) spans of a paragraph's lines: broken after the last space that keeps a line
// within `boxWidth` (none when it is 0), a word longer than the box standing alone.
std::vector<std::pair<int, int>> WrapAtSpaces(const Paragraph& para,
                                              const std::vector<float>& advance, float boxWidth) {
    std::vector<std::pair<int, int>> spans;
    int lineStart = 0, lastBreak = -1;
    float width = 0.f;
    for (int i = 0; i < para.size(); ++i) {
        width += advance[size_t(i)];
        if (para.text[size_t(i)] == ' ') {
            lastBreak = i + 1;
            continue;
        }
        if (boxWidth > 0 && width > boxWidth + 0.5f && lastBreak > lineStart) {
            spans.push_back({lineStart, lastBreak});
            lineStart = lastBreak;
            width = 0.f;
            for (int k = lineStart; k <= i; ++k) width += advance[size_t(k)];
        }
    }
    spans.push_back({lineStart, para.size()});
    return spans;
}

// Stacks the lines in `box` as `alignment` says and moves their glyphs onto the screen.
TextLayoutResult AlignLines(std::vector<PlacedLine>& lines, Rect box, TextAnchor alignment,
                            float ascender, float lineHeight) {
    TextLayoutResult result;
    float total = 0.f;
    for (const PlacedLine& line : lines) total += line.sizePixels * lineHeight;
    float top = box.y + box.height;
    switch (alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            top = box.y + box.height * 0.5f + total * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = box.y + total;
            break;
        default:
            break;
    }
    for (PlacedLine& line : lines) {
        float x = box.x;
        switch (alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                x = box.x + (box.width - line.width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                x = box.x + box.width - line.width;
                break;
            default:
                break;
        }
        x = std::round(x);
        float baseline = std::round(top - line.sizePixels * ascender);
        for (GlyphQuad& quad : line.glyphs) {
            quad.screen.x += x;
            quad.screen.y += baseline;
            result.glyphs.push_back(quad);
        }
        result.penEnd = {x + line.width, baseline};
        result.lineHeight = line.sizePixels * lineHeight;
        top -= line.sizePixels * lineHeight;
    }
    return result;
}

// The runs of one Layout call turned into placed lines, a paragraph at a time.
class LineSetter {
  public:
    LineSetter(TextLayout::Impl& im, const std::vector<TextRun>& runs, float scale)
        : im_(im), runs_(runs), scale_(scale) {
        for (size_t r = 0; r < runs.size(); ++r)
            for (uint32_t c : DecodeUtf8(runs[r].text)) {
                text_.push_back(c);
                runOf_.push_back(int(r));
            }
    }

    // Every line of every paragraph, top to bottom; an empty text still has one line.
    std::vector<PlacedLine> SetLines(float boxWidth) {
        std::vector<PlacedLine> lines;
        size_t paraStart = 0;
        while (paraStart <= text_.size()) {
            size_t paraEnd = paraStart;
            while (paraEnd < text_.size() && text_[paraEnd] != '\n') ++paraEnd;
            Paragraph para = ReadParagraph(paraStart, paraEnd);
            std::vector<float> advance = LogicalAdvances(para);
            for (auto [start, end] : WrapAtSpaces(para, advance, boxWidth))
                lines.push_back(PlaceLine(para, start, end));
            paraStart = paraEnd + 1;
        }
        return lines;
    }

  private:
    int PixelsOf(int run) const {
        return std::clamp(int(std::lround(runs_[size_t(run)].fontSize * scale_)), 1,
                          kMaxGlyphPixels);
    }

    Paragraph ReadParagraph(size_t start, size_t end) const {
        Paragraph para;
        para.text.assign(text_.begin() + long(start), text_.begin() + long(end));
        para.runOf.assign(runOf_.begin() + long(start), runOf_.begin() + long(end));
        para.newlineRun = end < text_.size() ? runOf_[end] : (runOf_.empty() ? 0 : runOf_.back());
        para.levels = BidiLevels(para.text);
        para.fontOf = ChooseFonts(para.text);
        return para;
    }

    // The chain's first font with the letter; marks, joiners and spaces stay with their
    // neighbour.
    std::vector<int> ChooseFonts(const std::vector<uint32_t>& para) const {
        std::vector<int> fontOf(para.size(), 0);
        int previous = -1;
        for (size_t i = 0; i < para.size(); ++i) {
            uint32_t c = para[i];
            hb_unicode_general_category_t category =
                hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
            bool follows = IsJoiner(c) || c == ' ' ||
                           category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
                           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
            int chosen = follows && previous >= 0 ? previous : im_.FontFor(c);
            if (chosen < 0)
                chosen = previous >= 0 ? previous : 0;  // shown as the missing-glyph box
            fontOf[i] = chosen;
            previous = chosen;
        }
        return fontOf;
    }

    // The stretches of [start, end) in logical order that share a font, a run and a level.
    std::vector<Item> ItemsOf(const Paragraph& para, int start, int end) const {
        std::vector<Item> items;
        for (int i = start; i < end; ++i) {
            int run = para.runOf[size_t(i)];
            int font = para.fontOf[size_t(i)];
            int level = para.levels[size_t(i)];
            if (!items.empty() && items.back().font == font && items.back().run == run &&
                items.back().level == level) {
                items.back().end = i + 1;
            } else {
                items.push_back({i, i + 1, font, run, level});
            }
        }
        return items;
    }

    // Shapes one item and calls `visit(fontIndex, info, pos, unitsToPixels)` per glyph, left to
    // right.
    template <class Visit>
    void Shape(const Paragraph& para, const Item& item, Visit&& visit) {
        hb_buffer_reset(im_.buffer);
        hb_buffer_add_utf32(im_.buffer, para.text.data(), para.size(), unsigned(item.start),
                            item.end - item.start);
        hb_buffer_set_direction(im_.buffer, (item.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_cluster_level(im_.buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_guess_segment_properties(im_.buffer);
        const Font& font = im_.fonts[size_t(item.font)];
        hb_shape(font.hb, im_.buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(im_.buffer, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(im_.buffer, &count);
        float unitsToPixels = float(PixelsOf(item.run)) / font.unitsPerEm;
        for (unsigned g = 0; g < count; ++g) visit(item.font, info[g], pos[g], unitsToPixels);
    }

    // Each letter's advance in logical order, for wrapping at spaces.
    std::vector<float> LogicalAdvances(const Paragraph& para) {
        std::vector<float> advance(para.text.size(), 0.f);
        for (const Item& item : ItemsOf(para, 0, para.size()))
            Shape(para, item,
                  [&](int, const hb_glyph_info_t& info, const hb_glyph_position_t& pos, float k) {
                      if (info.cluster < advance.size())
                          advance[info.cluster] += float(pos.x_advance) * k;
                  });
        return advance;
    }

    // The letters [start, end) shaped in visual order along a line from x = 0.
    PlacedLine PlaceLine(const Paragraph& para, int start, int end) {
        PlacedLine line;
        for (int i = start; i < end; ++i)
            line.sizePixels = std::max(line.sizePixels, float(PixelsOf(para.runOf[size_t(i)])));
        if (line.sizePixels == 0.f)
            line.sizePixels = runs_.empty() ? 1.f : float(PixelsOf(para.newlineRun));
        std::vector<Item> items = ItemsOf(para, start, end);
        ToVisualOrder(items);
        float pen = 0.f;
        for (const Item& item : items) {
            const TextRun& run = runs_[size_t(item.run)];
            int pixels = PixelsOf(item.run);
            Shape(para, item,
                  [&](int font, const hb_glyph_info_t& info, const hb_glyph_position_t& pos,
                      float k) {
                      const GlyphEntry& g = im_.Glyph(font, info.codepoint, pixels);
                      if (!g.empty) {
                          GlyphQuad quad;
                          quad.screen = {std::round(pen + float(pos.x_offset) * k + g.left),
                                         float(pos.y_offset) * k + g.top - g.height, g.width,
                                         g.height};
                          quad.atlasUv = g.uv;
                          quad.color = g.color ? Color{1, 1, 1, run.color.a} : run.color;
                          line.glyphs.push_back(quad);
                      }
                      pen += float(pos.x_advance) * k;
                  });
        }
        line.width = pen;
        return line;
    }

    TextLayout::Impl& im_;
    const std::vector<TextRun>& runs_;
    float scale_;
    std::vector<uint32_t> text_;  // every run's letters, one after the other
    std::vector<int> runOf_;      // the run of each letter of `text_`
};

}  // namespace

TextLayoutResult TextLayout::Layout(const std::vector<TextRun>& runs, float scale, Rect box,
                                    TextAnchor alignment) {
    if (impl_->fonts.empty()) return {};
    std::vector<PlacedLine> lines = LineSetter(*impl_, runs, scale).SetLines(box.width);
    return AlignLines(lines, box, alignment, impl_->ascender, impl_->lineHeight);
}
