/*
 * Rasterises shapes into an array of float colours and turns that into an 8-bit texture at the
 * end. The shape calls hand Cover a bounding box and an inside test; Cover counts the samples that
 * pass and gives their share to Blend, which does the actual mixing. FillWith skips the sampling
 * and blends one colour per pixel. Colours keep straight alpha throughout, and later calls paint
 * over earlier ones, so call order decides what ends up on top.
 */
#include "content/art/art_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSamplesPerAxis = 4;

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    // A segment of no length has no direction to project on, so t stays 0 and the result is the
    // distance to the point a.
    float t = lengthSquared > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared) : 0.f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// Sizes are raised to at least 1 so there is always a pixel. The buffer is sized from width_ and
// height_, which must stay declared before pixels_ because members initialise in declaration
// order.
ArtPainter::ArtPainter(std::string name, int width, int height, Color background)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_), background) {}

void ArtPainter::Blend(int x, int y, Color colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = Clamp01(colour.a * coverage);
    if (a <= 0) return;
    Color& d = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    // Source-over with straight alpha: the sums are weighted by alpha, then divided by outA.
    // Half-opaque red over opaque blue gives (0.5, 0, 0.5, 1); over a fully clear pixel it stays
    // pure red at alpha 0.5, with no dark fringe from the clear pixel's colour.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    d.r = (colour.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (colour.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (colour.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void ArtPainter::FillWith(const std::function<Color(float, float)>& colourAt) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Blend(x, y, colourAt(x + 0.5f, y + 0.5f));
}

void ArtPainter::Cover(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                       Color colour) {
    // The box is widened by a pixel on each side for rounding and then clipped to the picture, so
    // shapes may lie partly or wholly outside it.
    int px0 = std::max(0, int(std::floor(x0)) - 1), py0 = std::max(0, int(std::floor(y0)) - 1);
    int px1 = std::min(width_ - 1, int(std::ceil(x1)) + 1), py1 = std::min(height_ - 1, int(std::ceil(y1)) + 1);
    constexpr float step = 1.f / kSamplesPerAxis;
    for (int y = py0; y <= py1; ++y)
        for (int x = px0; x <= px1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy)
                for (int sx = 0; sx < kSamplesPerAxis; ++sx)
                    hits += inside(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step) ? 1 : 0;
            if (hits) Blend(x, y, colour, float(hits) / (kSamplesPerAxis * kSamplesPerAxis));
        }
}

void ArtPainter::FillRect(float x0, float y0, float x1, float y1, Color colour) {
    // The low edges are included and the high ones are not, so two rectangles sharing an edge
    // never both claim a sample.
    Cover(x0, y0, x1, y1, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
}

void ArtPainter::FillRoundedRect(float x0, float y0, float x1, float y1, float radius, Color colour) {
    // Limiting the radius to half the shorter side keeps the corner centres from crossing, which
    // std::clamp below needs.
    radius = std::max(0.f, std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
    Cover(x0, y0, x1, y1,
          [=](float x, float y) {
              if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
              float cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
              // The nearest point of the inner rectangle is the corner's centre near a corner, so
              // this one test rounds the corners and passes the straight parts.
              return std::hypot(x - cx, y - cy) <= radius;
          },
          colour);
}

void ArtPainter::FillCircle(float cx, float cy, float radius, Color colour) { FillEllipse(cx, cy, radius, radius, colour); }

void ArtPainter::FillEllipse(float cx, float cy, float rx, float ry, Color colour) {
    if (rx <= 0 || ry <= 0) return;
    Cover(cx - rx, cy - ry, cx + rx, cy + ry,
          [=](float x, float y) {
              float u = (x - cx) / rx, v = (y - cy) / ry;
              return u * u + v * v <= 1.f;
          },
          colour);
}

void ArtPainter::FillRing(float cx, float cy, float innerRadius, float outerRadius, Color colour) {
    Cover(cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius,
          [=](float x, float y) {
              float r = std::hypot(x - cx, y - cy);
              return r >= innerRadius && r <= outerRadius;
          },
          colour);
}

void ArtPainter::FillPolygon(const std::vector<Vector2>& points, Color colour) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vector2& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Cover(x0, y0, x1, y1,
          [&points](float x, float y) {
              bool in = false;
              for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                  const Vector2 &a = points[i], &b = points[j];
                  // Each edge crossed to the right of the sample flips the state. A horizontal
                  // edge fails the first comparison, so the division never sees equal heights.
                  if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
              }
              return in;
          },
          colour);
}

void ArtPainter::Line(Vector2 from, Vector2 to, float thickness, Color colour) {
    float half = thickness / 2;
    Cover(std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half,
          std::max(from.y, to.y) + half,
          [=](float x, float y) { return DistanceToSegment({x, y}, from, to) <= half; }, colour);
}

void ArtPainter::VerticalGradient(Color bottom, Color top) {
    // Rows are taken at their centres, so the end colours are approached but not quite reached:
    // with 4 rows, t runs from 0.125 to 0.875.
    FillWith([&](float, float y) { return ArtColour::Mix(bottom, top, y / float(height_)); });
}

std::shared_ptr<Texture> ArtPainter::ToTexture() const {
    auto texture = Texture::Create(name_, width_, height_);
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    // Clamping comes before the conversion because channels may lie outside 0..1, and rounding
    // maps 0.5 to 128.
    auto byte = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        rgba[i * 4 + 0] = byte(pixels_[i].r);
        rgba[i * 4 + 1] = byte(pixels_[i].g);
        rgba[i * 4 + 2] = byte(pixels_[i].b);
        rgba[i * 4 + 3] = byte(pixels_[i].a);
    }
    texture->SetPixels(std::move(rgba));
    return texture;
}

namespace ArtColour {

Color Shade(Color c, float factor) {
    return {Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

Color Mix(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color FromHsv(float hueDegrees, float saturation, float value, float alpha) {
    // The double fmod brings negative hues into range too: -30 becomes 330, so h = 5.5 and the
    // default case gives full red with half blue at full saturation and value.
    float h = std::fmod(std::fmod(hueDegrees, 360.f) + 360.f, 360.f) / 60.f;
    float c = value * saturation, x = c * (1 - std::fabs(std::fmod(h, 2.f) - 1)), m = value - c;
    float r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, alpha};
}

}  // namespace ArtColour
