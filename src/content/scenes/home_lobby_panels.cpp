// The lobby's screens of the home scene: the online room panel with its create tab and
// room list, the private-code dialog, the waiting room, and the templates of a room-list
// row and a waiting-room entry.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/ui/ui_building.h"
#include "menus/home_screen.h"
#include "menus/selected_avtar_img.h"
#include "multiplayer/internet_event.h"
#include "multiplayer/photon_manager.h"
#include "multiplayer/player_list_custom.h"
#include "multiplayer/room_list_entry_prefab.h"
#include "multiplayer/share_room_code.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

constexpr Color kShade = kBackdrop;
constexpr Color kInputFace{1.f, 0.97f, 0.90f, 1};
constexpr Color kInputText{0.16f, 0.10f, 0.30f, 1};
constexpr Color kReady{0.40f, 1.f, 0.50f, 1};
// Within the 940 units the room name runs from 30 to 390, followed by columns that start at 410,
// 550 and 690. These are 130 wide with 10 between them, so a change of one width means moving the
// starts after it.
constexpr Vector2 kRowSize{940, 84};
// The left edges of a row's columns, shared with the list's heads.
constexpr float kNameX = 30, kPlayersX = 410, kTimeX = 550, kPingX = 690, kColumnWidth = 130;
// Two entries of this width at -250 and 250 cover -400 to -100 and 100 to 400. The free 200 units
// in the middle hold the "VS" label, which is 120 wide.
constexpr Vector2 kEntrySize{300, 330};
// The template's entry sits on the right, where the master's entry stays; the other is
// mirrored to the left.
constexpr Vector2 kEntryPlace{250, 45.4f};
// The longest code the join field accepts, so it has to match the length of the codes that rooms
// are given.
constexpr int kCodeCharacters = 4;
// Serves as both the clip's length and the time of its last key, so the growth ends exactly with
// the clip.
constexpr float kArrivalSeconds = 0.45f;

// An unchecked cast: pass interface elements, whose transform is a RectTransform.
RectTransform& RectOf(GameObject& e) { return static_cast<RectTransform&>(e.transform()); }

// The hint made here does not hide by itself; a caller has to pass the field to HideHintWhenTyped.
// That function looks the label up by the name "Hint", so the name must stay the same in both
// places.
InputField* Field(const std::string& name, Transform* parent, Vector2 position, Vector2 size, const std::string& hint,
                  int limit) {
    GameObject* field = Element(name, parent, {0.5f, 0.5f}, position, size);
    auto* image = field->AddComponent<Image>();
    image->sprite = ButtonFace();
    image->color = kInputFace;
    auto* input = field->AddComponent<InputField>();
    input->SetCharacterLimit(limit);
    Label("Hint", &field->transform(), {0.5f, 0.5f}, {0, 0}, size - Vector2{20, 10}, hint, 24, TextAnchor::MiddleCenter,
          {0.45f, 0.42f, 0.5f, 1});
    input->textComponent = Label("Text", &field->transform(), {0.5f, 0.5f}, {0, 0}, size - Vector2{20, 10}, "", 30,
                                 TextAnchor::MiddleCenter, kInputText);
    return input;
}

// Hides a field's hint once something is typed.
class HintWhileEmpty : public Behaviour {
public:
    Ref<InputField> field;
    Ref<GameObject> hint;
    // This component sits on the field and not on the hint, so it stays active while the hint's
    // object is switched off and can bring it back when the field is emptied. A field that is gone
    // counts as not empty, which hides the hint.
    void Update() override {
        const InputField* f = field.Get();
        if (GameObject* h = hint.Get()) h->SetActive(f && f->text().empty());
    }
};

void HideHintWhenTyped(InputField* input) {
    auto* watcher = input->gameObject().AddComponent<HintWhileEmpty>();
    watcher->field = input;
    // Without a child called "Hint" the reference stays empty and the watcher has nothing to
    // switch.
    if (Transform* hint = input->transform().Find("Hint")) watcher->hint = &hint->gameObject();
}

// Shows the choices of its dropdown as buttons while the dropdown is open.
class DropdownChoices : public Behaviour {
public:
    Ref<Dropdown> dropdown;
    Ref<GameObject> list;
    // Follows the dropdown's own open state on every update, so the list closes after a choice or
    // for any other reason without further wiring. If the dropdown is gone, the list is hidden.
    void Update() override {
        const Dropdown* d = dropdown.Get();
        if (GameObject* l = list.Get()) l->SetActive(d && d->expanded());
    }
};

