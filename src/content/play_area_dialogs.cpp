/*
 * Builds the level controller together with the dialogs and in-play readouts it drives. Small
 * helpers make labels, buttons, icons and sliders; BuildLevelController places them and stores in
 * the controller's fields the ones it must reach later. Control comes back through button and
 * slider callbacks, which hold checked references to the controller or to a dialog. The
 * controller's object stays inactive during the wiring and is switched on at the end. The dialogs
 * start hidden and share one canvas, separate from the play canvas that the caller passes in.
 */
#include "content/play_area_dialogs.h"

#include <functional>
#include <memory>
#include <string>

#include "content/ui_building.h"
#include "level/orbit_around_camera.h"
#include "level/playarea.h"
#include "level/text_update_lbl.h"
#include "platform/rendering.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Vector2 kDialogSize{760, 520};
constexpr Vector2 kButtonSize{200, 64};
constexpr Vector2 kIconSize{64, 64};
constexpr Vector2 kLabelSize{420, 50};
constexpr Vector2 kSliderSize{300, 32};
constexpr int kLabelFontSize = 28;
constexpr int kTitleFontSize = 40;
constexpr int kDialogsSortingOrder = 10;  // over the in-play interface
constexpr int kKiteLifeIcons = 3;          // the most kites a level gives
constexpr float kResultCameraDepth = -1.f; // drawn under the rig's view until that goes
// Opaque, so a dialog opened over another (the first-play tutorial over a level's
// objective) hides the one below.
constexpr Color kDialogColour{0.05f, 0.08f, 0.15f, 1.f};
constexpr Color kButtonColour{0.15f, 0.35f, 0.6f, 1.f};
constexpr Color kTextColour{1, 1, 1, 1};
constexpr Color kOnColour{0.2f, 0.8f, 0.3f, 1.f};
constexpr Color kOffColour{0.6f, 0.2f, 0.2f, 1.f};

// Labels do not take part in raycasts, so a press on a button's caption reaches the button below
// it.
Text* Label(const std::string& name, Transform* parent, Vector2 position, int fontSize = kLabelFontSize,
            Vector2 anchor = {0.5f, 0.5f}) {
    auto* text = Element(name, parent, anchor, position, kLabelSize)->AddComponent<Text>();
    text->color = kTextColour;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

// Sets no text itself: the TEXT_Update_LBL on the same object supplies it. The object's name tells
// which number to show, so renaming one of these labels changes more than its name.
Text* LiveLabel(const std::string& name, Transform* parent, Vector2 position) {
    Text* text = Label(name, parent, position);
    text->gameObject().AddComponent<TEXT_Update_LBL>();
    return text;
}

// A dialog panel in the middle of the screen, hidden until the flow shows it.
GameObject* Dialog(const std::string& name, Transform* parent, const std::string& title) {
    GameObject* dialog = Element(name, parent, {0.5f, 0.5f}, {0, 0}, kDialogSize);
    dialog->AddComponent<Image>()->color = kDialogColour;
    // The title sits 210 above the centre of a panel whose top edge is at 260, half of 520.
    // Content placed by the callers has to stay below it.
    Label("Title", &dialog->transform(), {0, 210}, kTitleFontSize)->text = title;
    // Content is added to the dialog after this, while it is inactive. Showing the dialog later
    // needs only one switch on this object.
    dialog->SetActive(false);
    return dialog;
}

// The handler is subscribed without a check for an empty function, so callers must pass something
// callable. The Button is returned so that a caller can keep it or its object; many callers need
// neither.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, const std::string& caption,
                   std::function<void()> onClick, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* element = Element(name, parent, anchor, position, kButtonSize);
    element->AddComponent<Image>()->color = kButtonColour;
    auto* button = element->AddComponent<Button>();
    button->onClick.Subscribe(std::move(onClick));
    Text* text = Label("Text", &element->transform(), {0, 0});
    text->text = caption;
    return button;
}

