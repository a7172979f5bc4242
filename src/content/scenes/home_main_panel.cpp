// The main home panel, the mode selection and the level panel with its strip.

#include <string>

#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/ui/ui_building.h"
#include "decor/image_open_close.h"
#include "decor/scalling.h"
#include "level/level_table.h"
#include "level/text_update_lbl.h"
#include "menus/enable_time_lbl.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/home_screen.h"
#include "menus/ind_pak_ui.h"
#include "menus/strip_drag.h"
#include "platform/animation.h"
#include "platform/application.h"
#include "platform/ui_controls.h"
#include "platform/ui_focus.h"
#include "social/leaderboad_achievement_manage.h"
#include "social/rate_us_share.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

constexpr Color kClear{0, 0, 0, 0};
constexpr Color kShade{0.03f, 0.03f, 0.10f, 0.5f};
constexpr Color kBadgeRed{0.86f, 0.16f, 0.2f, 1};
constexpr Color kTitlePlate{0.06f, 0.04f, 0.14f, 0.55f};
constexpr Color kPakistanTitle{0.55f, 0.95f, 0.55f, 1};  // the title in the Pakistan theme: a festival green
constexpr Vector2 kWideButton{300, 84};
constexpr Vector2 kSmallButton{170, 62};
constexpr Vector2 kCornerButton{190, 72};
// The level strip is laid out in strip units and shown at this scale, so that a level
// button step of 600 units is 320 pixels on the reference screen.
constexpr float kLevelViewScale = 1280.f / 2400.f;
// At the view scale this covers 1280 by about 331 reference pixels: the full screen width, or four
// button steps of 600 units.
constexpr Vector2 kLevelViewUnits{2400, 620};
// Narrower than the 600-unit step, which leaves 130 units free between neighbours; on screen a
// button is about 251 by 277 pixels.
constexpr Vector2 kLevelButtonUnits{470, 520};

// The cast is unchecked, so the object must own a RectTransform, as UI elements do; with a plain
// scene transform the result would be undefined behaviour.
RectTransform& RectOf(GameObject& e) { return static_cast<RectTransform&>(e.transform()); }

// Hangs from the top centre of the parent, so a more negative y moves it down. The label is
// returned because the mode panel shifts it sideways afterwards.
Text* Heading(Transform* parent, const std::string& text, float y = -58, int fontSize = 54) {
    return Label("Title", parent, {0.5f, 1}, {0, y}, {1100, 80}, text, fontSize, TextAnchor::MiddleCenter, kTitle);
}

// A countdown label for a video button's timer, hidden until its timer runs.
GameObject* TimerLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 position) {
    // The text starts empty. The caller gets the object rather than the text, because showing and
    // hiding the timer is done on the object.
    Text* text = Label(name, parent, anchor, position, {200, 36}, "", 26, TextAnchor::MiddleCenter, kTitle);
    text->gameObject().AddComponent<Enable_Time_Lbl>();
    text->gameObject().SetActive(false);
    return &text->gameObject();
}

// Eases the button's scale from 1 to 1.06 in 0.6 seconds, so a button 300 wide reaches 318. The
// tween drives the scale, so other code that scales the same button would compete with it.
void Attention(Button* button) {
    auto* tween = button->gameObject().AddComponent<Tween>();
    tween->fromScale = {1, 1, 1};
    tween->toScale = {1.06f, 1.06f, 1.06f};
    tween->durationSeconds = 0.6f;
    tween->Play();
}

}  // namespace

