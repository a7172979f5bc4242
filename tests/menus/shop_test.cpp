// The kite-and-reel shop on a small canvas: prices, badges and theme pictures,
// buying with a confirmation, selecting, the strip easing, the selected markers,
// and stored numbers that must never index past a list.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "content/scenes/shop_catalogue.h"
#include "content/sound/sound_clips.h"
#include "game_reset.h"
#include "menus/buy_preview.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/kite_buy_select.h"
#include "menus/next_caption.h"
#include "menus/stored_settings_routines.h"
#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace {

using S = StoredSettings;
// Item numbers run from 1 to this count, while every vector and price array is indexed from 0,
// hence the n - 1 conversions throughout.
constexpr int kItems = ShopCatalogue::kItemCount;

// One list's elements on the canvas, item n at index n-1.
struct ListElements {
    // The strip carries the scroll: its left and right offsets are what the easing tests read. The
    // vectors below grow together, one entry per item, so one index addresses the same item in
    // each of them.
    RectTransform* strip = nullptr;
    std::vector<GameObject*> buttons, markers, badges;
    std::vector<Text*> labels;
    std::vector<RawImage*> pictures;
};

// Gives each test a fresh world and, through BuildShop, a shop wired to a hand-made canvas.
// Nothing is built for the shop in SetUp, so a test can store a theme, coins or owned items first
// and have the shop start from them.
class ShopTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to start each case afresh. That works without a
    // TearDown in between because the world reset comes first, but it leaves the element pointers
    // stale until BuildShop runs again.
    void SetUp() override {
        ResetGameWorld();
        Screen::ResetForTests();
        AudioLog::Clear();
        Debug::SetQuiet(true);
        // This has to follow the reset, since the tests rely on its starting state: 500 coins,
        // with item 1 owned and selected.
        StoredSettingsRoutines::RunFirstRunStep();
        BuildSoundObject();
        Headless::AdvanceFrames(1);
    }
    void TearDown() override {
        ResetGameWorld();
        Debug::SetQuiet(false);
    }

    // The anchors span the whole parent, so the offsets are distances from the parent's edges. The
    // cast holds because the object has just been created with a RectTransform.
    static GameObject* Element(const std::string& name, Transform* parent) {
        GameObject* o = GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent);
        static_cast<RectTransform&>(o->transform()).SetAnchors({0, 0}, {1, 1});
        return o;
    }

    static ListElements BuildList(const std::string& prefix, Transform& canvas, int count) {
        ListElements list;
        GameObject* strip = Element(prefix + "_Strip", &canvas);
        list.strip = static_cast<RectTransform*>(&strip->transform());
        // The left edge starts level with the canvas and the right edge extends past it by the
        // extra width. Scrolling by a left offset L should therefore put the right offset at the
        // extra width plus L, which the easing tests check.
        list.strip->SetOffsetMin({0, 0});
        list.strip->SetOffsetMax({Kite_Buy_Select::kStripExtraWidthUnits, 0});
        for (int n = 1; n <= count; ++n) {
            std::string name = prefix + "_" + std::to_string(n);
            GameObject* button = Element(name, &strip->transform());
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            button->AddComponent<ShineEffect>();
            list.pictures.push_back(Element(name + "_Picture", &button->transform())->AddComponent<RawImage>());
            GameObject* marker = Element(name + "_Selected", &button->transform());
            // Markers start hidden, so a visible one can only come from the shop's own update.
            marker->SetActive(false);
            GameObject* badge = Element(name + "_Price", &button->transform());
            // The price text is a child of the badge, so hiding the badge of an owned item hides
            // its price too.
            list.labels.push_back(Element(name + "_PriceText", &badge->transform())->AddComponent<Text>());
            list.buttons.push_back(button);
            list.markers.push_back(marker);
            list.badges.push_back(badge);
        }
        return list;
    }

    // The lists keep raw pointers for the tests, while the shop's fields hold Ref handles. The
    // range constructor makes one handle per pointer in the same order, so the indexes still
    // match.
    template <class T>
    static std::vector<Ref<T>> Refs(const std::vector<T*>& raw) {
        return {raw.begin(), raw.end()};
    }

    // The shop on the home controller's object, with lists of `count` items, started.
    Kite_Buy_Select& BuildShop(int count = kItems) {
        GameObject* canvas = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
        canvas->AddComponent<Canvas>();
        kites = BuildList("Kite", canvas->transform(), count);
        reels = BuildList("Reel", canvas->transform(), count);
        confirm = Element("Buy_Confirm_Can", &canvas->transform());
        // Both panels start hidden, so that an active panel later proves the shop opened it.
        confirm->SetActive(false);
        notEnough = Element("Not_EnoughCoin_Can", &canvas->transform());
        notEnough->SetActive(false);
        GameObject* effect = GameObject::Create("Buy_Effect");
        particles = effect->AddComponent<ParticleSystem>();
        // With automatic play and looping off, isPlaying can only become true when a purchase
        // starts the burst.
        particles->playOnAwake = false;
        particles->looping = false;

        GameObject* home = GameObject::Create("Main Camera");
        // The component is added first and its fields are filled afterwards. This relies on no
        // frame passing until the end of the method, when the shop starts with everything in
        // place.
        Kite_Buy_Select* shop = home->AddComponent<Kite_Buy_Select>();
        freeCoins = home->AddComponent<FreeCoin_Enable_Disable>();
        spinButton = Element("Spin_BT", &canvas->transform())->AddComponent<Button>();
        freeCoins->Spin_BT = spinButton;
        ShopCatalogue::Fill(*shop);
        // The list sizes come from `count`, not from the catalogue, so a call such as BuildShop(4)
        // gives a shop that sells more items than it has buttons.
        shop->Kite_BTN_Obj = Refs(kites.buttons);
        shop->Reel_BTN_Obj = Refs(reels.buttons);
        shop->SelectedKite_Obj = Refs(kites.markers);
        shop->SelectedReel_Obj = Refs(reels.markers);
        shop->Kite_Buy_BTN = Refs(kites.badges);
        shop->Reel_Buy_BTN = Refs(reels.badges);
        shop->Kite_Buy_Value_TXT = Refs(kites.labels);
        shop->Reel_Buy_Value_TXT = Refs(reels.labels);
        // Only the kite pictures are handed over, as they are the ones the theme changes; the
        // reels have a single picture list for both themes.
        shop->Kite_Img = Refs(kites.pictures);
        shop->Buy_Confirm_Can = confirm;
        shop->Not_EnoughCoin_Can = notEnough;
        shop->Buy_Obj_Particle = particles;
        shop->buy_Matirial = Material::Create(ShaderKind::UnlitSprite, "Buy_Effect");
        shop->Kite_Panel_Scroll = kites.strip;
        shop->Reel_Panel_Scroll = reels.strip;
        Headless::AdvanceFrames(1);
        return *shop;
    }

    // Counts plays since SetUp last cleared the log, matching the source name exactly, so the
    // numbers are per case in tests that loop over SetUp.
    static int Plays(const std::string& source) {
        int count = 0;
        for (const AudioEvent& e : AudioLog::Events())
            count += e.kind == AudioEventKind::Play && e.source == source;
        return count;
    }
    static int ShownMarkers(const ListElements& list) {
        int shown = 0;
        // Each active marker adds 1 to the sum. The marker's own flag is read, so a hidden parent
        // would not change the count.
        for (GameObject* marker : list.markers) shown += marker->activeSelf();
        return shown;
    }
    // Takes a 1-based item number and checks the whole list, so a second item left enlarged,
    // shining or marked fails as surely as a missing selection. The shop refreshes this look in
    // its frame update, so advance a frame after changing the selection.
    static void ExpectSelectedLook(const ListElements& list, int selected) {
        for (int n = 1; n <= int(list.buttons.size()); ++n) {
            SCOPED_TRACE("item " + std::to_string(n));
            bool isSelected = n == selected;
            EXPECT_EQ(list.markers[size_t(n - 1)]->activeSelf(), isSelected);
            EXPECT_FLOAT_EQ(list.buttons[size_t(n - 1)]->transform().localScale().x, isSelected ? 1.2f : 1.f);
            EXPECT_EQ(list.buttons[size_t(n - 1)]->GetComponent<ShineEffect>()->shining, isSelected);
        }
    }

    // Filled by BuildShop and valid only until the next world reset; the objects belong to the
    // world, not to the fixture.
    ListElements kites, reels;
    GameObject* confirm = nullptr;
    GameObject* notEnough = nullptr;
    ParticleSystem* particles = nullptr;
    FreeCoin_Enable_Disable* freeCoins = nullptr;
    Button* spinButton = nullptr;
};

