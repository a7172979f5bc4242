// The simulated room: its opponent's looks, the score lines, where the opponent flies,
// the emoji, the two-player score board and the simulated rematch, in the real scene.

#include <cstdio>
#include <set>
#include <string>

#include "ai/offline_room_manager.h"
#include "common/scene_names.h"
#include "content/art/art_icons.h"
#include "content/scenes/play_area_fixture.h"
#include "menus/selected_avtar_img.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;

constexpr const char* kOpponentName = "Ayesha";
constexpr int kOpponentAvatar = 1;  // 0-based: the second picture

// The AI's own string table, row n for index n.
const Color kDoriColours[] = {
    Color::FromBytes(197, 197, 197), Color::FromBytes(198, 16, 91),  Color::FromBytes(65, 166, 81),
    Color::FromBytes(184, 102, 44),  Color::FromBytes(71, 161, 161), Color::FromBytes(192, 19, 201),
    Color::FromBytes(48, 124, 184),  Color::FromBytes(164, 18, 224), Color::FromBytes(205, 170, 25),
    Color::FromBytes(89, 56, 182),   Color::FromBytes(226, 26, 30)};

// Pads to two digits as the material names do: 7 gives "07" and 15 gives "15", so kite 7 is looked
// for as "Kite_M2_07".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// A score line as the room writes it.
std::string Line(const std::string& name, int count) {
    // The line starts with a space, as the room's own text does: "Ravi" with 0 gives " Ravi - 0".
    std::string line = " ";
    line.append(name).append(" - ").append(std::to_string(count));
    return line;
}

}  // namespace

// Tests enter through EnterRoom and then read the live scene through the helpers below. Room()
// dereferences the manager's current instance, so it needs an entered room, and a reference taken
// from it belongs to that scene: after a rematch or a ResetGameWorld the tests fetch it again.
class OfflineRoomTest : public PlayAreaTest {
  protected:
    // Into the room as the simulated waiting room sends the player there: the opponent's
    // name and avatar stored, then the scene.
    static void EnterRoom(const std::string& playerName = "Ravi", int theme = 1) {
        // The name and avatar go in before the scene loads, because the score lines are filled on
        // entry and already carry the stored name then.
        S::WriteString(Keys::MAIN_Player_NAME, playerName);
        S::WriteString(Keys::OFFLINE_AI_NAME, kOpponentName);
        S::WriteInt(Keys::OFFLINE_AI_AVTAR_ID, kOpponentAvatar);
        Enter(SceneNames::PlayArea_OfflineRoom,
              {.theme = theme, .modeSelect = 1, .offlineRoom = 1});
        // ASSERT_NE needs a function returning void, which is why nothing is returned here. A
        // failure ends this helper, not the test that called it.
        ASSERT_NE(Offline_Room_Manager::instance.Get(), nullptr);
    }

    static Offline_Room_Manager& Room() { return *Offline_Room_Manager::instance.Get(); }

    // Returns the first live AI kite, or null when there is none. A wrong count is recorded with
    // EXPECT, since a function that returns a value cannot use ASSERT, so callers check the
    // pointer themselves.
    static AI_FlyingKite* TheAiKite() {
        std::vector<AI_FlyingKite*> kites = LiveAiKites();
        EXPECT_EQ(kites.size(), 1u) << "the room flies one opponent";
        return kites.empty() ? nullptr : kites.front();
    }

    // The name of the model's first material. A model without a renderer or materials gives "", so
    // the comparison fails with a readable message instead of crashing.
    static std::string MaterialOf(const GameObject& model) {
        auto* renderer = model.GetComponent<MeshRenderer>();
        return renderer && !renderer->materials.empty() ? renderer->materials.front()->name : "";
    }

    // What the opponent's kite, flier and string wear, as names of materials and a colour.
    struct Worn {
        std::string kite, cloth;
        Color string;
    };
    // Reads the looks off the models in the scene rather than the manager's index fields, so a
    // test can tell that the drawn indices were really put on. Without a kite it returns empty
    // names.
    static Worn WornByOpponent() {
        AI_FlyingKite* kite = TheAiKite();
        if (!kite) return {};
        return {MaterialOf(kite->gameObject()), MaterialOf(*kite->AI_Character.Get()),
                kite->line->startColor};
    }

