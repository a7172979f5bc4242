/*
 * Assembles the level controller of a play scene together with the dialogs and displays it drives.
 * BuildLevelController makes the controller object switched off, makes one canvas for the dialogs,
 * then passes the controller by reference through a series of builders, which create elements and
 * store the ones the controller needs in its fields. Switching the object on is the last step.
 * Control comes back through click actions, which hold refs to the controller or a panel and look
 * them up at the click, so a button may outlast its target. The small helpers at the top fix
 * anchors, sizes and fonts for the builders.
 */
#include "content/scenes/play_area_dialogs.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "content/art/art_icons.h"
#include "content/ui/ui_building.h"
#include "content/ui/ui_style.h"
#include "level/orbit_around_camera.h"
#include "level/playarea.h"
#include "level/text_update_lbl.h"
#include "platform/rendering.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"
#include "social/rate_us_share.h"

namespace {

// Every element below sits by its centre (anchor and pivot in the middle of its parent)
// unless it says otherwise, in reference pixels of a 1280 x 720 canvas.

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Vector2 kMiddle{0.5f, 0.5f};
constexpr Vector2 kButtonSize{236, 66};
constexpr Vector2 kWideButtonSize{560, 72};
// Buttons are 236 wide, so a step of 252 leaves 16 between neighbours. A row of three spans 2 *
// 252 + 236 = 740, which leaves 30 at each side of an 800-wide dialog.
constexpr float kButtonColumn = 252.f;  // centre to centre in a row of three
constexpr Vector2 kStatSize{340, 70};
constexpr Vector2 kStatCaptionSize{250, 40};
constexpr Vector2 kStatIconSize{60, 60};
constexpr Vector2 kSwitchSize{96, 96};
constexpr Vector2 kSliderSize{320, 26};
constexpr Vector2 kLifeIconSize{44, 44};
constexpr Vector2 kInfoLifeIconSize{72, 72};
// A width of 200 on a 1280 x 720 canvas gives a height of 112.5, rounded up to 113.
constexpr Vector2 kPreviewSize{200, 113};  // the screen's shape, left of the widest dialog
constexpr Vector2 kPreviewPosition{18, 40};
constexpr int kButtonFontSize = 24;
constexpr int kStatFontSize = 52;
constexpr int kBodyFontSize = 28;
constexpr int kSmallFontSize = 22;
constexpr int kDialogsSortingOrder = 10;    // over the in-play interface
// Sizes both KiteLife and KiteLife_Info_Dialog, so the two lists stay the same length.
constexpr int kKiteLifeIcons = 3;           // the most kites a level gives
constexpr float kResultCameraDepth = -1.f;  // drawn under the rig's view until that goes
// Opaque, so a dialog opened over another (the first-play tutorial over a level's
// objective) hides the one below.
constexpr Color kDialogColour{0.20f, 0.09f, 0.32f, 1.f};
constexpr Color kCountdownColour{0.36f, 0.06f, 0.18f, 1.f};

// The cast is unchecked: the element must have been made with a RectTransform.
RectTransform& RectOf(GameObject& element) {
    return static_cast<RectTransform&>(element.transform());
}

// The label starts empty, and callers write its text through the returned pointer. Those that need
// left or right alignment change it the same way, after creation.
Text* Label(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
            int fontSize, Color colour = UiStyle::kText) {
    return UiStyle::Label(name, parent, kMiddle, position, size, "", fontSize,
                          TextAnchor::MiddleCenter, colour);
}

// Adds TEXT_Update_LBL to the label's own object and writes no caption. The builders here ignore
// the text that StatRow returns, so a result number stays empty as far as building goes.
Text* LiveLabel(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                int fontSize) {
    Text* text = Label(name, parent, position, size, fontSize);
    text->gameObject().AddComponent<TEXT_Update_LBL>();
    return text;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
               SpriteRef sprite) {
    return UiStyle::Picture(name, parent, kMiddle, position, size, std::move(sprite));
}

// A dialog panel in the middle of the screen, hidden until the flow shows it.
GameObject* Dialog(const std::string& name, Transform* parent, Vector2 size,
                   const std::string& title) {
    GameObject* dialog = UiStyle::DialogPanel(name, parent, size, title);
    // Must come after DialogPanel, whose colour it replaces. The Image is used without a check, so
    // the panel has to carry one.
    dialog->GetComponent<Image>()->color = kDialogColour;
    return dialog;
}

// A caption button, with an icon at its left when one is given.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 position,
                   const std::string& caption, std::function<void()> onClick,
                   Color face = UiStyle::kButtonCalm, SpriteRef icon = nullptr,
                   Vector2 size = kButtonSize) {
    Button* button = UiStyle::CaptionButton(name, parent, kMiddle, position, size, caption,
                                            std::move(onClick), face, kButtonFontSize);
    if (icon) {
        // The icon takes 62% of the button's height: a 66-high button gets a square of 40.92, and
        // its caption then starts 14 + 40.92 = 54.92 from the left edge, so the words are centred
        // in the space the icon leaves.
        float side = size.y * 0.62f;
        UiStyle::Picture("Icon", &button->transform(), {0, 0.5f}, {14, 2}, {side, side},
                         std::move(icon));
        // The caption is found by its child name "Text". If no child has that name, the icon is
        // still added and the caption keeps the place it was given.
        if (Transform* text = button->transform().Find("Text")) {
            auto& rect = static_cast<RectTransform&>(*text);
            rect.SetOffsetMin({side + 14, 0});
            rect.SetOffsetMax({-10, 0});
        }
    }
    return button;
}