TEST(ShopCatalogueTest, PricesMakeAnEconomyFromTheStartingCoins) {
    const auto& kitesPrice = ShopCatalogue::kKitePrices;
    const auto& reelsPrice = ShopCatalogue::kReelPrices;
    EXPECT_EQ(kitesPrice[0], 0);
    EXPECT_EQ(reelsPrice[0], 0);
    // Indexes 1 and 2 are items 2 and 3. Kite 2 costs 200, so kite 3 may cost at most 300 for both
    // to fit into the 500 starting coins.
    EXPECT_LE(kitesPrice[1] + kitesPrice[2], 500) << "the first kites come from the starting coins";
    EXPECT_LE(reelsPrice[1] + reelsPrice[2], 500);
    // Prices must rise strictly. As the first is 0, this also makes item 1 the only free one in
    // each list.
    for (int i = 1; i < kItems; ++i) {
        EXPECT_GT(kitesPrice[size_t(i)], kitesPrice[size_t(i - 1)]) << "kite " << i + 1;
        EXPECT_GT(reelsPrice[size_t(i)], reelsPrice[size_t(i - 1)]) << "reel " << i + 1;
    }
    // The division counts 10 coins per cut: the last kite's 10000 gives 1000, well above the
    // bound.
    EXPECT_GE(kitesPrice[kItems - 1] / 10, 500) << "the best kite is hundreds of cuts away";
}