Dropdown* Choice(const std::string& name, Transform* parent, Vector2 position, const std::string& caption,
                 const std::vector<int>& values, const std::string& unit) {
    Label(name + "_Caption", parent, {0.5f, 0.5f}, position + Vector2{0, 56}, {240, 36}, caption, 24,
          TextAnchor::MiddleCenter, kTitle);
    GameObject* box = Element(name, parent, {0.5f, 0.5f}, position, {220, 64});
    auto* face = box->AddComponent<Image>();
    face->sprite = ButtonFace();
    face->color = kButtonCalm;
    auto* dropdown = box->AddComponent<Dropdown>();
    // The unit goes into the shown text alone: 3 with " min" becomes "3 min", and an empty unit
    // leaves "3". The dropdown knows its options by index, so the list of values passed in must
    // keep its order for the index to lead back to the right number.
    for (int v : values) dropdown->options.push_back(std::to_string(v) + unit);
    dropdown->captionText = Label("Label", &box->transform(), {0.5f, 0.5f}, {0, 0}, {200, 56}, "", 28);
    // Comes after the options and the caption label are set, as it needs both to show the current
    // choice.
    dropdown->RefreshShownValue();
    // Each choice takes 64 units of height, so three values give a list of 192. It starts hidden,
    // and DropdownChoices opens it.
    GameObject* list = Element("Choices", &box->transform(), {0.5f, 1}, {0, -70}, {220, 64.f * float(values.size())});
    list->SetActive(false);
    for (size_t i = 0; i < values.size(); ++i) {
        // The handler keeps a Ref and its own copy of the index. A click after the dropdown is
        // gone finds null and does nothing.
        Ref<Dropdown> ref = dropdown;
        // Choices follow each other every 64 units, at -32, -96 and -160 for the first three, and
        // their height of 62 leaves a thin gap of 2.
        CaptionButton("Choice_" + std::to_string(i), &list->transform(), {0.5f, 1}, {0, -32.f - 64.f * float(i)},
                      {220, 62}, dropdown->options[i],
                      [ref, i] {
                          if (Dropdown* d = ref.Get()) d->Select(int(i));
                      },
                      kMaroon, 26);
    }
    // Placed on the box and not on the list, because the list's object is the one being switched
    // off.
    auto* choices = box->AddComponent<DropdownChoices>();
    choices->dropdown = dropdown;
    choices->list = list;
    return dropdown;
}

// An entry arrives by growing into its place.
AnimationClip Arrival() {
    // Animates the scale alone, from 0.6 to 1, so the same clip works on either side of the
    // waiting room without moving the entry from its place.
    AnimationClip clip;
    clip.lengthSeconds = kArrivalSeconds;
    clip.scale = {{0.f, Vector3{0.6f, 0.6f, 1}}, {kArrivalSeconds, Vector3{1, 1, 1}}};
    return clip;
}

// Builds a template and not a visible row: it has no parent, its texts are empty and its join
// button does nothing yet. The parts are stored in the RoomListEntryPrefab component, through
// which a copy is filled in.
GameObject* BuildRoomRow() {
    GameObject* row = Element(PhotonManager::kRoomListEntryTemplate, nullptr, {0.5f, 1}, {0, 0}, kRowSize);
    Image* face = row->AddComponent<Image>();
    face->sprite = PanelFace();
    face->color = kPanel;
    Transform* r = &row->transform();
    auto* entry = row->AddComponent<RoomListEntryPrefab>();
    entry->roomNameText = Label("roomNameText", r, {0, 0.5f}, {kNameX, 0}, {360, 60}, "", 30, TextAnchor::MiddleLeft);
    entry->PlayersNumber = Label("PlayersNumber", r, {0, 0.5f}, {kPlayersX, 0}, {kColumnWidth, 60}, "", 28);
    entry->TimeText = Label("TimeText", r, {0, 0.5f}, {kTimeX, 0}, {kColumnWidth, 60}, "", 28);
    entry->maxPing = Label("maxPing", r, {0, 0.5f}, {kPingX, 0}, {kColumnWidth, 60}, "", 26, TextAnchor::MiddleCenter,
                           kTitle);
    entry->joinRoomButton = CaptionButton("joinRoomButton", r, {1, 0.5f}, {-16, 0}, {120, 60}, "JOIN", nullptr,
                                          kButtonGood, 26);
    return row;
}

