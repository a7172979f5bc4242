// The kite-and-reel panel with its two tabs and the shop's lists, and the fortune wheel.

#include <string>

#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/scenes/shop_catalogue.h"
#include "content/ui/ui_building.h"
#include "menus/buy_preview.h"
#include "menus/enable_time_lbl.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/home_screen.h"
#include "menus/kite_buy_select.h"
#include "menus/next_caption.h"
#include "menus/strip_drag.h"
#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/ui_controls.h"
#include "platform/ui_focus.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

// This faint dark blue lies behind the whole shop panel; at 0.55 alpha the sky still shows
// through.
constexpr Color kShade{0.03f, 0.03f, 0.10f, 0.55f};
// Tab() gives its buttons a white face, so their captions need this dark colour in place of the
// usual light one.
constexpr Color kDarkCaption{0.12f, 0.08f, 0.2f, 1};
constexpr Vector2 kCornerButton{190, 72};
// The resting scale of a tab that is not chosen. Tab() sets it at the start and both of its clips
// begin or end on it, so growing and shrinking join without a jump.
constexpr float kTabSmallScale = 0.85f;
constexpr float kTabSeconds = 0.25f;
// The lists are laid out in strip units (an item every 300) and shown at this scale.
constexpr float kListViewScale = 0.78f;
// Five steps of 300 fill the 1500 units. At 0.78 the viewport covers 1170 x 343.2, which fits
// inside the 1200 x 352 page that holds it.
constexpr Vector2 kListViewUnits{1500, 440};
// At 270 wide, items placed 300 apart keep a gap of 30 units between them.
constexpr Vector2 kItemUnits{270, 400};
// Places the items, while the drag takes its step from Kite_Buy_Select::kItemStepUnits. Keep the
// two equal, or the strip's steps no longer match the items.
constexpr float kItemStepUnits = 300.f;
constexpr Vector2 kWheelSize{440, 440};

// The cast is unchecked: pass only objects whose transform really is a RectTransform.
RectTransform& RectOf(GameObject& e) { return static_cast<RectTransform&>(e.transform()); }

// Two keys, one at each end of the clip. Only x and y change; z stays 1 so the scale is never flat
// in depth.
AnimationClip ScaleClip(float from, float to, float seconds) {
    AnimationClip clip;
    clip.lengthSeconds = seconds;
    clip.scale = {{0.f, Vector3{from, from, 1}}, {seconds, Vector3{to, to, 1}}};
    return clip;
}

// One list of the shop: its page, strip and 15 items.
struct ListParts {
    // The pointers lead to the shop's own fields, so one routine can fill the kite list and the
    // reel list. They are used during BuildList and not kept afterwards.
    std::vector<Ref<GameObject>>* buttons;
    std::vector<Ref<GameObject>>* markers;
    std::vector<Ref<GameObject>>* badges;
    std::vector<Ref<Text>>* priceLabels;
    std::vector<Ref<RawImage>>* pictures;  // null: the pictures are set here and never change
    // Set for the reels and null for the kites, the opposite of `pictures`.
    const std::vector<SpriteRef>* fixedPictures;
    // Read by item index with no range check, so it must already hold a price for every item when
    // the list is built.
    const std::vector<int>* prices;
    Ref<RectTransform>* strip;
};

