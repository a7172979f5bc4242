// Kite looks: the material selectors of kites, reels and fliers, and the tail selector.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "flight/random_tail_display.h"
#include "flight/texture_change.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"

namespace {

constexpr int kSlot = 1;  // the dressed slot; slot 0 is the frame and stays

using MaterialList = std::vector<std::shared_ptr<Material>>;

// Names count from 1 while the list counts from 0, so kite number 4 is the entry at index 3, named
// "IND_4". The tests recognise a worn material by this name.
MaterialList MakeList(const std::string& prefix, int count) {
    MaterialList list;
    for (int n = 1; n <= count; ++n) list.push_back(Material::Create(ShaderKind::Lit, prefix + std::to_string(n)));
    return list;
}

// The defaults describe offline classic play in mode 1 with nothing selected. Cases name only the
// fields that differ, in the order they are declared here.
struct Context {
    int mode = 1;         // IND_PAK_MODE_SELECT
    int modeSelect = 1;   // MODE_SELECT: 1 classic, 2 level mode
    int online = 0;       // ONLINE_MODE
    int offlineRoom = 0;  // OFFLINE_ROOM_JOIN
    int level = 0;        // LVL_NO
    int kite = 0;         // Selected_Kite_MODE_<mode>
    int reel = 0;         // Selected_Reel_MODE_<mode>
};

// Call it after Reset, which clears the store, and before the build, whose first frame reads these
// keys. The two selections are written only under the key of the given mode, so a selector reading
// another mode's key would not find them.
void Store(const Context& c) {
    StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, c.mode);
    StoredSettings::WriteInt(Keys::MODE_SELECT, c.modeSelect);
    StoredSettings::WriteInt(Keys::ONLINE_MODE, c.online);
    StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, c.offlineRoom);
    StoredSettings::WriteInt(Keys::LVL_NO, c.level);
    StoredSettings::WriteInt(Keys::SelectedKiteKey(c.mode), c.kite);
    StoredSettings::WriteInt(Keys::SelectedReelKey(c.mode), c.reel);
}

// A test resets the world, seeds Random where a draw matters, stores a context, builds a kite or
// tail, then reads the result through Dressed, ShownTails or ShownTail. The build happens last
// because selectors act on the store and the random state while they are created and started.
class LooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetQuiet(true);  // out-of-range numbers are provoked on purpose
        Reset();
    }
    void TearDown() override {
        Reset();
        Debug::SetQuiet(false);
    }
    // Clearing the log lets each case's warning check see only its own lines. The object pointers
    // below are not cleared, so after a Reset they must not be used until the next build sets them
    // again.
    static void Reset() {
        Engine::ResetForTests();
        StoredSettings::ResetForTests();
        Debug::ClearRecentLines();
    }

    // A kite model (frame in slot 0, the "Start" material in the dressed slot) with a
    // selector, an animated variant and, for an AI kite, a tail selector with three tails,
    // built from a template so every Awake sees the fields. The first frame runs Start.
    void BuildKite(const std::function<void(Texture_Change&)>& role, bool withTail = false) {
        // Tests that loop register this name again with another role, so the latest registration
        // has to be the one instantiated. The role and withTail are captured by value, so the
        // factory holds its own copies.
        Templates::Register("LooksKite", [this, role, withTail]() {
            GameObject* root = GameObject::Create("Kite");
            renderer = root->AddComponent<MeshRenderer>();
            renderer->materials = {frame, start};
            selector = root->AddComponent<Texture_Change>();
            selector->POS = kSlot;
            selector->New_Matirial = india;
            selector->New_Matirial_Mode2 = pakistan;
            animated = GameObject::Create("Kite_10_Anim", &root->transform());
            animated->SetActive(false);
            selector->India_Kite_10_Anim = animated;
            if (withTail) {
                tail = BuildTail(root, true);
                selector->AI_Trail_Script = tail;
            }
            // The role runs after the defaults are set, so it can override them. The tests use
            // this to change POS or to switch the animated variant on beforehand.
            role(*selector);
            return root;
        });
        Templates::Instantiate("LooksKite");
        Headless::AdvanceFrames(1);
    }

    // Emptying tails first makes ShownTails and ShownTail look only at the newest tail object. A
    // null parent gives a tail that stands on its own.
    RandomTail_Display* BuildTail(GameObject* parent, bool ai) {
        GameObject* tailObject = GameObject::Create("Tail", parent ? &parent->transform() : nullptr);
        auto* display = tailObject->AddComponent<RandomTail_Display>();
        display->AI_Trail = ai;
        tails.clear();
        for (int i = 0; i < 3; ++i) {
            tails.push_back(GameObject::Create("Tail_" + std::to_string(i), &tailObject->transform()));
            display->All_Tail_Obj.push_back(tails.back());
        }
        return display;
    }

    // A player's tail selector made through a template, so its creation step runs.
    RandomTail_Display* BuildPlayerTail() {
        Templates::Register("LooksTail", [this]() {
            RandomTail_Display* display = BuildTail(nullptr, false);
            return &display->gameObject();
        });
        GameObject* root = Templates::Instantiate("LooksTail");
        return root->GetComponent<RandomTail_Display>();
    }

    // The lookup is checked, so a material list that lost its second slot throws instead of
    // reading past the end.
    std::string Dressed() const { return renderer->materials.at(kSlot)->name; }
    int ShownTails() const {
        int shown = 0;
        for (GameObject* t : tails) shown += t->activeSelf() ? 1 : 0;
        return shown;
    }
    // Gives the first active tail, or -1 when none is shown. It cannot tell one active tail from
    // several, so tests pair it with ShownTails.
    int ShownTail() const {
        for (size_t i = 0; i < tails.size(); ++i)
            if (tails[i]->activeSelf()) return int(i);
        return -1;
    }

    std::shared_ptr<Material> frame = Material::Create(ShaderKind::Lit, "Frame");
    std::shared_ptr<Material> start = Material::Create(ShaderKind::Lit, "Start");
    // Fifteen entries match kite numbers 1 to 15. A test that needs another list replaces the
    // member before BuildKite, because the factory hands it to the selector at that point.
    MaterialList india = MakeList("IND_", 15);
    MaterialList pakistan = MakeList("PAK_", 15);
    MeshRenderer* renderer = nullptr;
    Texture_Change* selector = nullptr;
    GameObject* animated = nullptr;
    RandomTail_Display* tail = nullptr;
    std::vector<GameObject*> tails;
};