// Made without a sprite: the image is for a list on the controller, where its picture can still be
// chosen after building.
Image* Icon(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    return Picture(name, parent, position, size, nullptr);
}

// The slider's new value is dropped, because the controller's handlers take no argument.
Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 position,
                   std::function<void()> onChange) {
    return UiStyle::TrackSlider(name, parent, kMiddle, position, kSliderSize,
                                [onChange = std::move(onChange)](float) { onChange(); });
}

// A result line centred on `position`'s picture: what it counts, the picture, the number.
Text* StatRow(const std::string& name, Transform* parent, Vector2 position, SpriteRef icon,
              const std::string& caption, int fontSize = kStatFontSize) {
    // Caption and number both stop 44 from the picture's centre. The picture reaches 30 to each
    // side, which leaves a gap of 14 on both. The caption box is shifted left by half its width
    // plus 44, 125 + 44 = 169, and the number's box right by 170 + 44 = 214.
    Text* what =
        Label(name + "_Caption", parent, position + Vector2{-kStatCaptionSize.x / 2 - 44, 0},
              kStatCaptionSize, kSmallFontSize + 2, UiStyle::kTitle);
    what->text = caption;
    // Caption and number are aligned toward the picture, so short and long values alike stay next
    // to it.
    what->alignment = TextAnchor::MiddleRight;
    Picture(name + "_Icon", parent, position, kStatIconSize, std::move(icon));
    Text* text =
        LiveLabel(name, parent, position + Vector2{kStatSize.x / 2 + 44, 0}, kStatSize, fontSize);
    text->alignment = TextAnchor::MiddleLeft;
    return text;
}

// A switch of the pause dialog: a round button showing the switch's icon, its name under it.
Image* Switch(const std::string& name, const std::string& iconName, const std::string& caption,
              Transform* parent, Vector2 position, std::function<void()> onClick) {
    // The button itself gets no sprite; the picture is a separate child at 60% of its size, 57.6
    // across. That child is what is returned, so the caller can swap the on and off pictures
    // without touching the button's face. The caption belongs to the parent and its centre sits 48
    // + 18 = 66 below the button's centre.
    Button* button = UiStyle::IconButton(name, parent, kMiddle, position, kSwitchSize, nullptr,
                                         std::move(onClick), UiStyle::kButtonCalm);
    Image* icon = Picture(iconName, &button->transform(), {0, 2}, kSwitchSize * 0.6f, nullptr);
    Label(name + "_Caption", parent, position + Vector2{0, -kSwitchSize.y / 2 - 18}, {180, 30},
          kSmallFontSize, UiStyle::kTitle)
        ->text = caption;
    return icon;
}

