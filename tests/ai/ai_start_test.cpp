// What an AI kite draws when it starts, and the two sequences that fly it.

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "ai_fixture.h"
#include "common/stored_keys.h"
#include "platform/animation.h"

// Both stored keys must match for the fixed strength of 11: mode 2 with level 1. Other pairs draw
// a whole number from 17 to 29, and the strength is read straight after SpawnRig, so the settings
// have to be written before it. With 13 possible values and 120 even, independent draws, the
// chance of missing one is about 1 in 1,100.
TEST_F(AiTest, FightStrengthIsElevenOnTheFirstLevelOnlyAndAWholeSeventeenToTwentyNineElsewhere) {
    struct Case {
        int modeSelect, levelNo;
        bool firstLevel;
    };
    // The second and third cases each change one key of the first, so a start that looked at only
    // the mode or only the level would fail here.
    const Case cases[] = {{2, 1, true}, {2, 2, false}, {1, 1, false}, {2, 15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MODE_SELECT " << c.modeSelect << " LVL_NO " << c.levelNo);
        StoredSettings::WriteInt(Keys::MODE_SELECT, c.modeSelect);
        StoredSettings::WriteInt(Keys::LVL_NO, c.levelNo);
        std::set<float> strengths, speeds;
        for (int i = 0; i < 120; ++i) {
            AI_FlyingKite* kite = SpawnRig();
            strengths.insert(kite->AI_DhilKhech_Speed);
            // Both speeds go into one set, so the check below fixes the values that may occur, 8
            // and 9, but not which of the two speeds has which.
            speeds.insert(kite->Val_Dhil);
            speeds.insert(kite->Val_Khech);
            EXPECT_EQ(kite->AI_Patch, 0);
            EXPECT_FALSE(kite->KiteCut);
            RemoveRig(*kite);
        }
        if (c.firstLevel) {
            EXPECT_EQ(strengths, std::set<float>{11.f});
        } else {
            // Whole numbers this small are exact as floats, so the sets can be compared directly.
            // A draw of 17.5 would add an extra element and fail.
            std::set<float> wholeSeventeenToTwentyNine;
            for (int s = 17; s <= 29; ++s) wholeSeventeenToTwentyNine.insert(float(s));
            EXPECT_EQ(strengths, wholeSeventeenToTwentyNine);
        }
        EXPECT_EQ(speeds, (std::set<float>{8.f, 9.f}));
    }
}

// ColourString takes a 1-based index and sets both ends of the line. Index 11 is checked against
// rows[10], which is 226, 26, 30. Indexes outside 1 to 11 must leave both colours alone.
TEST_F(AiTest, TheStringIsAThinTwoPointLineColouredFromTheAiTable) {
    AI_FlyingKite* kite = SpawnRig();
    LineRenderer& line = *kite->line;
    EXPECT_EQ(&line.gameObject(), &kite->gameObject());
    EXPECT_FLOAT_EQ(line.startWidth, 0.07f);
    EXPECT_FLOAT_EQ(line.endWidth, 0.07f);
    EXPECT_EQ(line.positionCount(), 2);
    ASSERT_NE(line.material(), nullptr);
    EXPECT_EQ(line.material()->shader, ShaderKind::UnlitSprite);
    EXPECT_EQ(line.material()->name, "Sprites/Default");

    // The AI's own table: grey at 1 and red at 11, unlike the player's strings.
    const std::vector<std::tuple<int, int, int>> rows = {
        {197, 197, 197}, {198, 16, 91},  {65, 166, 81},  {184, 102, 44}, {71, 161, 161}, {192, 19, 201},
        {48, 124, 184},  {164, 18, 224}, {205, 170, 25}, {89, 56, 182},  {226, 26, 30}};
    for (int index = 1; index <= 11; ++index) {
        SCOPED_TRACE(index);
        kite->ColourString(index);
        auto [r, g, b] = rows[size_t(index - 1)];
        EXPECT_EQ(line.startColor, Color::FromBytes(r, g, b));
        EXPECT_EQ(line.endColor, Color::FromBytes(r, g, b));
    }
    // 0 and 12 are the nearest values beyond each end of the table, and -3 covers a negative
    // index.
    for (int outside : {0, 12, -3}) {
        SCOPED_TRACE(outside);
        // Pure red is not a row of the table, so finding it afterwards shows that nothing was
        // written.
        line.startColor = line.endColor = Color{1, 0, 0, 1};
        kite->ColourString(outside);
        EXPECT_EQ(line.startColor, (Color{1, 0, 0, 1}));
        EXPECT_EQ(line.endColor, (Color{1, 0, 0, 1}));
    }
}

// With eleven equally likely colours, 150 independent starts miss one about once in 150,000 runs,
// so a failure points to the draw and not to bad luck.
TEST_F(AiTest, EveryStringColourIsDrawnAtStart) {
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 150; ++i) {
        AI_FlyingKite* kite = SpawnRig();
        Color c = kite->line->startColor;
        EXPECT_EQ(c, kite->line->endColor);
        seen.insert({c.r, c.g, c.b});
        RemoveRig(*kite);
    }
    // The eleven rows all differ, so fewer than eleven colours means a row was never drawn, and a
    // twelfth means a colour from elsewhere.
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_FALSE(seen.count({1.f, 0.f, 0.f})) << "a drawn index was outside the table";
}