Image* Icon(const std::string& name, Transform* parent, Vector2 position, Vector2 anchor = {0.5f, 0.5f}) {
    Image* image = Element(name, parent, anchor, position, kIconSize)->AddComponent<Image>();
    image->raycastTarget = false;
    return image;
}

// The slider's new value is dropped, because the controller's handlers take no arguments. A
// handler therefore has to read the value from the slider itself, which is why the callers store
// the returned pointer in the controller.
Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 position, std::function<void()> onChange) {
    GameObject* element = Element(name, parent, {0.5f, 0.5f}, position, kSliderSize);
    element->AddComponent<Image>()->color = kButtonColour;
    auto* slider = element->AddComponent<Slider>();
    slider->onValueChanged.Subscribe([onChange = std::move(onChange)](float) { onChange(); });
    return slider;
}

// Makes a plain one-colour sprite for an on or off state. The 4 by 4 texture is enough for a flat
// colour, while the stated 64 pixels match kIconSize.
SpriteRef Look(const std::string& name, Color colour) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->widthPixels = sprite->heightPixels = 64;
    sprite->texture = Texture::Create(name, 4, 4, colour);
    return sprite;
}

}  // namespace

// Expects the play canvas to exist already and parts to be filled in by the caller. The returned
// pointer is to a component owned by its scene object, so the caller must not delete it.
Playarea* BuildLevelController(Transform& playCanvas, const LevelControllerParts& parts) {
    // Woken only once wired, so that its creation step sees its fields.
    GameObject* controllerObject = GameObject::Create("Playarea");
    controllerObject->SetActive(false);
    auto* area = controllerObject->AddComponent<Playarea>();
    // Callbacks capture this checked reference and not the raw pointer, since a button can outlive
    // the controller. Once the controller is gone, Get returns null and the click does nothing.
    Ref<Playarea> ref = area;
    // Turns a controller method into a callback without arguments. For example,
    // on(&Playarea::BT_Resume) gives a function that looks up the controller at click time and
    // then calls BT_Resume on it.
    auto on = [ref](void (Playarea::*handler)()) {
        return [ref, handler] {
            if (Playarea* p = ref.Get()) (p->*handler)();
        };
    };
    // Runs two controller methods in the given order on one click. The reference is looked up
    // again before the second call, because the first may have led to the controller's removal.
    auto both = [ref](void (Playarea::*first)(), void (Playarea::*second)()) {
        return [ref, first, second] {
            if (Playarea* p = ref.Get()) (p->*first)();
            if (Playarea* p = ref.Get()) (p->*second)();
        };
    };

    // The dialogs have a root canvas of their own, so hiding the play canvas at a result does not
    // hide the result dialog with it.
    GameObject* dialogsRoot = GameObject::CreateWith("Dialogs_Can", std::make_unique<RectTransform>());
    auto* dialogsCanvas = dialogsRoot->AddComponent<Canvas>();
    dialogsCanvas->referenceResolution = kReferenceResolution;
    dialogsCanvas->sortingOrder = kDialogsSortingOrder;
    Transform* dialogs = &dialogsRoot->transform();
    // The pause button goes under this canvas as "BT_Pause". FillControlLayoutEditor later looks
    // it up there by that name, so changing its name or parent would drop it from the layout
    // editor.
    Transform* play = &playCanvas;

    area->Playarea_Can = &playCanvas.gameObject();
    area->Joystic_Can = parts.joystickCanvas;
    area->Control_POS_Change_Can = parts.controlLayoutEditor;
    area->QuickMode_LVL_Obj = parts.aiSetups;
    // The controller gets both looks of each switch and life icon here, and the Image objects
    // themselves further down. The icons are created without a sprite, so choosing the look that
    // fits the current state is left to the controller.
    area->KiteLife_ON = Look("KiteLife_ON", kOnColour);
    area->KiteLife_Off = Look("KiteLife_Off", kOffColour);
    area->Sound_ON = Look("Sound_ON", kOnColour);
    area->Sound_OFF = Look("Sound_OFF", kOffColour);
    area->Music_ON = Look("Music_ON", kOnColour);
    area->Music_OFF = Look("Music_OFF", kOffColour);
    area->Vibrate_ON = Look("Vibrate_ON", kOnColour);
    area->Vibrate_OFF = Look("Vibrate_OFF", kOffColour);

    // ---- In play ----
    MakeButton("BT_Pause", play, {-20, -240}, "PAUSE", on(&Playarea::BT_Pause), {1, 1});
    // The label hangs under a holder object, and the controller is given both: the text to write
    // the time and the holder to show or hide the whole readout. The lives readout is split in the
    // same way.
    GameObject* timer = Element("Timer_Obj_For_LVL", play, {0.5f, 1}, {0, -110}, kLabelSize);
    area->Timer_TXT = Label("Timer_TXT", &timer->transform(), {0, 0});
    GameObject* lives = Element("KiteLife_Obj_For_LVL", play, {0, 1}, {20, -200}, kLabelSize);
    area->Kite_Life_TXT = Label("Kite_Life_TXT", &lives->transform(), {0, 0});
    // Icons are added from left to right at x 0, 70 and 140, so index 0 in the list is the
    // leftmost. With icons 64 wide, the step of 70 leaves a gap of 6.
    for (int i = 0; i < kKiteLifeIcons; ++i)
        area->KiteLife.push_back(Icon("KiteLife_" + std::to_string(i + 1), &lives->transform(),
                                      {float(i) * 70.f, -60.f}, {0, 0}));
    GameObject* levelNumber = Element("Level_NO_For_LVL", play, {0.5f, 1}, {0, -160}, kLabelSize);
    LiveLabel("LVL_NO_TXT", &levelNumber->transform(), {0, 0});
    area->Timer_Obj_For_LVL = timer;
    area->KiteLife_Obj_For_LVL = lives;
    area->Level_NO_For_LVL = levelNumber;

    // ---- Objective ----
    GameObject* info = Dialog("Info_Can", dialogs, "OBJECTIVE");
    LiveLabel("Kite_Target_Info", &info->transform(), {0, 90});
    LiveLabel("Time_Target_Info", &info->transform(), {0, 30});
    // Subtracting 1 centres the row: the three icons land at x -80, 0 and 80. This holds only for
    // three icons, so a change to kKiteLifeIcons needs a new offset.
    for (int i = 0; i < kKiteLifeIcons; ++i)
        area->KiteLife_Info_Dialog.push_back(
            Icon("KiteLife_Info_" + std::to_string(i + 1), &info->transform(), {float(i - 1) * 80.f, -60.f}));
    MakeButton("BT_Info_Dialog_OK", &info->transform(), {0, -180}, "PLAY", on(&Playarea::BT_Info_Dialog_OK));
    area->Info_Can = info;

    // ---- Pause and settings ----
    GameObject* pause = Dialog("Pause_Can", dialogs, "PAUSED");
    Transform* p = &pause->transform();
    MakeButton("BT_Resume", p, {0, 130}, "RESUME", on(&Playarea::BT_Resume));
    MakeButton("Sound_BT", p, {-220, 50}, "SOUND", on(&Playarea::Sound_BT));
    // Each icon sits 60 below the button that toggles its setting, at the same x.
    area->Sound = Icon("Sound_Icon", p, {-220, -10});
    MakeButton("Music_BT", p, {0, 50}, "MUSIC", on(&Playarea::Music_BT));
    area->Music = Icon("Music_Icon", p, {0, -10});
    MakeButton("Vibrate_BT", p, {220, 50}, "VIBRATE", on(&Playarea::Vibrate_BT));
    area->Vibrate = Icon("Vibrate_Icon", p, {220, -10});
    // The two upper sliders are 300 wide and centred at x -200 and 200, which leaves 100 between
    // them. The third goes 50 lower, in the middle.
    area->Music_Slider = MakeSlider("Music_Slider", p, {-200, -70}, on(&Playarea::BT_Music_Slider_Value_Set));
    area->TapSound_Slider = MakeSlider("TapSound_Slider", p, {200, -70}, on(&Playarea::BT_TapSound_Slider_Value_Set));
    area->Game_Sound_Slider = MakeSlider("Game_Sound_Slider", p, {0, -120}, on(&Playarea::BT_Sound_Slider_Value_Set));
    MakeButton("BT_Control_Position", p, {-230, -200}, "CONTROLS", on(&Playarea::Change_Control_Position));
    MakeButton("BT_Pause_Restart", p, {0, -200}, "RESTART", on(&Playarea::BT_Restart));
    MakeButton("BT_Pause_Home", p, {230, -200}, "HOME", on(&Playarea::BT_Home));
    area->Pause_Can = pause;

    // ---- Lost-kite countdown ----
    GameObject* countdown = Element("Respawning_Wait_Dialog", dialogs, {0.5f, 0.5f}, {0, 0}, {600, 140});
    countdown->AddComponent<Image>()->color = kDialogColour;
    area->Respawning_info_TXT = Label("Respawning_info_TXT", &countdown->transform(), {0, 0});
    countdown->SetActive(false);
    area->Respawning_Wait_Dialog = countdown;

    // ---- Level complete ----
    GameObject* complete = Dialog("LVL_Complete_Can", dialogs, "LEVEL COMPLETE");
    Transform* c = &complete->transform();
    LiveLabel("KiteCut_TXT", c, {0, 120});
    LiveLabel("EarnCoin_TXT", c, {0, 70});
    LiveLabel("TotalTime_TXT", c, {0, 20});
    // Buttons are 200 wide and 230 apart, which leaves 30 between neighbours. The second row is 80
    // lower, leaving 16 between buttons 64 high.
    MakeButton("BT_Next", c, {-230, -110}, "NEXT", on(&Playarea::BT_Next));
    MakeButton("BT_Complete_Restart", c, {0, -110}, "RESTART", on(&Playarea::BT_Restart));
    MakeButton("BT_Complete_Home", c, {230, -110}, "HOME", on(&Playarea::BT_Home));
    MakeButton("BT_Home_LevelSelect_Screen", c, {-230, -190}, "LEVELS", on(&Playarea::BT_Home_LevelSelect_Screen));
    MakeButton("BT_Complete_ScreenShot", c, {0, -190}, "PHOTO", on(&Playarea::ScreenShot));
    MakeButton("BT_Complete_Share", c, {230, -190}, "SHARE", on(&Playarea::ShareScreenShot));
    area->LVL_Complete_Can = complete;

    // ---- Result after a lost game ----
    GameObject* failed = Dialog("LVL_Failed_Can_QuickMode", dialogs, "GAME OVER");
    Transform* f = &failed->transform();
    // Uses the same label names as the level-complete dialog, so both dialogs show the same
    // numbers. A search by name alone could find either one.
    LiveLabel("KiteCut_TXT", f, {0, 150});
    LiveLabel("EarnCoin_TXT", f, {0, 100});
    GameObject* score1 = Element("ScorePart1", f, {0.5f, 0.5f}, {-180, 40}, kLabelSize);
    GameObject* score2 = Element("ScorePart2", f, {0.5f, 0.5f}, {180, 40}, kLabelSize);
    // These are switched off separately from the dialog, so showing the dialog does not reveal
    // them. The controller has to turn them on through the two fields set below.
    score1->SetActive(false);
    score2->SetActive(false);
    area->ScorePart1 = score1;
    area->ScorePart2 = score2;
    area->LVL_Fail_WatchVideo_BT =
        MakeButton("LVL_Fail_WatchVideo_BT", f, {0, -30}, "WATCH VIDEO: ONE MORE KITE", on(&Playarea::BT_WatchVideo_To_Life));
    // The field holds the button's object, not the Button component, so the controller can show or
    // hide the whole button.
    area->Home_Button = &MakeButton("Home_Button", f, {-230, -110}, "HOME", on(&Playarea::BT_Home))->gameObject();
    area->PlayAgain_Button = &MakeButton("PlayAgain_Button", f, {0, -110}, "PLAY AGAIN", on(&Playarea::BT_Restart))->gameObject();
    // BT_Home_PlayerSearching runs first and BT_Home second. The mode-select button below pairs
    // its own step with BT_Home in the same order.
    area->PlayWithOther_Button = &MakeButton("PlayWithOther_Button", f, {230, -110}, "PLAY OTHERS",
                                             both(&Playarea::BT_Home_PlayerSearching, &Playarea::BT_Home))->gameObject();
    MakeButton("BT_Home_ModeSelect", f, {-230, -190}, "MODES", both(&Playarea::BT_Home_ModeSelect, &Playarea::BT_Home));
    MakeButton("BT_Failed_ScreenShot", f, {0, -190}, "PHOTO", on(&Playarea::ScreenShot));
    MakeButton("BT_Failed_Share", f, {230, -190}, "SHARE", on(&Playarea::ShareScreenShot));
    area->LVL_Failed_Can_QuickMode = failed;

    // ---- Rate and reward ----
    GameObject* rate = Dialog("RateUS_Can", dialogs, "ENJOYING THE GAME?");
    // This button only hides its own dialog, so it captures the dialog and leaves the controller
    // out.
    Ref<GameObject> rateRef = rate;
    MakeButton("BT_RateUS_Later", &rate->transform(), {0, -150}, "LATER", [rateRef] {
        if (GameObject* r = rateRef.Get()) r->SetActive(false);
    });
    area->RateUS_Can = rate;
    GameObject* reward = Dialog("Reward_Collect_Can", dialogs, "LEVEL REWARD");
    Ref<GameObject> rewardRef = reward;
    // The two references are checked independently: the dialog still closes if the controller is
    // gone, only without the sound.
    MakeButton("BT_Reward_Collect", &reward->transform(), {0, -150}, "COLLECT", [ref, rewardRef] {
        if (Playarea* a = ref.Get()) a->Reward_Collect_Sound();
        if (GameObject* r = rewardRef.Get()) r->SetActive(false);
    });
    area->Reward_Collect_Can = reward;

    // ---- Tutorial ----
    GameObject* tutorial = Dialog("Tutorial", dialogs, "HOW TO FLY");
    Label("Text", &tutorial->transform(), {0, 40})->text = "Tap DHIL to let string out, KHECH to pull it in.";
    Ref<GameObject> tutorialRef = tutorial;
    MakeButton("BT_Tutorial_Close", &tutorial->transform(), {0, -150}, "OK", [tutorialRef] {
        if (GameObject* t = tutorialRef.Get()) t->SetActive(false);
    });
    area->Tutorial_Obj = tutorial;

    // ---- Screenshot preview ----
    GameObject* preview = Element("ScreenShot_Preview", dialogs, {0, 0}, {40, 40}, {320, 180});
    area->sceenShotImage = preview->AddComponent<Image>();
    // The preview lies over a corner of the screen, so it is kept out of raycasts and lets presses
    // through to what is below.
    area->sceenShotImage->raycastTarget = false;

    // ---- Result camera ----
    GameObject* cameraObject = GameObject::Create("Gameover_Camera");
    cameraObject->transform().SetPosition({0, 2, -8});
    cameraObject->AddComponent<Camera>()->depth = kResultCameraDepth;
    // The camera circles the player's kite, so parts.playerKite must be set before this function
    // is called.
    cameraObject->AddComponent<OrbitAroundCamera>()->target = parts.playerKite;
    area->Gameover_Camera_Obj = cameraObject;

    // This wakes the controller, so further fields that its creation step reads must be set above
    // this line.
    controllerObject->SetActive(true);
    return area;
}
