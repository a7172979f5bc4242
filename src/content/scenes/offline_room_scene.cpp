/*
 * Builds the offline room, a round against an AI kite, as a variant of the shared play-area scene.
 * BuildOfflineRoom creates the room's manager switched off, then gives BuildPlayAreaScene three
 * callbacks that share one RoomParts: one for the AI positions, one for the result board and one
 * for the widgets used in play. The last of them needs the places stored by the first, and it ends
 * by switching the manager on. The result board, wait panel, emoji picker and hint arrows are
 * built by functions with external linkage that take no RoomParts, so they do not depend on this
 * room.
 */
#include "content/scenes/offline_room_scene.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/kite_spawner.h"
#include "ai/offline_room_manager.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/art/art_icons.h"
#include "content/scenes/no_internet_panel.h"
#include "content/scenes/play_area_scene.h"
#include "content/ui/ui_building.h"
#include "content/ui/ui_style.h"
#include "level/playarea.h"
#include "menus/selected_avtar_img.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"
#include "social/get_fb_profile.h"

namespace {

using namespace OfflineRoomLayout;

// Reference pixels of a 1280 x 720 canvas.
constexpr Vector2 kMiddle{0.5f, 0.5f};
// Positions from this corner count y downward as negative: -196 is 196 below the top edge.
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kScoreLineSize{330, 44};
constexpr Vector2 kPlayerLinePosition{20, -196};  // under the best score
constexpr Vector2 kOpponentLinePosition{20, -246};
constexpr int kScoreLineFontSize = 22;
constexpr Vector2 kEmojiShownSize{64, 64};
constexpr Vector2 kEmojiShownPosition{360, -186};  // beside the player's line
constexpr Vector2 kChatButtonSize{64, 64};
constexpr Vector2 kChatButtonPosition{360, -250};  // beside the opponent's line
constexpr float kEmojiButtonSide = 60.f;
constexpr float kEmojiStripPadding = 8.f;
constexpr Vector2 kArrowSize{96, 96};
constexpr float kArrowInset = 24.f;
// From the middle of the screen's height: at the left between the score lines and the
// joystick, at the right between the reset button and the string buttons.
constexpr float kLeftArrowHeight = -10.f;
constexpr float kRightArrowHeight = 75.f;
constexpr Color kArrowColour = UiStyle::kMarigold;

constexpr Vector2 kBoardSize{1100, 620};
constexpr Vector2 kSideSize{470, 390};
// A side 470 wide centred at 285 runs from 50 to 520, inside the board's half width of 550. That
// leaves 100 free in the middle, enough for the "VS" label of 90.
constexpr float kSideX = 285.f;
constexpr float kSideY = 30.f;
constexpr Vector2 kAvatarSize{116, 116};
constexpr Vector2 kFlagSize{78, 52};
constexpr Vector2 kMedalSize{96, 96};
constexpr Vector2 kTrophySize{64, 64};
constexpr Vector2 kButtonSize{260, 66};
// Three buttons 260 wide at -290, 0 and 290 stand 30 apart.
constexpr float kButtonColumn = 290.f;
// The buttons' upper edge is at -250 + 33 = -217. The sides end at 30 - 195 = -165 and their glow
// at -179, so the row stays clear of both.
constexpr float kButtonRow = -250.f;
constexpr int kNameFontSize = 30;
constexpr int kStatFontSize = 38;
constexpr int kCaptionFontSize = 22;
constexpr int kStatusFontSize = 40;
constexpr Color kSideColour{0.10f, 0.05f, 0.22f, 0.92f};
constexpr Color kDialogColour{0.20f, 0.09f, 0.32f, 1.f};

// What the three building steps of the scene hand to each other.
struct RoomParts {
    int theme = Theme::India;
    Ref<Offline_Room_Manager> room;
    std::vector<Vector3> places;  // the AI positions
};

// The cast is unchecked, so the element must have been made with a RectTransform.
RectTransform& RectOf(GameObject& element) {
    return static_cast<RectTransform&>(element.transform());
}

// Chosen: the room is played in the stored theme's scene; a stored number that names no
// theme plays the India scene, as the player's flag then shows.
int RoomTheme() {
    // The result picks the scene, the houses and the flags on the board, so the three agree even
    // when the stored number is bad.
    const int stored = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    return Theme::IsTheme(stored) ? stored : Theme::India;
}

// ---- The AI side ----

// Chosen: the room's three AI positions are the houses of the first AI set-up, so the
// city already leaves them room: one to each side of straight ahead (positions 0 and 1,
// where the replacements stand) and one far in the middle.
void BuildAiPositions(RoomParts& parts, const std::shared_ptr<Material>& walls) {
    // Houses and positions hang under separate parents, because a position is switched on and off
    // while its house has to stay visible.
    GameObject* roofs = GameObject::Create("Room_Rooftops");
    GameObject* positions = GameObject::Create("AI_POS");
    Offline_Room_Manager& room = *parts.room;
    for (int i = 0; i < kAiPositionCount; ++i) {
        // The 0 picks the first AI set-up and `i` the house within it.
        const Vector3 place = PlayAreaLayout::SpawnerPlace(parts.theme, 0, i);
        parts.places.push_back(place);
        // The houses stay up whichever position is in use.
        BuildFlierHouse(&roofs->transform(), parts.theme, place, i, walls);
        GameObject* position =
            GameObject::Create("AI_POS_" + std::to_string(i + 1), &positions->transform());
        position->transform().SetPosition(place);
        position->AddComponent<Kite_Spawner>()->Kite_Prefeb = kPlayAreaRoomAiKiteTemplate;
        position->SetActive(false);
        // Pushed in the same order as `places`, so an index means the same position in both lists.
        // The position was switched off just before, so no spawner is left active by the build.
        room.AI_POS.push_back(position);
    }
}

// ---- The score board ----

// A picture carrying an avatar list. Chosen: the lists are read by the room, never run:
// a list's own start comes only when the board first shows, just after the room has
// put its picture there, and would cover it.
Image* ListPicture(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   SpriteRef shown, std::vector<SpriteRef> pictures) {
    // The picture shown first is given apart from the list and need not be its first entry: the
    // medal starts on silver although gold is entry 0.
    Image* image = UiStyle::Picture(name, parent, kMiddle, position, size, std::move(shown));
    auto* list = image->gameObject().AddComponent<Selected_Avtar_IMG>();
    list->All_Avtar_Image = std::move(pictures);
    list->SetEnabled(false);
    return image;
}

// Returns the number's text, which starts at "0"; the caption and icon are fixed. The number's box
// begins at 140 - 70 = 70, just right of the icon's edge at 40 + 22 = 62.
Text* StatLine(const std::string& name, Transform* parent, float y, SpriteRef icon,
               const std::string& caption) {
    UiStyle::Label(name + "_Caption", parent, kMiddle, {-70, y}, {180, 40}, caption,
                   kCaptionFontSize, TextAnchor::MiddleRight, UiStyle::kTitle);
    UiStyle::Picture(name + "_Icon", parent, kMiddle, {40, y}, {44, 44}, std::move(icon));
    return UiStyle::Label(name, parent, kMiddle, {140, y}, {140, 50}, "0", kStatFontSize,
                          TextAnchor::MiddleLeft);
}

}  // namespace