auto PlayerKite = [](Texture_Change& t) { t.Player_Kite = true; };
auto AIKite = [](Texture_Change& t) { t.AI_Kite = true; };

// Mode picks the family, and modeSelect picks where the number comes from: the stored selection
// when 1, LVL_NO when 2. With mode 1, level 10 and selection 3 the result is IND_10, and only that
// family's kite 10 turns on the animated variant.
TEST_F(LooksTest, PlayerKiteWearsTheSelectedOrTheLevelsKiteOfItsFamily) {
    struct Case {
        Context context;
        std::string dressed;
        bool animated;
    };
    const Case cases[] = {
        {{.mode = 1, .modeSelect = 1, .kite = 4}, "IND_4", false},
        {{.mode = 1, .modeSelect = 1, .kite = 10}, "IND_10", true},
        {{.mode = 2, .modeSelect = 1, .kite = 10}, "PAK_10", false},
        // Level mode flies the level's kite, whatever the shop selection.
        {{.mode = 1, .modeSelect = 2, .level = 10, .kite = 3}, "IND_10", true},
        {{.mode = 2, .modeSelect = 2, .level = 10, .kite = 3}, "PAK_10", false},
        {{.mode = 1, .modeSelect = 2, .level = 7, .kite = 10}, "IND_7", false},
        // No selection yet: number 0 is the first kite.
        {{.mode = 1, .modeSelect = 1, .kite = 0}, "IND_1", false},
        {{.mode = 2, .modeSelect = 1, .kite = 15}, "PAK_15", false},
    };
    for (const Case& c : cases) {
        Reset();
        Store(c.context);
        BuildKite(PlayerKite);
        SCOPED_TRACE("mode " + std::to_string(c.context.mode) + " select " +
                     std::to_string(c.context.modeSelect) + " expecting " + c.dressed);
        EXPECT_EQ(Dressed(), c.dressed);
        // Compares the shared pointer itself, so even an equal copy of the frame material in slot
        // 0 would fail.
        EXPECT_EQ(renderer->materials.at(0), frame);
        EXPECT_EQ(animated->activeSelf(), c.animated);
    }
}