// A pill behind in-play numbers, with the text filling it beside an optional icon.
Text* PillText(const std::string& pillName, const std::string& textName, Transform* parent,
               Vector2 anchor, Vector2 position, Vector2 size, int fontSize, SpriteRef icon,
               GameObject** pillOut) {
    // The pill's object goes out through pillOut, which is written without a check and so must not
    // be null. The text starts with no size and is stretched over the pill at the end.
    Image* pill = UiStyle::Pill(pillName, parent, anchor, position, size);
    Text* text = UiStyle::Label(textName, &pill->transform(), {0, 0}, {0, 0}, {0, 0}, "", fontSize);
    float inset = 8;
    if (icon) {
        // With an icon, the text starts past it: a 60-high pill gets a 48-pixel icon and an inset
        // of 60, so in the 190-wide timer the text runs from 60 to 182. Without one the inset is 8
        // on both sides.
        float side = size.y - 12;
        UiStyle::Picture(pillName + "_Icon", &pill->transform(), {0, 0.5f}, {8, 0}, {side, side},
                         std::move(icon));
        inset = side + 12;
    }
    // With the anchors on the pill's opposite corners, the two offsets below act as insets from
    // its edges, and the text follows the pill's size.
    RectOf(text->gameObject()).SetAnchors({0, 0}, {1, 1});
    RectOf(text->gameObject()).SetOffsetMin({inset, 0});
    RectOf(text->gameObject()).SetOffsetMax({-8, 0});
    *pillOut = &pill->gameObject();
    return text;
}

// The controller's `handler` as a click action, skipped once the controller is gone.
std::function<void()> On(Playarea& area, void (Playarea::*handler)()) {
    return CallOn<Playarea>(&area, handler);
}

// Both handlers, each skipped once the controller is gone.
std::function<void()> Both(Playarea& area, void (Playarea::*first)(), void (Playarea::*second)()) {
    Ref<Playarea> ref = &area;
    return [ref, first, second] {
        if (Playarea* p = ref.Get()) (p->*first)();
        // The ref is looked up a second time because the first handler may itself bring the
        // controller to an end.
        if (Playarea* p = ref.Get()) (p->*second)();
    };
}

// A click action that hides `panel`.
std::function<void()> Hide(Ref<GameObject> panel) {
    // The panel is captured as a ref, by value, so a click after the panel is gone does nothing.
    return [panel] {
        if (GameObject* g = panel.Get()) g->SetActive(false);
    };
}

// The dialogs' own canvas, drawn over the in-play interface.
Transform* BuildDialogsCanvas() {
    // The root is made around a RectTransform from the start, since the dialogs are placed by
    // anchors relative to their parent's rectangle.
    GameObject* dialogsRoot =
        GameObject::CreateWith("Dialogs_Can", std::make_unique<RectTransform>());
    auto* dialogsCanvas = dialogsRoot->AddComponent<Canvas>();
    dialogsCanvas->referenceResolution = kReferenceResolution;
    dialogsCanvas->sortingOrder = kDialogsSortingOrder;
    return &dialogsRoot->transform();
}

// The scene's parts the controller switches, and the pictures of its switches.
void WireSceneParts(Playarea& area, Transform& playCanvas, const LevelControllerParts& parts) {
    // Entries the scene left empty are copied as they are, so Joystic_Can, Control_POS_Change_Can
    // and QuickMode_LVL_Obj can be empty once wiring is done. The on and off pictures are set in
    // every case.
    area.Playarea_Can = &playCanvas.gameObject();
    area.Joystic_Can = parts.joystickCanvas;
    area.Control_POS_Change_Can = parts.controlLayoutEditor;
    area.QuickMode_LVL_Obj = parts.aiSetups;
    area.KiteLife_ON = ArtIcons::KiteLifeOn();
    area.KiteLife_Off = ArtIcons::KiteLifeOff();
    area.Sound_ON = ArtIcons::SoundOn();
    area.Sound_OFF = ArtIcons::SoundOff();
    area.Music_ON = ArtIcons::MusicOn();
    area.Music_OFF = ArtIcons::MusicOff();
    area.Vibrate_ON = ArtIcons::VibrationOn();
    area.Vibrate_OFF = ArtIcons::VibrationOff();
}