// Builds one player's half of the board around `x`. The texts and pictures that change come back
// in the returned panel, while the glow goes out through `decoration`.
GameOverPanel BuildResultSide(const std::string& name, const std::string& decorationName,
                        Transform* board, float x, SpriteRef avatar, SpriteRef flag,
                        Ref<GameObject>& decoration) {
    // Built before the side so that it draws behind it. Being 28 larger each way, it shows as a
    // rim of 14 when switched on.
    Image* glow =
        UiStyle::Picture(decorationName, board, kMiddle, {x, kSideY}, kSideSize + Vector2{28, 28},
                         UiStyle::PanelFrame(), UiStyle::kMarigold);
    glow->gameObject().SetActive(false);
    decoration = &glow->gameObject();

    Image* side = UiStyle::Picture(name + "_Panel", board, kMiddle, {x, kSideY}, kSideSize,
                                   UiStyle::PanelFace(), kSideColour);
    Transform* s = &side->transform();
    GameOverPanel panel;
    panel.Selected_Avtar_IMG = ListPicture("Selected_Avtar_IMG", s, {0, 118}, kAvatarSize,
                                           std::move(avatar), ArtIcons::AllAvatars());
    panel.flag = UiStyle::Picture("Flag", s, kMiddle, {140, 140}, kFlagSize, std::move(flag));
    panel.flag->gameObject().AddComponent<ShineEffect>();
    GameObject* trophy =
        &UiStyle::Picture("Winner_Img", s, kMiddle, {-140, 140}, kTrophySize, ArtIcons::Trophy())
             ->gameObject();
    // The trophy starts hidden like the glow, so a fresh board names no winner.
    trophy->SetActive(false);
    panel.Winner_Img = trophy;
    panel.playerName =
        UiStyle::Label("PlayerName", s, kMiddle, {0, 36}, {440, 44}, "", kNameFontSize);
    panel.playerName->richText = false;  // a name shows its tags as written
    // The order in the list counts: entry 0 is gold and entry 1 silver.
    panel.medal = ListPicture("Medal", s, {-160, -70}, kMedalSize, ArtIcons::MedalSilver(),
                              {ArtIcons::MedalGold(), ArtIcons::MedalSilver()});
    panel.medal->gameObject().AddComponent<ShineEffect>();
    panel.cutKite = StatLine("CutKite", s, -28, ArtIcons::KiteLifeOn(), "KITES CUT");
    panel.coinEarned = StatLine("CoinEarned", s, -90, ArtIcons::CoinStack(), "COINS");
    panel.status = UiStyle::Label("Status", s, kMiddle, {0, -152}, {440, 56}, "", kStatusFontSize,
                                  TextAnchor::MiddleCenter, UiStyle::kTitle);
    return panel;
}