// Fills the panel from the centre outwards and stores in the home screen and the free coin
// component the objects they later switch or update. Those components must already exist in parts,
// since the pointers are used without a check. This panel is created with true where the mode and
// level panels pass false, so it is the one up at the start.
void BuildMainPanel(Parts& parts) {
    HomeScreen* home = parts.home;
    GameObject* panel = ScreenPanel("HomeScreen_Can", parts.ui, true, kClear);
    home->HomeScreen_Can = panel;
    Transform* p = &panel->transform();

    CoinCounter(p, {0, 1}, {140, -44});
    Image* spins = Picture("Spin_Counter", p, {0, 1}, {400, -44}, {260, 54}, ButtonFace(), {0.05f, 0.05f, 0.12f, 0.75f});
    NumberLabel("TOTAL_SPIN_TXT", &spins->transform(), {0.5f, 0.5f}, {0, 0}, {250, 50}, 26);

    // Bound to their dialogs when those are built.
    CaptionButton("BT_Setting", p, {1, 1}, {-90, -44}, {150, 58}, "SETTINGS", nullptr, kButtonCalm, 22);
    CaptionButton("BT_Exit", p, {1, 1}, {-250, -44}, {130, 58}, "EXIT", nullptr, kButtonDanger, 22);

    // A dark plate under the title and its line, so they read against the sun behind them;
    // narrow enough to leave the top right to the player's login strip.
    Picture("Title_Plate", p, {0.5f, 0.5f}, {0, 172}, {600, 160}, ButtonFace(), kTitlePlate);
    Text* title = Label("Game_Title", p, {0.5f, 0.5f}, {0, 200}, {580, 110}, "KITE FESTIVAL", 76,
                        TextAnchor::MiddleCenter, kTitle);
    auto* themed = title->gameObject().AddComponent<IND_PAK_UI>();
    // The three fields must be set before the component is switched off and on below: it was added
    // without them, and enabling it again is what applies the colours.
    themed->M_TEXT = true;
    themed->Color_For_IND = kTitle;
    themed->Color_For_PAK = kPakistanTitle;
    // Dressed now for the stored theme; the home screen dresses it again on a change.
    themed->SetEnabled(false);
    themed->SetEnabled(true);
    // Joining this list is what lets the home screen reach the title on a theme change; a themed
    // element that is not added keeps the colours it was built with.
    home->UI_Obj.push_back(themed);
    Label("Game_Subtitle", p, {0.5f, 0.5f}, {0, 132}, {580, 44}, "Fly high, fight strings, cut every rival kite!", 26);

    Button* play = CaptionButton("BT_HomeScreen_Play", p, {0.5f, 0.5f}, {0, 20}, {380, 116}, "PLAY",
                                 Call(home, [](HomeScreen& h) { h.BT_HomeScreen_Play(); }), kButton, 64);
    Attention(play);
    // Keyboard or gamepad focus begins on PLAY while this panel is up.
    play->gameObject().AddComponent<FocusStart>();

    // This row holds three buttons 300 wide with centres 340 apart: 40 pixels stay free between
    // them, and the row runs from -490 to 490 around the screen centre.
    CaptionButton("BT_Inventory_KiteReel", p, {0.5f, 0.5f}, {-340, -130}, kWideButton, "KITES & REELS",
                  Call(home, [](HomeScreen& h) { h.BT_Inventory_KiteReel(); }), kButtonCalm, 30);
    Button* wheel = CaptionButton("Spin_BT", p, {0.5f, 0.5f}, {0, -130}, kWideButton, "LUCKY WHEEL", nullptr,
                                  kButtonCalm, 30);
    // The wheel button is made with no action of its own; here it is handed to the free coin
    // component, as is its badge below.
    parts.freeCoins->Spin_BT = wheel;
    // Centred on the button's corner, clear of its caption.
    Image* badge = Picture("Spin_Notify_Obj", &wheel->transform(), {1, 1}, {22, 22}, {44, 44}, RoundFace(), kBadgeRed);
    // A child of the badge, so hiding the badge hides the number with it.
    NumberLabel("TOTAL_SPIN_NOTIFY_TXT", &badge->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}, 24);
    parts.freeCoins->Spin_Notify_Obj = &badge->gameObject();
    CaptionButton("WatchVideo_TO_FreeCoin", p, {0.5f, 0.5f}, {340, -130}, kWideButton, "FREE COINS +100",
                  Call(home, [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin(); }), kButtonGood, 30);
    Text* blink = Label("FreeCoin_Blink", p, {0.5f, 0.5f}, {340, -74}, {300, 34}, "WATCH A VIDEO!", 26);
    blink->gameObject().AddComponent<Scalling>()->Speed = 0.04f;
    auto* blinking = blink->gameObject().AddComponent<Image_Open_Close>();
    blinking->RAW_IMG = false;
    blinking->TXT = true;

    // Along the bottom: the ways out of the game and the scores.
    struct Link {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    // The array order is the order on screen, left to right. Each action is bound to the boards or
    // the links object, so both must be set in parts before this panel is built.
    const Link links[] = {
        {"Showleaderbord", "RANKS", Call(parts.boards, [](LeaderBoad_Achievement_Manage& b) { b.Showleaderbord(); })},
        {"ShowAchievement", "AWARDS", Call(parts.boards, [](LeaderBoad_Achievement_Manage& b) { b.ShowAchievement(); })},
        {"User_RateUS_Click", "RATE US", Call(parts.links, [](RateUS_Share& l) { l.User_RateUS_Click(); })},
        {"User_Share_TextURL", "SHARE", Call(parts.links, [](RateUS_Share& l) { l.User_Share_TextURL(); })},
        {"User_MoreGame_Click", "MORE GAMES", Call(parts.links, [](RateUS_Share& l) { l.User_MoreGame_Click(); })},
    };
    // The start is two steps left of centre, which centres exactly five links: -380, -190, 0, 190
    // and 380. Another entry needs a new start value, or the row leans to the right. The step of
    // 190 leaves 20 pixels between buttons 170 wide.
    float x = -2.f * 190.f;
    for (const Link& link : links) {
        Button* b = CaptionButton(link.name, p, {0.5f, 0}, {x, 56}, kSmallButton, link.caption, link.action,
                                  kButtonCalm, 22);
        // The click sound is a second handler on the same click, since the link's own action goes
        // to another object and not to the home screen.
        b->onClick.Subscribe(Call(home, [](HomeScreen& h) { h.BT_ButtonSound(); }));
        x += 190.f;
    }
    // Over MORE GAMES, its kin, rather than squeezed against the screen's right edge.
    Button* extra = CaptionButton("Extra_Moregame_Button", p, {0.5f, 0}, {2.f * 190.f, 124}, {170, 58}, "NEW GAMES",
                                  Call(parts.links, [](RateUS_Share& l) { l.EXtra_MoreGame_Link_Open(); }), kButton, 20);
    // Starts hidden; the pointer stored next is how the home screen can bring it up.
    extra->gameObject().SetActive(false);
    home->Extra_Moregame_Button = &extra->gameObject();

    Image* best = Picture("Highscore_Obj", p, {0, 0.5f}, {120, -10}, {190, 110}, PanelFace(), kPanel);
    Label("Best_Caption", &best->transform(), {0.5f, 1}, {0, -10}, {180, 34}, "BEST", 24, TextAnchor::MiddleCenter, kTitle);
    NumberLabel("HighScore_TXT", &best->transform(), {0.5f, 0}, {0, 8}, {180, 50}, 40);
    // Only the outer plate is switched, which takes the caption and the number with it. The home
    // screen gets the plate for that reason.
    best->gameObject().SetActive(false);
    home->Highscore_Obj = &best->gameObject();
}