// Pause at the top right, the clock at the top middle, the level's number over the in-play
// one (the same place and look), the kites left at the left.
void BuildInPlayParts(Playarea& area, Transform* play) {
    // The anchor is the canvas's top right corner, so negative offsets lead inward: 20 to the left
    // and 20 down.
    UiStyle::IconButton("BT_Pause", play, {1, 1}, {-20, -20}, {84, 84}, ArtIcons::Pause(),
                        On(area, &Playarea::BT_Pause), {0.10f, 0.06f, 0.20f, 0.62f});
    GameObject* timer = nullptr;
    area.Timer_TXT = PillText("Timer_Obj_For_LVL", "Timer_TXT", play, {0.5f, 1}, {0, -16},
                              {190, 60}, 36, ArtIcons::Clock(), &timer);
    GameObject* lives = nullptr;
    area.Kite_Life_TXT = PillText("KiteLife_Obj_For_LVL", "Kite_Life_TXT", play, {0, 1}, {20, -144},
                                  {240, 44}, kSmallFontSize - 2, nullptr, &lives);
    // The icons are children of the kites-left pill, so they are hidden and shown with it. They
    // start at x = 4, 56 and 108; being 44 wide, they have 8 between them. The vertical offset,
    // -44 - 6 = -50, hangs them below the pill. They enter the list from left to right.
    for (int i = 0; i < kKiteLifeIcons; ++i) {
        Image* life =
            UiStyle::Picture("KiteLife_" + std::to_string(i + 1), &lives->transform(), {0, 0},
                             {4 + float(i) * 52.f, -kLifeIconSize.y - 6}, kLifeIconSize, nullptr);
        area.KiteLife.push_back(life);
    }
    GameObject* levelNumber = nullptr;
    Text* levelText = PillText("Level_NO_For_LVL", "LVL_NO_TXT", play, {0.5f, 1}, {-230, -26},
                               {200, 48}, kSmallFontSize + 2, nullptr, &levelNumber);
    // Undoes the 8-pixel insets from PillText, so the number has the full 200 x 48 of its pill to
    // centre in.
    RectOf(levelText->gameObject()).SetOffsetMin({0, 0});
    RectOf(levelText->gameObject()).SetOffsetMax({0, 0});
    // The in-play interface's own pill is already under it.
    levelNumber->GetComponent<Image>()->color = {0, 0, 0, 0};
    // Unlike the timer and kites-left texts, this one is not stored in a controller field; it
    // carries the label component instead.
    levelText->gameObject().AddComponent<TEXT_Update_LBL>();
    area.Timer_Obj_For_LVL = timer;
    area.KiteLife_Obj_For_LVL = lives;
    area.Level_NO_For_LVL = levelNumber;
}

void BuildObjectiveDialog(Playarea& area, Transform* dialogs) {
    GameObject* info = Dialog("Info_Can", dialogs, {720, 520}, "OBJECTIVE");
    Transform* in = &info->transform();
    Label("Info_Heading", in, {0, 150}, {600, 40}, kBodyFontSize)->text =
        "Cut the rival kites before the time runs out";
    // With the pictures at x = -60 the caption box starts at -60 - 44 - 250 = -354, just inside
    // the panel's left edge at -360. A longer caption box or a narrower dialog would stick out.
    StatRow("Kite_Target_Info", in, {-60, 75}, ArtIcons::KiteLifeOn(), "TARGET", 60);
    StatRow("Time_Target_Info", in, {-60, -5}, ArtIcons::Clock(), "TIME", 60);
    // Steps of 90 around the centre put the 72-wide icons at -90, 0 and 90, with 18 between them.
    for (int i = 0; i < kKiteLifeIcons; ++i)
        area.KiteLife_Info_Dialog.push_back(Icon("KiteLife_Info_" + std::to_string(i + 1), in,
                                                 {float(i - 1) * 90.f, -95.f}, kInfoLifeIconSize));
    MakeButton("BT_Info_Dialog_OK", in, {0, -195}, "PLAY", On(area, &Playarea::BT_Info_Dialog_OK),
               UiStyle::kButtonGood, ArtIcons::Play(), {260, 72});
    area.Info_Can = info;
}