    static bool Shown(const Ref<GameObject>& object) {
        return object && object->activeInHierarchy();
    }
    // Finds the kite's place from the scene alone: its parent, the rig, must stand within 0.001 of
    // one of the AI_POS objects. The result is that object's index, or -1 when the rig stands at
    // none of them, which then differs from any valid AI_Spawn_ID.
    static int PositionOf(const AI_FlyingKite& kite) {
        const Vector3 rig = kite.transform().parent()->position();
        for (size_t i = 0; i < Room().AI_POS.size(); ++i)
            if (Distance(rig, Room().AI_POS[i]->transform().position()) < 1e-3f) return int(i);
        return -1;
    }
};

// ---- The opponent's looks ----

TEST_F(OfflineRoomTest, TheOpponentWearsTheRoomsLooksAndARematchKeepsThem) {
    // A fixed seed makes the drawn looks the same on each run. The second seed further down
    // differs, so looks drawn anew for the rematch would most likely not match these.
    Random::InitState(11);
    EnterRoom();
    Offline_Room_Manager& room = Room();
    // The stored numbers must equal the fields, because the rematch takes its looks from the
    // store.
    EXPECT_EQ(S::ReadInt(Keys::M_AI_KITE_INDEX), room.AI_KITE_INDEX);
    EXPECT_EQ(S::ReadInt(Keys::M_AI_Character_Cloth_INDEX), room.AI_Character_Cloth_INDEX);
    EXPECT_EQ(S::ReadInt(Keys::M_AI_Dori_INDEX), room.AI_Dori_INDEX);
    const Worn first = WornByOpponent();
    // Theme 1: the opponent flies the Pakistan family; clothes 0 and 1 both wear the first.
    EXPECT_EQ(first.kite, "Kite_M2_" + TwoDigits(room.AI_KITE_INDEX));
    EXPECT_EQ(first.cloth, "Cloth_" + TwoDigits(std::max(1, room.AI_Character_Cloth_INDEX)));
    // The string index counts from 1 and the table from 0: index 1 reads the first row and index
    // 11 the last.
    EXPECT_EQ(first.string, kDoriColours[room.AI_Dori_INDEX - 1]);
    // Copied by value, since the rematch loads the scene again and `room` must not be used after
    // that.
    const int kite = room.AI_KITE_INDEX, cloth = room.AI_Character_Cloth_INDEX,
              dori = room.AI_Dori_INDEX;

    // The rematch, through the loading screen, with the generator moved on.
    Random::InitState(99);
    room.PlayAgain();
    Headless::AdvanceSeconds(3);
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::PlayArea_OfflineRoom);
    ASSERT_NE(Offline_Room_Manager::instance.Get(), nullptr);
    EXPECT_EQ(S::ReadInt(Keys::M_OFFLINE_PLAY_AGAIN), 0) << "cleared when read";
    // The accepted rematch stores 1 here, as the rematch test below checks; by the time the room
    // has loaded again it is back at 0.
    EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), 0);
    EXPECT_EQ(Room().AI_KITE_INDEX, kite);
    EXPECT_EQ(Room().AI_Character_Cloth_INDEX, cloth);
    EXPECT_EQ(Room().AI_Dori_INDEX, dori);
    const Worn again = WornByOpponent();
    EXPECT_EQ(again.kite, first.kite);
    EXPECT_EQ(again.cloth, first.cloth);
    EXPECT_EQ(again.string, first.string);
    EXPECT_EQ(S::ReadString(Keys::OFFLINE_AI_NAME), kOpponentName);
    EXPECT_EQ(S::ReadInt(Keys::OFFLINE_AI_AVTAR_ID), kOpponentAvatar);
}