// The variant is already on when the selector starts, so this passes only if wearing kite 3
// switches it off, not merely leaves it alone.
TEST_F(LooksTest, AnimatedVariantIsHiddenWhenAnotherKiteIsWorn) {
    Store({.mode = 1, .kite = 3});
    BuildKite([](Texture_Change& t) {
        t.Player_Kite = true;
        t.India_Kite_10_Anim->SetActive(true);
    });
    EXPECT_EQ(Dressed(), "IND_3");
    EXPECT_FALSE(animated->activeSelf());
}

// The opponents fly the other family: in mode 1 the mode-2 kites (never the animated
// mode-1 kite 10), in mode 2 the mode-1 kites with the animated kite 10.
TEST_F(LooksTest, AIKiteFliesTheOtherFamilyAndOnlyMode2ShowsTheAnimatedKite) {
    for (int mode : {1, 2}) {
        const std::string family = mode == 1 ? "PAK_" : "IND_";
        // Sixteen places let the kite number be the index; place 0 stays unused.
        std::vector<bool> drawn(16, false);
        // With 15 equally likely kites, the chance that 200 draws miss a given one is (14/15)^200,
        // about one in a million. The seeds are fixed, so the outcome repeats from run to run.
        for (int seed = 0; seed < 200; ++seed) {
            Reset();
            Random::InitState(seed);
            Store({.mode = mode});
            BuildKite(AIKite, /*withTail=*/true);
            const std::string name = Dressed();
            ASSERT_EQ(name.rfind(family, 0), 0u) << name;
            // Cuts the family prefix off, so "PAK_12" gives 12. The assertion above makes sure the
            // prefix is there.
            const int kite = std::stoi(name.substr(family.size()));
            ASSERT_GE(kite, 1);
            ASSERT_LE(kite, 15);
            drawn[size_t(kite)] = true;
            // The selector must pass its drawn number on, since the tail is placed by that kite's
            // attachment point.
            EXPECT_EQ(tail->AI_Kite_ID, kite);
            EXPECT_EQ(animated->activeSelf(), mode == 2 && kite == 10) << "mode " << mode << " kite " << kite;
        }
        for (int kite = 1; kite <= 15; ++kite) EXPECT_TRUE(drawn[size_t(kite)]) << "never drew " << kite;
    }
}

TEST_F(LooksTest, AIKiteTailIsPlacedForItsKiteInTheOtherFamily) {
    Random::InitState(7);
    Store({.mode = 1});
    BuildKite(AIKite, /*withTail=*/true);
    // The draw decides the kite, so its number is read back from the tail and the expected point
    // is looked up for it. Family 2 is used because the stored mode is 1.
    const int kite = tail->AI_Kite_ID;
    const auto point = RandomTail_Display::AttachmentPoint(2, kite);
    EXPECT_EQ(tail->transform().localPosition(), Vector3(point.x, point.y, -0.1f));
    EXPECT_EQ(ShownTails(), 1);
}

// Until the offline room's controller runs, its opponent is drawn like any other.
TEST_F(LooksTest, OfflineRoomWithoutItsControllerDrawsTheAIKite) {
    Random::InitState(3);
    Store({.mode = 1, .offlineRoom = 1});
    BuildKite(AIKite);
    // Seeding again with the same number repeats the selector's draw. The upper bound 16 is
    // exclusive, giving 1 to 15. A further random draw before the kite's own, anywhere in the
    // build, would break this match.
    Random::InitState(3);
    const int expected = Random::Range(1, 16);
    EXPECT_EQ(Dressed(), "PAK_" + std::to_string(expected));
}

// The draw has to follow the length of the list: all five entries turn up and no other name does.
// Sixty draws miss a given entry with a chance of (4/5)^60, under two in a million.
TEST_F(LooksTest, FlierClothesComeFromTheirList) {
    india = MakeList("CLOTH_", 5);
    std::vector<bool> drawn(6, false);
    for (int seed = 0; seed < 60; ++seed) {
        Reset();
        Random::InitState(seed);
        Store({.mode = 2});
        BuildKite([](Texture_Change& t) { t.AI_Character = true; });
        const std::string name = Dressed();
        ASSERT_EQ(name.rfind("CLOTH_", 0), 0u) << name;
        drawn[size_t(std::stoi(name.substr(6)))] = true;
    }
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(drawn[size_t(n)]) << n;
}