// The pause dialog with the sound settings and the way out of play.
void BuildPauseDialog(Playarea& area, Transform* dialogs) {
    GameObject* pause = Dialog("Pause_Can", dialogs, {800, 600}, "PAUSED");
    Transform* p = &pause->transform();
    MakeButton("BT_Resume", p, {0, 185}, "RESUME", On(area, &Playarea::BT_Resume),
               UiStyle::kButtonGood, ArtIcons::Play(), {280, 72});
    // The controller receives the icon images here, not the buttons, to go with the on and off
    // sprites set in WireSceneParts.
    area.Sound =
        Switch("Sound_BT", "Sound_Icon", "SOUND", p, {-200, 80}, On(area, &Playarea::Sound_BT));
    area.Music =
        Switch("Music_BT", "Music_Icon", "MUSIC", p, {0, 80}, On(area, &Playarea::Music_BT));
    area.Vibrate = Switch("Vibrate_BT", "Vibrate_Icon", "VIBRATE", p, {200, 80},
                          On(area, &Playarea::Vibrate_BT));
    struct Volume {
        const char* name;
        const char* caption;
        float y;
        void (Playarea::*handler)();
        // A pointer to a data member, naming the controller field that receives the row's slider.
        // Field and handler names do not line up: Game_Sound_Slider goes with
        // BT_Sound_Slider_Value_Set, so a new row has to state both.
        Ref<Slider> Playarea::*slider;
    };
    const Volume volumes[] = {
        {"Music_Slider", "MUSIC VOLUME", -40, &Playarea::BT_Music_Slider_Value_Set,
         &Playarea::Music_Slider},
        {"TapSound_Slider", "BUTTON SOUND", -90, &Playarea::BT_TapSound_Slider_Value_Set,
         &Playarea::TapSound_Slider},
        {"Game_Sound_Slider", "GAME SOUND", -140, &Playarea::BT_Sound_Slider_Value_Set,
         &Playarea::Game_Sound_Slider},
    };
    for (const Volume& v : volumes) {
        // The caption box spans -310 to -70 and the slider -30 to 290, so right-aligned captions
        // end 40 before the track.
        Text* caption =
            Label(std::string(v.name) + "_Caption", p, {-190, v.y}, {240, 36}, kSmallFontSize);
        caption->text = v.caption;
        caption->alignment = TextAnchor::MiddleRight;
        area.*v.slider = MakeSlider(v.name, p, {130, v.y}, On(area, v.handler));
    }
    MakeButton("BT_Control_Position", p, {-kButtonColumn, -225}, "CONTROLS",
               On(area, &Playarea::Change_Control_Position), UiStyle::kButtonCalm,
               ArtIcons::Controls());
    MakeButton("BT_Pause_Restart", p, {0, -225}, "RESTART", On(area, &Playarea::BT_Restart),
               UiStyle::kButton, ArtIcons::Restart());
    MakeButton("BT_Pause_Home", p, {kButtonColumn, -225}, "HOME", On(area, &Playarea::BT_Home),
               UiStyle::kButtonDanger, ArtIcons::Home());
    area.Pause_Can = pause;
}

// The countdown shown while a lost kite comes back.
void BuildCountdown(Playarea& area, Transform* dialogs) {
    // Built from a bare Element and not through Dialog, as it has no title and its own colour. The
    // face, the dressing and the hiding that a dialog panel brings are therefore done by hand
    // here.
    GameObject* countdown = Element("Respawning_Wait_Dialog", dialogs, kMiddle, {0, 0}, {840, 170});
    auto* countdownFace = countdown->AddComponent<Image>();
    countdownFace->sprite = UiStyle::PanelFace();
    countdownFace->color = kCountdownColour;
    UiStyle::DressPanel(*countdown);
    area.Respawning_info_TXT =
        Label("Respawning_info_TXT", &countdown->transform(), {0, 0}, {800, 130}, 40);
    // Without this the countdown would show from the moment the level opens.
    countdown->SetActive(false);
    area.Respawning_Wait_Dialog = countdown;
}