// Returns the panel for the caller to show and hide. Its Image is used without a check, so the
// dialog must carry one on its own object.
GameObject* BuildRematchWaitPanel(Transform* board) {
    GameObject* waiting =
        UiStyle::DialogPanel("WaitingForRequest", board, {760, 260}, "PLAY AGAIN");
    waiting->GetComponent<Image>()->color = kDialogColour;
    Text* line = UiStyle::Label("WaitingForRequest_TXT", &waiting->transform(), kMiddle, {0, -14},
                                {680, 90}, "Waiting for your opponent to accept...", 28);
    // The tween is set to play on enabling, so the line is animated afresh each time the panel is
    // shown.
    line->gameObject().AddComponent<Tween>()->playOnEnable = true;
    return waiting;
}

namespace {

}  // namespace

// Delivers its results in two ways: the glows, the three buttons and the board itself go into
// `area`, and the rest comes back in the returned value. The player is always the left side and
// panel1, the opponent the right side and panel2.
TwoPlayerBoard BuildTwoPlayerBoard(Playarea& area, Transform& dialogs, int playerCountry, std::function<void()> playAgain,
                                   std::function<void()> playOthers) {
    GameObject* board =
        UiStyle::DialogPanel("LVL_Failed_Can_QuickMode", &dialogs, kBoardSize, "MATCH RESULT");
    board->GetComponent<Image>()->color = kDialogColour;
    Transform* b = &board->transform();
    TwoPlayerBoard made;

    // The opponent gets the other country: India faces Pakistan, and any value but India faces
    // India.
    const int opponentCountry = playerCountry == Theme::India ? Theme::Pakistan : Theme::India;
    // The player's chosen avatar; a stored number outside the list shows avatar 1.
    SpriteRef chosen = ArtIcons::Avatar(StoredSettings::ReadInt(Keys::Selected_Avtar_ID));
    made.panel1 = BuildResultSide("Player", "ScorePart1", b, -kSideX, std::move(chosen),
                                  ArtIcons::Flag(playerCountry), area.ScorePart1);
    // Avatar 1 is just a starting picture; the side carries the whole avatar list, from which
    // another can be put in its place.
    made.panel2 = BuildResultSide("Opponent", "ScorePart2", b, kSideX, ArtIcons::Avatar(1),
                                  ArtIcons::Flag(opponentCountry), area.ScorePart2);

    UiStyle::Label("VS", b, kMiddle, {0, kSideY + 40}, {90, 60}, "VS", 44, TextAnchor::MiddleCenter,
                   UiStyle::kTitle);
    // At 150 wide it reaches 75 from the middle and so covers 25 of each side. It has to be built
    // after the sides to lie over them.
    Image* tie = UiStyle::Picture("Tie_Img", b, kMiddle, {0, kSideY - 40}, {150, 64},
                                  UiStyle::ButtonFace(), UiStyle::kMaroon);
    UiStyle::Label("Text", &tie->transform(), kMiddle, {0, 2}, {150, 64}, "TIE", 40,
                   TextAnchor::MiddleCenter, UiStyle::kTitle);
    made.tie = &tie->gameObject();

    Ref<Playarea> areaRef = &area;
    area.Home_Button =
        &UiStyle::CaptionButton("Home_Button", b, kMiddle, {-kButtonColumn, kButtonRow},
                                kButtonSize, "HOME", CallOn<Playarea>(areaRef, &Playarea::BT_Home),
                                UiStyle::kButtonCalm)
             ->gameObject();
    Button* again = UiStyle::CaptionButton("PlayAgain_Button", b, kMiddle, {0, kButtonRow}, kButtonSize, "PLAY AGAIN",
                                           std::move(playAgain), UiStyle::kButtonGood);
    area.PlayAgain_Button = &again->gameObject();
    // The area keeps the button's object and the result keeps the button itself, so both refer to
    // one button.
    made.playAgain = again;
    area.PlayWithOther_Button = &UiStyle::CaptionButton(
                                     "PlayWithOther_Button", b, kMiddle,
                                     {kButtonColumn, kButtonRow}, kButtonSize, "PLAY OTHERS",
                                     [playOthers, areaRef] {
                                         // The caller's step runs first, then the searching step,
                                         // and going home comes last because it leaves the scene.
                                         // The area is looked up again before each call, as the
                                         // call before may have ended it.
                                         if (playOthers) playOthers();
                                         if (Playarea* a = areaRef.Get())
                                             a->BT_Home_PlayerSearching();
                                         if (Playarea* a = areaRef.Get()) a->BT_Home();
                                     },
                                     UiStyle::kButtonCalm)
                                     ->gameObject();
    // The wait comes last, so it draws over the board's buttons.
    made.waiting = BuildRematchWaitPanel(b);
    area.LVL_Failed_Can_QuickMode = board;
    return made;
}