// A controller on its own object: it draws its looks as it wakes.
TEST_F(OfflineRoomTest, AFreshEntryDrawsEveryLookInItsRangeAndStoresIt) {
    // The sets gather the distinct values over 400 draws. With 15 equally likely kites, the chance
    // that a given one is missed is (14/15)^400, about one in a million million, so a missing
    // value means a wrong range and not bad luck.
    std::set<int> kites, cloths, doris;
    for (int i = 0; i < 400; ++i) {
        GameObject* object = GameObject::Create("Offline_Room_Manager");
        // AddComponent wakes the controller at once, so its looks can be read on the next line
        // without running a frame.
        auto* room = object->AddComponent<Offline_Room_Manager>();
        kites.insert(room->AI_KITE_INDEX);
        cloths.insert(room->AI_Character_Cloth_INDEX);
        doris.insert(room->AI_Dori_INDEX);
        EXPECT_EQ(S::ReadInt(Keys::M_AI_KITE_INDEX), room->AI_KITE_INDEX);
        EXPECT_EQ(S::ReadInt(Keys::M_AI_Character_Cloth_INDEX), room->AI_Character_Cloth_INDEX);
        EXPECT_EQ(S::ReadInt(Keys::M_AI_Dori_INDEX), room->AI_Dori_INDEX);
        Destroy(object);
        Headless::AdvanceFrames(1);
    }
    // Fifteen distinct whole numbers with 1 the smallest and 15 the largest can only be the full
    // run from 1 to 15. The string colours are proved the same way for 1 to 11.
    EXPECT_EQ(kites.size(), 15u);
    EXPECT_EQ(*kites.begin(), 1);
    EXPECT_EQ(*kites.rbegin(), 15);
    EXPECT_EQ(cloths, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(doris.size(), 11u);
    EXPECT_EQ(*doris.begin(), 1);
    EXPECT_EQ(*doris.rbegin(), 11);
}

TEST_F(OfflineRoomTest, ARematchWithStoredLooksOutsideTheirRangesWearsTheDefaults) {
    // The first three numbers are what the store holds, the last three what the controller must
    // wear.
    struct Case {
        int kite, cloth, dori;
        int kiteWorn, clothWorn, doriWorn;
    };
    // The ranges are 1 to 15 for the kite, 0 to 4 for the cloth and 1 to 11 for the string. A
    // number outside is replaced by the default 1 and not moved to the nearest end: kite 16
    // becomes 1, not 15, and cloth -1 becomes 1, not 0.
    const Case cases[] = {
        {7, 4, 11, 7, 4, 11},  // in range: kept
        {0, -1, 0, 1, 1, 1},   // below
        {16, 5, 12, 1, 1, 1},  // above
        {-900, 99, 1, 1, 1, 1},
    };
    // Quiet is a static switch shared with later tests, so it is turned off again after the loop.
    Debug::SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kite << " " << c.cloth << " " << c.dori);
        // Set again for each case, because the controller clears it as it wakes. Without it the
        // controller would draw new looks and ignore the three numbers stored below.
        S::WriteInt(Keys::M_OFFLINE_PLAY_AGAIN, 1);
        S::WriteInt(Keys::M_AI_KITE_INDEX, c.kite);
        S::WriteInt(Keys::M_AI_Character_Cloth_INDEX, c.cloth);
        S::WriteInt(Keys::M_AI_Dori_INDEX, c.dori);
        GameObject* object = GameObject::Create("Offline_Room_Manager");
        auto* room = object->AddComponent<Offline_Room_Manager>();
        EXPECT_EQ(room->AI_KITE_INDEX, c.kiteWorn);
        EXPECT_EQ(room->AI_Character_Cloth_INDEX, c.clothWorn);
        EXPECT_EQ(room->AI_Dori_INDEX, c.doriWorn);
        EXPECT_EQ(S::ReadInt(Keys::M_OFFLINE_PLAY_AGAIN), 0);
        Destroy(object);
        Headless::AdvanceFrames(1);
    }
    Debug::SetQuiet(false);
}

// ---- Score lines ----

