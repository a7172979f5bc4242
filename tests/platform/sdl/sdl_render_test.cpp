// The desktop renderer drawing the play scene through a real GL context: SDL's
// window-less video driver with mesa's software renderer, so no X server is needed.
// The pictures are checked where a fault would show, and left in the temp folder.

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/play_area_fixture.h"
#include "menus/stored_settings_routines.h"
#include "platform/screen.h"
#include "platform/screen_capture.h"
#include "platform/sdl/desktop_window.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/text_layout.h"
#include "platform/time.h"
#include "platform/ui_graphic.h"
#include "sdl_window.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(Color c) {
    auto byte = [](float v) { return int(std::lround(Clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

int Difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A captured frame read with y up, the way screen points are given.
struct Picture {
    CapturedFrame frame;
    bool Inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < frame.width && y < frame.height;
    }
    Rgb At(int x, int y) const {
        size_t i = (size_t(frame.height - 1 - y) * size_t(frame.width) + size_t(x)) * 4;
        return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
    }
};

class SdlRenderTest : public PlayAreaTest {
  protected:
    void SetUp() override {
        PlayAreaTest::SetUp();
        if (!OpenOffscreenWindow(window_)) GTEST_SKIP() << "no OpenGL context can be had here";
    }
    void TearDown() override {
        window_.Close();
        PlayAreaTest::TearDown();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
    }

    Picture Capture(const std::string& name) {
        std::string path = ::testing::TempDir() + name;
        EXPECT_TRUE(ScreenCapture::CaptureToPng(path)) << path;
        return {window_.renderer().ReadFrame()};
    }

    DesktopWindow window_;
};

// Interface rectangles drawn over the 3D scene, where the scene's pixels are hidden.
std::vector<Rect> CoveredRects() {
    std::vector<Rect> covered;
    for (Graphic* g : GraphicsInDrawOrder())
        if (g->color.a > 0.f && g->rectTransform())
            covered.push_back(g->rectTransform()->ScreenRect());
    return covered;
}

TEST_F(SdlRenderTest, PlayAreaShowsSkyStringAndDistanceGauge) {
    constexpr int kFreeSkyX = 450;  // no interface in this column near the top
    StoredSettings::WriteInt(Keys::FirstTime_Tutorial_Open, StoredSettingsRoutines::kMarkerDone);
    Enter(kPlayAreaScene, {});
    RunFrames(90);  // the kite climbs away from the launch point
    Picture picture = Capture("sdl_playarea.png");
    ASSERT_EQ(picture.frame.width, Screen::width);
    ASSERT_EQ(picture.frame.height, Screen::height);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Rgb sky = ToRgb(camera->backgroundColor);

    // Not blank: much of the picture is something other than the sky, which shades
    // with height, so each row is held against its own sky in the free column.
    int notSky = 0, total = 0;
    for (int y = 0; y < picture.frame.height; y += 4) {
        Rgb rowSky = picture.At(kFreeSkyX, y);
        for (int x = 0; x < picture.frame.width; x += 4, ++total)
            if (Difference(picture.At(x, y), rowSky) > 30) ++notSky;
    }
    EXPECT_GT(notSky, total / 10) << "the picture is (nearly) all sky";

    // The sky's colour at the top, away from the gauges at the corners and the middle.
    int skyAtTop = 0, topSamples = 0;
    for (int x = kFreeSkyX - 110; x < kFreeSkyX + 110; x += 10, ++topSamples)
        if (Difference(picture.At(x, picture.frame.height - 3), sky) <= 6) ++skyAtTop;
    EXPECT_GE(skyAtTop, topSamples * 9 / 10);

    // The player's string as drawn (the curve from the reel to the kite), where no
    // interface covers it.
    GameObject* curve = GameObject::Find("Player_Camera/String_Curve");
    ASSERT_NE(curve, nullptr);
    LineRenderer* string = curve->GetComponent<LineRenderer>();
    ASSERT_NE(string, nullptr);
    std::vector<Vector3> points = string->WorldPositions();
    ASSERT_GE(points.size(), 2u);
    Vector2 size{float(picture.frame.width), float(picture.frame.height)};
    Rgb stringColour = ToRgb(string->startColor);
    std::vector<Rect> covered = CoveredRects();
    int samples = 0, hits = 0;
    const float lastSegment = float(points.size() - 1);
    for (float t = 0.2f; t <= 0.95f; t += 0.025f) {
        const size_t i = std::min(size_t(t * lastSegment), points.size() - 2);
        const Vector3 world = glm::mix(points[i], points[i + 1], t * lastSegment - float(i));
        const Vector3 onScreen = camera->WorldToScreenPoint(world, size);
        ASSERT_GT(onScreen.z, 0.f);
        Vector2 p{onScreen.x, onScreen.y};
        bool hidden = false;
        for (const Rect& r : covered)
            hidden = hidden || Rect{r.x - 3, r.y - 3, r.width + 6, r.height + 6}.Contains(p);
        if (hidden || !picture.Inside(int(p.x), int(p.y))) continue;
        ++samples;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                if (picture.Inside(int(p.x) + dx, int(p.y) + dy))
                    found = Difference(picture.At(int(p.x) + dx, int(p.y) + dy), stringColour) < 90;
        if (found) ++hits;
    }
    ASSERT_GE(samples, 8) << "the string lies under the interface; the check sees too little of it";
    EXPECT_GE(hits, samples * 9 / 10)
        << hits << " of " << samples << " points along the string show it";

    // The distance gauge's digits in the text's rectangle: many pixels near the text colour.
    Text* gauge = Rig().Distance_TXT.Get();
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->PlainText().find_first_of("0123456789"), std::string::npos)
        << gauge->PlainText();
    Rect r = gauge->rectTransform()->ScreenRect();
    Rgb ink = ToRgb(gauge->color);
    int inked = 0, background = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y) {
        // The sky shades with height, so each row's own sky, from the free middle of the top.
        if (!picture.Inside(kFreeSkyX, y)) continue;
        Rgb rowSky = picture.At(kFreeSkyX, y);
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            if (!picture.Inside(x, y)) continue;
            Rgb c = picture.At(x, y);
            if (Difference(c, ink) < 40) ++inked;
            if (Difference(c, rowSky) < 10) ++background;
        }
    }
    EXPECT_GT(inked, 150) << "no text drawn in the distance gauge";
    EXPECT_GT(background, inked) << "the gauge's rectangle is filled, not lettered";
}

