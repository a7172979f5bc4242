// The home scene's dialogs: the first-time theme choice, the settings with their sound
// and profile pages, the exit, rate, lose-all-data and no-internet questions, the name
// entry with the login choice, and the reward text over everything.

#include <string>

#include "common/play_modes.h"
#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/ui/ui_building.h"
#include "decor/auto_type.h"
#include "menus/home_name_entry.h"
#include "menus/home_screen.h"
#include "menus/ind_pak_ui.h"
#include "menus/selected_avtar_img.h"
#include "menus/selected_country_flag.h"
#include "multiplayer/photon_manager.h"
#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/ui_controls.h"
#include "platform/ui_focus.h"
#include "social/rate_us_share.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

constexpr Color kInputFace{1, 1, 1, 0.92f};
constexpr Color kInputText{0.1f, 0.08f, 0.16f, 1};
// Chosen: names up to 16 letters, which fit the name tags and score boards.
constexpr int kNameCharacterLimit = 16;
// Neighbouring buttons sit 100 apart and are 84 wide, which leaves 16 units between them. The glow
// behind a button is 114 wide and reaches 57 from its centre, just short of the next button's edge
// at 58, so larger buttons or glows need a larger step as well.
constexpr Vector2 kAvatarButton{84, 84};
constexpr float kAvatarStep = 100.f;
// The first launch stacks the login choice over the name entry over the theme choice:
// each covers the ones below whole, so only the one to answer shows, with no ghost of
// the others through it.
constexpr Color kFirstLaunchBackdrop{0.03f, 0.02f, 0.09f, 1.f};

// The cast is unchecked, so this is for interface elements alone: an object whose transform is not
// a RectTransform must not be passed in.
RectTransform& RectOf(GameObject& e) { return static_cast<RectTransform&>(e.transform()); }

// A hint in an empty text field, gone as soon as something is typed.
class FieldHint : public Behaviour {
public:
    // Set by NameField right after the component is added. Once the field is gone, Get() gives
    // null and the hint is switched off.
    Ref<InputField> field;
    // Looks at the field's text on every update instead of listening for edits, so text put there
    // by code hides the hint too. It switches the Text component and not the object, because this
    // behaviour sits on that same object.
    void Update() override {
        const InputField* f = field.Get();
        if (Text* hint = gameObject().GetComponent<Text>()) hint->SetEnabled(f && f->text().empty());
    }
};

// The path starts at the interface root and may pass through several names, as in
// "HomeScreen_Can/BT_Exit". The result is null when nothing is there yet, so a panel has to be
// built before another one looks into it.
Transform* Find(Parts& parts, const char* path) { return parts.ui->Find(path); }

// Null stands for a missing path as well as for an element without a Button; the callers test for
// it and leave the wiring out.
Button* ButtonAt(Parts& parts, const char* path) {
    Transform* t = Find(parts, path);
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
}

// Builds the field around the centre of its parent. The settings page moves it to the top edge
// afterwards, while the name entry keeps it as placed here.
InputField* NameField(const std::string& name, Transform* parent, Vector2 position) {
    GameObject* field = Element(name, parent, {0.5f, 0.5f}, position, {460, 70});
    auto* image = field->AddComponent<Image>();
    image->sprite = ButtonFace();
    image->color = kInputFace;
    auto* input = field->AddComponent<InputField>();
    input->SetCharacterLimit(kNameCharacterLimit);
    Text* hint = Label("Hint", &field->transform(), {0.5f, 0.5f}, {0, 0}, {430, 60}, "Type your name", 28,
                       TextAnchor::MiddleCenter, {0.45f, 0.42f, 0.5f, 1});
    // The hint and the typed text share one box, so the hint must go as soon as the field holds a
    // letter or the two would be drawn over each other.
    hint->gameObject().AddComponent<FieldHint>()->field = input;
    Text* text = Label("Text", &field->transform(), {0.5f, 0.5f}, {0, 0}, {430, 60}, "", 32, TextAnchor::MiddleCenter,
                       kInputText);
    input->textComponent = text;
    return input;
}

