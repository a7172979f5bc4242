/*
 * Builds the online match on top of the shared play area scene. Three hooks of a PlayAreaVariant
 * add the spawn points, the result board and the match interface, and pass their pieces to each
 * other through one shared MatchParts. The match controller is created first but stays inactive
 * until the last hook has filled its fields. The networked player, the score line and the emoji
 * entry are registered as templates, and the controller gets them by name. Buttons and callbacks
 * hold weak references to the controller and check them at the click.
 */
#include "content/scenes/online_match_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "common/flight_state.h"
#include "common/network_names.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/art/art_icons.h"
#include "content/scenes/ai_kite_template.h"
#include "content/scenes/no_internet_panel.h"
#include "content/scenes/offline_room_scene.h"
#include "content/scenes/play_area_scene.h"
#include "content/ui/ui_building.h"
#include "content/ui/ui_style.h"
#include "decor/bl_draw_name.h"
#include "decor/canvas_look_at.h"
#include "flight/camera_follow.h"
#include "flight/flying_kite.h"
#include "flight/kite_cut_detection_online.h"
#include "flight/kite_pose_stream.h"
#include "flight/player_camera.h"
#include "level/playarea.h"
#include "multiplayer/countdown_timer.h"
#include "multiplayer/player_spawner.h"
#include "multiplayer/score_manager.h"
#include "platform/animation.h"
#include "platform/network.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"
#include "social/get_fb_profile.h"