// A string 0.015 wide and 200 units away is far under a pixel; it must still show, at
// least a pixel wide, in its end colours blended along it.
// A scene built while the window opens on its own thread is the window's first frame,
// and only a frame with a picture counts as the first one shown.
TEST_F(PlayAreaTest, ASceneBuiltWhileTheWindowOpensIsItsFirstFrameShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DesktopWindow window;
    DesktopWindow::Options options;
    options.hidden = true;
    options.acceptOffscreen = true;
    window.StartOpening(options);
    GameObject* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {1, 0, 0, 1};
    camera->SetEnabled(false);  // nothing to see yet
    window.PrepareFirstFrame();
    if (!window.FinishOpening()) GTEST_SKIP() << "no OpenGL context can be had here";
    EXPECT_TRUE(window.renderer().ReadFrame().rgba.empty()) << "the warm-up leaves nothing to read";

    window.RunFrame(DesktopWindow::kNominalFrameSeconds);
    EXPECT_FALSE(window.firstFrameShown()) << "a black frame is not the first picture";
    camera->SetEnabled(true);
    window.RunFrame(DesktopWindow::kNominalFrameSeconds);
    EXPECT_TRUE(window.firstFrameShown());
    Picture picture{window.renderer().ReadFrame()};
    ASSERT_FALSE(picture.frame.rgba.empty());
    EXPECT_LT(Difference(picture.At(picture.frame.width / 2, picture.frame.height / 2), {255, 0, 0}), 6);
    window.Close();
}

// Each camera clears the whole screen, so only the top one is drawn, with one sky.
TEST_F(SdlRenderTest, OnlyTheTopCameraIsDrawnWithOneSky) {
    RenderSettings::skybox = Material::Create(ShaderKind::Sky, "Sky");
    GameObject* below = GameObject::Create("Below");
    auto* belowCamera = below->AddComponent<Camera>();
    belowCamera->depth = -1;
    belowCamera->clearFlags = CameraClear::Skybox;
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 10});
    auto* boxModel = box->AddComponent<MeshRenderer>();
    boxModel->mesh = Mesh::Box({4, 4, 4});
    boxModel->SetMaterial(Material::Create(ShaderKind::Unlit, "Red", {1, 0, 0, 1}));
    GameObject* top = GameObject::Create("Top");
    top->transform().SetEulerAngles({0, 180, 0});  // looking away from the box
    auto* topCamera = top->AddComponent<Camera>();
    topCamera->clearFlags = CameraClear::SolidColor;
    topCamera->backgroundColor = {0, 0, 1, 1};

    RunFrames(2);
    Picture picture = Capture("sdl_top_camera.png");
    const int cx = picture.frame.width / 2, cy = picture.frame.height / 2;
    EXPECT_LT(Difference(picture.At(cx, cy), {0, 0, 255}), 6);
    EXPECT_EQ(window_.renderer().lastFrame().cameras, 1);
    EXPECT_EQ(window_.renderer().lastFrame().skies, 0) << "the covered camera's sky is not drawn";

    topCamera->clearFlags = CameraClear::Skybox;
    RunFrames(1);
    EXPECT_EQ(window_.renderer().lastFrame().skies, 1);

    topCamera->SetEnabled(false);
    RunFrames(1);
    picture = Capture("sdl_below_camera.png");
    EXPECT_LT(Difference(picture.At(cx, cy), {255, 0, 0}), 6) << "the camera below is drawn once it is seen";
    EXPECT_EQ(window_.renderer().lastFrame().cameras, 1);
}