// A row of avatar buttons with their glow marks, avatar k at index k-1.
std::vector<Ref<GameObject>> AvatarRow(const std::string& prefix, Transform* parent, float y, PhotonManager* lobby) {
    // The result keeps the order of the avatars, so glow k-1 belongs to the button that sends k.
    // Without avatars both the row and the result are empty.
    std::vector<Ref<GameObject>> glows;
    const std::vector<SpriteRef> avatars = HomeArt::Avatars();
    for (int k = 1; k <= int(avatars.size()); ++k) {
        // Centres the row on the parent. With five avatars the middle is 3, so k = 1 lands at (1 -
        // 3) * 100 = -200 and k = 5 at 200; with four the middle is 2.5 and the row runs from -150
        // to 150.
        float x = (float(k) - (float(avatars.size()) + 1.f) / 2.f) * kAvatarStep;
        // The lobby gets the avatar number counted from 1, while the picture list is indexed from
        // 0. The handler copies k, as the loop variable is gone by the time of a click.
        Button* b = IconButton(prefix + std::to_string(k), parent, {0.5f, 0.5f}, {x, y}, kAvatarButton,
                               nullptr, Call(lobby, [k](PhotonManager& l) { l.BT_Avtar_Index_SET(k); }));
        auto* tween = b->gameObject().AddComponent<Tween>();
        tween->kind = TweenKind::PunchScale;
        tween->toScale = {1.32f, 1.32f, 1.32f};
        tween->durationSeconds = 0.8f;
        b->gameObject().AddComponent<ShineEffect>();
        // Made before the avatar picture so that it lies behind it, and hidden until the owner of
        // the returned list switches it on.
        Image* glow = Picture("Glow", &b->transform(), {0.5f, 0.5f}, {0, 0}, kAvatarButton + Vector2{30, 30}, HomeArt::Glow());
        glow->gameObject().SetActive(false);
        Picture("Avatar", &b->transform(), {0.5f, 0.5f}, {0, 0}, kAvatarButton * 0.86f, avatars[size_t(k - 1)]);
        glows.push_back(&glow->gameObject());
    }
    return glows;
}

// A theme element with a picture per theme and, for page tabs, the selected look.
IND_PAK_UI* ThemePicture(GameObject& element, bool pageTab) {
    // The element needs its RawImage before it comes here, since M_RawImage selects that kind of
    // picture; PageTab and the header both add one first.
    auto* theme = element.AddComponent<IND_PAK_UI>();
    theme->M_RawImage = true;
    // The order matters: the pictures of themes 1 and 2 take indices 0 and 1, and the selected
    // look takes index 2. The header strip gets no third picture because it is not a tab.
    theme->All_Img = {HomeArt::PageTab(1), HomeArt::PageTab(2)};
    if (pageTab) theme->All_Img.push_back(HomeArt::PageTabSelected());
    return theme;
}

}  // namespace

// The backdrop here lets some of the scene through at 0.7, unlike the opaque one of the name
// panels that cover this panel on a first launch. The panel is handed to the home screen, and a
// click on a country passes the theme number there; nothing is hidden from here.
void BuildFirstTimePanel(Parts& parts) {
    HomeScreen* home = parts.home;
    GameObject* panel = ScreenPanel("FirstTime_Country_Can", parts.ui, false, {0.04f, 0.04f, 0.12f, 0.7f});
    home->FirstTime_Country_Can = panel;
    Transform* p = &panel->transform();
    Label("Title", p, {0.5f, 1}, {0, -90}, {1100, 90}, "WHERE IS YOUR FESTIVAL?", 60, TextAnchor::MiddleCenter, kTitle);
    Text* line = Label("Line", p, {0.5f, 1}, {0, -160}, {1000, 44},
                       "Choose your country: its kites, reels and rooftops.", 30);
    line->gameObject().AddComponent<AutoType>();
    struct Choice {
        const char* name;
        const char* caption;
        int mode;
        float x;
        SpriteRef flag;
    };
    // Buttons 400 wide at -250 and 250 span -450 to -50 and 50 to 450, which leaves a gap of 100
    // in the middle.
    const Choice choices[] = {{"BT_FirstTime_India", "INDIA", Theme::India, -250, HomeArt::FlagIndia()},
                              {"BT_FirstTime_Pakistan", "PAKISTAN", Theme::Pakistan, 250, HomeArt::FlagPakistan()}};
    for (const Choice& c : choices) {
        // Copied into a local so that the handler holds the number itself and not a reference into
        // the choices array, which ends with this function.
        const int mode = c.mode;
        Button* b = CaptionButton(c.name, p, {0.5f, 0.5f}, {c.x, -30}, {400, 330}, c.caption,
                                  Call(home, [mode](HomeScreen& h) { h.FirstTime_Mode_Value(mode); }), kButtonCalm, 48);
        // CaptionButton names its label "Text", and this line depends on that name. The flag
        // covers -60 to 140 around the button's centre, so the caption moves down to -110 to stay
        // clear of it.
        RectOf(b->transform().Find("Text")->gameObject()).SetAnchoredPosition({0, -110});
        Picture("Flag", &b->transform(), {0.5f, 0.5f}, {0, 40}, {300, 200}, c.flag);
    }
}