namespace {

// Connects the shared board to the room's manager. The two button actions hold a Ref to the
// manager and look it up when pressed, so a press after it is gone does nothing.
void BuildBoard(RoomParts& parts, Playarea& area, Transform& dialogs) {
    Ref<Offline_Room_Manager> roomRef = parts.room;
    Offline_Room_Manager& room = *parts.room;
    TwoPlayerBoard board = BuildTwoPlayerBoard(
        area, dialogs, parts.theme,
        [roomRef] {
            Offline_Room_Manager* r = roomRef.Get();
            if (!r) return;
            // The panel is read from the manager at the press. It cannot be captured here, since
            // the board that makes it is still being built. It is shown before the wait begins.
            if (GameObject* w = r->WaitingForRequest.Get()) w->SetActive(true);
            r->WaitForConfirmation();
        },
        [roomRef] {
            if (Offline_Room_Manager* r = roomRef.Get()) r->PlayWithOthers();
        });
    room.GameOverPanel1 = board.panel1;
    room.GameOverPanel2 = board.panel2;
    // Area and manager point to the same two glows. The copies must follow BuildTwoPlayerBoard,
    // which is what fills the area's fields.
    room.ScorePart1 = area.ScorePart1;
    room.ScorePart2 = area.ScorePart2;
    room.Tie_Img = board.tie;
    room.WaitingForRequest = board.waiting;
}

// ---- In play ----

// The two score lines at the left, each on its pill; the player's emoji beside the first.
void BuildScoreLines(Offline_Room_Manager& room, Transform& playCanvas) {
    // Each entry names the manager's field that receives its text, so one loop builds both lines
    // and a further line needs just a new entry.
    const struct {
        const char* name;
        Vector2 position;
        Ref<Text> Offline_Room_Manager::*line;
    } lines[] = {{"score", kPlayerLinePosition, &Offline_Room_Manager::score},
                 {"score1", kOpponentLinePosition, &Offline_Room_Manager::score1}};
    for (const auto& l : lines) {
        Image* pill = UiStyle::Pill(std::string(l.name) + "_Obj", &playCanvas, kTopLeft, l.position,
                                    kScoreLineSize);
        Text* text = UiStyle::Label(l.name, &pill->transform(), kMiddle, {0, 0}, kScoreLineSize, "",
                                    kScoreLineFontSize, TextAnchor::MiddleLeft);
        text->richText = false;  // names show their tags as written
        RectOf(text->gameObject()).SetAnchors({0, 0}, {1, 1});
        // Stretched over the pill and 16 narrower, the text keeps 8 free at each end: 314 of the
        // 330.
        RectOf(text->gameObject()).SetSizeDelta({-16, 0});
        room.*l.line = text;
    }
    Image* emoji = UiStyle::Picture("Emoji_Obj", &playCanvas, kTopLeft, kEmojiShownPosition,
                                    kEmojiShownSize, ArtIcons::Emoji(0));
    // Hidden until an emoji is sent; the first emoji is there just as a starting picture.
    emoji->gameObject().SetActive(false);
    room.Emoji_Obj = &emoji->gameObject();
    room.All_Emoji = ArtIcons::AllEmoji();
}

}  // namespace