TEST(ShopCatalogueTest, PicturesAreFifteenPerListNamedByThemeAndNumber) {
    auto india = ShopCatalogue::KitePictures(1);
    auto pakistan = ShopCatalogue::KitePictures(2);
    auto reelPictures = ShopCatalogue::ReelPictures();
    ASSERT_EQ(india.size(), size_t(kItems));
    ASSERT_EQ(pakistan.size(), size_t(kItems));
    ASSERT_EQ(reelPictures.size(), size_t(kItems));
    // Names count from 1 with two digits, so index 7 is number 08; M1 and M2 stand for the theme
    // number passed in.
    EXPECT_EQ(india[7]->name, "ShopKite_M1_08");
    EXPECT_EQ(pakistan[0]->name, "ShopKite_M2_01");
    EXPECT_EQ(reelPictures[14]->name, "ShopReel_15");
    const int centre = ShopCatalogue::kPicturePixels / 2 - 8;
    EXPECT_NE(india[0]->texture->GetPixel(centre, centre), pakistan[0]->texture->GetPixel(centre, centre))
        << "the two themes' kites look different";
    EXPECT_EQ(india[0]->texture->GetPixel(0, 0).a, 0.f) << "the corners are clear";
}

TEST_F(ShopTest, StartShowsPricesBadgesAndThePicturesOfEachTheme) {
    for (int theme : {1, 2}) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        // Each theme needs its own fresh world, because the shop of the previous round would
        // otherwise still be there.
        SetUp();
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, theme);
        // Each ownership is stored for one theme only: kite 5 for theme 2 and reel 9 for theme 1.
        // The round for the other theme then shows that it does not leak across.
        S::WriteInt(Keys::KiteBuyKey(5, 2), 1);
        S::WriteInt(Keys::ReelBuyKey(9, 1), 1);
        Kite_Buy_Select& shop = BuildShop();
        EXPECT_EQ(kites.labels[1]->text, "200");
        EXPECT_EQ(kites.labels[14]->text, "10000");
        EXPECT_EQ(reels.labels[2]->text, "350");
        for (int n = 1; n <= kItems; ++n) {
            // A badge shows only while its item is unowned. Item 1 is owned in both themes; kite 5
            // loses its badge in theme 2 but keeps it in theme 1.
            EXPECT_EQ(kites.badges[size_t(n - 1)]->activeSelf(), !(n == 1 || (theme == 2 && n == 5))) << "kite " << n;
            EXPECT_EQ(reels.badges[size_t(n - 1)]->activeSelf(), !(n == 1 || (theme == 1 && n == 9))) << "reel " << n;
            const auto& pictures = theme == 2 ? shop.Kite_Texture_Img_Pakistan : shop.Kite_Texture_Img_India;
            EXPECT_EQ(kites.pictures[size_t(n - 1)]->texture, pictures[size_t(n - 1)]) << "kite " << n;
        }
        ExpectSelectedLook(kites, 1);
        ExpectSelectedLook(reels, 1);
    }
}