// Lays out two rows from small tables: the two large solo cards above, the four online choices
// below. Every action goes to the home screen, which also receives the panel itself so that it can
// show and hide it; the panel is built hidden.
void BuildModePanel(Parts& parts) {
    HomeScreen* home = parts.home;
    GameObject* panel = ScreenPanel("ModeSelect_Can", parts.ui, false, kShade);
    home->ModeSelect_Can = panel;
    Transform* p = &panel->transform();
    // Smaller and to the right, clear of the coin counter in the corner.
    Text* heading = Heading(p, "HOW DO YOU WANT TO PLAY?", -58, 44);
    static_cast<RectTransform&>(heading->transform()).SetAnchoredPosition({110, -58});
    CoinCounter(p, {0, 1}, {140, -44});

    // Shared by both rows. The x is the offset of the button's centre from the screen centre; line
    // is read only for the large cards, so the online entries leave it empty.
    struct Card {
        const char* name;
        const char* caption;
        const char* line;
        float x;
        Color face;
        std::function<void()> action;
    };
    const Card cards[] = {
        {"BT_Classic_Mode", "QUICK MODE", "Cut kites until you lose one", -260, kButton,
         Call(home, [](HomeScreen& h) { h.BT_Classic_Mode(); })},
        {"BT_Tournament_Mode", "LEVELS", "15 levels: cut the target in time", 260, kButtonGood,
         Call(home, [](HomeScreen& h) { h.BT_Tournament_Mode(); })},
    };
    // With a width of 460 and centres at -260 and 260, the cards cover -490 to -30 and 30 to 490,
    // leaving 60 pixels between them.
    for (const Card& c : cards) {
        Button* b = CaptionButton(c.name, p, {0.5f, 0.5f}, {c.x, 120}, {460, 170}, c.caption, c.action, c.face, 50);
        Label("Line", &b->transform(), {0.5f, 0}, {0, 30}, {440, 34}, c.line, 22);
        // Lifts the caption to make room for the line below it. This relies on the caption being a
        // child named "Text": the result of Find is used without a check, so renaming that child
        // would crash here.
        RectOf(b->transform().Find("Text")->gameObject()).SetAnchoredPosition({0, 18});
    }

    Label("Online_Caption", p, {0.5f, 0.5f}, {0, -30}, {900, 40}, "PLAY WITH PEOPLE", 30, TextAnchor::MiddleCenter, kTitle);
    const Card online[] = {
        {"BT_M_Mode_Online", "PLAY ONLINE", "", -420, kButtonCalm, Call(home, [](HomeScreen& h) { h.BT_M_Mode_Online(); })},
        {"BT_M_Mode_PrivateRoom", "PRIVATE ROOM", "", -140, kButtonCalm,
         Call(home, [](HomeScreen& h) { h.BT_M_Mode_PrivateRoom(); })},
        {"BT_M_Mode_FB_Login", "WITH FRIENDS", "", 140, kButtonCalm,
         Call(home, [](HomeScreen& h) { h.BT_M_Mode_FB_Login(); })},
        {"BT_M_Mode_Offline", "PLAY OFFLINE", "", 420, kButtonCalm, Call(home, [](HomeScreen& h) { h.BT_M_Mode_Offline(); })},
    };
    // Four buttons 260 wide at steps of 280 leave gaps of 20 and span -550 to 550, which fits the
    // 1280-pixel reference width. A fifth at the same step would not fit.
    for (const Card& c : online) CaptionButton(c.name, p, {0.5f, 0.5f}, {c.x, -110}, {260, 84}, c.caption, c.action, c.face, 28);

    CaptionButton("BT_ModeSelect_Back", p, {0, 0}, {120, 56}, kCornerButton, "BACK",
                  Call(home, [](HomeScreen& h) { h.BT_ModeSelect_Back(); }), kButtonDanger, 30);
}