TEST_F(OfflineRoomTest, TheScoreLinesShortenALongPlayerNameAfterTheFirstSecondOnly) {
    struct Case {
        const char* name;
        const char* shortened;
    };
    // A name of more than ten code points keeps its first ten and gains a full stop. The
    // Devanagari name has 11 code points of three bytes each, 33 bytes in all; a cut after ten
    // bytes would split the fourth character.
    const Case cases[] = {
        {"Raghavendra", "Raghavendr."},  // 11 letters
        {"Kameshwari", "Kameshwari"},    // exactly 10: kept
        {"Guest", "Guest"},
        // Devanagari: cut after the tenth code point, never inside one.
        {"\u0930\u093e\u0918\u0935\u0947\u0928\u094d\u0926\u094d\u0930\u093e",
         "\u0930\u093e\u0918\u0935\u0947\u0928\u094d\u0926\u094d\u0930."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameWorld();
        EnterRoom(c.name);
        // Set after entry, so the first fill still reads 0 and the next refresh must pick these
        // up. The two counts differ, so swapped lines would be noticed.
        Player_Camera::TotalKite_Cutting = 2;
        Player_Camera::Offline_AI_score = 3;
        Text& player = *Room().score;
        Text& opponent = *Room().score1;
        EXPECT_EQ(player.text, Line(c.name, 0)) << "the first fill keeps the whole name";
        EXPECT_EQ(player.color, (Color{0, 1, 0, 1}));
        Headless::AdvanceSeconds(1.1);
        EXPECT_EQ(player.text, Line(c.shortened, 2));
        EXPECT_EQ(opponent.text, Line(kOpponentName, 3));
    }
}

// ---- Where the opponent flies ----

TEST_F(OfflineRoomTest, TheFirstOpponentStandsAtAnyPositionAndWithoutAnArrow) {
    std::set<int> positions;
    // Tries up to 12 seeds and stops as soon as all three positions have been seen. The comparison
    // after the loop fails if one of them never came up.
    for (int seed = 0; seed < 12 && positions.size() < 3; ++seed) {
        ResetGameWorld();
        Random::InitState(seed);
        EnterRoom();
        AI_FlyingKite* kite = TheAiKite();
        ASSERT_NE(kite, nullptr);
        EXPECT_EQ(PositionOf(*kite), Room().AI_Spawn_ID);
        positions.insert(Room().AI_Spawn_ID);
        EXPECT_FALSE(Shown(Room().AI_Hint_Arrow[0]));
        EXPECT_FALSE(Shown(Room().AI_Hint_Arrow[1]));
    }
    EXPECT_EQ(positions, (std::set<int>{0, 1, 2}));
}

// Cut kites are replaced 4 s later at position 0 or 1, each announced for 5 s by its arrow.
TEST_F(OfflineRoomTest, EveryReplacementStandsAtPositionZeroOrOneAnnouncedByItsArrow) {
    Random::InitState(5);
    EnterRoom();
    std::set<int> positions;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        AI_FlyingKite* kite = TheAiKite();
        ASSERT_NE(kite, nullptr);
        // Cuts the kite by its flag, without a fight; the fall and the replacement are then left
        // to the game. The two waits below, 3.9 s and 0.2 s, end just before and just after the 4
        // s mark.
        kite->KiteCut = true;
        Headless::AdvanceSeconds(3.9);
        ASSERT_EQ(LiveAiKites().size(), 1u) << "the cut kite is still falling";
        EXPECT_EQ(LiveAiKites().front(), kite);
        Headless::AdvanceSeconds(0.2);
        AI_FlyingKite* replacement = TheAiKite();
        ASSERT_NE(replacement, nullptr);
        ASSERT_NE(replacement, kite);
        const int at = Room().AI_Spawn_ID;
        EXPECT_EQ(PositionOf(*replacement), at);
        positions.insert(at);
        EXPECT_EQ(Shown(Room().AI_Hint_Arrow[0]), at == 0);
        EXPECT_EQ(Shown(Room().AI_Hint_Arrow[1]), at == 1);
        EXPECT_TRUE(replacement->Re_Generate_POS) << "the replacement can be replaced in its turn";
        // The arrow came up at 4.0 s and the clock now stands at 4.1 s. This wait ends 4.9 s into
        // its showing and the next one 5.2 s into it, on either side of the 5 s limit.
        Headless::AdvanceSeconds(4.8);
        EXPECT_TRUE(Shown(Room().AI_Hint_Arrow[at]));
        Headless::AdvanceSeconds(0.3);
        EXPECT_FALSE(Shown(Room().AI_Hint_Arrow[0]));
        EXPECT_FALSE(Shown(Room().AI_Hint_Arrow[1]));
    }
    // Position 2, open to the first opponent, must not appear among the replacements. A round
    // lasts 9.2 s, so eight take about 74 s and end before the game's clock does.
    EXPECT_EQ(positions, (std::set<int>{0, 1}));
}