namespace {

// The settings dialog's two pages.
struct SettingsPages {
    // The struct is copied into the click handlers, which live on after the build functions
    // return. They hold Refs and ask Get() at each click, so a page that no longer exists is
    // skipped.
    Ref<GameObject> sound;
    Ref<GameObject> profile;
};

// A handler that shows settings page `page` (1 sound, 2 profile) and tells the home screen.
std::function<void()> OpenPage(HomeScreen* home, SettingsPages pages, int page) {
    // Both pages are set on every call, so opening one closes the other. A number other than 1 or
    // 2 would hide both. The pages change before the home screen is told the number.
    return Call(home, [pages, page](HomeScreen& h) {
        if (GameObject* s = pages.sound.Get()) s->SetActive(page == 1);
        if (GameObject* p = pages.profile.Get()) p->SetActive(page == 2);
        h.BT_ButtonSound();
        h.BT_SET_Setting_ID_SET(page);
    });
}

// The RawImage starts without a texture; ThemePicture later attaches the pictures to choose from.
// Tabs 260 wide at -150 and 150 leave 40 units between them.
GameObject* PageTab(const char* name, const char* caption, Transform* box, float x, std::function<void()> open) {
    GameObject* tab = Element(name, box, {0.5f, 1}, {x, -110}, {260, 64});
    tab->AddComponent<RawImage>();
    tab->AddComponent<Button>()->onClick.Subscribe(std::move(open));
    Label("Text", &tab->transform(), {0.5f, 0.5f}, {0, 0}, {250, 60}, caption, 30);
    return tab;
}

// The three elements go to the front of UI_Obj as profile tab, header, sound tab, so index 0 is
// page 2's tab and index 2 is page 1's. Entries already in the list move back by three. A later
// insert at the front would shift these places and mark the wrong elements.
void BuildPageTabs(HomeScreen* home, Transform* box, const SettingsPages& pages) {
    GameObject* profileTab = PageTab("BT_Settings_Profile", "PROFILE", box, 150, OpenPage(home, pages, 2));
    GameObject* header = Element("Settings_Header", box, {0.5f, 0}, {0, 26}, {700, 10});
    // The strip is decoration, so clicks pass through it to whatever lies below.
    header->AddComponent<RawImage>()->raycastTarget = false;
    GameObject* soundTab = PageTab("BT_Settings_Sound", "SOUND", box, -150, OpenPage(home, pages, 1));
    // The settings page tabs come first, in the places the home screen marks pages by.
    home->UI_Obj.insert(home->UI_Obj.begin(),
                        {ThemePicture(*profileTab, true), ThemePicture(*header, false), ThemePicture(*soundTab, true)});
}

// Three switches and three volumes.
void BuildSoundPage(HomeScreen* home, Transform* s) {
    // This must stay a reference: the tables below take the addresses of its fields, and the icons
    // and sliders are stored through them into the home screen. A copy would drop them at the end
    // of the function.
    Sound_Settings& sound = home->sound;
    sound.Sound_ON = HomeArt::SoundOn();
    sound.Sound_OFF = HomeArt::SoundOff();
    sound.Music_ON = HomeArt::MusicOn();
    sound.Music_OFF = HomeArt::MusicOff();
    sound.Vibrate_ON = HomeArt::VibrateOn();
    sound.Vibrate_OFF = HomeArt::VibrateOff();
    struct Switch {
        const char* name;
        const char* caption;
        float x;
        // Points at the home screen's field for this icon; the loop fills it once the picture has
        // been made.
        Ref<Image>* icon;
        std::function<void()> action;
    };
    const Switch switches[] = {
        {"Sound_BT", "SOUND", -280, &sound.Sound, Call(home, [](HomeScreen& h) { h.Sound_BT(); })},
        {"Music_BT", "MUSIC", 0, &sound.Music, Call(home, [](HomeScreen& h) { h.Music_BT(); })},
        {"Vibrate_BT", "VIBRATION", 280, &sound.Vibrate, Call(home, [](HomeScreen& h) { h.Vibrate_BT(); })},
    };
    for (const Switch& sw : switches) {
        Button* b = IconButton(sw.name, s, {0.5f, 1}, {sw.x, -80}, {110, 110}, nullptr, sw.action, {1, 1, 1, 0.15f});
        // Made without a sprite, since the picture depends on whether the switch is on or off. The
        // pairs stored at the top of this function hold the two looks.
        Image* icon = Picture("Icon", &b->transform(), {0.5f, 0.5f}, {0, 0}, {96, 96}, nullptr);
        *sw.icon = icon;
        Label("Caption", s, {0.5f, 1}, {sw.x, -196}, {220, 36}, sw.caption, 26);
    }
    struct Volume {
        const char* name;
        const char* caption;
        float y;
        // Filled like the switch icons: the new slider is written through this pointer into the
        // home screen's settings.
        Ref<Slider>* slider;
        std::function<void()> action;
    };
    const Volume volumes[] = {
        {"Music_Slider", "MUSIC VOLUME", -260, &sound.Music_Slider,
         Call(home, [](HomeScreen& h) { h.BT_Music_Slider_Value_Set(); })},
        {"TapSound_Slider", "BUTTON VOLUME", -330, &sound.TapSound_Slider,
         Call(home, [](HomeScreen& h) { h.BT_TapSound_Slider_Value_Set(); })},
        {"Game_Sound_Slider", "GAME VOLUME", -400, &sound.Game_Sound_Slider,
         Call(home, [](HomeScreen& h) { h.BT_Sound_Slider_Value_Set(); })},
    };
    for (const Volume& v : volumes) {
        Label("Caption", s, {0.5f, 1}, {-250, v.y}, {300, 40}, v.caption, 26, TextAnchor::MiddleRight);
        // The slider passes its new value to the callback, but the home screen's handlers take no
        // argument, so a small wrapper drops it. The action is copied because the volumes array
        // ends with this function.
        std::function<void()> action = v.action;
        *v.slider = TrackSlider(v.name, s, {0.5f, 1}, {150, v.y}, {420, 36}, [action](float) { action(); });
    }
}

// The player's name with its save button, and the avatar row.
void BuildNameAndAvatar(HomeNameEntry* names, PhotonManager* lobby, Transform* pr) {
    Label("Name_Caption", pr, {0.5f, 1}, {-330, -62}, {200, 60}, "NAME", 28, TextAnchor::MiddleRight);
    InputField* field = NameField("PlayerNameInput_SettingDialog", pr, {0, 0});
    // NameField anchors to the centre, but this page counts downwards from its top edge. Anchors
    // and pivot change first and the position last, as the position is measured from the anchors
    // to the pivot. The field then covers -57 to -127 and ends above the avatar row at -150.
    RectOf(field->gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});
    RectOf(field->gameObject()).SetPivot({0.5f, 1});
    RectOf(field->gameObject()).SetAnchoredPosition({0, -57});
    names->PlayerNameInput_SettingDialog = field;
    // Makes the same lobby call as the dialog's close button, but leaves the dialog open.
    CaptionButton("BT_Setting_Back_OnSavePlayerName", pr, {0.5f, 1}, {340, -60}, {160, 64}, "SAVE",
                  Call(lobby, [](PhotonManager& l) { l.BT_Setting_Back_OnSavePlayerName(); }), kButtonGood, 28);
    GameObject* avatars = Element("Avatars", pr, {0.5f, 1}, {0, -150}, {700, 130});
    // The settings row has its own list of glows, apart from the one of the name entry, while the
    // buttons of both rows send their number to the same lobby method.
    names->Selected_PlyerGlow_SettingDialog = AvatarRow("BT_Avatar_Setting_", &avatars->transform(), 0, lobby);
}

