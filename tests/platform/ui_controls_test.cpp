/*
 * Exercises the UI controls on a canvas, both by direct calls and by simulated touches: slider,
 * dropdown, input field, scroll strip, animation clips and tweens. Tests that use touches create
 * an event system before the first one, and the time-based ones advance frames or seconds by hand.
 * Callbacks collect into local vectors or counters, which shows how often a control notifies as
 * well as with what.
 */
#include <gtest/gtest.h>

#include "platform/time.h"
#include "ui_fixture.h"

namespace {

using UiControlsTest = UiTest;

TEST_F(UiControlsTest, SliderKeepsItsValueInRangeAndNotifiesChanges) {
    Canvas* canvas = MakeCanvas();
    GameObject* o = MakeElement("Volume", canvas->transform(), {100, 100}, {200, 20});
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    slider->SetRange(0, 10);
    struct Case {
        float given;
        bool whole;
        float expected;
    };
    // Values are clamped to 0 to 10 and, with whole numbers on, rounded to the nearest: 3.6 gives
    // 4 and 3.4 gives 3. NaN compares false with everything, so it needs its own answer, here 0.
    // Each result differs from the one before, which is why six notices are expected below.
    for (Case c : {Case{5, false, 5}, {15, false, 10}, {-1, false, 0}, {3.6f, true, 4}, {3.4f, true, 3},
                   {std::nanf(""), false, 0}}) {
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.given);
        EXPECT_EQ(slider->value(), c.expected) << c.given;
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 0, 4, 3, 0}));
    slider->SetValue(0);
    EXPECT_EQ(seen.size(), 6u) << "no notice when the value stays";
    slider->SetWholeNumbers(false);
    // The ends are put in order, and the current value 0, now below the range, is lifted to 2.
    slider->SetRange(8, 2);  // given upside down
    EXPECT_EQ(slider->minValue(), 2);
    EXPECT_EQ(slider->maxValue(), 8);
    EXPECT_EQ(slider->value(), 2);

    // Pressing and dragging along it sets the value from the touch.
    MakeEventSystem();
    // The slider spans x from 100 to 300, so 150 is a quarter of the way: 2 + 0.25 * 6 = 3.5. The
    // later move to 900 leaves the rectangle but still drives the slider, held at its maximum.
    TouchFrame(0, TouchPhase::Began, {150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 3.5f);
    TouchFrame(0, TouchPhase::Moved, {900, 110});
    EXPECT_FLOAT_EQ(slider->value(), 8.f);
    TouchFrame(0, TouchPhase::Ended, {900, 110});
}

TEST_F(UiControlsTest, DropdownKeepsItsIndexWithinTheOptions) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    GameObject* o = MakeElement("Country", canvas->transform(), {0, 0}, {200, 40});
    o->AddComponent<Image>();
    auto* caption = MakeElement("Label", o->transform(), {0, 0}, {200, 40})->AddComponent<Text>();
    // The caption covers the whole dropdown, so it is taken out of hit testing to let taps reach
    // the dropdown's own image.
    caption->raycastTarget = false;
    auto* dropdown = o->AddComponent<Dropdown>();
    EXPECT_EQ(dropdown->value(), 0) << "no options";
    // With no options there is no valid index, so whatever is set reads as 0.
    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->value(), 0);
    dropdown->options = {"India", "Pakistan", "Nepal"};
    dropdown->captionText = caption;
    std::vector<int> seen;
    dropdown->onValueChanged.Subscribe([&](int v) { seen.push_back(v); });
    // With three options, 5 is pulled down to the last index, 2, and -1 up to 0.
    for (auto [given, expected] : {std::pair{1, 1}, {5, 2}, {-1, 0}}) {
        dropdown->SetValue(given);
        EXPECT_EQ(dropdown->value(), expected) << given;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(caption->text, "India");
    Tap({10, 10});
    EXPECT_TRUE(dropdown->expanded());
    dropdown->Select(1);
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(caption->text, "Pakistan");
    // Options shrinking under the chosen index read as the last one.
    dropdown->options.pop_back();
    dropdown->options.pop_back();
    // One option is left, so the chosen 1 reads as 0. The options list is edited directly without
    // telling the dropdown, so value() has to apply the bound when it is read.
    EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(UiControlsTest, InputFieldLimitCountsCodePoints) {
    struct Case {
        const char* label;
        int limit;
        std::string given, expected;
    };
    // The limit counts code points, not bytes: 4 in the devanagari row keeps twelve bytes. Each
    // malformed byte becomes one U+FFFD and counts as one, so "a" and three bad bytes fill a limit
    // of 4 and "bc" is dropped. A limit of 0 means none. The literal is split before "bc" because
    // those letters would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"ascii", 5, "Rajesh", "Rajes"},
        // न म स ् त े: six code points of three bytes each.
        {"devanagari", 4, "\u0928\u092E\u0938\u094D\u0924\u0947", "\u0928\u092E\u0938\u094D"},
        {"urdu", 3, "\u0639\u0644\u06CC\u0645", "\u0639\u0644\u06CC"},
        {"emoji", 2, "\U0001F600\U0001F601\U0001F602", "\U0001F600\U0001F601"},
        {"under the limit", 10, "Kite \U0001F600", "Kite \U0001F600"},
        {"no limit", 0, "\u0928\u092E\u0938\u094D\u0924\u0947", "\u0928\u092E\u0938\u094D\u0924\u0947"},
        {"malformed bytes", 4, "a\xFF\xE0\x80" "bc", "a\uFFFD\uFFFD\uFFFD"},
        {"cut sequence", 9, "ab\xE0\xA4", "ab\uFFFD\uFFFD"},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        auto* field = MakeElement("Name", canvas->transform(), {0, 0}, {10, 10})->AddComponent<InputField>();
        field->SetCharacterLimit(c.limit);
        field->SetText(c.given);
        EXPECT_EQ(field->text(), c.expected) << c.label;
    }
    EXPECT_EQ(Utf8::CodePointCount("\u0928\u092E\u0938\u094D\u0924\u0947"), 6u);
}