// Forty starts are made for each room setting. Outside the room both fliers must turn up, while in
// the room the first must be chosen all 40 times.
TEST_F(AiTest, TheFlierIsARandomCandidateHoldingTheReelAndInTheRoomAlwaysTheFirst) {
    for (int room : {0, 1}) {
        SCOPED_TRACE(room);
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, room);
        std::map<std::string, int> chosen;
        std::set<int> characterIds;
        for (int i = 0; i < 40; ++i) {
            AI_FlyingKite* kite = SpawnRig();
            GameObject* flier = kite->AI_Character.Get();
            ASSERT_NE(flier, nullptr);
            ++chosen[flier->name];
            int shown = 0;
            // Each active candidate adds one, so a total of 1 together with the flier being active
            // proves that the others are hidden.
            for (const Ref<GameObject>& candidate : kite->ALL_Character_Obj) shown += candidate->activeSelf();
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(flier->activeSelf());
            EXPECT_TRUE(flier->GetComponent<Animation>()->IsPlaying("holding_firki"));
            EXPECT_EQ(kite->AI_Firki_Obj->activeSelf(), room == 1);
            characterIds.insert(kite->CH_ID);
            RemoveRig(*kite);
        }
        if (room == 1) {
            EXPECT_EQ(chosen, (std::map<std::string, int>{{"AI_Character_1", 40}}));
        } else {
            EXPECT_EQ(chosen.size(), 2u);
        }
        // CH_ID still takes both values in the room, where the flier is fixed, so it must not be
        // used there as the index of the flier.
        EXPECT_EQ(characterIds, (std::set<int>{0, 1}));
    }
}

// The rig is built by hand, without SpawnRig, so that the candidate list stays empty. Starting,
// flying and being cut must all cope with having no flier.
TEST_F(AiTest, AKiteWithoutCandidateFliersStartsAndFlies) {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* kiteObject = GameObject::Create("Kite", &rig->transform());
    // Gravity begins switched off, so finding it on at the end shows that the cut turned it on.
    kiteObject->AddComponent<Rigidbody>()->useGravity = false;
    auto* kite = kiteObject->AddComponent<AI_FlyingKite>();
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(kite->AI_Character);
    Steps(5);
    kite->KiteCut = true;
    Steps(5);
    EXPECT_TRUE(kite->GetComponent<Rigidbody>()->useGravity);
}