TEST_F(LooksTest, ReelIsDressedAtStartAndOnceMoreHalfASecondLater) {
    india = MakeList("REEL_", 15);
    Store({.mode = 2, .modeSelect = 1, .reel = 6});
    BuildKite([](Texture_Change& t) { t.Reel = true; });
    EXPECT_EQ(Dressed(), "REEL_6");

    // Something else dresses the slot in between: the second dressing puts the reel back.
    renderer->materials[kSlot] = start;
    // The two waits fall on either side of the half second: after 0.4 s the slot is still
    // untouched, and after 0.55 s in all the reel is back.
    Headless::AdvanceSeconds(0.4);
    EXPECT_EQ(Dressed(), "Start");
    Headless::AdvanceSeconds(0.15);
    EXPECT_EQ(Dressed(), "REEL_6");

    // And only twice.
    renderer->materials[kSlot] = start;
    // Long enough for several more half-second rounds, so a repeating timer would be caught.
    Headless::AdvanceSeconds(2.0);
    EXPECT_EQ(Dressed(), "Start");
}

// Level 12 and selection 2 differ, so the name shows which one was used. The wait of 0.6 s covers
// the second dressing, which must reach the same answer.
TEST_F(LooksTest, LevelModeReelIsTheLevelsReel) {
    india = MakeList("REEL_", 15);
    Store({.mode = 1, .modeSelect = 2, .level = 12, .reel = 2});
    BuildKite([](Texture_Change& t) { t.Reel = true; });
    EXPECT_EQ(Dressed(), "REEL_12");
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(Dressed(), "REEL_12");
}

// The stored numbers are valid, so a selector that acted without a role would show up as IND_5.
TEST_F(LooksTest, SelectorWithoutARoleChangesNothing) {
    Store({.mode = 1, .kite = 5, .reel = 5});
    BuildKite([](Texture_Change&) {});
    Headless::AdvanceSeconds(1.0);
    EXPECT_EQ(Dressed(), "Start");
    EXPECT_FALSE(animated->activeSelf());
}

// Stored numbers, level numbers and slots outside their lists keep the current material.
TEST_F(LooksTest, NumbersOutsideTheListKeepTheMaterialAndWarn) {
    struct Case {
        const char* what;
        Context context;
        std::function<void(Texture_Change&)> role;
        int slot;
    };
    const Case cases[] = {
        {"kite 16", {.mode = 1, .kite = 16}, PlayerKite, kSlot},
        {"kite -1", {.mode = 2, .kite = -1}, PlayerKite, kSlot},
        {"level 16", {.mode = 1, .modeSelect = 2, .level = 16, .kite = 1}, PlayerKite, kSlot},
        {"reel 99", {.mode = 1, .reel = 99}, [](Texture_Change& t) { t.Reel = true; }, kSlot},
        {"level -4 reel", {.mode = 2, .modeSelect = 2, .level = -4}, [](Texture_Change& t) { t.Reel = true; },
         kSlot},
        {"slot 2 of 2", {.mode = 1, .kite = 3}, PlayerKite, 2},
        {"slot -1", {.mode = 1, .kite = 3}, PlayerKite, -1},
        {"mode 0", {.mode = 0, .kite = 3}, PlayerKite, kSlot},
    };
    for (const Case& c : cases) {
        Reset();
        SCOPED_TRACE(c.what);
        Store(c.context);
        const int slot = c.slot;
        auto role = c.role;
        // Capturing by reference works because BuildKite runs the factory before it returns, while
        // slot and role still exist. The template must not be instantiated again after this pass
        // of the loop. POS is set after the role so that the case's slot wins.
        BuildKite([&](Texture_Change& t) {
            role(t);
            t.POS = slot;
        });
        Headless::AdvanceSeconds(0.6);  // the reel's second dressing too
        // A write to slot 2 must not grow the list to make room for itself.
        EXPECT_EQ(renderer->materials.size(), 2u);
        EXPECT_EQ(renderer->materials[0], frame);
        // Dressed reads slot 1 whatever POS was, so the slot cases also prove that the write did
        // not land there instead.
        EXPECT_EQ(Dressed(), "Start");
        EXPECT_FALSE(animated->activeSelf());
        EXPECT_TRUE(Debug::Logged("Texture_Change", LogLevel::Warning));
    }
}

