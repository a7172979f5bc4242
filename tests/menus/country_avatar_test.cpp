// The theme's elements (pictures, sprites, text colours, the joystick's resting look),
// the country flag, the chosen avatar and the avatar shuffle, and the kite prize picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "content/scenes/shop_catalogue.h"
#include "game_reset.h"
#include "menus/ind_pak_ui.h"
#include "menus/new_reward_kite_reel.h"
#include "menus/selected_avtar_img.h"
#include "menus/selected_country_flag.h"
#include "platform/debug.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"

namespace {

using S = StoredSettings;

// Each call makes a new sprite, and references compare by identity, so two pictures with the same
// name are still unequal.
SpriteRef Picture(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

// Names are numbered from 0, so "tex1" is the second entry. A count of 0 gives an empty list.
std::vector<SpriteRef> Pictures(const std::string& prefix, int count) {
    std::vector<SpriteRef> list;
    for (int i = 0; i < count; ++i) list.push_back(Picture(prefix + std::to_string(i)));
    return list;
}

// Stands in for the touch joystick's sprite animator.
class FakeJoystickAnimator : public Behaviour, public JoystickSpriteAnimator {
public:
    // Only records what it is given. The first parameter hides the field of the same name, hence
    // the explicit this.
    void SetNeutralSprites(SpriteRef neutral, SpriteRef neutralPressed) override {
        this->neutral = std::move(neutral);
        pressed = std::move(neutralPressed);
    }
    void SetNeutralColor(Color colour) override { neutralColor = colour; }
    SpriteRef neutral, pressed;
    // Starts black, so finding white later proves that the element set the colour.
    Color neutralColor{0, 0, 0, 1};
};

class CountryAvatarTest : public ::testing::Test {
protected:
    // The world is reset before the test as well as after it, so objects and settings left by
    // another test cannot leak in.
    void SetUp() override {
        ResetGameWorld();
        Debug::SetQuiet(true);
        canvas = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        ResetGameWorld();
        Debug::SetQuiet(false);
    }
    // An inactive element, so fields are set before it first enables.
    GameObject* Element(const std::string& name) {
        GameObject* o = GameObject::CreateWith(name, std::make_unique<RectTransform>(), &canvas->transform());
        // Switched off before any component is added. The component under test then enables for
        // the first time when the test calls SetActive(true), with its lists and flags already in
        // place.
        o->SetActive(false);
        return o;
    }
    // Switches the theme the way the home screen does: every element off and on again.
    static void ApplyTheme(int theme, const std::vector<GameObject*>& elements) {
        // The theme has to be stored before the elements are switched on, since enabling is the
        // moment at which they read it.
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, theme);
        for (GameObject* e : elements) {
            e->SetActive(false);
            e->SetActive(true);
        }
    }

    GameObject* canvas = nullptr;
};

TEST_F(CountryAvatarTest, ThemeElementsFollowEveryThemeChange) {
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    const auto textures = Pictures("tex", 3);
    const auto sprites = Pictures("spr", 2);

    GameObject* picture = Element("Picture");
    RawImage* raw = picture->AddComponent<RawImage>();
    auto* pictureUi = picture->AddComponent<IND_PAK_UI>();
    pictureUi->M_RawImage = true;
    pictureUi->All_Img = textures;

    GameObject* joystick = Element("Joystick");
    Image* image = joystick->AddComponent<Image>();
    // Shares the object with the joystick's IND_PAK_UI, which has to pass the theme's sprite on to
    // it besides setting the Image.
    auto* animator = joystick->AddComponent<FakeJoystickAnimator>();
    auto* joystickUi = joystick->AddComponent<IND_PAK_UI>();
    joystickUi->M_Image = true;
    joystickUi->All_Sprite = sprites;

    GameObject* label = Element("Label");
    Text* text = label->AddComponent<Text>();
    auto* labelUi = label->AddComponent<IND_PAK_UI>();
    labelUi->M_TEXT = true;
    labelUi->Color_For_IND = {1, 0.5f, 0, 1};
    labelUi->Color_For_PAK = {0, 0.6f, 0, 1};

    // A picture element that also has sprites keeps to its picture: precedence.
    GameObject* both = Element("Both");
    RawImage* bothRaw = both->AddComponent<RawImage>();
    Image* bothImage = both->AddComponent<Image>();
    auto* bothUi = both->AddComponent<IND_PAK_UI>();
    // With both flags set the picture wins. The Image must stay without a sprite, which is checked
    // at the end of the loop.
    bothUi->M_RawImage = bothUi->M_Image = true;
    bothUi->All_Img = textures;
    bothUi->All_Sprite = sprites;

    const std::vector<GameObject*> elements{picture, joystick, label, both};
    struct Case {
        int theme;
        size_t index;
        Color colour;
    };
    // Theme 1 takes entry 0 and the first colour, theme 2 entry 1 and the second. Theme 0 behaves
    // like theme 2, and the return to 1 shows that the change works in both directions.
    for (Case c : {Case{1, 0, labelUi->Color_For_IND}, Case{2, 1, labelUi->Color_For_PAK},
                   Case{0, 1, labelUi->Color_For_PAK}, Case{1, 0, labelUi->Color_For_IND}}) {
        SCOPED_TRACE("theme " + std::to_string(c.theme));
        ApplyTheme(c.theme, elements);
        EXPECT_EQ(raw->texture, textures[c.index]);
        EXPECT_EQ(image->sprite, sprites[c.index]);
        EXPECT_EQ(animator->neutral, sprites[c.index]);
        EXPECT_EQ(animator->pressed, sprites[c.index]) << "pressing keeps the theme's sprite";
        EXPECT_EQ(animator->neutralColor, (Color{1, 1, 1, 1}));
        EXPECT_EQ(text->color, c.colour);
        EXPECT_EQ(bothRaw->texture, textures[c.index]);
        EXPECT_EQ(bothImage->sprite, nullptr);
    }
}

TEST_F(CountryAvatarTest, ElementsWithoutContentOrTooShortAListAreLeftAlone) {
    const SpriteRef original = Picture("original");
    const Color originalColour{0.2f, 0.3f, 0.4f, 1};
    struct Case {
        const char* what;
        bool raw, image, text;
        int textures, sprites;
        int theme;
    };
    // The first case has full lists but no kind flag, the next two have a flag but nothing to
    // show. In the last two, theme 2 needs entry 1 of a list that holds only entry 0.
    for (Case c : {Case{"no kind", false, false, false, 2, 2, 1}, Case{"picture, no textures", true, false, false, 0, 0, 1},
                   Case{"sprite, no sprites", false, true, false, 0, 0, 2},
                   Case{"one texture, theme 2", true, false, false, 1, 0, 2},
                   Case{"one sprite, theme 2", false, true, false, 0, 1, 2}}) {
        SCOPED_TRACE(c.what);
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, c.theme);
        GameObject* o = Element(c.what);
        RawImage* raw = o->AddComponent<RawImage>();
        Image* image = o->AddComponent<Image>();
        Text* text = o->AddComponent<Text>();
        // Known values go in before the element is enabled, so a write by the component would show
        // up as a difference.
        raw->texture = original;
        image->sprite = original;
        text->color = originalColour;
        // The object carries all three kinds of target, so the checks also catch a write to a kind
        // that was not asked for.
        auto* ui = o->AddComponent<IND_PAK_UI>();
        ui->M_RawImage = c.raw;
        ui->M_Image = c.image;
        ui->M_TEXT = c.text;
        ui->All_Img = Pictures("tex", c.textures);
        ui->All_Sprite = Pictures("spr", c.sprites);
        o->SetActive(true);
        EXPECT_EQ(raw->texture, original);
        EXPECT_EQ(image->sprite, original);
        EXPECT_EQ(text->color, originalColour);
    }
}