TEST_F(SdlRenderTest, FarThinLineIsAtLeastOnePixelWideInItsEndColours) {
    GameObject* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject* holder = GameObject::Create("String");
    auto* line = holder->AddComponent<LineRenderer>();
    line->SetMaterial(Material::Create(ShaderKind::UnlitSprite, "String"));
    line->startWidth = line->endWidth = 0.015f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 1, 0, 1};
    line->SetPositionCount(2);
    line->SetPosition(0, {-60, 0, 200});
    line->SetPosition(1, {60, 30, 200});
    RunFrames(2);
    Picture picture = Capture("sdl_far_line.png");
    Vector2 size{float(picture.frame.width), float(picture.frame.height)};
    Vector3 a = camera->WorldToScreenPoint(line->GetPosition(0), size);
    Vector3 b = camera->WorldToScreenPoint(line->GetPosition(1), size);
    int columns = 0, lit = 0;
    Rgb nearStart{0, 0, 0}, nearEnd{0, 0, 0};
    for (int x = int(a.x) + 5; x < int(b.x) - 5; ++x, ++columns) {
        float y = a.y + (b.y - a.y) * (float(x) - a.x) / (b.x - a.x);
        Rgb brightest{0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            if (picture.Inside(x, int(y) + dy)) {
                Rgb c = picture.At(x, int(y) + dy);
                if (c.r + c.g + c.b > brightest.r + brightest.g + brightest.b) brightest = c;
            }
        if (brightest.r + brightest.g > 150) ++lit;
        if (columns == 0) nearStart = brightest;
        nearEnd = brightest;
    }
    ASSERT_GT(columns, 100);
    EXPECT_EQ(lit, columns) << "the line has gaps";
    EXPECT_GT(nearStart.r, 200);
    EXPECT_LT(nearStart.g, 60);
    EXPECT_GT(nearEnd.g, 200);
    EXPECT_LT(nearEnd.r, 60);
}

TEST_F(SdlRenderTest, FallbackChainFindsAFontForEveryScript) {
    TextLayout& text = window_.renderer().text();
    EXPECT_EQ(text.FontFiles().size(), 4u);
    struct Case {
        const char* text;
        bool colour;
    };
    const Case cases[] = {{"Kite", false},
                          {"\xE0\xA4\xAA\xE0\xA4\xA4\xE0\xA4\x82\xE0\xA4\x97", false},
                          {"\xD9\xBE\xD8\xAA\xD9\x86\xDA\xAF", false},
                          {"\xF0\x9F\xAA\x81", true}};
    for (const Case& c : cases) {
        std::vector<TextRun> runs{{c.text, 32.f, {1, 0, 0, 1}}};
        TextLayoutResult laid = text.Layout(runs, 1.f, {0, 0, 400, 100}, TextAnchor::UpperLeft);
        ASSERT_FALSE(laid.glyphs.empty()) << c.text;
        const uint8_t* atlas = text.atlasPixels();
        // A glyph from the missing-glyph box would be one hollow rectangle; count inked texels
        // instead and check colour glyphs keep their own colours while the others take the run's.
        int inked = 0;
        for (const GlyphQuad& g : laid.glyphs) {
            EXPECT_EQ(g.color.r == 1.f && g.color.g == 1.f, c.colour) << c.text;
            int x0 = int(g.atlasUv.x * TextLayout::kAtlasSizePixels),
                y0 = int(g.atlasUv.y * TextLayout::kAtlasSizePixels);
            for (int y = 0; y < int(g.screen.height); ++y)
                for (int x = 0; x < int(g.screen.width); ++x)
                    inked +=
                        atlas[(size_t(y0 + y) * TextLayout::kAtlasSizePixels + size_t(x0 + x)) * 4 +
                              3] > 128;
        }
        EXPECT_GT(inked, 40) << c.text;
    }
}

}  // namespace