// ---- Emoji ----

TEST_F(OfflineRoomTest, AChosenEmojiShowsInTheRoomForThreeSeconds) {
    EnterRoom();
    // The chat button comes first, because it opens the picker that holds the emoji buttons.
    ASSERT_TRUE(Press("BT_Chat"));
    ASSERT_TRUE(Press("Emoji_3"));
    GameObject& shown = *Room().Emoji_Obj;
    EXPECT_TRUE(shown.activeInHierarchy());
    EXPECT_EQ(shown.GetComponent<Image>()->sprite, ArtIcons::Emoji(3));
    EXPECT_FALSE(GameObject::Find("Emoji_Dialog")) << "the picker closes";
    // 2.8 s and then 0.3 s more end on either side of the three seconds.
    Headless::AdvanceSeconds(2.8);
    EXPECT_TRUE(shown.activeInHierarchy());
    Headless::AdvanceSeconds(0.3);
    EXPECT_FALSE(shown.activeInHierarchy());

    // A number past the pictures is skipped.
    Debug::SetQuiet(true);
    // The pictures count from 0, so these are the nearest numbers outside on both sides. The emoji
    // object is hidden by now, so showing anything would be noticed.
    for (int outside : {-1, ArtIcons::kEmojiCount}) {
        Room().Chat_Show_Emoji(outside);
        EXPECT_FALSE(shown.activeInHierarchy());
    }
    Debug::SetQuiet(false);
}

// Nothing is sent, but a lost connection still shows the panel an online match shows.
TEST_F(OfflineRoomTest, ALostConnectionShowsTheNoInternetPanelWhoseButtonLeadsHome) {
    EnterRoom();
    // The panel starts inactive, so it is looked up with the call that also finds inactive
    // objects.
    GameObject* panel = GameObject::FindIncludingInactive("NO_Internet_Can_Obj");
    ASSERT_NE(panel, nullptr);
    // The first wait shows that the panel stays hidden while the connection is up, so its later
    // appearance comes from the loss.
    Headless::AdvanceSeconds(1.5);
    EXPECT_FALSE(panel->activeInHierarchy());
    Device::SetInternetReachable(false);
    Headless::AdvanceSeconds(1.5);
    EXPECT_TRUE(panel->activeInHierarchy());
    Device::SetInternetReachable(true);
    Headless::AdvanceSeconds(1.5);
    EXPECT_TRUE(panel->activeInHierarchy()) << "only its button hides it";
    ASSERT_TRUE(Press("BT_No_Internet"));
    Headless::AdvanceSeconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::HomeScreen) << "the button leads home";
}

// ---- The score board ----