TEST_F(UiControlsTest, InputFieldTypingFocusAndEndEdit) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    GameObject* o = MakeElement("Name", canvas->transform(), {0, 0}, {300, 50});
    o->AddComponent<Image>();
    auto* shown = MakeElement("Text", o->transform(), {0, 0}, {300, 50})->AddComponent<Text>();
    auto* field = o->AddComponent<InputField>();
    field->textComponent = shown;
    field->SetCharacterLimit(3);
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](std::string s) { ended.push_back(s); });

    field->InsertText("x");
    EXPECT_EQ(field->text(), "") << "typing reaches only the focused field";
    Tap({10, 10});
    EXPECT_TRUE(field->isFocused());
    // The emoji counts as one code point, so this fills two of the three places and leaves room
    // for one of the next two letters.
    field->InsertText("\U0001F600a");
    field->InsertText("\u0928\u092E");  // one over the limit
    EXPECT_EQ(field->text(), "\U0001F600a\u0928");
    EXPECT_EQ(shown->text, field->text());
    // Backspace removes a whole code point, first the three-byte letter and then the "a", never a
    // single byte of a sequence.
    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->text(), "\U0001F600");
    Tap({600, 600});  // elsewhere
    EXPECT_FALSE(field->isFocused());
    // Losing focus reports the final text once; neither the typing nor the backspaces have raised
    // onEndEdit.
    EXPECT_EQ(ended, (std::vector<std::string>{"\U0001F600"}));
    field->SetCharacterLimit(0);
    field->SetText("long enough now");
    EXPECT_EQ(field->text(), "long enough now");
}