// Builds three nested objects with separate jobs: the page is scaled by the tab change, the view
// inside it holds the fixed list scale, and the strip inside that is what a drag moves. Keeping
// them apart stops the page's clips from overwriting the list scale. Returns the page.
GameObject* BuildList(const char* pageName, const char* stripName, const char* itemPrefix, Transform* parent,
                      Kite_Buy_Select* shop, bool kites, const ListParts& list) {
    GameObject* page = Element(pageName, parent, {0.5f, 0.5f}, {0, -28}, {1200, 352});
    // A page starts squeezed to nothing in x and y and appears when the page-in clip scales it
    // from 0 to 1. Both pages start this way, so neither shows before a tab is chosen.
    page->transform().SetLocalScale({0, 0, 1});
    auto* animation = page->AddComponent<Animation>();
    // The clip names and the length come from HomeScreen, so the code that plays them by name and
    // this code agree.
    animation->AddClip(HomeScreen::kPageOut, ScaleClip(1, 0, HomeScreen::kTabHalfSeconds));
    animation->AddClip(HomeScreen::kPageIn, ScaleClip(0, 1, HomeScreen::kTabHalfSeconds));
    GameObject* view = Element("View", &page->transform(), {0.5f, 0.5f}, {0, 0}, kListViewUnits);
    view->transform().SetLocalScale({kListViewScale, kListViewScale, 1});
    GameObject* strip = Element(stripName, &view->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretched anchors make the strip as wide as the view, and the right offset then adds the
    // extra width. With the left offset at 0 the strip grows to the right only, so item 1 starts
    // at the viewport's left edge.
    RectOf(*strip).SetAnchors({0, 0}, {1, 1});
    RectOf(*strip).SetOffsetMin({0, 0});
    RectOf(*strip).SetOffsetMax({Kite_Buy_Select::kStripExtraWidthUnits, 0});
    *list.strip = &RectOf(*strip);
    // A clear face over the whole viewport, so a drag between two items moves the list too.
    view->AddComponent<Image>()->color = {0, 0, 0, 0};
    // The drag component sits on the still view but moves the strip. Its limits come from the
    // shop's constants, so dragging and the shop's own code work with the same ends.
    auto* drag = view->AddComponent<StripDrag>();
    drag->strip = &RectOf(*strip);
    drag->endLeftUnits = Kite_Buy_Select::kStripEndLeftUnits;
    drag->extraWidthUnits = Kite_Buy_Select::kStripExtraWidthUnits;
    drag->stepUnits = Kite_Buy_Select::kItemStepUnits;
    // Moving a list by hand clears the shop's isnextpress flag, which both lists share.
    drag->onMoved = Call(shop, [](Kite_Buy_Select& s) { s.isnextpress = false; });

    // Items count from 1 in names, captions and handlers, but from 0 in the vectors: item n lands
    // at index n - 1.
    for (int n = 1; n <= ShopCatalogue::kItemCount; ++n) {
        // Centre of the item, measured from the strip's left edge: 150 for item 1, 450 for item 2
        // and 4350 for item 15.
        const float x = kItemStepUnits * float(n - 1) + kItemStepUnits / 2.f;
        // The press goes through a checked handle, as in Call, but the lambda also carries the
        // item number and which list it belongs to.
        Ref<Kite_Buy_Select> owner = shop;
        Button* item = CaptionButton(itemPrefix + std::to_string(n), &strip->transform(), {0, 0.5f}, {x, 0}, kItemUnits,
                                     "", [owner, n, kites] {
                                         // One handler body serves both lists; `kites` decides
                                         // which select method receives the number. Nothing
                                         // happens if the shop is gone.
                                         if (Kite_Buy_Select* s = owner.Get()) kites ? s->BT_Kite_Select(n) : s->BT_Reel_Select(n);
                                     },
                                     {0.22f, 0.16f, 0.40f, 0.95f});
        item->gameObject().AddComponent<ShineEffect>();
        // Centred on its place, so the chosen item grows about its middle.
        RectOf(item->gameObject()).SetPivot({0.5f, 0.5f});
        // The anchored position is measured to the pivot, so it is written again once the pivot
        // has changed; otherwise the item could sit beside its place.
        RectOf(item->gameObject()).SetAnchoredPosition({x, 0});
        Transform* t = &item->transform();
        // The frame measures 330 x 460, reaching 30 units past the item on each side.
        Image* marker = Picture("Selected", t, {0.5f, 0.5f}, {0, 0}, kItemUnits + Vector2{60, 60}, HomeArt::Frame());
        marker->gameObject().AddComponent<FocusStart>();  // the focus starts on the selected item
        // Hidden at first. The shop receives the marker below, so it can show the one on the
        // chosen item.
        marker->gameObject().SetActive(false);
        list.markers->push_back(&marker->gameObject());
        GameObject* pictureObject = Element("Picture", t, {0.5f, 0.5f}, {0, 44}, {230, 230});
        auto* picture = pictureObject->AddComponent<RawImage>();
        // The picture must not take the touch, or it would keep the press from the item's button.
        picture->raycastTarget = false;
        // Kite pictures carry no texture yet: the shop gets the handles and can set or change them
        // later.
        if (list.pictures) list.pictures->push_back(picture);
        // If the fixed list is shorter than the number of items, the rest keep no texture instead
        // of reading past its end.
        if (list.fixedPictures && size_t(n - 1) < list.fixedPictures->size()) picture->texture = (*list.fixedPictures)[size_t(n - 1)];
        Label("Name", t, {0.5f, 1}, {0, -26}, {260, 36}, std::string(kites ? "KITE " : "REEL ") + std::to_string(n), 26,
              TextAnchor::MiddleCenter, kTitle);
        // Sits at the same place as the price badge below, which is larger and added later, so it
        // covers this label. Hiding the badge is enough to reveal OWNED.
        Label("Owned", t, {0.5f, 0}, {0, 48}, {240, 50}, "OWNED", 28);
        Image* badge = Picture("Price", t, {0.5f, 0}, {0, 48}, {240, 62}, ButtonFace(), kButtonGood);
        Picture("Coin", &badge->transform(), {0, 0.5f}, {32, 0}, {44, 44}, HomeArt::Coin());
        // The caption is a copy of the price at build time. A later change of price must be
        // written to the label through the handle stored below.
        Text* price = Label("Price_TXT", &badge->transform(), {0.5f, 0.5f}, {20, 0}, {170, 56},
                            std::to_string((*list.prices)[size_t(n - 1)]), 30);
        // One entry is added per item to each of these vectors, so the same index means the same
        // item in all of them. They must be empty before the list is built.
        list.badges->push_back(&badge->gameObject());
        list.priceLabels->push_back(price);
        list.buttons->push_back(&item->gameObject());
    }
    return page;
}

// The two tabs share this shape; they differ in name, caption, place and action.
GameObject* Tab(const char* name, const char* caption, Transform* parent, float x, std::function<void()> action) {
    Button* tab = CaptionButton(name, parent, {0.5f, 1}, {x, -140}, {250, 70}, caption, std::move(action), {1, 1, 1, 1}, 32);
    // Relies on CaptionButton naming its caption child "Text". The result is not checked, so
    // renaming that child breaks this line.
    tab->transform().Find("Text")->gameObject().GetComponent<Text>()->color = kDarkCaption;
    tab->transform().SetLocalScale({kTabSmallScale, kTabSmallScale, 1});
    tab->gameObject().AddComponent<ShineEffect>();
    auto* animation = tab->gameObject().AddComponent<Animation>();
    // These two clips mirror each other, 0.85 to 1 and back, so a tab can go from one to the
    // other.
    animation->AddClip(HomeScreen::kTabGrow, ScaleClip(kTabSmallScale, 1, kTabSeconds));
    animation->AddClip(HomeScreen::kTabShrink, ScaleClip(1, kTabSmallScale, kTabSeconds));
    return &tab->gameObject();
}

}  // namespace