void BuildLevelCompleteDialog(Playarea& area, Transform* dialogs) {
    GameObject* complete = Dialog("LVL_Complete_Can", dialogs, {800, 600}, "LEVEL COMPLETE");
    Transform* c = &complete->transform();
    // The middle star is 104 wide and 12 higher, the outer two are 84. At a spacing of 104 the gap
    // between edges is 104 - 52 - 42 = 10.
    for (int i = 0; i < 3; ++i) {
        float size = i == 1 ? 104.f : 84.f;
        Picture("Star_" + std::to_string(i + 1), c, {float(i - 1) * 104.f, i == 1 ? 170.f : 158.f},
                {size, size}, ArtIcons::Star());
    }
    // Rows are 62 apart and their pictures 60 high, so only 2 separate them; a fourth row would
    // need the buttons below moved down.
    StatRow("KiteCut_TXT", c, {-60, 78}, ArtIcons::KiteLifeOn(), "KITES CUT");
    StatRow("EarnCoin_TXT", c, {-60, 16}, ArtIcons::CoinStack(), "COINS");
    StatRow("TotalTime_TXT", c, {-60, -46}, ArtIcons::Clock(), "TIME");
    MakeButton("BT_Next", c, {-kButtonColumn, -140}, "NEXT", On(area, &Playarea::BT_Next),
               UiStyle::kButtonGood, ArtIcons::Play());
    MakeButton("BT_Complete_Restart", c, {0, -140}, "RESTART", On(area, &Playarea::BT_Restart),
               UiStyle::kButton, ArtIcons::Restart());
    MakeButton("BT_Complete_Home", c, {kButtonColumn, -140}, "HOME", On(area, &Playarea::BT_Home),
               UiStyle::kButtonCalm, ArtIcons::Home());
    MakeButton("BT_Home_LevelSelect_Screen", c, {-kButtonColumn, -220}, "LEVELS",
               On(area, &Playarea::BT_Home_LevelSelect_Screen), UiStyle::kButtonCalm,
               ArtIcons::Leaderboard());
    MakeButton("BT_Complete_ScreenShot", c, {0, -220}, "PHOTO", On(area, &Playarea::ScreenShot),
               UiStyle::kButtonCalm, ArtIcons::Camera());
    MakeButton("BT_Complete_Share", c, {kButtonColumn, -220}, "SHARE",
               On(area, &Playarea::ShareScreenShot), UiStyle::kButtonCalm, ArtIcons::Share());
    area.LVL_Complete_Can = complete;
}

// The result after a lost game.
void BuildGameOverDialog(Playarea& area, Transform* dialogs) {
    GameObject* failed = Dialog("LVL_Failed_Can_QuickMode", dialogs, {800, 540}, "GAME OVER");
    Transform* f = &failed->transform();
    // KiteCut_TXT, EarnCoin_TXT and their captions have the same names in the level-complete
    // dialog, so a search by name must start from one dialog and not from the shared canvas.
    StatRow("KiteCut_TXT", f, {-60, 150}, ArtIcons::KiteLifeOn(), "KITES CUT");
    StatRow("EarnCoin_TXT", f, {-60, 85}, ArtIcons::CoinStack(), "COINS");
    // The two sides of a two-player result, shown by the room and match controllers.
    GameObject* score1 = Element("ScorePart1", f, kMiddle, {-340, 0}, {96, 96});
    // At 340 from the centre, the 96-wide medals span 292 to 388 on each side. That clears the
    // video button between them, which ends at 280, and stays inside the panel's edge at 400.
    GameObject* score2 = Element("ScorePart2", f, kMiddle, {340, 0}, {96, 96});
    for (GameObject* side : {score1, score2}) {
        UiStyle::Picture("Medal", &side->transform(), kMiddle, {0, 0}, {96, 96},
                         ArtIcons::MedalGold());
        side->SetActive(false);
    }
    area.ScorePart1 = score1;
    area.ScorePart2 = score2;
    // The controller keeps this one as the button itself, while the three that follow are stored
    // as game objects, hence their gameObject() calls.
    area.LVL_Fail_WatchVideo_BT =
        MakeButton("LVL_Fail_WatchVideo_BT", f, {0, 0}, "WATCH VIDEO: ONE MORE KITE",
                   On(area, &Playarea::BT_WatchVideo_To_Life), UiStyle::kButton, ArtIcons::Video(),
                   kWideButtonSize);
    area.Home_Button =
        &MakeButton("Home_Button", f, {-kButtonColumn, -100}, "HOME", On(area, &Playarea::BT_Home),
                    UiStyle::kButtonCalm, ArtIcons::Home())
             ->gameObject();
    area.PlayAgain_Button =
        &MakeButton("PlayAgain_Button", f, {0, -100}, "PLAY AGAIN", On(area, &Playarea::BT_Restart),
                    UiStyle::kButtonGood, ArtIcons::Restart())
             ->gameObject();
    // PLAY OTHERS and MODES end in the same BT_Home as the HOME button, each after a handler of
    // its own. Both keeps that order.
    area.PlayWithOther_Button =
        &MakeButton("PlayWithOther_Button", f, {kButtonColumn, -100}, "PLAY OTHERS",
                    Both(area, &Playarea::BT_Home_PlayerSearching, &Playarea::BT_Home),
                    UiStyle::kButtonCalm, ArtIcons::Friends())
             ->gameObject();
    MakeButton("BT_Home_ModeSelect", f, {-kButtonColumn, -185}, "MODES",
               Both(area, &Playarea::BT_Home_ModeSelect, &Playarea::BT_Home), UiStyle::kButtonCalm,
               ArtIcons::Controls());
    MakeButton("BT_Failed_ScreenShot", f, {0, -185}, "PHOTO", On(area, &Playarea::ScreenShot),
               UiStyle::kButtonCalm, ArtIcons::Camera());
    MakeButton("BT_Failed_Share", f, {kButtonColumn, -185}, "SHARE",
               On(area, &Playarea::ShareScreenShot), UiStyle::kButtonCalm, ArtIcons::Share());
    area.LVL_Failed_Can_QuickMode = failed;
}