TEST_F(CountryAvatarTest, TheFlagOfTheThemeShows) {
    // Only 1 selects the first flag. The values 0 and 7 show that any other number tried falls to
    // the second.
    for (int theme : {1, 2, 0, 7}) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, theme);
        GameObject* india = Element("India_Flag");
        GameObject* pakistan = Element("Pakistan_Flag");
        // Both flags start visible, so the component has to hide the wrong one and not merely show
        // the right one.
        india->SetActive(true);
        pakistan->SetActive(true);
        auto* flag = GameObject::Create("Flag")->AddComponent<Selected_Country_Flag>();
        flag->Ind_Pak_Flag = {india, pakistan};
        Headless::AdvanceFrames(1);
        EXPECT_EQ(india->activeSelf(), theme == 1);
        EXPECT_EQ(pakistan->activeSelf(), theme != 1);
    }
}

TEST_F(CountryAvatarTest, TheChosenAvatarShowsAndNumbersWithoutAPictureKeepTheOldOne) {
    const auto avatars = Pictures("avatar", 6);
    const SpriteRef original = Picture("original");
    struct Case {
        int stored;
        SpriteRef shown;
    };
    // Stored numbers count from 1, so number 3 shows entry 2 and number 6 the last of the six. The
    // numbers 0, 7 and -2 fall outside the list and leave the texture as it was.
    for (Case c : {Case{1, avatars[0]}, Case{3, avatars[2]}, Case{6, avatars[5]}, Case{0, original},
                   Case{7, original}, Case{-2, original}}) {
        SCOPED_TRACE("avatar " + std::to_string(c.stored));
        S::WriteInt(Keys::Selected_Avtar_ID, c.stored);
        GameObject* o = Element("Avatar");
        RawImage* raw = o->AddComponent<RawImage>();
        raw->texture = original;
        o->AddComponent<Selected_Avtar_IMG>()->All_Avtar_Image = avatars;
        o->SetActive(true);
        Headless::AdvanceFrames(1);
        EXPECT_EQ(raw->texture, c.shown);
    }
}