TEST_F(ShopTest, SwitchingTheThemeShowsTheOtherThemesOwnershipSelectionAndPictures) {
    S::WriteInt(Keys::KiteBuyKey(6, 2), 1);
    S::WriteInt(Keys::SelectedKiteKey(2), 6);
    Kite_Buy_Select& shop = BuildShop();
    EXPECT_TRUE(kites.badges[5]->activeSelf());
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 2);
    // No shop method is called after the theme changes: one frame is enough for the shop to notice
    // the stored value and redraw badges, pictures and markers.
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(kites.badges[5]->activeSelf());
    EXPECT_EQ(kites.pictures[5]->texture, shop.Kite_Texture_Img_Pakistan[5]);
    ExpectSelectedLook(kites, 6);
    EXPECT_EQ(kites.labels[5]->text, "1000") << "prices stay the same";
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(kites.badges[5]->activeSelf());
    EXPECT_EQ(kites.pictures[5]->texture, shop.Kite_Texture_Img_India[5]);
    ExpectSelectedLook(kites, 1);
}

TEST_F(ShopTest, BuyingAsksFirstThenTakesThePriceOwnsSelectsAndScrolls) {
    struct Case {
        int list;  // Kite_Buy_Select::kKiteList or kReelList
        int item;
        int theme;
        // Added to the price to make the starting coins, so it is also the exact amount that must
        // remain after buying.
        int coinsOverPrice;
    };
    // Zero over the price checks that exactly enough coins suffice, and 37 that the change is
    // kept. Reel 14 also lands where the scroll has reached its end stop.
    for (Case c : {Case{Kite_Buy_Select::kKiteList, 3, 1, 0}, Case{Kite_Buy_Select::kReelList, 14, 2, 0},
                   Case{Kite_Buy_Select::kKiteList, 8, 2, 37}}) {
        const bool kite = c.list == Kite_Buy_Select::kKiteList;
        SCOPED_TRACE((kite ? "kite " : "reel ") + std::to_string(c.item));
        SetUp();
        const int price = (kite ? ShopCatalogue::kKitePrices : ShopCatalogue::kReelPrices)[size_t(c.item - 1)];
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, c.theme);
        S::WriteInt(Keys::TOTAL_COIN, price + c.coinsOverPrice);
        Kite_Buy_Select& shop = BuildShop();
        ListElements& list = kite ? kites : reels;
        const std::string owned = kite ? Keys::KiteBuyKey(c.item, c.theme) : Keys::ReelBuyKey(c.item, c.theme);
        const std::string selected = kite ? Keys::SelectedKiteKey(c.theme) : Keys::SelectedReelKey(c.theme);

        kite ? shop.BT_Kite_Select(c.item) : shop.BT_Reel_Select(c.item);
        EXPECT_TRUE(confirm->activeSelf());
        EXPECT_FALSE(notEnough->activeSelf());
        EXPECT_EQ(S::ReadInt(owned), 0) << "nothing is bought before the confirmation";
        // The same BT_Kite_BUY_YES confirms kites and reels, so the shop has to remember which
        // list the press came from.
        EXPECT_EQ(shop.Click_Index, c.list);
        // Click_Index names the list being bought from, this one the list being shown and
        // scrolled. A reel purchase needs it set, or the scroll would follow the kite selection
        // instead of reel 14.
        shop.Kite_reel_Scroll_Index = c.list;

        // Switched off by hand, so that finding it on again proves the purchase ran the wheel
        // check.
        spinButton->interactable = false;
        shop.BT_Kite_BUY_YES();
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), c.coinsOverPrice);
        EXPECT_EQ(S::ReadInt(owned), 1);
        EXPECT_EQ(S::ReadInt(selected), c.item);
        EXPECT_FALSE(confirm->activeSelf());
        EXPECT_FALSE(list.badges[size_t(c.item - 1)]->activeSelf());
        EXPECT_EQ(Plays("BT_Buy_Sound"), 1);
        EXPECT_TRUE(particles->isPlaying());
        const auto& pictures = kite ? (c.theme == 2 ? shop.Kite_Texture_Img_Pakistan : shop.Kite_Texture_Img_India)
                                    : shop.Reel_IMG;
        EXPECT_EQ(shop.buy_Matirial->mainTexture, pictures[size_t(c.item - 1)]->texture);
        EXPECT_TRUE(shop.isnextpress);
        EXPECT_FLOAT_EQ(shop.lft_riht, Kite_Buy_Select::ScrollTargetFor(c.item));
        EXPECT_TRUE(spinButton->interactable) << "the wheel check ran, with items still to win";

        // A second press finds the item owned and buys nothing more.
        confirm->SetActive(true);
        // More than the dearest item costs, so ownership is the only thing left that can stop the
        // second purchase.
        S::WriteInt(Keys::TOTAL_COIN, 100000);
        shop.BT_Kite_BUY_YES();
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 100000);
        EXPECT_TRUE(confirm->activeSelf()) << "a confirmation that buys nothing stays open";
        EXPECT_EQ(Plays("BT_Buy_Sound"), 1);
        // Buying writes the selection at once, but the markers, scale and shine follow in the next
        // frame.
        Headless::AdvanceFrames(1);
        ExpectSelectedLook(list, c.item);
    }
}

