/*
 * Checks how rich text is split into runs of one size and colour, first through ParseRichText
 * alone and then through a Text component. A tag takes effect only when it is known, has a valid
 * value and is properly paired; otherwise its characters stay in the text. Text has to derive its
 * runs from its current fields, so edits show at the next call.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed = Color::FromBytes(255, 0, 0);

TEST(UiTextTags, ParseIntoRunsAndShowAnythingElseAsWritten) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Base size 20 and white apply wherever no tag does. Nested tags override just their own
    // property: in the size 30 row, c takes size 10 from the inner tag but keeps the red around
    // it, and d is back to 30 and white.
    const Case cases[] = {
        {"", {}},
        {"plain", {{"plain", 20, kWhite}}},
        {"1000<size=40> MTR</size>", {{"1000", 20, kWhite}, {" MTR", 40, kWhite}}},
        {"<size=70>RE-FLYING IN</size> 4 SECONDS", {{"RE-FLYING IN", 70, kWhite}, {" 4 SECONDS", 20, kWhite}}},
        {"<color=red>BOB </color>WANTS", {{"BOB ", 20, kRed}, {"WANTS", 20, kWhite}}},
        {"<color=#00FF00>g</color>", {{"g", 20, Color::FromBytes(0, 255, 0)}}},
        {"<color=#00ff0080>g</color>", {{"g", 20, Color::FromBytes(0, 255, 0, 128)}}},
        {"<size=30>a<color=#FF0000>b<size=10>c</size></color>d</size>",
         {{"a", 30, kWhite}, {"b", 30, kRed}, {"c", 10, kRed}, {"d", 30, kWhite}}},
        {"<size=40></size>", {}},
        // Unknown tags, bad values and tags without a partner stay as text.
        {"<b>bold</b>", {{"<b>bold</b>", 20, kWhite}}},
        {"a</size>b", {{"a</size>b", 20, kWhite}}},
        {"<size=40>abc", {{"<size=40>abc", 20, kWhite}}},
        {"<size=abc>x</size>", {{"<size=abc>x</size>", 20, kWhite}}},
        {"<size=-3>x</size>", {{"<size=-3>x</size>", 20, kWhite}}},
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", 20, kWhite}}},
        {"<color=#FFF>x</color>", {{"<color=#FFF>x</color>", 20, kWhite}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", 20, kWhite}}},
        {"a < b > c <size=", {{"a < b > c <size=", 20, kWhite}}},
        // Crossed tags: only the pair that nests properly applies.
        {"<size=2><color=red>a</size></color>", {{"<size=2>", 20, kWhite}, {"a</size>", 20, kRed}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, 20, kWhite), c.runs) << c.text;
}

using UiTextTest = UiTest;

TEST_F(UiTextTest, PlainTextDropsOnlyTheTagsThatApply) {
    Canvas* canvas = MakeCanvas();
    auto* text = MakeElement("Distance", canvas->transform(), {0, 0}, {200, 50})->AddComponent<Text>();
    text->fontSize = 60;
    text->text = "1000<size=40> MTR</size>";
    EXPECT_EQ(text->PlainText(), "1000 MTR");
    ASSERT_EQ(text->Runs().size(), 2u);
    // The part outside the tags takes the component's own size of 60.
    EXPECT_EQ(text->Runs()[0].fontSize, 60);
    // The runs follow edits of the text and of the base style.
    text->text = "<b>5</b><size=40> MTR</size>";
    text->color = kRed;
    EXPECT_EQ(text->PlainText(), "<b>5</b> MTR");
    // Run 1 is the tagged MTR part; its tag sets only the size, so the colour comes from the base
    // style.
    EXPECT_EQ(text->Runs()[1].color, kRed);
    text->richText = false;
    EXPECT_EQ(text->PlainText(), "<b>5</b><size=40> MTR</size>");
}

}  // namespace