TEST_F(UiControlsTest, ScrollStripStacksItsRowsAndDragsWithinBounds) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    GameObject* view = MakeElement("Levels", canvas->transform(), {100, 100}, {250, 100});
    view->AddComponent<Image>();
    auto* strip = view->AddComponent<ScrollStrip>();
    GameObject* content = GameObject::CreateWith("Content", std::make_unique<RectTransform>(), &view->transform());
    strip->content = &Rt(content);
    strip->spacing = 10;
    std::vector<Button*> rows;
    // All rows are created at the same place, so the positions checked below come from the strip's
    // own stacking.
    for (int i = 0; i < 5; ++i) rows.push_back(MakeButton("Row", content->transform(), {0, 0}, {100, 100}));
    rows[4]->gameObject().SetActive(false);  // hidden rows take no room
    Headless::AdvanceFrames(1);
    // Four visible rows of 100 and three gaps of 10 make 430, less the 250 wide viewport, which
    // leaves 180 to scroll.
    EXPECT_FLOAT_EQ(strip->maxScroll(), 4 * 100 + 3 * 10 - 250);
    // The third row starts two rows and two gaps after the viewport's left edge: 100 + 2 * 110 =
    // 320.
    EXPECT_EQ(Rt(&rows[2]->gameObject()).ScreenRect().min(), Vector2(320, 100));

    // The finger goes 100 to the left in two moves, and the content follows it one to one, from
    // 320 to 220.
    TouchFrame(0, TouchPhase::Began, {300, 150});
    TouchFrame(0, TouchPhase::Moved, {250, 150});
    TouchFrame(0, TouchPhase::Moved, {200, 150});
    TouchFrame(0, TouchPhase::Ended, {200, 150});
    EXPECT_FLOAT_EQ(strip->scrollPosition(), 100);
    EXPECT_EQ(Rt(&rows[2]->gameObject()).ScreenRect().min(), Vector2(220, 100));
    strip->SetScrollPosition(1000);
    EXPECT_FLOAT_EQ(strip->scrollPosition(), 180);
    EXPECT_FLOAT_EQ(strip->normalizedPosition(), 1);

    // A row scrolled out of the viewport takes no hits where it would have been.
    int clicks = 0;
    rows[0]->onClick.Subscribe([&] { ++clicks; });
    EXPECT_EQ(Rt(&rows[0]->gameObject()).ScreenRect().min(), Vector2(-80, 100));
    // Scrolled by 180, the first row covers x from -80 to 20, so this tap is inside the row's
    // rectangle but left of the viewport, which starts at 100.
    Tap({10, 150});
    EXPECT_EQ(clicks, 0);
    strip->SetScrollPosition(0);
    // The same button does click once it is back in view, so the missing click above was due to
    // the viewport.
    Tap({110, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControlsTest, AnimationClipsPlayByNameOnGameTime) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeElement("KitePanel", canvas->transform(), {0, 0}, {100, 100});
    auto* image = panel->AddComponent<Image>();
    auto* anim = panel->AddComponent<Animation>();
    AnimationClip come;
    come.lengthSeconds = 1.f;
    // Each key pairs a time in seconds with a value, and values between keys are interpolated: at
    // 0.25 s, x is -500 + 125 = -375 and alpha is 0.5. Alpha has its last key at 0.5 s and keeps
    // that value for the rest of the clip.
    come.anchoredPosition = {{0, {-500, 0}}, {1, {0, 0}}};
    come.alpha = {{0, 0.f}, {0.5f, 1.f}};
    anim->AddClip("Come", come);
    AnimationClip pulse;
    pulse.lengthSeconds = 0.5f;
    pulse.loop = true;
    pulse.scale = {{0, {1, 1, 1}}, {0.25f, {2, 2, 2}}, {0.5f, {1, 1, 1}}};
    anim->AddClip("Pulse", pulse);

    // No clip was added under this name, so Play returns false.
    EXPECT_FALSE(anim->Play("Go"));
    EXPECT_TRUE(anim->Play("Come"));
    EXPECT_EQ(Rt(panel).anchoredPosition(), Vector2(-500, 0)) << "first frame at once";
    EXPECT_EQ(image->color.a, 0.f);
    Headless::AdvanceSeconds(0.25);
    EXPECT_TRUE(anim->IsPlaying("Come"));
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(Rt(panel).anchoredPosition().x, -375, 10);
    // Two seconds would be more than enough to finish the one-second clip if it ran on real time.
    Time::timeScale = 0;
    Headless::AdvanceSeconds(2);
    EXPECT_TRUE(anim->IsPlaying("Come")) << "a stopped game clock holds it";
    Time::timeScale = 1;
    // With the 0.25 s already played this passes the clip's end, so it stops by itself and rests
    // exactly on its last keys.
    Headless::AdvanceSeconds(1);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(Rt(panel).anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(image->color.a, 1.f);

    anim->Play("Pulse");
    // Four times the length of the pulse; a looping clip goes on until Stop.
    Headless::AdvanceSeconds(2);
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(UiControlsTest, TweensReturnTheScaleTheyStartedFrom) {
    Canvas* canvas = MakeCanvas();
    GameObject* avatar = MakeElement("Avatar", canvas->transform(), {0, 0}, {100, 100});
    avatar->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    auto* tween = avatar->AddComponent<Tween>();
    tween->kind = TweenKind::PingPongScale;
    tween->fromScale = {1.2f, 1.2f, 1.2f};
    tween->toScale = {1.4f, 1.4f, 1.4f};
    tween->durationSeconds = 0.5f;
    tween->Play();
    float largest = 0;
    // The scale swings back from its peak, so it is sampled after every frame to catch the largest
    // value.
    for (int i = 0; i < 120; ++i) {
        Headless::AdvanceFrames(1);
        largest = std::max(largest, avatar->transform().localScale().x);
    }
    EXPECT_NEAR(largest, 1.4f, 0.01f);
    EXPECT_TRUE(tween->isPlaying());
    tween->Stop();
    // Stop puts back the exact starting scale from wherever the swing was, so repeated plays
    // cannot make the object grow.
    EXPECT_EQ(avatar->transform().localScale().x, 1.2f);

    tween->kind = TweenKind::PunchScale;
    // Without looping the punch ends by itself. Halfway through its 0.5 s it is near the 1.4 peak,
    // and by 0.75 s it is over and the scale is back at 1.2.
    tween->loop = false;
    tween->Play();
    Headless::AdvanceSeconds(0.25);
    EXPECT_GT(avatar->transform().localScale().x, 1.35f);
    Headless::AdvanceSeconds(0.5);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(avatar->transform().localScale().x, 1.2f);

    auto* shine = avatar->AddComponent<ShineEffect>();
    Headless::AdvanceSeconds(0.5);
    // The sweep stays at 0 while shining is off, even though time passes.
    EXPECT_EQ(shine->sweep(), 0.f);
    shine->shining = true;
    Headless::AdvanceSeconds(0.5);
    EXPECT_GT(shine->sweep(), 0.f);
}

}  // namespace