TEST_F(ShopTest, TheConfirmationShowsThePressedItemsPictureForTheThemeAndItsPrice) {
    for (int theme : {1, 2}) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        SetUp();
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, theme);
        S::WriteInt(Keys::TOTAL_COIN, 100000);
        Kite_Buy_Select& shop = BuildShop();
        // Added while the panel is still inactive, so its fields can be set before it first opens.
        // The checks below follow the press with no frame in between, so the preview must fill
        // itself as the panel is activated.
        auto* preview = confirm->AddComponent<BuyPreview>();
        preview->shop = &shop;
        RawImage* picture = Element("Item", &confirm->transform())->AddComponent<RawImage>();
        Text* price = Element("Price", &confirm->transform())->AddComponent<Text>();
        preview->picture = picture;
        preview->price = price;

        shop.BT_Kite_Select(3);
        ASSERT_TRUE(confirm->activeSelf());
        const auto& kitePictures = theme == 2 ? shop.Kite_Texture_Img_Pakistan : shop.Kite_Texture_Img_India;
        EXPECT_EQ(picture->texture, kitePictures[2]);
        EXPECT_EQ(price->text, std::to_string(ShopCatalogue::kKitePrices[2]));

        // Opened again for a reel, it shows that one instead.
        confirm->SetActive(false);
        // The panel was closed first because the preview refreshes on opening; left open, it would
        // have no activation to react to.
        shop.BT_Reel_Select(7);
        ASSERT_TRUE(confirm->activeSelf());
        EXPECT_EQ(picture->texture, shop.Reel_IMG[6]);
        EXPECT_EQ(price->text, std::to_string(ShopCatalogue::kReelPrices[6]));

        // An item outside the list shows nothing of another.
        confirm->SetActive(false);
        shop.Click_Index = Kite_Buy_Select::kKiteList;
        // One past the last item. It is set directly because the select buttons refuse such a
        // number, and the picture and price of reel 7 must then stay untouched.
        shop.Kite_Index = 16;
        confirm->SetActive(true);
        EXPECT_EQ(picture->texture, shop.Reel_IMG[6]);
        EXPECT_EQ(price->text, std::to_string(ShopCatalogue::kReelPrices[6]));
    }
}

TEST_F(ShopTest, TheNextButtonSaysDoneWhileTheReelsShow) {
    GameObject* reelPage = GameObject::Create("ReelPanel");
    // The page is hidden by a zero scale, not by deactivating it, so the caption has to judge by
    // scale. Only full size counts as showing: 0.5 still reads NEXT.
    reelPage->transform().SetLocalScale({0, 0, 1});
    GameObject* next = GameObject::Create("BT_Quick_Mode");
    Text* caption = GameObject::Create("Text", &next->transform())->AddComponent<Text>();
    // Only the page is assigned; the caption finds its text among its own children.
    next->AddComponent<NextCaption>()->reelPage = reelPage;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(caption->text, "NEXT");
    reelPage->transform().SetLocalScale({0.5f, 0.5f, 1});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(caption->text, "NEXT") << "still growing in";
    reelPage->transform().SetLocalScale({1, 1, 1});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(caption->text, "DONE");
    // The caption must cope with its page disappearing, and treats a missing page as one that is
    // not showing.
    Destroy(reelPage);
    Headless::AdvanceFrames(2);
    EXPECT_EQ(caption->text, "NEXT");
}