TEST_F(CountryAvatarTest, TheShuffleShowsFourPicturesASecondAndCyclesTheWholeList) {
    const auto avatars = Pictures("avatar", 3);
    // Picks entry 1, which differs from the first picture of the shuffle, so the start of the
    // cycle is visible as a change.
    S::WriteInt(Keys::Selected_Avtar_ID, 2);
    GameObject* o = Element("Searching");
    Image* image = o->AddComponent<Image>();
    auto* avatar = o->AddComponent<Selected_Avtar_IMG>();
    avatar->All_Avtar_Image = avatars;
    avatar->Random_Change = true;
    o->SetActive(true);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(image->sprite, avatars[1]) << "the chosen avatar until the first step";

    std::vector<std::string> seen;
    SpriteRef last = image->sprite;
    // At 60 frames a second this covers two seconds, and eight changes are expected, one every
    // quarter second.
    for (int frame = 0; frame < 60 * 2; ++frame) {  // two seconds
        Headless::AdvanceFrames(1);
        // Notes a name only when the picture changes. That loses no step here, because
        // neighbouring entries of the list are different sprites.
        if (image->sprite != last) seen.push_back(image->sprite->name);
        last = image->sprite;
    }
    // The cycle begins at entry 0 and does not carry on from the chosen avatar, then wraps after
    // entry 2.
    const std::vector<std::string> expected{"avatar0", "avatar1", "avatar2", "avatar0",
                                            "avatar1", "avatar2", "avatar0", "avatar1"};
    EXPECT_EQ(seen, expected);

    // Disabled, it stops; enabled again, it goes on from where it was.
    o->SetActive(false);
    Headless::AdvanceSeconds(1.0);
    EXPECT_EQ(image->sprite, last);
    o->SetActive(true);
    // Just over one step of 0.25 seconds. The last picture was avatar1, so a single step gives
    // avatar2.
    Headless::AdvanceSeconds(0.26);
    EXPECT_EQ(image->sprite->name, "avatar2");

    // A scene list emptied or a cycle index out of range never indexes past the list.
    avatar->TEMP_ID = 40;
    Headless::AdvanceSeconds(0.26);
    EXPECT_EQ(image->sprite->name, "avatar0");
    avatar->All_Avtar_Image.clear();
    // Long enough for two steps. With an empty list the picture shown last stays.
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(image->sprite->name, "avatar0");
}

TEST_F(CountryAvatarTest, ThePrizePictureIsTheNextLevelsKiteOfTheTheme) {
    struct Case {
        int theme, level;
        const char* shown;
    };
    // The level counts from 0 and the kites from 1, so level 4 gives kite 05 and level 14 the last
    // one, 15. Levels 15 and -1 have no kite. Themes 0 and 3 keep the original picture; here theme
    // 0 does not fall back to the second theme as it does for the themed elements.
    for (Case c : {Case{1, 0, "ShopKite_M1_01"}, Case{1, 4, "ShopKite_M1_05"}, Case{2, 14, "ShopKite_M2_15"},
                   Case{2, 3, "ShopKite_M2_04"}, Case{1, 15, "original"}, Case{2, -1, "original"},
                   Case{3, 4, "original"}, Case{0, 4, "original"}}) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " level " + std::to_string(c.level));
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, c.theme);
        S::WriteInt(Keys::LVL_NO, c.level);
        GameObject* o = Element("Prize");
        RawImage* raw = o->AddComponent<RawImage>();
        raw->texture = Picture("original");
        // Fills the component from the shop catalogue while the object is still inactive, so the
        // pictures are there when it is enabled.
        ShopCatalogue::Fill(*o->AddComponent<NEW_Reward_Kite_Reel>());
        o->SetActive(true);
        Headless::AdvanceFrames(1);
        // Stops the test before the name is read through a null texture.
        ASSERT_NE(raw->texture, nullptr);
        EXPECT_EQ(raw->texture->name, c.shown);
    }
}

}  // namespace