void BuildRateDialog(Playarea& area, Transform* dialogs) {
    GameObject* rate = Dialog("RateUS_Can", dialogs, {680, 420}, "ENJOYING THE GAME?");
    // Five stars of 84 at a spacing of 96 leave 12 between them and run from -234 to 234 in a
    // 680-wide panel.
    for (int i = 0; i < 5; ++i)
        Picture("Rate_Star_" + std::to_string(i + 1), &rate->transform(), {float(i - 2) * 96.f, 40},
                {84, 84}, ArtIcons::Star());
    Ref<GameObject> rateRef = rate;
    // The component sits on the dialog's own object, so it lasts exactly as long as the dialog
    // does.
    Ref<RateUS_Share> rater = rate->AddComponent<RateUS_Share>();
    MakeButton(
        "BT_RateUS_Rate", &rate->transform(), {-130, -120}, "RATE NOW",
        [rateRef, rater] {
            // Rating is handled before the panel is hidden, so the component runs while its object
            // is still active.
            if (RateUS_Share* r = rater.Get()) r->User_RateUS_Click();
            if (GameObject* r = rateRef.Get()) r->SetActive(false);
        },
        UiStyle::kButtonGood, ArtIcons::Star());
    MakeButton("BT_RateUS_Later", &rate->transform(), {130, -120}, "LATER", Hide(rateRef),
               UiStyle::kButtonCalm, ArtIcons::Clock());
    area.RateUS_Can = rate;
}

void BuildRewardDialog(Playarea& area, Transform* dialogs) {
    GameObject* reward = Dialog("Reward_Collect_Can", dialogs, {640, 440}, "LEVEL REWARD");
    Picture("Reward_Picture", &reward->transform(), {0, 40}, {170, 170}, ArtIcons::Gift());
    Ref<Playarea> ref = &area;
    Ref<GameObject> rewardRef = reward;
    MakeButton(
        "BT_Reward_Collect", &reward->transform(), {0, -140}, "COLLECT",
        [ref, rewardRef] {
            // The two lookups are independent: if the controller is gone there is no sound, but
            // the panel still closes.
            if (Playarea* a = ref.Get()) a->Reward_Collect_Sound();
            if (GameObject* r = rewardRef.Get()) r->SetActive(false);
        },
        UiStyle::kButtonGood, ArtIcons::Coin());
    area.Reward_Collect_Can = reward;
}