// The sequences, watched with the pause flag set so that only they change the flags:
// the order of their steps, their whole-second waits, and the hand-over both ways.
class AiSequenceTest : public AiTest, public testing::WithParamInterface<bool> {};

TEST_P(AiSequenceTest, TheTwoSequencesAlternateInTheirOrderWithWholeSecondWaits) {
    bool room = GetParam();
    StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, room ? 1 : 0);
    Playarea::CHK_PauseALERT_OPEN = 1;
    AI_FlyingKite* kite = SpawnRig({0, 0, 0}, {1, 0, 0, 0}, room ? kAiKiteOfflineRoomTemplate : kAiKiteTemplate);

    struct State {
        bool left, right, dhil, khech;
        int roll;
        bool operator==(const State&) const = default;
    };
    auto now = [&] {
        // Rounding can give 360 for an angle just short of a full turn, and the remainder folds
        // that back to 0.
        int roll = int(std::lround(kite->transform().eulerAngles().z)) % 360;
        return State{kite->LFT_Thumka, kite->RIT_Thumka, kite->Bool_Dhil, kite->Bool_Khech, roll};
    };
    int pullRoll = room ? 70 : 0;
    // 290 is the same roll as -70, so in the room the second sequence leans the opposite way to
    // the first.
    int secondRoll = room ? 290 : 0;
    struct Expected {
        State state;
        int lowestWait, highestWait;  // whole seconds since the previous change
    };
    // Each row is one change of state. The right flag stays set from the hand-over row to the
    // hand-back row, and the last two rows repeat the first two to show that the cycle starts
    // again. The longest waits add up to 74 seconds, well inside the 120-second limit below.
    const std::vector<Expected> expected = {
        {{false, false, false, false, 0}, 3, 5},         // first sequence
        {{false, true, true, false, 0}, 3, 6},
        {{false, false, false, false, 0}, 3, 6},
        {{false, false, false, true, pullRoll}, 3, 7},
        {{false, false, false, false, pullRoll}, 3, 4},
        {{false, true, true, false, pullRoll}, 3, 6},
        {{false, true, false, false, 0}, 3, 6},          // hands over
        {{false, true, false, true, 180}, 3, 5},         // second sequence
        {{false, true, false, false, secondRoll}, 3, 6},
        {{false, true, true, false, secondRoll}, 3, 6},
        {{false, true, false, false, 0}, 3, 6},          // hands back
        {{false, false, false, false, 0}, 3, 5},
        {{false, true, true, false, 0}, 3, 6},
    };

    ASSERT_EQ(now(), (State{true, false, false, false, 0}));
    std::vector<std::pair<double, State>> changes;
    State last = now();
    double lastAt = Time::timeAsDouble;
    while (changes.size() < expected.size() && Time::timeAsDouble < 120) {
        Headless::AdvanceFrames(1);
        State s = now();
        // Flags that change in the same frame count as one change. A step spread over two frames
        // would record an extra state and shift every later row.
        if (!(s == last)) changes.push_back({Time::timeAsDouble, s}), last = s;
    }
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const State& s = changes[i].second;
        const State& e = expected[i].state;
        EXPECT_EQ(s.left, e.left);
        EXPECT_EQ(s.right, e.right);
        EXPECT_EQ(s.dhil, e.dhil);
        EXPECT_EQ(s.khech, e.khech);
        EXPECT_EQ(s.roll, e.roll);
        double wait = changes[i].first - lastAt;
        lastAt = changes[i].first;
        // A change is only noticed at the end of a frame, so a 3-second wait may measure as 3.01
        // and still pass.
        EXPECT_NEAR(wait, std::round(wait), 1.0 / 60 + 1e-6);
        EXPECT_GE(std::round(wait), expected[i].lowestWait);
        EXPECT_LE(std::round(wait), expected[i].highestWait);
    }
}

INSTANTIATE_TEST_SUITE_P(LevelAndRoom, AiSequenceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SimulatedRoom" : "Level";
                         });