namespace {

using namespace OnlineMatchLayout;

constexpr Vector2 kMiddle{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector3 kRigLocalPosition{0, -3, -6};  // the player's eyes behind and below the launch point
constexpr Vector3 kNameTagLocalPosition{0, 2.1f, 0};  // above the flier's head
// Roof and eyes share the same z, and the eyes at -3 over the roof at -4.6 give an eye height of
// 1.6. Changing one of the two offsets alone makes the player float or sink.
constexpr Vector3 kRoofUnderLaunch{0, -4.6f, -6};  // the roof the player stands on, under the eyes
constexpr Vector2 kEntrySize{300, 40};
constexpr Vector2 kScoreBoardPosition{20, -196};
constexpr Vector2 kEmojiStripPosition{20, -300};
constexpr Vector2 kEmojiEntrySize{150, 64};
constexpr Vector2 kChatButtonPosition{360, -250};
constexpr Vector2 kChatButtonSize{64, 64};
constexpr Vector2 kPopUpSize{820, 320};
constexpr int kPanelFontSize = 32;
const Color kClothes = Color::FromBytes(40, 150, 90);

RectTransform& RectOf(GameObject& element) { return static_cast<RectTransform&>(element.transform()); }

// Chosen: the match is played in the stored theme's scene, the India scene when none is stored.
int MatchTheme() {
    const int stored = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    // The theme is handed on unchecked to the scene, the houses and the board, so a stored number
    // that is no theme is replaced here.
    return Theme::IsTheme(stored) ? stored : Theme::India;
}

// Points a name tag through the scene's camera, which a template cannot name, and takes it
// away once the result board covers the sky it hangs in.
class NameTagCamera : public Behaviour {
public:
    // Runs each frame because the scene's rig may not be there yet when a player is created; the
    // lookup repeats until the tag has a camera. Only the bl_DrawName component is switched off,
    // not the object, so this Update keeps running and can bring the tag back once CHK_ShowResult
    // returns to 0.
    void Update() override {
        auto* tag = GetComponent<bl_DrawName>();
        if (!tag) return;
        Player_Camera* rig = Player_Camera::instance.Get();
        if (rig && !tag->main) tag->main = rig->GetComponent<Camera>();
        const bool shown = LevelFlags::CHK_ShowResult == 0;
        if (tag->enabled() != shown) tag->SetEnabled(shown);
    }
};

// ---- The player template ----

GameObject* BuildOnlinePlayer() {
    // Makes the networked player as one tree: the rig, its camera, then the kite. The comments
    // below number the children, so a new child belongs after the kite. String start and kite sit
    // in different branches and refer to each other, which is why those links are set at the end,
    // when both exist.
    GameObject* root = GameObject::Create(NetTemplates::player_Prefeb);
    root->tag = "Player";
    root->AddComponent<NetworkView>();

    // Child 0: the rig with the string's start, the reels and the flier.
    GameObject* rigObject = GameObject::Create("Rig", &root->transform());
    rigObject->transform().SetLocalPosition(kRigLocalPosition);
    auto* rig = rigObject->AddComponent<Camera_Follow>();
    GameObject* start = BuildStringStart(rigObject->transform(), kPlayerReelLocalPosition);
    start->tag = "Player";
    auto* detector = start->AddComponent<kite_cut_detection_Online>();
    rig->LinePoint1 = &start->transform();
    rig->Firki_Obj = BuildPlayerReel(&rigObject->transform());
    GameObject* flier = BuildFlier("Character", kClothes, rigObject->transform());
    if (auto* clips = flier->GetComponent<Animation>()) clips->Play("holding_firki");
    rig->Character_Obj = flier;
    GameObject* nameTag = GameObject::Create("NameTag", &flier->transform());
    nameTag->transform().SetLocalPosition(kNameTagLocalPosition);
    auto* drawName = nameTag->AddComponent<bl_DrawName>();
    drawName->m_Target = &nameTag->transform();
    nameTag->AddComponent<NameTagCamera>();
    nameTag->AddComponent<CanvasLookAt>();

    // Child 1: the rig's own camera. Chosen: it stays off on every rig; the player looks
    // through the scene's camera rig, which follows the local rig, so the scene is drawn once.
    GameObject* rigCamera = GameObject::Create("Rig_Camera", &root->transform());
    rigCamera->transform().SetLocalPosition(kRigLocalPosition);
    rigCamera->AddComponent<Camera>();
    rigCamera->SetActive(false);
    rig->rigCamera = rigCamera;

    // Child 2: the kite.
    GameObject* kite = BuildPlayerKite();
    kite->transform().SetParent(&root->transform(), false);
    rig->LookObj = &kite->transform();
    // Found by name, so the kite must keep a child called LinePoint2 for the string's far end.
    rig->LinePoint2 = kite->transform().Find("LinePoint2");
    kite->AddComponent<KitePoseStream>()->stringAnchor = &start->transform();
    // The detector sits on the string's start but works with the kite, so it can be linked only
    // now.
    detector->MainKite = kite->GetComponent<FlyingKite>();
    return root;
}

// ---- Score board and emoji entries ----

// A score-board line (flag, name and cuts), or an emoji entry (flag and the emoji shown).
GameObject* BuildEntry(const std::string& name, bool emoji) {
    // ScoreManager serves both kinds of entry, and the kind decides which fields are filled:
    // Emoji_Obj and All_Emoji for an emoji entry, Scoretext for a score line. The other kind's
    // fields stay unset. The pill has no parent here because it is a template.
    const Vector2 size = emoji ? kEmojiEntrySize : kEntrySize;
    Image* pill = UiStyle::Pill(name, nullptr, kTopLeft, {0, 0}, size);
    Transform* e = &pill->transform();
    auto* line = pill->gameObject().AddComponent<ScoreManager>();
    line->flagImages = {ArtIcons::Flag(Theme::India), ArtIcons::Flag(Theme::Pakistan)};
    line->flag = UiStyle::Picture("Flag", e, {0, 0.5f}, {30, 0}, {45, 30}, ArtIcons::Flag(Theme::India));
    if (emoji) {
        Image* shown = UiStyle::Picture("Emoji_Obj", e, {0, 0.5f}, {100, 0}, {56, 56}, ArtIcons::Emoji(0));
        // The first emoji is just an initial picture; it stays hidden so that a new entry shows
        // the flag alone.
        shown->gameObject().SetActive(false);
        line->Emoji_Obj = &shown->gameObject();
        line->All_Emoji = ArtIcons::AllEmoji();
    } else {
        Text* text = UiStyle::Label("Scoretext", e, {0, 0.5f}, {180, 0}, {240, 36}, "", 22, TextAnchor::MiddleLeft);
        text->richText = false;  // names show their tags as written
        line->Scoretext = text;
    }
    return &pill->gameObject();
}

// A strip whose content stacks the entries made under it; returns the content.
Transform* Strip(const std::string& name, Transform& parent, Vector2 position, Vector2 size, bool horizontal) {
    // The view holds the position on screen and the content inside it is what ScrollStrip
    // arranges. Entries must therefore be put under the returned content, not under the view.
    GameObject* view = Element(name, &parent, kTopLeft, position, size);
    GameObject* content = Element("Content", &view->transform(), kTopLeft, {0, 0}, size);
    auto* strip = view->AddComponent<ScrollStrip>();
    strip->content = &RectOf(*content);
    strip->horizontal = horizontal;
    strip->spacing = 6;
    strip->clipsContent = false;
    return &content->transform();
}

// ---- Panels ----

struct MatchParts {
    // Outlives BuildOnlineMatch because the hooks hold it by shared pointer. BuildOnlineMatch sets
    // the theme and the spawner, BuildBoard sets the dialogs and the board, and
    // BuildMatchInterface reads them all.
    int theme = Theme::India;
    Ref<Player_Spawner> spawner;
    Ref<Transform> dialogs;
    TwoPlayerBoard board;
};

// The label is returned through `text`, which callers bind to a field of the spawner, so the
// spawner can write the message later.
GameObject* MessagePanel(const std::string& name, Transform* parent, const std::string& title, Ref<Text>& text,
                         const std::string& shown) {
    GameObject* panel = UiStyle::DialogPanel(name, parent, kPopUpSize, title);
    text = UiStyle::Label(name + "_TXT", &panel->transform(), kMiddle, {0, 20}, {760, 160}, shown, kPanelFontSize);
    return panel;
}

// Fills the spawner's panel fields. The opponent-left, request and refusal panels are switched off
// here, while the wait panel is not, as the match begins by waiting. The buttons capture a Ref, so
// a click after the spawner is gone does nothing.
void BuildPanels(MatchParts& parts, Player_Spawner& spawner, Transform& dialogs) {
    Ref<Player_Spawner> ref = parts.spawner;
    GameObject* wait = UiStyle::ScreenPanel("waitBg", &dialogs, true, {0.02f, 0.02f, 0.08f, 0.62f});
    UiStyle::Label("waitBg_TXT", &wait->transform(), kMiddle, {0, 0}, {1000, 120}, "WAITING FOR OTHER PLAYER...", 44,
                   TextAnchor::MiddleCenter, UiStyle::kTitle);
    spawner.waitBg = wait;
    // The score board shows the signed-in players' own pictures.
    spawner.avatarMy = &Get_FB_Profile::OwnPicture;
    spawner.avatarOther = &Get_FB_Profile::OpponentPicture;

    GameObject* leaving = MessagePanel("LeavingBg", &dialogs, "OPPONENT LEFT", spawner.leavingTxt, "");
    leaving->SetActive(false);
    spawner.LeavingBg = leaving;

    GameObject* request = MessagePanel("messagePopUp", &dialogs, "PLAY AGAIN", spawner.requestPopUptxt, "");
    UiStyle::CaptionButton("BT_Accept", &request->transform(), kMiddle, {-150, -110}, {220, 64}, "YES", [ref] {
        if (Player_Spawner* s = ref.Get()) s->getConfirmationFromPlayer(true);
    }, UiStyle::kButtonGood);
    UiStyle::CaptionButton("BT_Decline", &request->transform(), kMiddle, {150, -110}, {220, 64}, "NO", [ref] {
        if (Player_Spawner* s = ref.Get()) s->getConfirmationFromPlayer(false);
    }, UiStyle::kButtonCalm);
    request->SetActive(false);
    spawner.messagePopUp = request;

    GameObject* denied = MessagePanel("requestDenied", &dialogs, "PLAY AGAIN", spawner.requestDeniedTxt, "");
    Ref<GameObject> deniedRef = denied;
    // Closes just this panel; the spawner is not told, since a refusal needs no answer.
    UiStyle::CaptionButton("BT_OK", &denied->transform(), kMiddle, {0, -110}, {220, 64}, "OK", [deniedRef] {
        if (GameObject* d = deniedRef.Get()) d->SetActive(false);
    });
    denied->SetActive(false);
    spawner.requestDenied = denied;
}

// The result board's play-again button shows the wait before it asks.
void BuildBoard(MatchParts& parts, Playarea& area, Transform& dialogs) {
    // Must run before BuildMatchInterface, which copies the board's pieces into the spawner and
    // hangs the message panels under the dialogs stored here.
    Ref<Player_Spawner> ref = parts.spawner;
    parts.dialogs = &dialogs;
    parts.board = BuildTwoPlayerBoard(
        area, dialogs, parts.theme,
        [ref] {
            Player_Spawner* s = ref.Get();
            if (!s) return;
            // The wait panel is read from the spawner at the click, because the field is still
            // unset when this callback is made. It is shown before asking, so the player sees a
            // response at once.
            if (GameObject* w = s->WaitingForRequest.Get()) w->SetActive(true);
            s->WaitForConfirmation();
        },
        {});
}

// Connects the finished pieces to the spawner, the rig and the area. It needs the spawner, the
// board and the dialogs in `parts`, and has to finish before the controller is activated.
void BuildMatchInterface(MatchParts& parts, Playarea& area, Transform& playCanvas, Player_Camera& rig) {
    Player_Spawner& spawner = *parts.spawner;
    spawner.GameOverPanel1 = parts.board.panel1;
    spawner.GameOverPanel2 = parts.board.panel2;
    spawner.Tie_Img = parts.board.tie;
    spawner.WaitingForRequest = parts.board.waiting;
    spawner.againPlayBt = parts.board.playAgain;
    spawner.ScorePart1 = area.ScorePart1;
    spawner.ScorePart2 = area.ScorePart2;
    spawner.IND_PAK_UI = {ArtIcons::Flag(Theme::India), ArtIcons::Flag(Theme::Pakistan)};

    // The clock where the level clock stands; the level mode's own stays hidden online.
    Image* pill = UiStyle::Pill("Timer_Obj_Online", &playCanvas, {0.5f, 1}, {0, -16}, {190, 60});
    GameObject* clockPill = &pill->gameObject();
    Text* clock = UiStyle::Label("Text", &pill->transform(), kMiddle, {0, 0}, {190, 60}, "", 36);
    clockPill->SetActive(false);
    // Despite its name, timerText receives the whole pill, so showing it brings background and
    // digits together. The label itself goes to the CountdownTimer, which writes the time.
    spawner.timerText = clockPill;
    if (CountdownTimer* timer = spawner.timer.Get()) timer->text = clock;

    // The height holds three lines with two gaps of 6: 3 * 40 + 12 = 132.
    spawner.scoreContent = Strip("scoreBoard", playCanvas, kScoreBoardPosition, {kEntrySize.x, 3 * kEntrySize.y + 12}, false);
    spawner.scorePref = kScoreEntryTemplate;
    // The width holds two entries side by side: 2 * 150 + 8 = 308, where the entries and their gap
    // of 6 take 306.
    spawner.EmojiContent = Strip("emojiStrip", playCanvas, kEmojiStripPosition, {2 * kEmojiEntrySize.x + 8, kEmojiEntrySize.y}, true);
    spawner.EmojiPref = kEmojiEntryTemplate;

    // Created before the picker's interface, because the callback needs a reference to it.
    auto* picker = spawner.gameObject().AddComponent<Emoji_Dialog_Manage>();
    Ref<Emoji_Dialog_Manage> pickerRef = picker;
    BuildEmojiPicker(playCanvas, [pickerRef](int v) {
        if (Emoji_Dialog_Manage* p = pickerRef.Get()) p->Selected_Emoji_Send(v);
    });
    // Looked up by name, so this has to follow BuildEmojiPicker. If no such child exists, the
    // field stays unset.
    if (Transform* strip = playCanvas.Find("Emoji_Dialog")) picker->Emoji_Dialog_Obj = &strip->gameObject();

    // Arrow 0 points left, arrow 1 right: point 1 stands left of the others, point 2 right.
    BuildHintArrows(spawner.AI_Hint_Arrow, {kSpawnPoints[1], kSpawnPoints[2]}, playCanvas);
    if (Transform* dialogs = parts.dialogs.Get()) BuildPanels(parts, spawner, *dialogs);

    rig.Respawning_Wait_Dialog = area.Respawning_Wait_Dialog;
    rig.Respawning_info_TXT = area.Respawning_info_TXT;
    // Looks the spawner up when called instead of capturing it. Both players' objects are
    // destroyed first, while the client is still in the room. The room is left even when there is
    // no spawner any more.
    area.LeaveOnlineMatch = [] {
        if (Player_Spawner* s = Player_Spawner::instance.Get()) {
            Network::Destroy(s->mainPlayer.Get());
            Network::Destroy(s->EnemyPlayer.Get());
        }
        Network::LeaveRoom();
    };
}

// Player_POS gets the points in the order of kSpawnPoints, and the hint arrows rely on the same
// indices, so the order must not change.
void BuildSpawnPoints(MatchParts& parts, Player_Spawner& spawner, const std::shared_ptr<Material>& walls) {
    GameObject* roofs = GameObject::Create("Match_Rooftops");
    GameObject* points = GameObject::Create("Player_POS");
    for (int i = 0; i < kSpawnPointCount; ++i) {
        GameObject* point = GameObject::Create("Player_POS_" + std::to_string(i), &points->transform());
        point->transform().SetPosition(kSpawnPoints[i]);
        spawner.Player_POS.push_back(&point->transform());
        // The middle point stands on the scene's own rooftop.
        if (i > 0) BuildFlierHouse(&roofs->transform(), parts.theme, kSpawnPoints[i] + kRoofUnderLaunch, i, walls);
    }
}

// Prepares the controller and the hooks, then lets BuildPlayAreaScene run them. The finish hook
// depends on what the resultDialog hook has stored in `parts`.
void BuildOnlineMatch() {
    auto parts = std::make_shared<MatchParts>();
    parts->theme = MatchTheme();
    // The controller wakes once wired.
    GameObject* controller = GameObject::Create("Player_Spawner");
    controller->SetActive(false);
    // Each client builds this controller for itself, so the view needs a fixed id that is the same
    // on all of them for their messages to meet.
    controller->AddComponent<NetworkView>()->viewId = kMatchViewId;
    auto* timer = controller->AddComponent<CountdownTimer>();
    parts->spawner = controller->AddComponent<Player_Spawner>();
    parts->spawner->timer = timer;
    parts->spawner->player_Prefeb = NetTemplates::player_Prefeb;

    PlayAreaVariant variant;
    // The hook meant for the AI places the spawn points instead, which leaves the match without a
    // computer opponent.
    variant.buildAi = [parts](const std::shared_ptr<Material>& walls) {
        BuildSpawnPoints(*parts, *parts->spawner, walls);
    };
    variant.resultDialog = [parts](Playarea& area, Transform& dialogs) {
        BuildBoard(*parts, area, dialogs);
        BuildNoInternetWatch(&dialogs, area);
    };
    variant.finish = [parts, controller](Playarea& area, Transform& playCanvas, Player_Camera& rig) {
        // The kite flown here is the networked one; the scene's own goes.
        if (Transform* kite = rig.LookObj.Get()) Destroy(&kite->gameObject());
        // Both references are cleared along with the kite, so the rig keeps no link to an object
        // that is being destroyed.
        rig.LookObj = nullptr;
        rig.LinePoint2 = nullptr;
        BuildMatchInterface(*parts, area, playCanvas, rig);
        // Has to stay the last step: once active, the spawner may use any of the fields set above.
        controller->SetActive(true);
    };
    BuildPlayAreaScene(parts->theme, variant);
}

}  // namespace

void RegisterOnlineMatchScene() {
    // Leaves before the templates and the name lookup as well, so when another scene already holds
    // the name, nothing here is registered.
    if (SceneManager::IsRegistered(SceneNames::PlayArea_IND_Online)) return;
    Templates::Register(NetTemplates::player_Prefeb, BuildOnlinePlayer);
    Templates::Register(kScoreEntryTemplate, [] { return BuildEntry("Score_Entry", false); });
    Templates::Register(kEmojiEntryTemplate, [] { return BuildEntry("Emoji_Entry", true); });
    // A name tag sits deep inside the player, so the search climbs to the NetworkView on the root
    // and takes its owner. The name is empty when there is no view or the owner is no longer a
    // member of the room.
    bl_DrawName::ownerNickName = [](const GameObject& object) -> std::string {
        NetworkView* view = object.GetComponentInParent<NetworkView>();
        const NetMember* member = view ? Network::Member(view->owner) : nullptr;
        return member ? member->nickName : "";
    };
    SceneManager::Register(SceneNames::PlayArea_IND_Online, BuildOnlineMatch);
}
