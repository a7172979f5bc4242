/*
 * Checks the screen rectangles that RectTransform derives from anchors, pivot, size and canvas
 * scale, then the draw order of graphics and the limits of an image's fill. The layout tests set
 * the screen size, build elements under a canvas, write layout values and compare ScreenRect() in
 * pixels, with y growing upwards. Screen::width and Screen::height are shared static state, and
 * ScreenRect() has to follow them even when they change after the canvas was made. The expected
 * numbers rest on a canvas whose scale is 1 at 1280 x 720.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using UiLayoutTest = UiTest;

// The tolerance of 0.01 pixel absorbs float rounding from scales such as the square root of 2.
// EXPECT rather than ASSERT lets one wrong rectangle report all its wrong sides, and the label
// tells which row or step it was.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

// The size is the anchor span plus sizeDelta * scale; the lower left corner is the anchor point
// plus position * scale, less size * pivot. For the row with its pivot off centre, x = 640 - 100 *
// 0.25 = 615 and y = 360 - 50 * 1 = 310. In the inset row the negative sizeDelta shrinks the span
// to 1280 - 20 = 1260 by 720 - 40 = 680.
TEST_F(UiLayoutTest, ScreenRectFollowsAnchorsPivotAndCanvasScale) {
    struct Case {
        const char* label;
        int screenWidth, screenHeight;
        float match;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // At 2560 x 720 the width ratio is 2 and the height ratio 1. Half match blends them
    // geometrically, 2^0.5 * 1^0.5 = 1.414, where a plain average would give 1.5. The stretched
    // row still fills the screen, because anchors are fractions of it at whatever scale.
    const float root2 = std::sqrt(2.f);
    const Case cases[] = {
        {"centred", 1280, 720, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"lower left corner", 1280, 720, 0, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"upper right corner", 1280, 720, 0, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}},
        {"pivot off centre", 1280, 720, 0, {.5f, .5f}, {.5f, .5f}, {.25f, 1}, {0, 0}, {100, 50}, {615, 310, 100, 50}},
        {"stretched, inset", 1280, 720, 0, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
        {"stretched across, moved", 1280, 720, 0, {0, .5f}, {1, .5f}, {.5f, .5f}, {5, 0}, {0, 100}, {5, 310, 1280, 100}},
        {"double screen", 2560, 1440, 0, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {20, 40, 200, 100}},
        {"tall screen, match width", 1280, 1440, 0, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1180, 1340, 100, 100}},
        {"tall screen, match height", 1280, 1440, 1, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1080, 1240, 200, 200}},
        {"wide screen, half match", 2560, 720, .5f, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100},
         {0, 0, 100 * root2, 100 * root2}},
        {"wide screen, half match, stretched", 2560, 720, .5f, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0},
         {0, 0, 2560, 720}},
    };
    for (const Case& c : cases) {
        // One test body runs all the rows, so the fixture prepares the engine just once and the
        // loop has to reset it between rows.
        Engine::ResetForTests();
        Screen::width = c.screenWidth;
        Screen::height = c.screenHeight;
        Canvas* canvas = MakeCanvas(0, c.match);
        GameObject* o = GameObject::CreateWith("E", std::make_unique<RectTransform>(), &canvas->transform());
        RectTransform& rt = Rt(o);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.position);
        ExpectRect(rt.ScreenRect(), c.expected, c.label);
    }
}

TEST_F(UiLayoutTest, ChildRectGoesThroughParentScaleAndPivot) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeElement("Parent", canvas->transform(), {100, 100}, {200, 200});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::CreateWith("Child", std::make_unique<RectTransform>(), &parent->transform());
    Rt(child).SetAnchors({1, 1}, {1, 1});
    Rt(child).SetPivot({1, 1});
    Rt(child).SetSizeDelta({50, 50});
    ExpectRect(Rt(parent).ScreenRect(), {100, 100, 400, 400}, "parent");
    // The child's pivot sits on the parent's upper right corner, 100 + 200 * 2 = 500. Its 50 units
    // are doubled by the parent's scale, so it reaches from 400 to 500 on both axes.
    ExpectRect(Rt(child).ScreenRect(), {400, 400, 100, 100}, "child in the parent's upper right");
    // The world position of an element is its pivot in screen pixels.
    EXPECT_NEAR(child->transform().position().x, 500, 0.01f);
    EXPECT_NEAR(child->transform().position().y, 500, 0.01f);
}

TEST_F(UiLayoutTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    Canvas* canvas = MakeCanvas();
    GameObject* strip = GameObject::CreateWith("Strip", std::make_unique<RectTransform>(), &canvas->transform());
    RectTransform& rt = Rt(strip);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    // Offsets are measured from the anchors, here the screen's corners: the width is 1280 - 10 -
    // 30 = 1240 and the height 720 - 20 - 40 = 660.
    ExpectRect(rt.ScreenRect(), {10, 20, 1240, 660}, "both offsets");
    EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
    // Moving the left edge (a strip scrolled by its left offset) keeps the right edge put.
    rt.SetOffsetMin({-4200, 20});
    // The right edge stays at 1280 - 30 = 1250, so the width grows to 1250 + 4200 = 5450.
    ExpectRect(rt.ScreenRect(), {-4200, 20, 5450, 660}, "left edge moved");
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
    // The same from anchored position and size: offsetMin = position - size * pivot.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({100, 60});
    rt.SetAnchoredPosition({200, 300});
    EXPECT_EQ(rt.offsetMin(), Vector2(150, 270));
    EXPECT_EQ(rt.offsetMax(), Vector2(250, 330));
    // Axis 0 is the horizontal one. The pivot stays at x = 200, so a width of 40 starts at 200 -
    // 20 = 180, while y and height are untouched.
    rt.SetSizeWithCurrentAnchors(0, 40);
    ExpectRect(rt.ScreenRect(), {180, 270, 40, 60}, "narrowed about the pivot");
}

TEST_F(UiLayoutTest, ScreenResizeKeepsAnchoredPositions) {
    Canvas* canvas = MakeCanvas();
    GameObject* corner = GameObject::CreateWith("Pause", std::make_unique<RectTransform>(), &canvas->transform());
    Rt(corner).SetAnchors({1, 1}, {1, 1});
    Rt(corner).SetPivot({1, 1});
    Rt(corner).SetSizeDelta({80, 80});
    Rt(corner).SetAnchoredPosition({-20, -20});
    ExpectRect(Rt(corner).ScreenRect(), {1180, 620, 80, 80}, "1280 x 720");
    Screen::width = 1920;
    Screen::height = 1080;
    // The scale is now 1.5: the size becomes 120 and the inset 30, so x = 1920 - 30 - 120 = 1770
    // and y = 1080 - 30 - 120 = 930.
    ExpectRect(Rt(corner).ScreenRect(), {1770, 930, 120, 120}, "1920 x 1080");
    EXPECT_EQ(Rt(corner).anchoredPosition(), Vector2(-20, -20));
}

TEST_F(UiLayoutTest, WorldPositionWritesFoldIntoAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    Screen::width = 2560;
    Screen::height = 1440;  // canvas scale 2
    GameObject* copy = MakeElement("DhilCopy", canvas->transform(), {100, 100}, {50, 50});
    GameObject* control = MakeElement("Dhil", canvas->transform(), {0, 0}, {80, 80});
    // Moving an element through its Transform (as the layout editor does) moves it on screen
    // and reads back as the anchored position.
    copy->transform().SetPosition({1000, 600, 0});
    ExpectRect(Rt(copy).ScreenRect(), {1000, 600, 100, 100}, "moved copy");
    // World positions are screen pixels and anchored ones canvas units, so 1000 / 2 = 500 and 600
    // / 2 = 300.
    EXPECT_NEAR(Rt(copy).anchoredPosition().x, 500, 0.01f);
    EXPECT_NEAR(Rt(copy).anchoredPosition().y, 300, 0.01f);
    control->transform().SetPosition(copy->transform().position());
    // Only the lower left corners are compared, since the two elements differ in size.
    EXPECT_EQ(Rt(control).ScreenRect().min(), Rt(copy).ScreenRect().min());

    // Re-parenting with the world position kept keeps the place on screen.
    GameObject* box = MakeElement("Box", canvas->transform(), {200, 10}, {400, 400});
    copy->transform().SetParent(&box->transform(), true);
    ExpectRect(Rt(copy).ScreenRect(), {1000, 600, 100, 100}, "re-parented copy");
    // The box's corner lies at (400, 20) in pixels, so the copy's new anchored position is (1000 -
    // 400) / 2 = 300 and (600 - 20) / 2 = 290.
    EXPECT_NEAR(Rt(copy).anchoredPosition().x, 300, 0.01f);
    EXPECT_NEAR(Rt(copy).anchoredPosition().y, 290, 0.01f);
}

TEST_F(UiLayoutTest, GraphicsDrawByCanvasOrderThenHierarchy) {
    Canvas* top = MakeCanvas(5);
    Canvas* bottom = MakeCanvas(0);
    GameObject* a = MakeElement("A", bottom->transform(), {0, 0}, {10, 10});
    GameObject* a1 = MakeElement("A1", a->transform(), {0, 0}, {10, 10});
    GameObject* b = MakeElement("B", bottom->transform(), {0, 0}, {10, 10});
    GameObject* t = MakeElement("T", top->transform(), {0, 0}, {10, 10});
    GameObject* hidden = MakeElement("Hidden", bottom->transform(), {0, 0}, {10, 10});
    // The images are added in an order unlike the expected one, and the top canvas was created
    // first, so neither kind of creation order can pass for the draw order.
    for (GameObject* o : {t, b, a1, a, hidden}) o->AddComponent<Image>();
    hidden->SetActive(false);
    std::vector<std::string> order;
    for (Graphic* g : GraphicsInDrawOrder()) order.push_back(g->gameObject().name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "B", "T"}));
    top->SetEnabled(false);
    // Disabling the canvas takes T out of the list; A, A1 and B remain.
    EXPECT_EQ(GraphicsInDrawOrder().size(), 3u);
}

TEST_F(UiLayoutTest, ImageFillAmountIsClamped) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeElement("Health", canvas->transform(), {0, 0}, {10, 10})->AddComponent<Image>();
    // NaN compares false with both bounds, so a clamp built on comparisons can let it through; it
    // has to come out as 0.
    for (auto [given, expected] : {std::pair{0.25f, 0.25f}, {1.5f, 1.f}, {-0.5f, 0.f}, {std::nanf(""), 0.f}}) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->fillAmount(), expected) << given;
    }
}

}  // namespace