// Builds a scaled viewport, a wider strip inside it, and one button per level on the strip.
// Dragging or the home screen moves the strip while the viewport stays put. Each level adds its
// marker, lock and button to three lists in the home screen, and those must stay in step with each
// other.
void BuildLevelPanel(Parts& parts) {
    HomeScreen* home = parts.home;
    GameObject* panel = ScreenPanel("LevelSelect_Can", parts.ui, false, kShade);
    home->LevelSelect_Can = panel;
    Transform* p = &panel->transform();
    Heading(p, "CHOOSE A LEVEL");
    CoinCounter(p, {0, 1}, {140, -44});

    GameObject* view = Element("Level_View", p, {0.5f, 0.5f}, {0, 20}, kLevelViewUnits);
    // The scale applies to everything below the viewport, so children are sized in strip units,
    // while the viewport's own position stays in screen pixels.
    view->transform().SetLocalScale({kLevelViewScale, kLevelViewScale, 1});
    // The zero size is only a placeholder; the anchors and offsets set next decide the real one.
    GameObject* strip = Element("Level_Panel", &view->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& stripRect = RectOf(*strip);
    // Stretched to the viewport and then extended on the right only, the strip starts flush with
    // the left edge and is 2400 units plus the extra width.
    stripRect.SetAnchors({0, 0}, {1, 1});
    stripRect.SetOffsetMin({0, 0});
    stripRect.SetOffsetMax({HomeScreen::kLevelStripExtraUnits, 0});
    home->Level_Panel = &stripRect;
    // A clear face over the viewport, so a drag between two levels moves the strip too.
    view->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* drag = view->AddComponent<StripDrag>();
    drag->strip = &stripRect;
    // These limits come from the same home screen constants that place the buttons, so a change to
    // the step or the strip's width reaches the drag as well.
    drag->endLeftUnits = HomeScreen::kLevelStripEndUnits;
    drag->extraWidthUnits = HomeScreen::kLevelStripExtraUnits;
    drag->stepUnits = HomeScreen::kLevelStepUnits;
    drag->onMoved = Call(home, [](HomeScreen& h) { h.isnextpress = false; });

    // Levels count from 1 but the lists from 0, so level k sits at index k - 1 in all three. Each
    // pass must add exactly one entry to each list; skipping one would shift every later level.
    for (int k = 1; k <= HomeScreen::kLevelCount; ++k) {
        // Measured from the strip's left edge: with the strip at rest, levels 1 to 3 are centred
        // at 600, 1200 and 1800, and level 4 lies on the viewport's right edge at 2400.
        const float x = HomeScreen::kLevelStepUnits * float(k);
        // The action copies k, because it runs on a click long after the loop has ended; a
        // reference to the loop variable would dangle.
        Button* b = CaptionButton("BT_LEVEL_" + std::to_string(k), &strip->transform(), {0, 0.5f}, {x, 0},
                                  kLevelButtonUnits, std::to_string(k),
                                  Call(home, [k](HomeScreen& h) { h.BT_LEVEL_Select(k); }), kButton, 200);
        Transform* t = &b->transform();
        // Centred on its place, so the chosen level grows about its middle.
        RectOf(b->gameObject()).SetPivot({0.5f, 0.5f});
        // Set again after the pivot, because the position refers to the pivot: now the button's
        // middle lies on x.
        RectOf(b->gameObject()).SetAnchoredPosition({x, 0});
        RectOf(t->Find("Text")->gameObject()).SetAnchoredPosition({0, 40});
        Label("Caption", t, {0.5f, 1}, {0, -60}, {440, 70}, "LEVEL", 56);
        // The target line is written once, at build time, from the level table, so the card
        // follows any change to the table without an edit here.
        const LevelTargets targets = LevelTable::LevelFor(k);
        Label("Target", t, {0.5f, 0}, {0, 70}, {440, 60},
              "Cut " + std::to_string(targets.kitesToCut) + " in " + ClockText(float(targets.timeLimitSeconds)), 44);
        // At 560 by 610 units the frame extends 45 beyond the button on each side, yet stays
        // within the 600-unit step and the viewport's height of 620.
        Image* marker = Picture("Selected", t, {0.5f, 0.5f}, {0, 0}, kLevelButtonUnits + Vector2{90, 90}, HomeArt::Frame());
        marker->gameObject().AddComponent<FocusStart>();  // the focus starts on the chosen level
        marker->gameObject().SetActive(false);
        home->SelectedLvl_Obj.push_back(&marker->gameObject());
        // Covers the whole button and is created last, so it lies on top. While it is active it
        // takes the click and shows the locked notice, and the level's own action does not run;
        // once hidden, clicks reach the level button again.
        Button* lock = CaptionButton("Lock_" + std::to_string(k), t, {0.5f, 0.5f}, {0, 0}, kLevelButtonUnits, "",
                                     Call(home, [](HomeScreen& h) { h.BT_Lock_Level_Info_NOTIFICATION(); }),
                                     {0.05f, 0.05f, 0.1f, 0.5f});
        // In the card's corner, so the level's number still reads through the shade.
        Picture("Lock_Icon", &lock->transform(), {1, 1}, {-18, -18}, {120, 120}, HomeArt::Lock());
        lock->gameObject().SetActive(false);
        home->Lock_Obj.push_back(&lock->gameObject());
        home->LVL_BTN.push_back(b);
    }

    // Belongs to the panel and not the strip, so it stays put while the strip moves. Its top edge,
    // at -145, meets the lower edge of the viewport.
    Image* notice = Picture("LevelLock_Info_Notify", p, {0.5f, 0.5f}, {0, -200}, {640, 110}, PanelFace(), kPanel);
    Label("Text", &notice->transform(), {0.5f, 0.5f}, {0, 0}, {600, 100},
          "This level is locked.\nWin the level before it first!", 28);
    notice->gameObject().SetActive(false);
    home->LevelLock_Info_Notify = &notice->gameObject();

    CaptionButton("BT_LVLSelect_Back", p, {0, 0}, {120, 56}, kCornerButton, "BACK",
                  Call(home, [](HomeScreen& h) { h.BT_LVLSelect_Back(); }), kButtonDanger, 30);
    CaptionButton("BT_LVLSelect_NEXT", p, {1, 0}, {-150, 56}, {250, 72}, "PLAY LEVEL",
                  Call(home, [](HomeScreen& h) { h.BT_LVLSelect_NEXT(); }), kButtonGood, 30);
    Button* video = CaptionButton("BT_FreeCoin_2", p, {0.5f, 0}, {0, 56}, {300, 72}, "FREE COINS +100",
                                  Call(home, [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_LevelSlect(); }), kButtonCalm, 28);
    Attention(video);
    // The free coin component receives both the button and its timer label, so it can swap between
    // offering the video and counting down.
    parts.freeCoins->BT_FreeCoin_2 = video;
    parts.freeCoins->freecoinTime_obj_2 = TimerLabel("FreeCoin_TIMER_TXT2", p, {0.5f, 0}, {0, 112});
}

}  // namespace HomeScene