// Builds the chat button and the strip it opens. `onPick` gets the emoji's number, counted from 0,
// and may be empty.
void BuildEmojiPicker(Transform& playCanvas, std::function<void(int)> onPick) {
    const int count = ArtIcons::kEmojiCount;
    // Each button takes 60 plus 8 of padding, with one more padding in front: five emoji would
    // need 8 + 5 * 68 = 348. The height is 60 + 16 = 76.
    const Vector2 stripSize{
        kEmojiStripPadding + float(count) * (kEmojiButtonSide + kEmojiStripPadding),
        kEmojiButtonSide + 2 * kEmojiStripPadding};
    // The strip starts 12 right of the chat button, at 360 + 64 + 12 = 436. It is 12 taller than
    // the button, so it is raised by 6, from -250 to -244, which puts both on one middle line.
    Image* strip =
        UiStyle::Pill("Emoji_Dialog", &playCanvas, kTopLeft,
                      kChatButtonPosition +
                          Vector2{kChatButtonSize.x + 12, -(kChatButtonSize.y - stripSize.y) / 2},
                      stripSize);
    // Lets the strip itself catch presses, so one that lands between two emoji does not reach what
    // lies behind.
    strip->raycastTarget = true;
    strip->gameObject().SetActive(false);
    Ref<GameObject> stripRef = &strip->gameObject();
    UiStyle::IconButton(
        "BT_Chat", &playCanvas, kTopLeft, kChatButtonPosition, kChatButtonSize, ArtIcons::Emoji(0),
        [stripRef] {
            // The same button opens and closes the strip, going by the strip's own state at the
            // press.
            if (GameObject* s = stripRef.Get()) s->SetActive(!s->activeSelf());
        },
        UiStyle::kHudButton);
    for (int v = 0; v < count; ++v) {
        // The left edge of button `v`: 8 for the first, 76 for the second, 144 for the third.
        const Vector2 at{kEmojiStripPadding + float(v) * (kEmojiButtonSide + kEmojiStripPadding),
                         0};
        Button* choice =
            UiStyle::IconButton("Emoji_" + std::to_string(v), &strip->transform(), {0, 0.5f}, at,
                                {kEmojiButtonSide, kEmojiButtonSide}, nullptr,
                                [onPick, stripRef, v] {
                                    // Each button has its own copy of `onPick`. The strip closes
                                    // after a choice even when there is no handler.
                                    if (onPick) onPick(v);
                                    if (GameObject* s = stripRef.Get()) s->SetActive(false);
                                },
                                {1, 1, 1, 0});
        // The button's own face has zero alpha, so this child is the part the player sees.
        UiStyle::Picture("Icon", &choice->transform(), kMiddle, {0, 0},
                         {kEmojiButtonSide, kEmojiButtonSide}, ArtIcons::Emoji(v));
    }
}