TEST_F(ShopTest, TooFewCoinsShowsTheNoticeAndWritesNothing) {
    const int price = ShopCatalogue::kKitePrices[9];
    // One coin short, the closest amount that must still be refused.
    S::WriteInt(Keys::TOTAL_COIN, price - 1);
    Kite_Buy_Select& shop = BuildShop();
    shop.BT_Kite_Select(10);
    EXPECT_TRUE(notEnough->activeSelf());
    EXPECT_FALSE(confirm->activeSelf());
    // Even a confirmation pressed now (the panel forced open) buys nothing.
    confirm->SetActive(true);
    // The confirmation checks the coins itself and does not rely on the select press having done
    // so.
    shop.BT_Kite_BUY_YES();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), price - 1);
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(10, 1)), 0);
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 1);
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_EQ(Plays("BT_Buy_Sound"), 0);
}

TEST_F(ShopTest, PressingAnOwnedItemSelectsItAndTheStripEasesToIt) {
    S::WriteInt(Keys::KiteBuyKey(8, 1), 1);
    Kite_Buy_Select& shop = BuildShop();
    const int coins = S::ReadInt(Keys::TOTAL_COIN);
    shop.BT_Kite_Select(8);
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 8);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins);
    EXPECT_FALSE(confirm->activeSelf());
    // From item 4 on, each item moves the strip another 300 units: item 8 gives (8 - 3) * -300 =
    // -1500.
    EXPECT_FLOAT_EQ(shop.lft_riht, -1500.f);
    // The right offset is the extra width plus the target, 2993 - 1500 = 1493. It is set at once
    // for both strips, while the left offset eases over the following frames on the showing strip
    // only.
    EXPECT_FLOAT_EQ(kites.strip->offsetMax().x, 1493.f) << "both right offsets jump at once";
    EXPECT_FLOAT_EQ(reels.strip->offsetMax().x, 1493.f);
    EXPECT_GT(Plays("BT_Sound"), 0);

    Headless::AdvanceFrames(1);
    const float afterOneFrame = kites.strip->offsetMin().x;
    EXPECT_LT(afterOneFrame, 0.f);
    EXPECT_GT(afterOneFrame, -1500.f) << "eases, not jumps";
    EXPECT_FLOAT_EQ(reels.strip->offsetMin().x, 0.f) << "only the showing list moves";
    ExpectSelectedLook(kites, 8);
    Headless::AdvanceSeconds(2.0);
    // The flag stays set while the strip is moving and drops once it is close enough, so the final
    // position is checked with a tolerance of 10 units.
    EXPECT_FALSE(shop.isnextpress);
    EXPECT_NEAR(kites.strip->offsetMin().x, -1500.f, 10.f);

    // The selected item again only scrolls again.
    shop.BT_Kite_Select(8);
    EXPECT_TRUE(shop.isnextpress);
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 8);
    EXPECT_EQ(ShownMarkers(kites), 1);
}

TEST_F(ShopTest, ScrollTargetsFollowTheSelectedItem) {
    struct Case {
        int item;
        float left;
    };
    // Items 1 to 3 need no scroll. Item 12 gives (12 - 3) * -300 = -2700; item 13 would give -3000
    // but stops at -2993, the end of the strip, as do 14 and 15. Numbers outside 1 to 15 give 0.
    for (Case c : {Case{1, 0}, Case{3, 0}, Case{4, -300}, Case{8, -1500}, Case{12, -2700}, Case{13, -2993},
                   Case{14, -2993}, Case{15, -2993}, Case{0, 0}, Case{16, 0}, Case{-4, 0}})
        EXPECT_FLOAT_EQ(Kite_Buy_Select::ScrollTargetFor(c.item), c.left) << "item " << c.item;

    Kite_Buy_Select& shop = BuildShop();
    S::WriteInt(Keys::SelectedReelKey(1), 14);
    shop.Kite_reel_Scroll_Index = Kite_Buy_Select::kReelList;
    shop.Selected_Kite_Reel_Animation();
    EXPECT_FLOAT_EQ(shop.lft_riht, -2993.f) << "the reel list scrolls to the selected reel";
    // At the end stop the right offset is 2993 - 2993 = 0, so the strip's right edge meets the
    // canvas edge. The kite strip gets it too, though the reels are showing.
    EXPECT_FLOAT_EQ(kites.strip->offsetMax().x, 0.f);
}