TEST_F(OfflineRoomTest, TheScoreBoardNamesTheWinnerTheLoserOrATie) {
    // `cuts` is the player's score and `lost` the opponent's. part1, part2 and tie tell which of
    // the board's three objects are switched on.
    struct Case {
        int cuts, lost;
        const char* playerStatus;
        const char* opponentStatus;
        bool playerMedalWon, opponentMedalWon;
        float playerFlagAlpha, opponentFlagAlpha;
        bool part1, part2, tie;
    };
    // The winner gets the shining gold medal and a full flag, the loser silver and a half-faded
    // flag. On a tie both sides get the winner's medal and flag, but neither shows the winner
    // picture. No cuts on either side is a tie too.
    const Case cases[] = {
        {3, 1, "Winner", "Loser", true, false, 1.f, 0.5f, true, false, false},
        {1, 4, "Loser", "Winner", false, true, 0.5f, 1.f, false, true, false},
        {2, 2, "Tie", "Tie", true, true, 1.f, 1.f, true, true, true},
        {0, 0, "Tie", "Tie", true, true, 1.f, 1.f, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cuts << " to " << c.lost);
        ResetGameWorld();
        EnterRoom("Raghavendra Kumar");
        Player_Camera::TotalKite_Cutting = c.cuts;
        Player_Camera::Offline_AI_score = c.lost;
        Offline_Room_Manager& room = Room();
        // Called directly, without waiting for the clock, so the scores set just above are the
        // ones the board reads.
        room.ShowEndScoreBoard();
        const GameOverPanel& me = room.GameOverPanel1;
        const GameOverPanel& them = room.GameOverPanel2;
        EXPECT_EQ(me.cutKite->text, std::to_string(c.cuts));
        // Ten coins a cut: 3 cuts show "30" and none shows "0".
        EXPECT_EQ(me.coinEarned->text, std::to_string(c.cuts * 10));
        EXPECT_EQ(me.playerName->text, "Raghavendra Kumar") << "the board keeps the whole name";
        EXPECT_EQ(them.cutKite->text, std::to_string(c.lost));
        EXPECT_EQ(them.coinEarned->text, std::to_string(c.lost * 10));
        EXPECT_EQ(them.playerName->text, kOpponentName);
        EXPECT_EQ(them.Selected_Avtar_IMG->sprite, ArtIcons::AllAvatars()[kOpponentAvatar]);
        EXPECT_EQ(me.status->text, c.playerStatus);
        EXPECT_EQ(them.status->text, c.opponentStatus);
        EXPECT_EQ(me.medal->sprite,
                  c.playerMedalWon ? ArtIcons::MedalGold() : ArtIcons::MedalSilver());
        EXPECT_EQ(them.medal->sprite,
                  c.opponentMedalWon ? ArtIcons::MedalGold() : ArtIcons::MedalSilver());
        EXPECT_FLOAT_EQ(me.flag->color.a, c.playerFlagAlpha);
        EXPECT_FLOAT_EQ(them.flag->color.a, c.opponentFlagAlpha);
        EXPECT_EQ(me.medal->GetComponent<ShineEffect>()->shining, c.playerMedalWon);
        EXPECT_EQ(them.medal->GetComponent<ShineEffect>()->shining, c.opponentMedalWon);
        // activeSelf reads the object's own switch whatever its parents are, which suits a board
        // filled directly here. The clock test below checks activeInHierarchy once the dialog is
        // up.
        EXPECT_EQ(me.Winner_Img->activeSelf(), std::string(c.playerStatus) == "Winner");
        EXPECT_EQ(them.Winner_Img->activeSelf(), std::string(c.opponentStatus) == "Winner");
        EXPECT_EQ(room.ScorePart1->activeSelf(), c.part1);
        EXPECT_EQ(room.ScorePart2->activeSelf(), c.part2);
        EXPECT_EQ(room.Tie_Img->activeSelf(), c.tie);
    }
}