// The two country buttons with their ticks, the warning under them and the chosen flag.
void BuildCountryChoice(HomeScreen* home, Transform* pr) {
    Label("Country_Caption", pr, {0.5f, 1}, {0, -290}, {600, 36}, "COUNTRY", 28, TextAnchor::MiddleCenter, kTitle);
    struct Country {
        const char* name;
        const char* caption;
        int mode;
        float x;
        Ref<RawImage>* tick;
    };
    // The pair sits right of the centre, spanning -280 to 20 and 50 to 350, to leave room for the
    // chosen flag at -428 to -332. The flag's top at -348 puts its middle at -380, level with the
    // middle of the buttons.
    const Country countries[] = {{"BT_Country_India", "INDIA", Theme::India, -130, &home->Ind_Tick},
                                 {"BT_Country_Pakistan", "PAKISTAN", Theme::Pakistan, 200, &home->Pak_Tick}};
    for (const Country& c : countries) {
        const int mode = c.mode;
        Button* b = CaptionButton(c.name, pr, {0.5f, 1}, {c.x, -335}, {300, 90}, c.caption,
                                  Call(home, [mode](HomeScreen& h) { h.BT_Country_Change_ID(mode); }), kButtonCalm, 30);
        // The tick takes 20 to 74 from the button's left edge, so the caption shifts 24 to the
        // right to make room.
        RectOf(b->transform().Find("Text")->gameObject()).SetAnchoredPosition({24, 0});
        GameObject* tick = Element("Tick", &b->transform(), {0, 0.5f}, {20, 0}, {54, 54});
        auto* picture = tick->AddComponent<RawImage>();
        // The tick lies on top of the button; without this it would catch clicks meant for the
        // country.
        picture->raycastTarget = false;
        *c.tick = picture;
    }
    Label("Country_Note", pr, {0.5f, 1}, {0, -432}, {800, 30}, "Changing the country starts your progress again.",
          22);
    // Index 0 is the empty tick and index 1 the set one, so an on/off value can pick the picture
    // directly.
    home->Tick_On_Off = {HomeArt::TickOff(), HomeArt::TickOn()};
    GameObject* flags = Element("Selected_Country_Flag", pr, {0.5f, 1}, {-380, -348}, {96, 64});
    auto* flag = flags->AddComponent<Selected_Country_Flag>();
    // Both flags fill the same place, India first and Pakistan second, so one of them has to be
    // hidden for the other to be seen.
    flag->Ind_Pak_Flag = {&Picture("India", &flags->transform(), {0.5f, 0.5f}, {0, 0}, {96, 64}, HomeArt::FlagIndia())->gameObject(),
                          &Picture("Pakistan", &flags->transform(), {0.5f, 0.5f}, {0, 0}, {96, 64}, HomeArt::FlagPakistan())->gameObject()};
}