// A draw of 1 or 2 dresses the kite, and a draw of 3 to 15 finds no entry in the two-item list. It
// must then keep "Start" and log a warning, not wrap round or clamp to the last entry.
TEST_F(LooksTest, AIKiteFromAShortListKeepsTheMaterial) {
    // Drawn from the 15 mode-1 entries, but the mode-2 list the mode-1 opponents fly is short.
    pakistan = MakeList("PAK_", 2);
    for (int seed = 0; seed < 20; ++seed) {
        Reset();
        Random::InitState(seed);
        Store({.mode = 1});
        BuildKite(AIKite);
        const std::string name = Dressed();
        EXPECT_TRUE(name == "PAK_1" || name == "PAK_2" || name == "Start") << name;
        if (name == "Start") {
            EXPECT_TRUE(Debug::Logged("outside", LogLevel::Warning));
        }
    }
}

// No role is set, so starting the selector dresses nothing and each change comes from WearKite.
// Its arguments are the family and the kite number, and its result tells whether the kite was put
// on.
TEST_F(LooksTest, RemoteKiteWearsTheNumbersItWasSent) {
    Store({.mode = 1, .online = 1});
    BuildKite([](Texture_Change&) {});
    EXPECT_TRUE(selector->WearKite(1, 10));
    EXPECT_EQ(Dressed(), "IND_10");
    EXPECT_TRUE(animated->activeSelf());
    EXPECT_TRUE(selector->WearKite(2, 10));
    EXPECT_EQ(Dressed(), "PAK_10");
    EXPECT_FALSE(animated->activeSelf());
    EXPECT_FALSE(selector->WearKite(2, 1000));
    EXPECT_FALSE(selector->WearKite(3, 1));
    // Both refused calls leave the last good kite in place, so a bad number does not undress it.
    EXPECT_EQ(Dressed(), "PAK_10");
}

// ---- Tails ----

TEST_F(LooksTest, AttachmentPointsOfBothFamiliesAndTheFallback) {
    struct Case {
        int family, kite;
        float x, y;
    };
    const Case cases[] = {
        {1, 1, 0.1f, -5.9f},   {1, 2, 0.1f, -5.35f},  {1, 5, 0.15f, -5.85f}, {1, 8, 0.15f, -5.0f},
        {1, 11, 0.05f, -5.71f}, {1, 14, 0.08f, -5.1f}, {1, 15, 0.1f, -5.9f},
        {2, 1, 0.15f, -5.9f},  {2, 3, 0.1f, -5.38f},  {2, 9, 0.07f, -5.45f}, {2, 12, 0.09f, -4.9f},
        {2, 14, 0.09f, -4.85f}, {2, 15, 0.11f, -5.44f},
        {1, 0, 0.1f, -5.9f},   {1, 16, 0.1f, -5.9f},  {2, 0, 0.1f, -5.9f},   {2, -3, 0.1f, -5.9f},
        {2, 16, 0.1f, -5.9f},
    };
    for (const Case& c : cases) {
        const auto point = RandomTail_Display::AttachmentPoint(c.family, c.kite);
        EXPECT_EQ(point.x, c.x) << c.family << "/" << c.kite;
        EXPECT_EQ(point.y, c.y) << c.family << "/" << c.kite;
    }
}