// A strip bent by its renderer's wave is drawn where the wave puts it, at the game time
// of the frame: its fixed end at rest, its free end swung up at one time and down at
// another, the mesh's own points untouched.
TEST_F(SdlRenderTest, WavingStripIsDrawnWhereItsWaveIsAtTheFrameTime) {
    constexpr float kLengthUnits = 10.f, kHalfHeightUnits = 0.3f;
    constexpr int kSegments = 20;
    GameObject* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    auto strip = std::make_shared<Mesh>();
    for (int i = 0; i <= kSegments; ++i) {
        float x = kLengthUnits * float(i) / kSegments;
        strip->positions.insert(strip->positions.end(), {{x, -kHalfHeightUnits, 0}, {x, kHalfHeightUnits, 0}});
        if (i == kSegments) break;
        uint32_t a = uint32_t(2 * i);  // clockwise seen from -Z, as Mesh::Quad
        strip->indices.insert(strip->indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    const std::vector<Vector3> rest = strip->positions;
    GameObject* flag = GameObject::Create("Strip");
    flag->transform().SetPosition({-kLengthUnits * 0.5f, 0, 20});
    auto* renderer = flag->AddComponent<MeshRenderer>();
    renderer->mesh = strip;
    renderer->SetMaterial(Material::Create(ShaderKind::Unlit, "Strip"));
    // Half a wave along, half a turn a second: the free end is up near t = 0, down near t = 1.
    renderer->wave = {.alongAxis = {1, 0, 0},
                      .swayAxis = {0, 1, 0},
                      .lengthUnits = kLengthUnits,
                      .amplitudeUnits = 2.f,
                      .wavesAlong = 0.5f,
                      .cyclesPerSecond = 0.5f,
                      .phase = -0.5f * glm::pi<float>()};

    // The middle row of lit pixels in the column of world point `local` (the strip's space) at rest.
    auto litMiddle = [&](const Picture& picture, Vector3 local) {
        Vector2 size{float(picture.frame.width), float(picture.frame.height)};
        int x = int(camera->WorldToScreenPoint(flag->transform().TransformPoint(local), size).x);
        int low = -1, high = -1;
        for (int y = 0; y < picture.frame.height; ++y)
            if (picture.At(x, y).r > 128) {
                if (low < 0) low = y;
                high = y;
            }
        return low < 0 ? -1.f : 0.5f * float(low + high);
    };
    auto expectedRow = [&](const Picture& picture, Vector3 local) {
        Vector2 size{float(picture.frame.width), float(picture.frame.height)};
        Vector3 moved = renderer->wave.Displace(local, Time::timeAsDouble);
        return camera->WorldToScreenPoint(flag->transform().TransformPoint(moved), size).y;
    };
    const Vector3 fixedEnd{0.2f, 0, 0}, freeEnd{kLengthUnits - 0.2f, 0, 0};
    std::vector<float> freeRows;
    for (int frames : {2, 60}) {
        RunFrames(frames);
        Picture picture = Capture("sdl_wave_" + std::to_string(frames) + ".png");
        float restRow = expectedRow(picture, {0.f, 0, 0});
        EXPECT_NEAR(litMiddle(picture, fixedEnd), restRow, 2.f) << "the fixed end moved";
        float freeRow = litMiddle(picture, freeEnd);
        EXPECT_NEAR(freeRow, expectedRow(picture, freeEnd), 2.f) << "after " << frames << " frames";
        freeRows.push_back(freeRow - restRow);
    }
    EXPECT_GT(freeRows[0], 20.f) << "the free end swings up first";
    EXPECT_LT(freeRows[1], -20.f) << "and down half a turn later";
    EXPECT_EQ(strip->positions, rest) << "the wave is drawn, not written into the mesh";
}

// The GL copy of the glyph atlas starts small and grows with the rows the glyphs reach: a
// text drawn before it grew still shows after, and so does the text that made it grow.
TEST_F(SdlRenderTest, TextsShowOnBothSidesOfTheGlyphAtlasGrowing) {
    GameObject* root = GameObject::CreateWith("Overlay", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->sortingOrder = 1000;
    auto element = [root](const char* name, Rect r) {
        GameObject* o = GameObject::CreateWith(name, std::make_unique<RectTransform>(), &root->transform());
        auto& rt = static_cast<RectTransform&>(o->transform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.min());
        return o;
    };
    element("Black", {0, 0, 1280, 720})->AddComponent<Image>()->color = {0, 0, 0, 1};
    // More glyphs than one shelf of the atlas holds, so the later glyphs start below them.
    auto* early = element("Early", {40, 580, 1200, 130})->AddComponent<Text>();
    early->text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    early->fontSize = 100;
    RunFrames(1);
    // Big glyphs of many letters take several more shelves, far past the atlas's first rows.
    auto* late = element("Late", {40, 40, 1200, 480})->AddComponent<Text>();
    late->text = "abcdefghijklmnopqrstuvwxyz";
    late->fontSize = 200;
    RunFrames(1);
    Picture picture = Capture("sdl_atlas_growing.png");
    auto inked = [&picture](Rect r) {
        int count = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x)
                count += picture.Inside(x, y) && picture.At(x, y).r > 200;
        return count;
    };
    EXPECT_GT(inked(early->rectTransform()->ScreenRect()), 1000) << "the text from before the atlas grew";
    EXPECT_GT(inked(late->rectTransform()->ScreenRect()), 5000) << "the text that made it grow";
}