// Close (which saves the name) and rate-us in the dialog's top corners.
void BuildSettingsCorners(Parts& parts, GameObject* dialog, Transform* box) {
    HomeScreen* home = parts.home;
    // The button gets two handlers: the save is attached here at creation, and the hiding of the
    // dialog is added after it.
    Button* close = CaptionButton("BT_Setting_Close", box, {1, 1}, {-80, -40}, {130, 56}, "CLOSE",
                                  Call(parts.lobby, [](PhotonManager& l) { l.BT_Setting_Back_OnSavePlayerName(); }),
                                  kButtonDanger, 24);
    close->onClick.Subscribe(ShowPanel(dialog, false));
    Button* rate = CaptionButton("Setting_RATEUS_BT_Freecoin", box, {0, 1}, {110, -40}, {170, 56}, "RATE US",
                                 Call(parts.links, [](RateUS_Share& l) { l.User_RateUS_Click(); }), kButton, 24);
    // A second handler beside the one that opens the rating: this one tells the home screen about
    // the click. The button's object is stored there as well, so that it can be shown or hidden.
    rate->onClick.Subscribe(Call(home, [](HomeScreen& h) { h.BT_RateUS_TO_FREECOIN_OneTime(); }));
    home->Setting_RATEUS_BT_Freecoin = &rate->gameObject();
}