// Needs home, shop, freeCoins and ui set in `parts`. It fills their fields as it goes, and some
// later steps read fields set by earlier ones.
void BuildShopPanel(Parts& parts) {
    HomeScreen* home = parts.home;
    Kite_Buy_Select* shop = parts.shop;
    // The name repeats HomeSceneLayout::kKiteSelectPanel; change both together.
    GameObject* panel = ScreenPanel("KiteSelect_Can", parts.ui, false, kShade);
    home->KiteSelect_Can = panel;
    Transform* p = &panel->transform();
    Label("Title", p, {0.5f, 1}, {0, -58}, {900, 80}, "KITES & REELS", 54, TextAnchor::MiddleCenter, kTitle);
    CoinCounter(p, {0, 1}, {140, -44});

    // ChangePanel takes 0 for the kites and 1 for the reels.
    home->KiteBtn = Tab("KiteBtn", "KITES", p, -140, Call(home, [](HomeScreen& h) { h.ChangePanel(0); }));
    home->ReelBtn = Tab("ReelBtn", "REELS", p, 140, Call(home, [](HomeScreen& h) { h.ChangePanel(1); }));

    ListParts kites{&shop->Kite_BTN_Obj, &shop->SelectedKite_Obj, &shop->Kite_Buy_BTN, &shop->Kite_Buy_Value_TXT,
                    &shop->Kite_Img,     nullptr,                &shop->Kite_Buy_Value, &shop->Kite_Panel_Scroll};
    // ListParts keeps just a pointer to this vector, so it must live until the reel list is built.
    const std::vector<SpriteRef> reelPictures = ShopCatalogue::ReelPictures();
    ListParts reels{&shop->Reel_BTN_Obj, &shop->SelectedReel_Obj, &shop->Reel_Buy_BTN,   &shop->Reel_Buy_Value_TXT,
                    nullptr,             &reelPictures,           &shop->Reel_Buy_Value, &shop->Reel_Panel_Scroll};
    // The two pages lie at the same place, and the scale clips decide which one is seen.
    home->KitePanel = BuildList("KitePanel", "Kite_Panel_Scroll", "Kite_", p, shop, true, kites);
    home->ReelPanel = BuildList("ReelPanel", "Reel_Panel_Scroll", "Reel_", p, shop, false, reels);

    CaptionButton("BT_KiteSelect_Back", p, {0, 0}, {120, 56}, kCornerButton, "BACK",
                  Call(home, [](HomeScreen& h) { h.BT_KiteSelect_Back(); }), kButtonDanger, 30);
    Button* next = CaptionButton("BT_Quick_Mode", p, {1, 0}, {-120, 56}, kCornerButton, "NEXT",
                                 Call(home, [](HomeScreen& h) { h.BT_Quick_Mode(); }), kButtonCalm, 30);
    // Must come after the lists are built, because it takes the reel page from home->ReelPanel.
    next->gameObject().AddComponent<NextCaption>()->reelPage = home->ReelPanel;
    CaptionButton("BT_KiteSelect_NEXT", p, {0.5f, 0}, {170, 56}, {240, 72}, "PLAY",
                  Call(home, [](HomeScreen& h) { h.BT_KiteSelect_NEXT(); }), kButton, 34);
    Button* video = CaptionButton("BT_FreeCoin_1", p, {0.5f, 0}, {-170, 56}, {300, 72}, "FREE COINS +100",
                                  Call(home, [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_KiteSelect(); }), kButtonGood, 28);
    // Draws the eye to the button by growing it to 1.06 of its size, 300 to 318 wide, in 0.6
    // seconds.
    auto* tween = video->gameObject().AddComponent<Tween>();
    tween->toScale = {1.06f, 1.06f, 1.06f};
    tween->durationSeconds = 0.6f;
    tween->Play();
    parts.freeCoins->BT_FreeCoin_1 = video;
    Text* timer = Label("FreeCoin_TIMER_TXT1", p, {0.5f, 0}, {-170, 112}, {200, 36}, "", 26, TextAnchor::MiddleCenter, kTitle);
    timer->gameObject().AddComponent<Enable_Time_Lbl>();
    // Inactive from the start. The object is handed over, not the Text, so the label and its
    // Enable_Time_Lbl are switched together.
    timer->gameObject().SetActive(false);
    parts.freeCoins->freecoinTime_obj_1 = &timer->gameObject();

    // A purchase throws a burst of the item just bought up over the lists.
    ParticleSystem* particles = Burst("Buy_Obj_Particle", {0, 9, 45}, 16, 1.6f, 5.f, 3.f, 30.f);
    // Burst leaves the material to its caller. The shop and the particles share this one, so a
    // picture the shop puts on it is the picture thrown up.
    shop->buy_Matirial = Material::Create(ShaderKind::UnlitSprite, "Buy_Obj");
    particles->material = shop->buy_Matirial;
    shop->Buy_Obj_Particle = particles;

    // The shop's own dialogs, over the lists.
    GameObject* confirm = Modal("Buy_Confirm_Can", p, {640, 420}, "BUY IT?");
    Transform* box = BoxOf(*confirm);
    GameObject* shown = Element("Item", box, {0.5f, 0.5f}, {-120, 60}, {140, 140});
    // Gets the shop to read from and the picture and price to fill; both start empty, since the
    // item is not known until the dialog opens.
    auto* preview = box->gameObject().AddComponent<BuyPreview>();
    preview->shop = shop;
    preview->picture = shown->AddComponent<RawImage>();
    preview->picture->raycastTarget = false;
    Picture("Coin", box, {0.5f, 0.5f}, {20, 60}, {56, 56}, HomeArt::Coin());
    preview->price = Label("Price", box, {0.5f, 0.5f}, {130, 60}, {160, 60}, "", 44, TextAnchor::MiddleLeft, kTitle);
    Label("Text", box, {0.5f, 0.5f}, {0, -45}, {580, 50}, "Spend your coins on this one?", 30);
    // Unlike NO, this button has no handler here that hides the dialog, so closing it is up to
    // BT_Kite_BUY_YES.
    CaptionButton("BT_Kite_BUY_YES", box, {0.5f, 0}, {-130, 60}, {220, 72}, "YES",
                  Call(shop, [](Kite_Buy_Select& s) { s.BT_Kite_BUY_YES(); }), kButtonGood, 32)
        ->gameObject()
        .AddComponent<FocusStart>();
    Button* no = CaptionButton("BT_Buy_NO", box, {0.5f, 0}, {130, 60}, {220, 72}, "NO", ShowPanel(confirm, false),
                               kButtonDanger, 32);
    // A second handler on the same button: NO both hides the dialog and calls the shop.
    no->onClick.Subscribe(Call(shop, [](Kite_Buy_Select& s) { s.BT_ShowNativeADS_KiteReelScreen(); }));
    shop->Buy_Confirm_Can = confirm;

    GameObject* short_ = Modal("Not_EnoughCoin_Can", p, {640, 340}, "NOT ENOUGH COINS");
    // `box` is reused from here on for the second dialog; what was built above keeps the first
    // one.
    box = BoxOf(*short_);
    Label("Text", box, {0.5f, 0.5f}, {0, 20}, {580, 110}, "Cut more kites, or watch a video\nfor free coins.", 30);
    Button* ok = CaptionButton("BT_NotEnough_OK", box, {0.5f, 0}, {0, 60}, {220, 72}, "OK", ShowPanel(short_, false),
                               kButtonCalm, 32);
    ok->onClick.Subscribe(Call(shop, [](Kite_Buy_Select& s) { s.BT_ShowNativeADS_KiteReelScreen(); }));
    shop->Not_EnoughCoin_Can = short_;
}