TEST_F(ShopTest, BadStoredNumbersAndShortListsNeverIndexPastAList) {
    // A scene with fewer elements than items, stored selections outside every list, an unknown theme.
    Kite_Buy_Select& shop = BuildShop(4);
    S::WriteInt(Keys::SelectedKiteKey(1), 99);
    S::WriteInt(Keys::SelectedReelKey(1), -3);
    Headless::AdvanceFrames(2);
    EXPECT_EQ(ShownMarkers(kites), 1) << "the last good marker stays";
    shop.Selected_Kite_Reel_Animation();
    // A stored selection outside the list scrolls to the start, the same 0 that ScrollTargetFor
    // gives for such numbers.
    EXPECT_FLOAT_EQ(shop.lft_riht, 0.f);

    // Plenty of coins, so that a refusal below can only come from the item number.
    S::WriteInt(Keys::TOTAL_COIN, 100000);
    S::WriteInt(Keys::SelectedKiteKey(1), 1);
    // Covers zero, a negative, the first number past the 15 items and one far beyond.
    for (int bad : {0, -1, 16, 1000}) {
        shop.BT_Kite_Select(bad);
        shop.BT_Reel_Select(bad);
        EXPECT_FALSE(confirm->activeSelf()) << bad;
    }
    // Refused presses must not leave their number behind, since the confirmation buys whatever
    // Kite_Index holds.
    EXPECT_EQ(shop.Kite_Index, 1);
    shop.Kite_Index = 40;  // a scene could set it; the confirmation must not price it
    shop.BT_Kite_BUY_YES();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 100000);

    // A kite past the scene's four buttons can still be bought and selected.
    shop.BT_Kite_Select(9);
    // The limit is the catalogue's 15 items, not the number of buttons in the scene, so item 9 is
    // a valid purchase here.
    ASSERT_TRUE(confirm->activeSelf());
    shop.BT_Kite_BUY_YES();
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 9);
    Headless::AdvanceFrames(1);
    // There is no ninth marker to show, so the one already visible stays.
    EXPECT_EQ(ShownMarkers(kites), 1);

    // An unknown theme buys and selects nothing: those keys belong to no theme.
    confirm->SetActive(false);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 0);
    Headless::AdvanceFrames(1);
    const int coins = S::ReadInt(Keys::TOTAL_COIN);
    shop.BT_Kite_Select(2);
    EXPECT_FALSE(confirm->activeSelf());
    // Set by hand because the press was refused, so that the confirmation's own theme check is
    // reached.
    shop.Kite_Index = 2;
    shop.BT_Kite_BUY_YES();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins);
    // Checks that the key is absent rather than what it reads, so even a zero stored under theme 0
    // would fail.
    EXPECT_FALSE(S::Contains(Keys::KiteBuyKey(2, 0)));
    EXPECT_FALSE(S::Contains(Keys::SelectedKiteKey(0)));
}

TEST_F(ShopTest, WithoutTheSoundObjectPurchasesStillWork) {
    Destroy(GameObject::Find("SOUND"));
    // The frame lets the destruction take effect; the assertion then makes sure the shop really
    // runs without the sound object.
    Headless::AdvanceFrames(1);
    ASSERT_EQ(GameObject::Find("SOUND"), nullptr);
    Kite_Buy_Select& shop = BuildShop();
    shop.BT_Kite_Select(2);
    shop.BT_Kite_BUY_YES();
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(2, 1)), 1);
    // Kite 2 costs 200, so 300 of the 500 starting coins remain.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 500 - ShopCatalogue::kKitePrices[1]);
}

}  // namespace