// The main panel's ways in: the player's face opens the profile page, the settings button
// the dialog as it was left.
void WireSettingsOpeners(Parts& parts, GameObject* dialog, const SettingsPages& pages) {
    // Both openers hang on the main panel, which must already be under the interface root when
    // this runs. If it is missing, the dialog is still built but these ways into it are left out
    // without a message.
    HomeScreen* home = parts.home;
    if (Transform* main = Find(parts, "HomeScreen_Can")) {
        Button* profile = IconButton("BT_Profile", main, {1, 1}, {-400, -36}, {72, 72}, nullptr, ShowPanel(dialog, true));
        // Runs the same handler as the profile tab, so the page, the click sound and the page
        // number sent to the home screen match a click on that tab.
        profile->onClick.Subscribe(OpenPage(home, pages, 2));
        GameObject* face = Element("Avatar", &profile->transform(), {0.5f, 0.5f}, {0, 0}, {62, 62});
        // The face covers most of the button, 62 of its 72 units, so it has to let clicks through.
        face->AddComponent<RawImage>()->raycastTarget = false;
        face->AddComponent<Selected_Avtar_IMG>()->All_Avtar_Image = HomeArt::Avatars();
    }
    if (Button* open = ButtonAt(parts, "HomeScreen_Can/BT_Setting")) {
        open->onClick.Subscribe(ShowPanel(dialog, true));
        // Sends 0 in place of a page number and leaves both page objects alone, which is why the
        // dialog reappears on the page last shown.
        open->onClick.Subscribe(Call(home, [](HomeScreen& h) {
            h.BT_Alert_Sound();
            h.BT_SET_Setting_ID_SET(0);
        }));
    }
}

}  // namespace

void BuildSettingsDialog(Parts& parts) {
    GameObject* dialog = Modal("Setting_Dialog", parts.ui, {980, 640}, "SETTINGS");
    Transform* box = BoxOf(*dialog);

    // Chosen: page 1 is the sound page and page 2 the profile (name, avatar, country); the
    // third theme element is page 1's tab and the first is page 2's.
    GameObject* soundPage = Element("Sound_Page", box, {0.5f, 0.5f}, {0, -40}, {920, 460});
    GameObject* profilePage = Element("Profile_Page", box, {0.5f, 0.5f}, {0, -40}, {920, 460});
    // Matches a start on page 1. Both pages fill the same area, so with both active their contents
    // would lie on top of each other.
    profilePage->SetActive(false);
    // The pages have to exist before the tabs and openers are built, because those handlers take
    // their copies of the Refs at that moment.
    const SettingsPages pages{soundPage, profilePage};
    BuildPageTabs(parts.home, box, pages);

    BuildSoundPage(parts.home, &soundPage->transform());
    // Each element of the profile page is placed by its top edge.
    BuildNameAndAvatar(parts.names, parts.lobby, &profilePage->transform());
    BuildCountryChoice(parts.home, &profilePage->transform());

    BuildSettingsCorners(parts, dialog, box);
    WireSettingsOpeners(parts, dialog, pages);
}