// Run this after the main panel is built: its last step looks up that panel's spin button. It also
// sets parts.wheel, which is null until then.
void BuildWheel(Parts& parts) {
    HomeScreen* home = parts.home;
    GameObject* panel = Modal("FortuneWheel_Can", parts.ui, {1040, 640}, "LUCKY WHEEL");
    Transform* box = BoxOf(*panel);
    // The manager sits on the dimmer itself, so it is switched on and off with the whole dialog.
    auto* wheel = panel->AddComponent<FortuneWheelManager>();
    parts.wheel = wheel;
    wheel->CurrentCoinsAmount = 100;

    GameObject* circle = Element("Circle", box, {0.5f, 0.5f}, {-230, -30}, kWheelSize);
    auto* face = circle->AddComponent<RawImage>();
    face->texture = HomeArt::WheelFace();
    face->raycastTarget = false;
    // The pointer is added to the box and not to the circle, so turning the circle leaves it
    // still. The wheel's top edge is at -30 + 220 = 190, and the pointer, centred at 200, overlaps
    // the rim.
    wheel->Circle = &circle->transform();
    Picture("Pointer", box, {0.5f, 0.5f}, {-230, 200}, {48, 64}, HomeArt::WheelPointer());
    Text* delta = Label("CoinsDeltaText", box, {0.5f, 0.5f}, {-230, -30}, {300, 90}, "", 64, TextAnchor::MiddleCenter,
                        kTitle);
    // Lies over the centre of the wheel, so it stays hidden until there is an amount to show.
    delta->gameObject().SetActive(false);
    wheel->CoinsDeltaText = delta;

    NumberLabel("TOTAL_SPIN_TXT", box, {0.5f, 0.5f}, {250, 170}, {400, 50}, 34);
    Button* turn = CaptionButton("TurnButton", box, {0.5f, 0.5f}, {250, 70}, {300, 100}, "SPIN!",
                                 Call(wheel, [](FortuneWheelManager& w) { w.TurnWheel(); }), kButton, 50);
    auto* tween = turn->gameObject().AddComponent<Tween>();
    tween->toScale = {1.08f, 1.08f, 1.08f};
    tween->durationSeconds = 0.5f;
    tween->Play();
    wheel->TurnButton = turn;
    Button* video = CaptionButton("BT_FreeCoin_3", box, {0.5f, 0.5f}, {250, -60}, {340, 76}, "FREE SPIN (VIDEO)",
                                  Call(home, [](HomeScreen& h) { h.WatchVideo_TO_FreeSpin(); }), kButtonGood, 28);
    parts.freeCoins->BT_FreeCoin_3 = video;
    Text* timer = Label("FreeCoin_TIMER_TXT3", box, {0.5f, 0.5f}, {250, -118}, {200, 36}, "", 26,
                        TextAnchor::MiddleCenter, kTitle);
    timer->gameObject().AddComponent<Enable_Time_Lbl>();
    timer->gameObject().SetActive(false);
    parts.freeCoins->freecoinTime_obj_3 = &timer->gameObject();
    Label("Last_Prize", box, {0.5f, 0.5f}, {190, -190}, {240, 40}, "LAST PRIZE", 24);
    // Despite its name, this text stands beside the LAST PRIZE caption.
    wheel->CurrentCoinsText = Label("CurrentCoinsText", box, {0.5f, 0.5f}, {340, -190}, {120, 40}, "", 28,
                                    TextAnchor::MiddleLeft, kTitle);
    Button* close = CaptionButton("close_BT", box, {1, 1}, {-80, -40}, {130, 56}, "CLOSE", ShowPanel(panel, false),
                                  kButtonDanger, 24);
    // The button already hides the dialog by itself; the manager also gets a handle to it.
    wheel->close_BT = close;

    Text* collected = Label("Get_REWARD_Anim", box, {0.5f, 0.5f}, {0, 0}, {500, 120}, "", 90, TextAnchor::MiddleCenter,
                            kTitle);
    auto* pop = collected->gameObject().AddComponent<Animation>();
    AnimationClip clip;
    clip.lengthSeconds = 1.2f;
    // Pops from 0.4 to 1.2 within 0.3 seconds, then settles to 1 by the end. The text stays opaque
    // until 0.8 seconds and fades out over the last 0.4.
    clip.scale = {{0.f, Vector3{0.4f, 0.4f, 1}}, {0.3f, Vector3{1.2f, 1.2f, 1}}, {1.2f, Vector3{1, 1, 1}}};
    clip.alpha = {{0.f, 1.f}, {0.8f, 1.f}, {1.2f, 0.f}};
    pop->AddClip(FortuneWheelManager::kGetRewardClip, clip);
    // Invisible through alpha while the object stays active, so its animation can run. The clip
    // ends at alpha 0 too, so the text is hidden again after it plays.
    collected->color.a = 0.f;
    wheel->Get_REWARD_Anim = collected;

    // A child of the wheel's box, so it cannot be seen while the wheel dialog is hidden.
    GameObject* prize = Modal("Kite_Reel_Reward_Can", box, {560, 460}, "YOU WON!");
    Transform* prizeBox = BoxOf(*prize);
    // Both pictures share one place and size. The name is wrapped in a std::string so that the
    // text is compared, not the pointers.
    for (const char* name : {"Kite_Img", "Reel_Img"}) {
        GameObject* picture = Element(name, prizeBox, {0.5f, 0.5f}, {0, 10}, {240, 240});
        picture->AddComponent<RawImage>()->raycastTarget = false;
        (std::string(name) == "Kite_Img" ? wheel->Kite_Img : wheel->Reel_Img) = picture;
    }
    // Collecting here just hides the dialog; the button grants nothing itself.
    CaptionButton("BT_Reward_Collect", prizeBox, {0.5f, 0}, {0, 60}, {240, 72}, "COLLECT", ShowPanel(prize, false),
                  kButtonGood, 30);
    wheel->Kite_Reel_Reward_Can = prize;
    // Kites have a separate set for each of the two countries, while one set of reels is used.
    wheel->Kite_Texture_Img_India = ShopCatalogue::KitePictures(1);
    wheel->Kite_Texture_Img_Pakistan = ShopCatalogue::KitePictures(2);
    wheel->Reel_Texture_Img_India = ShopCatalogue::ReelPictures();

    // Without the button the wheel is still built, but nothing here opens it.
    Transform* spin = parts.ui->Find("HomeScreen_Can/Spin_BT");
    if (Button* open = spin ? spin->gameObject().GetComponent<Button>() : nullptr) {
        // Subscribing adds to whatever the button already does: a press shows the wheel and calls
        // the alert sound handler.
        open->onClick.Subscribe(ShowPanel(panel, true));
        open->onClick.Subscribe(Call(home, [](HomeScreen& h) { h.BT_Alert_Sound(); }));
    }
}

}  // namespace HomeScene