void BuildTutorial(Playarea& area, Transform* dialogs) {
    GameObject* tutorial = Dialog("Tutorial", dialogs, {900, 540}, "HOW TO FLY");
    Transform* t = &tutorial->transform();
    struct Hint {
        SpriteRef icon;
        const char* text;
    };
    // Each row pairs a picture with its line, and the loop below takes its count from this array.
    // A fifth hint would land at y = -153 and run into the OK button at -190.
    const Hint hints[] = {
        {ArtIcons::LetOut(), "Tap DHIL to let string out, KHECH to pull it in."},
        {ArtIcons::ArrowLeft(), "Tug the kite with the arrows or the stick."},
        {ArtIcons::SpinRight(), "Hold the curved arrows to spin the kite round."},
        {ArtIcons::KiteLifeOn(), "Cross a rival's string and pull faster to cut it!"},
    };
    for (size_t i = 0; i < std::size(hints); ++i) {
        // Lines go down by 72 from 135: 135, 63, -9 and -81. Each text box is 60 high, leaving 12
        // between lines.
        float y = 135.f - float(i) * 72.f;
        Picture("Hint_Icon_" + std::to_string(i + 1), t, {-370, y}, {52, 52}, hints[i].icon);
        // The first line keeps its plain name: it is the tutorial's own text.
        Text* line = Label(i == 0 ? "Text" : "Hint_" + std::to_string(i + 1), t, {30, y}, {720, 60},
                           kBodyFontSize - 2);
        line->text = hints[i].text;
        line->alignment = TextAnchor::MiddleLeft;
    }
    MakeButton("BT_Tutorial_Close", t, {0, -190}, "OK", Hide(tutorial), UiStyle::kButtonGood,
               ArtIcons::Tick());
    area.Tutorial_Obj = tutorial;
}

// Framed like a photo in the corner beside the result.
void BuildScreenshotPreview(Playarea& area, Transform* dialogs) {
    GameObject* preview =
        Element("ScreenShot_Preview", dialogs, {0, 0}, kPreviewPosition, kPreviewSize);
    area.sceenShotImage = preview->AddComponent<Image>();
    // The preview is for looking at only, so it must not catch clicks meant for what lies under
    // it.
    area.sceenShotImage->raycastTarget = false;
    // Drawn at half scale so the frame's corners suit a small picture.
    Image* frame = UiStyle::Picture("Frame", &preview->transform(), kMiddle, {0, 0},
                                    (kPreviewSize + Vector2{16, 16}) * 2.f, UiStyle::PanelFrame());
    // The frame is made (200 + 16) * 2 by (113 + 16) * 2, that is 432 x 258, and halving it gives
    // 216 x 129: a border of 8 around the picture. The 2 above and the 0.5 here have to change
    // together.
    frame->transform().SetLocalScale({0.5f, 0.5f, 1});
}

void BuildResultCamera(Playarea& area, Ref<Transform> playerKite) {
    GameObject* cameraObject = GameObject::Create("Gameover_Camera");
    cameraObject->transform().SetPosition({0, 2, -8});
    // The camera is left switched on; its low depth is what keeps its picture out of sight during
    // play.
    cameraObject->AddComponent<Camera>()->depth = kResultCameraDepth;
    cameraObject->AddComponent<OrbitAroundCamera>()->target = playerKite;
    area.Gameover_Camera_Obj = cameraObject;
}

}  // namespace

Playarea* BuildLevelController(Transform& playCanvas, const LevelControllerParts& parts) {
    // Woken only once wired, so that its creation step sees its fields.
    GameObject* controllerObject = GameObject::Create("Playarea");
    controllerObject->SetActive(false);
    // The plain reference is for use during building only; click actions keep a ref instead, since
    // they run much later.
    Playarea& area = *controllerObject->AddComponent<Playarea>();
    Transform* dialogs = BuildDialogsCanvas();

    WireSceneParts(area, playCanvas, parts);
    BuildInPlayParts(area, &playCanvas);
    BuildObjectiveDialog(area, dialogs);
    BuildPauseDialog(area, dialogs);
    BuildCountdown(area, dialogs);
    BuildLevelCompleteDialog(area, dialogs);
    // A scene's own result dialog replaces the one-player one entirely. It runs while the
    // controller is still switched off, so the result fields it sets are in place before the
    // controller wakes.
    if (parts.resultDialog) {
        parts.resultDialog(area, *dialogs);
    } else {
        BuildGameOverDialog(area, dialogs);
    }
    BuildRateDialog(area, dialogs);
    BuildRewardDialog(area, dialogs);
    // Comes after the objective dialog, so it is the later child of the shared canvas and can lie
    // over the objective.
    BuildTutorial(area, dialogs);
    BuildScreenshotPreview(area, dialogs);
    BuildResultCamera(area, parts.playerKite);

    // Has to stay last: a builder moved below it would fill its fields after the controller had
    // woken.
    controllerObject->SetActive(true);
    return &area;
}