GameObject* BuildPlayerEntry() {
    // The parent is null because this is a template as well. The position is the right-hand place;
    // an entry for the left needs its x negated.
    GameObject* card = Element(PhotonManager::kPlayerListEntryTemplate, nullptr, {0.5f, 0.5f}, kEntryPlace, kEntrySize);
    Image* face = card->AddComponent<Image>();
    face->sprite = PanelFace();
    face->color = kPanel;
    DressPanel(*card);
    Transform* c = &card->transform();
    auto* animation = card->AddComponent<Animation>();
    // The two clip names get the same motion, so an entry looks alike whichever of them is played.
    // Both names must be present for the code that plays them.
    animation->AddClip("player_come_left", Arrival());
    animation->AddClip("player_come_right", Arrival());
    auto* entry = card->AddComponent<PlayerListCustom>();
    entry->All_Avtar_Image = HomeArt::Avatars();
    // India is index 0 and Pakistan index 1, the same order as the flags in the settings dialog.
    entry->Ind_PAK_SPR = {HomeArt::FlagIndia(), HomeArt::FlagPakistan()};
    // Two equal faces: the button's picture stays the same whether the player is ready or not.
    entry->ReadyImage = {ButtonFace(), ButtonFace()};
    // The ring is made first so that it lies behind the avatar. It is 164 wide against 150 and
    // starts 7 units higher, which leaves an even rim of 7 on all sides.
    Picture("Avatar_Ring", c, {0.5f, 1}, {0, -33}, {164, 164}, RoundFace(), kMarigold);
    entry->Selected_Avtar_Player = Picture("Selected_Avtar_Player", c, {0.5f, 1}, {0, -40}, {150, 150}, nullptr);
    entry->PlayerColorImage = Picture("PlayerColorImage", c, {1, 1}, {-50, -40}, {66, 44}, HomeArt::FlagIndia());
    entry->PlayerNameText = Label("PlayerNameText", c, {0.5f, 0}, {0, 88}, {280, 50}, "", 32);
    // Shares the foot of the card with the ready button made below, which covers almost the same
    // area. Its object is handed over, and not the Text, so that the whole label can be switched
    // on and off.
    Text* ready = Label("readyTxt", c, {0.5f, 0}, {0, 28}, {260, 50}, "READY!", 32, TextAnchor::MiddleCenter, kReady);
    entry->readyTxt = &ready->gameObject();
    entry->PlayerReadyButton = CaptionButton("PlayerReadyButton", c, {0.5f, 0}, {0, 26}, {200, 56}, "READY", nullptr,
                                             kButtonGood, 28);
    return card;
}