void BuildSmallDialogs(Parts& parts) {
    HomeScreen* home = parts.home;

    GameObject* rate = Modal("RateUS_Can", parts.ui, {700, 380}, "RATE US");
    Transform* box = BoxOf(*rate);
    // Left empty here; the home screen receives the label and can set the words before it shows
    // the dialog.
    home->RateUS_Info_TXT = Label("RateUS_Info_TXT", box, {0.5f, 0.5f}, {0, 30}, {640, 130}, "", 34);
    Button* now = CaptionButton("BT_RateUS_Now", box, {0.5f, 0}, {-140, 60}, {240, 72}, "RATE NOW",
                                Call(parts.links, [](RateUS_Share& l) { l.User_RateUS_Click(); }), kButtonGood, 30);
    Button* later = CaptionButton("BT_RateUS_Later", box, {0.5f, 0}, {140, 60}, {240, 72}, "LATER", nullptr, kButtonCalm, 30);
    // Either answer closes the dialog and reports the closing to the home screen. RATE NOW has its
    // own action from its creation, while LATER has nothing but these two handlers.
    for (Button* b : {now, later}) {
        b->onClick.Subscribe(ShowPanel(rate, false));
        b->onClick.Subscribe(Call(home, [](HomeScreen& h) { h.Check_Rate_Dialog_Close_NativeADS(); }));
    }
    home->RateUS_Can = rate;

    GameObject* exit = Modal("Exit_Can", parts.ui, {640, 340}, "LEAVING ALREADY?");
    box = BoxOf(*exit);
    Label("Text", box, {0.5f, 0.5f}, {0, 20}, {580, 90}, "The sky is still full of kites!", 32);
    CaptionButton("BT_Quit", box, {0.5f, 0}, {-130, 60}, {220, 72}, "QUIT", Call(home, [](HomeScreen& h) { h.Quit(); }),
                  kButtonDanger, 30);
    // The focus starts on staying, so Return pressed twice never quits by accident.
    CaptionButton("BT_Exit_No", box, {0.5f, 0}, {130, 60}, {220, 72}, "STAY", ShowPanel(exit, false), kButtonGood, 30)
        ->gameObject()
        .AddComponent<FocusStart>();
    home->Exit_Can = exit;
    // Needs the main panel to be built already; without its exit button the dialog exists but is
    // not opened from there.
    if (Button* open = ButtonAt(parts, "HomeScreen_Can/BT_Exit")) {
        open->onClick.Subscribe(ShowPanel(exit, true));
        open->onClick.Subscribe(Call(home, [](HomeScreen& h) { h.BT_Alert_Sound(); }));
    }

    GameObject* lost = Modal("LostAllData_Can", parts.ui, {720, 380}, "CHANGE COUNTRY?");
    box = BoxOf(*lost);
    Label("Text", box, {0.5f, 0.5f}, {0, 30}, {660, 130},
          "All your coins, kites, reels and levels\nwill be lost and start again.", 30);
    // The wipe is reached through this button alone in this dialog; KEEP just hides the panel and
    // touches no data. The dialog is hidden after a yes as well.
    Button* yes = CaptionButton("BT__LostAllDATA", box, {0.5f, 0}, {-140, 60}, {240, 72}, "CHANGE",
                                Call(home, [](HomeScreen& h) { h.BT__LostAllDATA(); }), kButtonDanger, 30);
    yes->onClick.Subscribe(ShowPanel(lost, false));
    CaptionButton("BT_LostAllData_No", box, {0.5f, 0}, {140, 60}, {240, 72}, "KEEP", ShowPanel(lost, false), kButtonGood, 30);
    home->LostAllData_Can = lost;

    GameObject* offline = Modal("No_Internet_Can", parts.ui, {640, 320}, "NO INTERNET");
    box = BoxOf(*offline);
    Label("Text", box, {0.5f, 0.5f}, {0, 20}, {580, 90}, "No internet connection!", 34);
    CaptionButton("BT_No_Internet_OK", box, {0.5f, 0}, {0, 60}, {220, 72}, "OK", ShowPanel(offline, false), kButtonCalm, 30);
    home->No_Internet_Can = offline;
}