TEST_F(LooksTest, PlayerTailIsPlacedForTheStoredOrTheLevelsKite) {
    struct Case {
        Context context;
        int family, kite;
    };
    const Case cases[] = {
        {{.mode = 1, .kite = 2}, 1, 2},
        {{.mode = 2, .kite = 2}, 2, 2},
        {{.mode = 2, .modeSelect = 2, .level = 14, .kite = 2}, 2, 14},
        {{.mode = 1, .modeSelect = 2, .level = 16, .kite = 2}, 1, 16},  // fallback row
    };
    for (const Case& c : cases) {
        Reset();
        Store(c.context);
        RandomTail_Display* display = BuildPlayerTail();
        const auto point = RandomTail_Display::AttachmentPoint(c.family, c.kite);
        EXPECT_EQ(display->transform().localPosition(), Vector3(point.x, point.y, -0.1f))
            << c.family << "/" << c.kite;
        // The number is kept as read, so level 16 stays 16 here even though its position comes
        // from the fallback.
        EXPECT_EQ(display->Player_Selected_Kite, c.kite);
        EXPECT_EQ(ShownTails(), 1);
        EXPECT_EQ(StoredSettings::ReadInt(Keys::RandomTail), display->randomTail);

        // Offline the arguments give way to the stored selection.
        display->transform().SetLocalPosition({0, 0, 0});
        // The arguments name the other family (3 - 1 = 2, 3 - 2 = 1) and kite 9, which no case
        // uses. If they were obeyed offline, the position would differ.
        display->tailManager(1, 3 - c.family, 9);
        EXPECT_EQ(display->transform().localPosition(), Vector3(point.x, point.y, -0.1f));
    }
}

// An AI tail takes its kite from AI_Kite_ID, which must be set before tailManager runs, and its
// family is 3 - mode: mode 1 uses family 2 and mode 2 uses family 1. The stored kite 1 must play
// no part.
TEST_F(LooksTest, AITailColumnsAreSwappedByMode) {
    for (int mode : {1, 2}) {
        Reset();
        Store({.mode = mode, .kite = 1});
        RandomTail_Display* display = BuildTail(nullptr, /*ai=*/true);
        display->AI_Kite_ID = 12;
        display->tailManager(0, 0, 0);
        const auto point = RandomTail_Display::AttachmentPoint(3 - mode, 12);
        EXPECT_EQ(display->transform().localPosition(), Vector3(point.x, point.y, -0.1f)) << mode;
        EXPECT_EQ(ShownTails(), 1);
    }
    // Family 2's kite 12 and family 1's kite 12 differ, so the swap is seen.
    EXPECT_NE(RandomTail_Display::AttachmentPoint(1, 12).y, RandomTail_Display::AttachmentPoint(2, 12).y);
}

// The arguments are the tail number, the family and the kite. The store says mode 1 and kite 1, so
// landing on family 2's point for kite 9, (0.07, -5.45), shows that online play follows the
// arguments.
TEST_F(LooksTest, OnlineShowsTheGivenTailAndPlacesItForTheGivenKite) {
    Store({.mode = 1, .online = 1, .kite = 1});
    RandomTail_Display* display = BuildPlayerTail();
    // The creation step shows the tail it drew, the one sent to the other players.
    EXPECT_EQ(ShownTail(), display->randomTail);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::RandomTail), display->randomTail);

    for (int tailNumber : {0, 1, 2}) {
        display->tailManager(tailNumber, 2, 9);
        EXPECT_EQ(ShownTail(), tailNumber);
        EXPECT_EQ(ShownTails(), 1);
        EXPECT_EQ(display->transform().localPosition(), Vector3(0.07f, -5.45f, -0.1f));
    }
    // A family other than 1 or 2 leaves the tail where it is.
    display->tailManager(1, 0, 3);
    EXPECT_EQ(display->transform().localPosition(), Vector3(0.07f, -5.45f, -0.1f));
    EXPECT_EQ(ShownTail(), 1);

    // A tail number from the network outside the list shows the first tail.
    display->tailManager(7, 1, 3);
    EXPECT_EQ(ShownTail(), 0);
    EXPECT_EQ(ShownTails(), 1);
    EXPECT_TRUE(Debug::Logged("RandomTail_Display", LogLevel::Warning));
}

// The same tail number 0 is passed each time, yet all three tails must turn up, so offline the
// argument does not choose the tail. With even draws, 60 tries miss a given tail with a chance of
// (2/3)^60, which is negligible.
TEST_F(LooksTest, OfflineTailIsDrawnAgainEveryTime) {
    Store({.mode = 1, .kite = 1});
    RandomTail_Display* display = BuildPlayerTail();
    std::vector<bool> shown(3, false);
    for (int i = 0; i < 60; ++i) {
        display->tailManager(0, 1, 1);
        // Stops the test when no tail is shown, because ShownTail would then return -1 and the
        // next line would index with it.
        ASSERT_EQ(ShownTails(), 1);
        shown[size_t(ShownTail())] = true;
    }
    EXPECT_TRUE(shown[0] && shown[1] && shown[2]);
}

}  // namespace