void BuildRoomPanel(Parts& parts, PhotonManager* lobby) {
    GameObject* panel = ScreenPanel("CreateJoin_Can", parts.ui, false, kShade);
    // Has to be set here before BuildWaitingRoom runs, because the back button there takes its
    // copy of this reference while it is built.
    lobby->createJoin = panel;
    Transform* p = &panel->transform();
    Label("Title", p, {0.5f, 1}, {0, -56}, {1100, 80}, "PLAY ONLINE", 54, TextAnchor::MiddleCenter, kTitle);

    struct Tab {
        const char* name;
        const char* caption;
        float x;
        // A pointer to the lobby method behind the tab, which lets one loop build both buttons.
        void (PhotonManager::*select)();
    };
    const Tab tabs[] = {{"BT_Create_Room", "CREATE ROOM", -170, &PhotonManager::BT_Create_Room},
                        {"BT_Join_Room", "ROOM LIST", 170, &PhotonManager::BT_Join_Room}};
    for (size_t i = 0; i < 2; ++i) {
        // Copied out of the table so that the handler owns the method pointer and does not refer
        // to the local array.
        auto select = tabs[i].select;
        Button* tab = CaptionButton(tabs[i].name, p, {0.5f, 1}, {tabs[i].x, -140}, {300, 70}, tabs[i].caption,
                                    Call(lobby, [select](PhotonManager& l) { (l.*select)(); }), kButtonCalm, 28);
        // The bar marks the open tab. It is stored under the tab's own index, 0 for creating and 1
        // for the list, so the order of the table must not change.
        Image* mark = Picture("Selected", &tab->transform(), {0.5f, 0}, {0, -6}, {260, 8}, nullptr, kMarigold);
        lobby->Create_Join_selected[i] = &mark->gameObject();
    }

    // The two tab pages have the same place and size. This one starts visible and the room list
    // starts hidden, so their contents do not overlap.
    GameObject* create = Element("Create_Room_Can", p, {0.5f, 0.5f}, {0, -60}, {1000, 460});
    lobby->Create_Room_Can = create;
    Transform* cr = &create->transform();
    Label("RoomName_Caption", cr, {0.5f, 1}, {0, -8}, {600, 40}, "ROOM NAME", 26, TextAnchor::MiddleCenter, kTitle);
    InputField* name = Field("RoomNameInputField", cr, {0, 136}, {520, 70}, "Type a room name", 16);
    HideHintWhenTyped(name);
    lobby->RoomNameInputField = name;
    lobby->RoomCreateButton = CaptionButton("OnCreateRoomButtonClicked", cr, {0.5f, 0}, {0, 50}, {300, 80}, "CREATE",
                                            Call(lobby, [](PhotonManager& l) { l.OnCreateRoomButtonClicked(); }),
                                            kButton, 34);
    // After the button: an open list draws over it and takes the clicks there.
    lobby->playerSelect = Choice("playerSelect", cr, {-280, 10}, "PLAYERS", lobby->selectPlayerList, "");
    // The choices are read from the lobby's lists while the panel is built, so those lists must be
    // filled by then; values added later would not appear. At 280 apart and 220 wide, the three
    // boxes have 60 units between them.
    lobby->TimeDrop = Choice("TimeDrop", cr, {0, 10}, "MINUTES", lobby->selectTimeList, " min");
    lobby->pingDrop = Choice("pingDrop", cr, {280, 10}, "PING", lobby->selectPingList, " ms");

    GameObject* join = Element("Join_Room_Can", p, {0.5f, 0.5f}, {0, -60}, {1000, 460});
    join->SetActive(false);
    lobby->Join_Room_Can = join;
    Transform* jr = &join->transform();
    // As wide as a row and centred like the list, so the shared column positions fall on the same
    // places as in the rows below.
    GameObject* heads = Element("Heads", jr, {0.5f, 1}, {0, -18}, {kRowSize.x, 36});
    // The first pair is spelled out because the type of the others follows from it. The caption is
    // a plain character pointer, so it is turned into a string before the comparison; that
    // compares the letters and not the addresses. "ROOM" alone is aligned left, like the names
    // under it.
    for (const auto& [caption, x] : {std::pair{"ROOM", kNameX}, {"PLAYERS", kPlayersX}, {"TIME", kTimeX}, {"PING", kPingX}})
        Label(caption, &heads->transform(), {0, 0.5f}, {x, 0}, {kColumnWidth, 36}, caption, 22,
              std::string(caption) == "ROOM" ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter, kTitle);
    GameObject* view = Element("RoomList_View", jr, {0.5f, 1}, {0, -44}, {960, 300});
    // Rows scroll vertically in a window 300 high. With 84 per row and 10 between them, three rows
    // need 272 and fit, while a fourth brings the total to 366 and has to be scrolled to.
    auto* strip = view->AddComponent<ScrollStrip>();
    strip->horizontal = false;
    strip->spacing = 10.f;
    // Starts with no height because no rooms are listed yet. The lobby gets its transform as the
    // parent for the rows.
    GameObject* content = Element("RoomListContent", &view->transform(), {0.5f, 1}, {0, 0}, {960, 0});
    strip->content = &RectOf(*content);
    lobby->RoomListContent = &content->transform();

    // The handler takes its references now, so the home screen's ModeSelect_Can must be set before
    // this panel is built, or going back would close this panel and open nothing in its place.
    CaptionButton("BT_CreateJoin_Back", p, {0, 0}, {120, 56}, {180, 72}, "BACK", [lobby = Ref<PhotonManager>(lobby),
                  panel = Ref<GameObject>(panel), mode = parts.home->ModeSelect_Can] {
        if (GameObject* g = panel.Get()) g->SetActive(false);
        if (GameObject* m = mode.Get()) m->SetActive(true);
        (void)lobby;
    }, kButtonDanger, 30);
}