void BuildNamePanels(Parts& parts) {
    HomeScreen* home = parts.home;
    HomeNameEntry* names = parts.names;

    GameObject* entry = Modal("Login_EnterName_Can", parts.ui, {860, 560}, "WHAT IS YOUR NAME?");
    // Replaces the colour Modal gave the backdrop, so the theme choice underneath does not show
    // through.
    entry->GetComponent<Image>()->color = kFirstLaunchBackdrop;
    Transform* box = BoxOf(*entry);
    names->PlayerNameInput = NameField("PlayerNameInput", box, {0, 140});
    Label("Avatar_Caption", box, {0.5f, 0.5f}, {0, 50}, {600, 40}, "PICK YOUR FACE", 26, TextAnchor::MiddleCenter, kTitle);
    GameObject* avatars = Element("Avatars", box, {0.5f, 0.5f}, {0, -40}, {700, 120});
    names->Selected_PlyerGlow = AvatarRow("BT_Avatar_", &avatars->transform(), 0, parts.lobby);
    // The click goes to the lobby and nothing here closes the panel. The panel is therefore handed
    // over twice below, to the name entry and to the home screen, and both fields refer to the
    // same object.
    CaptionButton("OnLoginButtonClicked", box, {0.5f, 0}, {0, 64}, {260, 80}, "LET'S FLY!",
                  Call(parts.lobby, [](PhotonManager& l) { l.OnLoginButtonClicked(); }), kButton, 34);
    names->EnterNameObj = entry;
    home->Login_EnterName_Can = entry;

    // The social panels put the login beside the guest way.
    GameObject* choice = Modal("Login_Selection_Can", parts.ui, {760, 420}, "WELCOME TO THE FESTIVAL!");
    choice->GetComponent<Image>()->color = kFirstLaunchBackdrop;
    box = BoxOf(*choice);
    Label("Text", box, {0.5f, 0.5f}, {0, 40}, {680, 120}, "Fly, fight and cut kites over the rooftops.\nPick a name to begin.",
          30);
    // Hiding this panel is the whole step: the name entry is already waiting underneath and comes
    // into view.
    CaptionButton("BT_Login_Guest", box, {0.5f, 0}, {0, 70}, {320, 84}, "PLAY AS GUEST", ShowPanel(choice, false),
                  kButtonGood, 32);
    home->Login_Selection_Can = choice;

    // Comes after the other two panels so that its message can be read over them. Title and text
    // start empty, and the text label is handed to the name entry to be filled.
    GameObject* message = Modal("Valid_Info_Dialog", parts.ui, {640, 300}, "");
    box = BoxOf(*message);
    names->Valid_info_TXT = Label("Valid_info_TXT", box, {0.5f, 0.5f}, {0, 40}, {600, 90}, "", 32);
    CaptionButton("BT_Valid_Info_OK", box, {0.5f, 0}, {0, 60}, {220, 72}, "OK", ShowPanel(message, false), kButtonCalm, 30);
    names->Valid_Info_Dialog = message;
}

void BuildRewardEffects(Parts& parts) {
    HomeScreen* home = parts.home;
    Text* reward = Label("Coin_TXT_Anim", parts.ui, {0.5f, 0.5f}, {0, 60}, {500, 140}, "", 110, TextAnchor::MiddleCenter,
                         kTitle);
    // Keeps the label unseen until the clip plays, because the clip drives the alpha from its
    // first key.
    reward->color.a = 0.f;
    auto* animation = reward->gameObject().AddComponent<Animation>();
    // One play takes 1.5 seconds. The text rises 140 units, from 20 to 160, swells from half size
    // to 1.2 at 0.3 seconds and settles at 1. It stays opaque for the first second and fades out
    // in the last half, ending as invisible as it began. The last key of each track sits at the
    // clip's length, so a new length means moving those keys too.
    AnimationClip clip;
    clip.lengthSeconds = 1.5f;
    clip.anchoredPosition = {{0.f, Vector2{0, 20}}, {1.5f, Vector2{0, 160}}};
    clip.scale = {{0.f, Vector3{0.5f, 0.5f, 1}}, {0.3f, Vector3{1.2f, 1.2f, 1}}, {1.5f, Vector3{1, 1, 1}}};
    clip.alpha = {{0.f, 1.f}, {1.f, 1.f}, {1.5f, 0.f}};
    animation->AddClip(HomeScreen::kRewardTextClip, clip);
    home->Coin_TXT_Anim = reward;

    // A burst of gold in front of the camera, under the menus.
    ParticleSystem* particles = Burst("GetCoin_Particle", {0, -6, 40}, 40, 1.4f, 2.4f, 2.5f, 35.f);
    // White leaves the coin picture's own colours untinted.
    particles->startColor = {1, 1, 1, 1};
    particles->material = Material::Create(ShaderKind::UnlitSprite, "Coin_Burst");
    // The particles use the texture behind the coin sprite, so the sprite must exist when this
    // runs.
    particles->material->mainTexture = HomeArt::Coin()->texture;
    home->GetCoin_Particle = particles;
}

}  // namespace HomeScene
