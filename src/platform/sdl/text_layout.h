#pragma once
// Text for the desktop renderer: fonts found through fontconfig in a fallback chain
// (Latin, Devanagari, Urdu, colour emoji), paragraphs ordered by FriBidi, shaped by
// HarfBuzz, and glyphs rasterised by FreeType into one RGBA atlas the renderer uploads.
//
// Layout works in screen pixels with y up. A glyph of a monochrome font is stored as
// white with coverage in alpha, so the run's colour tints it; a colour emoji is stored
// in its own colours and only takes the run's alpha.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

// One glyph to draw: where on the screen, where in the atlas, in what colour.
struct GlyphQuad {
    Rect screen;   // pixels, y up
    Rect atlasUv;  // 0..1 of the atlas, v up (row 0 of the atlas image is v = 0)
    Color color;   // multiplies the atlas texel
};

// What a laid-out text covers, for callers that place a caret.
struct TextLayoutResult {
    std::vector<GlyphQuad> glyphs;
    Vector2 penEnd{0, 0};    // pixels: where the next character would go on the last line
    float lineHeight = 0.f;  // pixels, of the last line
};

class TextLayout {
  public:
    static constexpr int kAtlasSizePixels = 2048;  // square

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Finds the fonts of the chain; false (and logged) when not even the Latin font is there.
    bool Init();
    // Names of the font files found, in chain order (logs and tests).
    std::vector<std::string> FontFiles() const;

    // Lays `runs` out in `box` (pixels) with `alignment`: sizes are multiplied by `scale`
    // (canvas pixels per unit), lines wrap at spaces to the box width and at line breaks.
    TextLayoutResult Layout(const std::vector<TextRun>& runs, float scale, Rect box,
                            TextAnchor alignment);

    // The atlas, kAtlasSizePixels square, RGBA8, row 0 at v = 0; its revision moves on
    // whenever glyphs are added.
    const uint8_t* atlasPixels() const;
    uint64_t atlasRevision() const;
    // The rows of the atlas changed since the last call, [first, first + count); count is
    // 0 when none. Only rows given here were ever written, so a copy that takes just these
    // (the whole atlas after a start-over) matches the atlas wherever a glyph samples it.
    struct RowSpan {
        int first = 0;
        int count = 0;
    };
    RowSpan TakeChangedAtlasRows();
    // Counts every row written so far as changed again (for a copy that was lost).
    void MarkAtlasChanged();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