void BuildWaitingRoom(Parts& parts, PhotonManager* lobby) {
    GameObject* panel = ScreenPanel("PlayerList_Can", parts.ui, false, kShade);
    lobby->playerList = panel;
    // The lobby and the home screen hold the same panel, so either of them can show or hide it.
    parts.home->PlayerList_Can = panel;
    Transform* p = &panel->transform();
    Label("Title", p, {0.5f, 1}, {0, -56}, {1100, 80}, "WAITING ROOM", 54, TextAnchor::MiddleCenter, kTitle);
    Text* privateCaption = Label("Private_Room_BG", p, {0.5f, 1}, {0, -118}, {600, 40}, "PRIVATE ROOM", 26,
                                 TextAnchor::MiddleCenter, kMarigold);
    privateCaption->gameObject().SetActive(false);
    lobby->Private_Room_BG = &privateCaption->gameObject();

    GameObject* inside = Element("InsideRoomPanel", p, {0.5f, 0.5f}, {0, 10}, {1000, 380});
    // The lobby gets this area as the parent for the player entries, whose positions are measured
    // from its centre.
    lobby->InsideRoomPanel = &inside->transform();
    Label("Versus", &inside->transform(), {0.5f, 0.5f}, {0, 45}, {120, 80}, "VS", 60, TextAnchor::MiddleCenter, kTitle);

    // Takes the left-hand place by negating the entry's x, from 250 to -250, with the same size as
    // a real entry. It starts hidden and fills the opponent's place while the room is waiting.
    GameObject* searching = Element("Wait_Join_Demo_Player", &inside->transform(), {0.5f, 0.5f}, {-kEntryPlace.x, kEntryPlace.y},
                                    kEntrySize);
    Image* searchingFace = searching->AddComponent<Image>();
    searchingFace->sprite = PanelFace();
    searchingFace->color = kPanel;
    GameObject* shuffle = Element("Shuffle", &searching->transform(), {0.5f, 1}, {0, -40}, {150, 150});
    shuffle->AddComponent<RawImage>();
    auto* avatars = shuffle->AddComponent<Selected_Avtar_IMG>();
    avatars->All_Avtar_Image = HomeArt::Avatars();
    avatars->Random_Change = true;
    Label("Searching", &searching->transform(), {0.5f, 0}, {0, 60}, {280, 50}, "SEARCHING...", 30);
    searching->SetActive(false);
    lobby->Wait_Join_Demo_Player = searching;

    lobby->joinTimeShow = Label("joinTimeShow", p, {0.5f, 0}, {0, 150}, {600, 50}, "", 34);
    lobby->gameStartTxt = Label("gameStartTxt", p, {0.5f, 0}, {0, 100}, {800, 50}, "", 36, TextAnchor::MiddleCenter,
                                kTitle);

    // The code box: the code the server made, and the share sheet for it.
    GameObject* codeBox = Element("RoomCode_Obj", p, {1, 1}, {-10, -10}, {240, 150});
    Image* codeFace = codeBox->AddComponent<Image>();
    codeFace->sprite = PanelFace();
    codeFace->color = kMaroon;
    Transform* cb = &codeBox->transform();
    Label("Caption", cb, {0.5f, 1}, {0, -14}, {220, 30}, "ROOM CODE", 22, TextAnchor::MiddleCenter, kTitle);
    Text* code = Label("RoomCode_TXT", cb, {0.5f, 0.5f}, {0, 12}, {220, 56}, "", 44);
    // The lobby and the share component get the same label, so the code that is shared is the one
    // on the screen.
    lobby->RoomCode_TXT = code;
    auto* share = codeBox->AddComponent<Share_Room_Code>();
    share->Room_Code_TXT = code;
    CaptionButton("BT_Share_Room_Code", cb, {0.5f, 0}, {0, 10}, {150, 44}, "SHARE",
                  Call(share, [](Share_Room_Code& s) { s.shareApp_With_RoomCode(); }), kButtonGood, 24);
    codeBox->SetActive(false);
    lobby->RoomCode_Obj = codeBox;

    // Created without an action and hidden; in this function it is just stored in the lobby.
    Button* friends = CaptionButton("FB_Friend_BT_Obj", p, {1, 1}, {-40, -350}, {300, 64}, "INVITE FRIENDS", nullptr,
                                    kButtonCalm, 26);
    friends->gameObject().SetActive(false);
    lobby->FB_Friend_BT_Obj = &friends->gameObject();

    Button* start = CaptionButton("StartGameButton", p, {1, 0}, {-170, 60}, {240, 80}, "START",
                                  Call(lobby, [](PhotonManager& l) { l.OnStartGameButtonClicked(); }), kButton, 34);
    // Hidden at first, so the game cannot be started from here until the lobby shows the button.
    start->gameObject().SetActive(false);
    lobby->StartGameButton = start;

    // Copies the reference that BuildRoomPanel stored, which is why that function has to run
    // first. With an empty reference, going back would leave no panel open.
    Ref<GameObject> createJoin = lobby->createJoin;
    Ref<GameObject> waiting = panel;
    Button* back = CaptionButton("backBtStart", p, {0, 0}, {120, 56}, {180, 72}, "BACK",
                                 Call(lobby, [createJoin, waiting](PhotonManager& l) {
                                     // The room is left first and the panels are swapped straight
                                     // after, without looking at any result. The player returns to
                                     // the room panel with the tab that was open before.
                                     l.OnLeaveGameButtonClicked();
                                     if (GameObject* w = waiting.Get()) w->SetActive(false);
                                     if (GameObject* c = createJoin.Get()) c->SetActive(true);
                                 }),
                                 kButtonDanger, 30);
    lobby->backBtStart = &back->gameObject();
}