// The game's end shows the board 3 s after the clock runs out; the avatar lists never
// cover the pictures the room put there.
TEST_F(OfflineRoomTest, TheClocksEndShowsTheBoardWithTheStoredOpponentAvatarOrTheFirstPicture) {
    struct Case {
        int stored, shown;
    };
    // Avatars count from 0, so kAvatarCount is the first number past the end. It, -1 and 1000 fall
    // back to picture 0, while 3 and 7 are kept.
    const Case cases[] = {{0, 0}, {3, 3}, {7, 7}, {-1, 0}, {ArtIcons::kAvatarCount, 0}, {1000, 0}};
    Debug::SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetGameWorld();
        S::WriteInt(Keys::Selected_Avtar_ID, 2);
        EnterRoom();
        // Written after EnterRoom, which stores its own avatar number. The board must therefore
        // read the store when it is shown and not keep what was there on entry.
        S::WriteInt(Keys::OFFLINE_AI_AVTAR_ID, c.stored);
        // At 121 s the clock has run out but the 3 s delay has not, so the dialog is still hidden;
        // at 124 s it must be up.
        Headless::AdvanceSeconds(121);
        EXPECT_FALSE(Shown(Playarea::Instance->LVL_Failed_Can_QuickMode));
        Headless::AdvanceSeconds(3);
        ASSERT_TRUE(Shown(Playarea::Instance->LVL_Failed_Can_QuickMode));
        // Two more frames give the avatar lists the chance to write over the pictures before these
        // are checked.
        Headless::AdvanceFrames(2);
        const Offline_Room_Manager& room = Room();
        EXPECT_EQ(room.GameOverPanel2.Selected_Avtar_IMG->sprite,
                  ArtIcons::AllAvatars()[size_t(c.shown)]);
        EXPECT_EQ(room.GameOverPanel1.Selected_Avtar_IMG->sprite, ArtIcons::Avatar(2));
        // Nobody plays in this run and no kite is cut, so the game ends 0 to 0.
        EXPECT_EQ(room.GameOverPanel1.status->text, "Tie");
        EXPECT_TRUE(room.Tie_Img->activeInHierarchy());
        EXPECT_EQ(room.GameOverPanel1.medal->sprite, ArtIcons::MedalGold());
    }
    Debug::SetQuiet(false);
}

// ---- The rematch ----

TEST_F(OfflineRoomTest, PlayAgainWaitsForTheOpponentsAcceptanceThenReloadsTheRoom) {
    struct Case {
        int waitForAiPlayer;
        double answerSeconds;
    };
    // The answer comes when the waiting count reaches ten seconds, and waitForAiPlayer is where it
    // starts: from 0 it takes 10 s, from 5 it takes 5 s and from 7 it takes 3 s.
    for (const Case& c : {Case{0, 10.0}, Case{5, 5.0}, Case{7, 3.0}}) {
        SCOPED_TRACE(c.waitForAiPlayer);
        ResetGameWorld();
        EnterRoom();
        Offline_Room_Manager& room = Room();
        room.waitForAiPlayer = c.waitForAiPlayer;
        Headless::AdvanceSeconds(126);  // the result and its buttons
        ASSERT_TRUE(Press("PlayAgain_Button"));
        EXPECT_TRUE(room.canWait);
        EXPECT_TRUE(Shown(room.WaitingForRequest));
        // For the first case this stops at 9.9 s, still waiting, and the next step reaches 10.05
        // s, just past the answer.
        Headless::AdvanceSeconds(c.answerSeconds - 0.1);
        EXPECT_TRUE(room.canWait);
        EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::PlayArea_OfflineRoom);
        Headless::AdvanceSeconds(0.15);
        // Read before the room loads again, because the new controller clears this flag as it
        // wakes.
        EXPECT_EQ(S::ReadInt(Keys::M_OFFLINE_PLAY_AGAIN), 1);
        EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), 1);
        EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 1);
        EXPECT_EQ(S::ReadInt(Keys::OFFLINE_ROOM_JOIN), 1);
        Headless::AdvanceFrames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
    }
}

TEST_F(OfflineRoomTest, PlayWithOthersIsStoredAndLeadsHomeToANewSearch) {
    EnterRoom();
    Headless::AdvanceSeconds(126);
    ASSERT_TRUE(Press("PlayWithOther_Button"));
    // Both choices must be in the store as soon as the button is pressed, before the scene changes
    // a frame later.
    EXPECT_EQ(S::ReadInt(Keys::PlayWithOthers), 1);
    EXPECT_EQ(S::ReadInt(Keys::CHK_HOME_PlayerSearching), 1);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
}