// Fills at most two arrows, for the first two places in order. A third place gets none, and with
// fewer places the remaining entries are left as they came.
void BuildHintArrows(std::array<Ref<GameObject>, 2>& arrows, const std::vector<Vector3>& places,
                     Transform& playCanvas) {
    for (size_t i = 0; i < arrows.size() && i < places.size(); ++i) {
        // The side follows the sign of the place's x, and an x of exactly 0 counts as right. The
        // inset changes sign with it, so both arrows sit 24 in from their edge.
        const bool left = places[i].x < 0;
        Image* arrow = UiStyle::Picture(
            "AI_Hint_Arrow_" + std::to_string(i + 1), &playCanvas, {left ? 0.f : 1.f, 0.5f},
            {left ? kArrowInset : -kArrowInset, left ? kLeftArrowHeight : kRightArrowHeight},
            kArrowSize, left ? ArtIcons::ArrowLeft() : ArtIcons::ArrowRight(), kArrowColour);
        UiStyle::Label("Text", &arrow->transform(), kMiddle, {0, -kArrowSize.y / 2 - 10}, {160, 28},
                       "RIVAL", 22, TextAnchor::MiddleCenter, UiStyle::kTitle);
        // Set to play on enabling, so the arrow moves anew each time it is switched on. It is
        // hidden below until then.
        arrow->gameObject().AddComponent<Tween>()->playOnEnable = true;
        arrow->gameObject().SetActive(false);
        arrows[i] = &arrow->gameObject();
    }
}

namespace {

void BuildOfflineRoom() {
    // Shared, because each of the three callbacks keeps its own hold on the parts; what one
    // stores, the next one sees.
    auto parts = std::make_shared<RoomParts>();
    parts->theme = RoomTheme();
    // The controller wakes only once wired, so that its looks are fixed with its fields set.
    GameObject* controller = GameObject::Create("Offline_Room_Manager");
    controller->SetActive(false);
    // The manager must exist before the scene is built, since all three callbacks use
    // `parts->room` without a check.
    parts->room = controller->AddComponent<Offline_Room_Manager>();
    parts->room->avatarMy = &Get_FB_Profile::OwnPicture;
    parts->room->waitForAiPlayer = kWaitForAiPlayer;

    PlayAreaVariant variant;
    variant.buildAi = [parts](const std::shared_ptr<Material>& walls) {
        BuildAiPositions(*parts, walls);
    };
    // The no-internet panel is added after the board, so it draws over it when both are open.
    variant.resultDialog = [parts](Playarea& area, Transform& dialogs) {
        BuildBoard(*parts, area, dialogs);
        BuildNoInternetWatch(&dialogs, area);
    };
    variant.finish = [parts, controller](Playarea& area, Transform& playCanvas, Player_Camera&) {
        Offline_Room_Manager& room = *parts->room;
        BuildScoreLines(room, playCanvas);
        Ref<Offline_Room_Manager> picked = parts->room;
        BuildEmojiPicker(playCanvas, [picked](int v) {
            // The stored flag is read at each pick, so an emoji is passed on only while it is 1.
            // Otherwise the pick does nothing but close the strip.
            if (StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1)
                if (Offline_Room_Manager* r = picked.Get()) r->Chat_Show_Emoji(v);
        });
        // Uses the places stored by `buildAi`, so that step has to run before this one; with an
        // empty list no arrows would be made.
        BuildHintArrows(room.AI_Hint_Arrow, parts->places, playCanvas);
        Ref<Offline_Room_Manager> roomRef = parts->room;
        // Gives the area a way to bring up the room's end score board without knowing the manager.
        // Once the manager is gone the call does nothing.
        area.OfflineRoom_ShowScoreBoard = [roomRef] {
            if (Offline_Room_Manager* r = roomRef.Get()) r->ShowEndScoreBoard();
        };
        // Has to stay the last step: the score lines, emoji, arrows and hook above must be in
        // place when the manager wakes.
        controller->SetActive(true);
    };
    BuildPlayAreaScene(parts->theme, variant);
}

}  // namespace

// Only ties the builder to the scene's name. The room is built when that scene is loaded, so the
// stored theme is read then and not here.
void RegisterOfflineRoomScene() {
    SceneManager::Register(SceneNames::PlayArea_OfflineRoom, BuildOfflineRoom);
}