// Holds both ways into a private room in one dialog: the upper button asks the lobby for a new
// code, and the lower field with its button joins by a code that was typed. Closing the dialog
// just hides it and keeps what was typed.
void BuildCodeDialog(Parts& parts, PhotonManager* lobby) {
    GameObject* dialog = Modal("Create_Join_WithCode_Can", parts.ui, {820, 520}, "PRIVATE ROOM");
    lobby->Create_Join_WithCode_Can = dialog;
    Transform* box = BoxOf(*dialog);
    Label("Create_Caption", box, {0.5f, 1}, {0, -110}, {700, 40}, "MAKE A ROOM AND SHARE ITS CODE", 26,
          TextAnchor::MiddleCenter, kTitle);
    CaptionButton("Room_Create_Code_2", box, {0.5f, 1}, {0, -175}, {340, 76}, "CREATE CODE",
                  Call(lobby, [](PhotonManager& l) { l.Room_Create_Code_2(); }), kButton, 30);
    Label("Join_Caption", box, {0.5f, 1}, {0, -265}, {700, 40}, "OR TYPE A FRIEND'S CODE", 26, TextAnchor::MiddleCenter,
          kTitle);
    InputField* code = Field("RoomCode_NameInput", box, {-110, -80}, {300, 72}, "Room code", kCodeCharacters);
    // Must follow Field, which makes the hint but leaves it showing over typed text.
    HideHintWhenTyped(code);
    lobby->RoomCode_NameInput = code;
    lobby->Button_JoinRoom_Obj = CaptionButton("BT_JoinRoom_WithCode", box, {0.5f, 0.5f}, {150, -80}, {180, 72}, "JOIN",
                                               Call(lobby, [](PhotonManager& l) { l.BT_JoinRoom_WithCode(); }),
                                               kButtonGood, 30);
    CaptionButton("BT_Code_Close", box, {0.5f, 0}, {0, 50}, {200, 64}, "CLOSE", ShowPanel(dialog, false), kButtonDanger, 28);
}

}  // namespace

// Registers the templates before the panels are built, so rows and entries can be made as soon as
// the lobby needs them. The room panel comes before the waiting room, which depends on a reference
// stored by it.
void BuildLobbyPanels(Parts& parts) {
    PhotonManager* lobby = parts.lobby;
    // The check lets the scene be built again without registering the same name twice; the same
    // goes for the player entry below.
    if (!Templates::IsRegistered(PhotonManager::kRoomListEntryTemplate))
        Templates::Register(PhotonManager::kRoomListEntryTemplate, BuildRoomRow);
    if (!Templates::IsRegistered(PhotonManager::kPlayerListEntryTemplate))
        Templates::Register(PhotonManager::kPlayerListEntryTemplate, BuildPlayerEntry);
    // Taken from the picture list itself, so it equals the highest number an avatar button sends:
    // with five pictures the buttons send 1 to 5 and the count is 5.
    PhotonManager::avatarCount = int(HomeArt::Avatars().size());
    BuildRoomPanel(parts, lobby);
    BuildWaitingRoom(parts, lobby);
    BuildCodeDialog(parts, lobby);
    // The three callbacks are matched to the fields by position alone. They have the same form, so
    // swapping two of them would still compile and would call the wrong lobby method.
    parts.home->lobby = {Call(lobby, [](PhotonManager& l) { l.SkipUserName(); }),
                         Call(lobby, [](PhotonManager& l) { l.Create_Or_Join_PrivateRoom(); }),
                         Call(lobby, [](PhotonManager& l) { l.Room_Create_Code_FB_Login(); })};
}

}  // namespace HomeScene
