// Five minutes of classic play in "PlayArea" with a scripted player who taps in bursts
// and steers with the joystick, watching every string fight from its start to its
// decision, every cut AI kite until its spawner has replaced it, and the error log.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "play_area_fixture.h"

namespace {

constexpr double kRunSeconds = 300.0;
constexpr double kDecisionSeconds = 2.0;      // a fight is decided this long after it starts
constexpr int kSeed = 20240611;
constexpr int kJoystickFinger = 7;

// A player with two hands: one taps Dhil or Khech in bursts of 6 to 14 taps 0.1 to
// 0.3 s apart, with pauses; the other now and then holds the joystick toward an AI
// string it has picked, as seen from the rig, so the kite's long string sweeps
// across that string.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(unsigned seed) : rng_(seed) {
        dhil_ = GameObject::Find("BT_Dhil")->GetComponent<Button>();
        khech_ = GameObject::Find("BT_Khech")->GetComponent<Button>();
        stick_ = static_cast<RectTransform&>(GameObject::Find("M_Joystic")->transform()).ScreenRect();
    }

    // Called once per frame, after it has run.
    void Act(double now, const std::vector<AI_FlyingKite*>& aiKites) {
        Tap(now);
        Steer(now, aiKites);
    }

    // Lets go of everything (the kite was lost) until `until`.
    void Stop(double until) {
        tapsLeft_ = 0;
        if (steering_) Input::QueueTouch(kJoystickFinger, TouchPhase::Ended, stickPoint_);
        steering_ = false;
        nextTapAt_ = nextSteerAt_ = until;
    }

    int taps = 0;
    int steers = 0;

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    void Tap(double now) {
        if (now < nextTapAt_) return;
        if (tapsLeft_ > 0) {
            (burstOnDhil_ ? dhil_ : khech_)->Click();
            ++taps;
            --tapsLeft_;
            nextTapAt_ = now + Uniform(0.1, 0.3);
            return;
        }
        double choice = Uniform(0, 1);
        if (choice < 0.75) {
            // Mostly letting out while the string is short; pulling more once it is long.
            burstOnDhil_ = Uniform(0, 1) < (Player_Camera::distance < 150.f ? 0.8 : 0.45);
            tapsLeft_ = std::uniform_int_distribution<int>(6, 14)(rng_);
        } else {
            nextTapAt_ = now + Uniform(0.5, 2.0);
        }
    }

    void Steer(double now, const std::vector<AI_FlyingKite*>& aiKites) {
        if (steering_) {
            if (now >= steerUntil_ || !target_) {
                Input::QueueTouch(kJoystickFinger, TouchPhase::Ended, stickPoint_);
                steering_ = false;
                nextSteerAt_ = now + Uniform(0.5, 3.0);
            } else {
                Aim(TouchPhase::Moved);
            }
            return;
        }
        if (now < nextSteerAt_ || aiKites.empty()) return;
        target_ = aiKites[size_t(std::uniform_int_distribution<int>(0, int(aiKites.size()) - 1)(rng_))];
        targetFraction_ = float(Uniform(0.2, 0.8));
        steering_ = true;
        steerUntil_ = now + Uniform(0.4, 1.5);
        ++steers;
        Aim(TouchPhase::Began);
    }

    // Pushes the stick from the kite toward the target string point on the screen.
    void Aim(TouchPhase phase) {
        Vector3 eye = Player_Camera::instance->transform().position();
        Vector3 from = Player_Camera::instance->LookObj->position() - eye;
        Vector3 start = target_->LinePoint1->position();
        Vector3 to = start + (target_->LinePoint2->position() - start) * targetFraction_ - eye;
        auto yaw = [](Vector3 v) { return std::atan2(v.x, v.z); };
        auto pitch = [](Vector3 v) { return std::atan2(v.y, std::hypot(v.x, v.z)); };
        Vector2 push{yaw(to) - yaw(from), pitch(to) - pitch(from)};
        if (glm::length(push) < 1e-4f) push = {0, 1};
        float radius = std::min(stick_.width, stick_.height) * 0.4f;
        stickPoint_ = stick_.center() + radius * glm::normalize(push);
        Input::QueueTouch(kJoystickFinger, phase, stickPoint_);
    }

    std::mt19937 rng_;
    Button* dhil_;
    Button* khech_;
    Rect stick_;
    Vector2 stickPoint_{0, 0};
    double nextTapAt_ = 0;
    double nextSteerAt_ = 2;
    double steerUntil_ = 0;
    int tapsLeft_ = 0;
    bool burstOnDhil_ = true;
    bool steering_ = false;
    Ref<AI_FlyingKite> target_;
    float targetFraction_ = 0.5f;
};

// What is known of one AI kite while it lives.
struct Watched {
    Ref<AI_FlyingKite> kite;
    Ref<GameObject> rig;
    int patch = 0;
    bool cut = false;
    double fightStartedAt = -1;
    Vector3 cutAt{0, 0, 0};     // where its string was cut
    Vector3 lastSeen{0, 0, 0};  // where it was in the last frame it lived
};

struct Decision {
    double afterSeconds;
    float strength, dhil, khech, distance;
    bool won;
};

// What the whole run saw, over every game played in it.
struct RunTotals {
    int fightsStarted = 0, kitesCut = 0, cutKitesRemoved = 0, kitesCreated = 0, kitesAtStart = 0;
    int kitesLost = 0, cutsCounted = 0, orphanSightings = 0, spawnerMiscounts = 0, taps = 0, steers = 0;
    std::vector<Decision> decisions;
};

// Plays one classic game from its first frame until its result shows (or `endAt`),
// watching every AI kite, fight and spawner of the scene.
void PlayOneGame(double endAt, unsigned seed, RunTotals& totals) {
    ScriptedPlayer player(seed);
    std::vector<Kite_Spawner*> spawners = PlayAreaTest::ActiveSpawners();
    ASSERT_FALSE(spawners.empty());
    std::set<GameObject*> activeSpawners;
    for (Kite_Spawner* s : spawners) activeSpawners.insert(&s->gameObject());
    totals.kitesAtStart += int(spawners.size());
    const int startCuts = Player_Camera::TotalKite_Cutting;
    std::map<uint64_t, Watched> watched;
    bool lost = false;

    for (long frame = 0; Time::timeAsDouble < endAt; ++frame) {
        Headless::AdvanceFrames(1);
        const double now = Time::timeAsDouble;

        // Every AI kite alive now, and what changed on it since the last frame.
        std::set<uint64_t> seen;
        std::map<GameObject*, int> kitesPerSpawner;
        for (AI_FlyingKite* kite : PlayAreaTest::LiveAiKites()) {
            uint64_t id = kite->InstanceId();
            seen.insert(id);
            auto [it, isNew] = watched.try_emplace(id);
            Watched& w = it->second;
            if (isNew) {
                w.kite = kite;
                w.rig = &kite->transform().root().gameObject();
                ++totals.kitesCreated;
            }
            if (!kite->Re_Generate_POS || !activeSpawners.count(kite->Re_Generate_POS.Get())) ++totals.orphanSightings;
            if (w.patch == 0 && kite->AI_Patch == 1) {
                ++totals.fightsStarted;
                w.fightStartedAt = now;
            }
            if (w.patch == 1 && kite->AI_Patch == 0) {
                bool won = !w.cut && kite->KiteCut;
                totals.decisions.push_back({now - w.fightStartedAt, kite->AI_DhilKhech_Speed, FlyingKite::Val_Dhil,
                                            FlyingKite::Val_Khech, Player_Camera::distance, won});
                if (!won) {
                    EXPECT_EQ(Playarea::CHK_GameOver, 1) << "a lost fight marks the kite lost";
                }
            }
            if (!w.cut && kite->KiteCut) {
                ++totals.kitesCut;
                w.cutAt = kite->transform().position();
            }
            w.patch = kite->AI_Patch;
            w.cut = kite->KiteCut;
            w.lastSeen = kite->transform().position();
            ++kitesPerSpawner[kite->Re_Generate_POS.Get()];
        }
        for (Kite_Spawner* s : spawners) {
            if (kitesPerSpawner[&s->gameObject()] != 1) ++totals.spawnerMiscounts;
        }
        // Kites gone since the last frame: only cut ones may go, and their spawner has
        // made the replacement in the same frame.
        for (auto it = watched.begin(); it != watched.end();) {
            if (seen.count(it->first)) {
                ++it;
                continue;
            }
            // A cut kite falls forward and away and is removed past z = 500, rig and all.
            const Watched& gone = it->second;
            EXPECT_TRUE(gone.cut) << "an AI kite went away without being cut";
            EXPECT_GT(gone.lastSeen.z, 490.f);
            EXPECT_LT(gone.lastSeen.y, gone.cutAt.y);
            EXPECT_FALSE(gone.rig) << "the rig outlived its kite";
            ++totals.cutKitesRemoved;
            it = watched.erase(it);
        }

        // Classic play ends with the first lost kite: the player lets go and waits for
        // the result, which the level controller shows.
        if (Playarea::CHK_GameOver == 1 && !lost) {
            lost = true;
            ++totals.kitesLost;
            player.Stop(endAt);
        }
        if (!lost) player.Act(now, PlayAreaTest::LiveAiKites());
        GameObject* playAgain = GameObject::Find("PlayAgain_Button");
        if (playAgain && playAgain->activeInHierarchy()) break;

        if (frame % 60 == 0) {
            EXPECT_FALSE(Debug::Logged("", LogLevel::Error)) << "at " << now << " s";
            Debug::ClearRecentLines();
        }
    }
    totals.cutsCounted += Player_Camera::TotalKite_Cutting - startCuts;
    totals.taps += player.taps;
    totals.steers += player.steers;
    // Every spawner still has exactly one live kite of its own.
    std::map<GameObject*, int> kitesPerSpawner;
    for (AI_FlyingKite* kite : PlayAreaTest::LiveAiKites()) ++kitesPerSpawner[kite->Re_Generate_POS.Get()];
    for (Kite_Spawner* s : spawners) EXPECT_EQ(kitesPerSpawner[&s->gameObject()], 1) << s->gameObject().name;
    EXPECT_EQ(kitesPerSpawner.size(), spawners.size());
}

// Five minutes of game time over as many classic games as fit: after each lost game
// the player presses "play again", which goes through the loading screen to a fresh
// play scene.
TEST_F(PlayAreaTest, FiveMinutesOfClassicPlayFightWinLoseAndReplaceKites) {
    Random::InitState(kSeed);
    Enter(kPlayAreaScene, {1, 1});
    Debug::ClearRecentLines();
    ASSERT_EQ(Playarea::CHK_ALERT_OPEN, 0);

    RunTotals totals;
    const double endAt = Time::timeAsDouble + kRunSeconds;
    int games = 0;
    while (Time::timeAsDouble < endAt) {
        ++games;
        PlayOneGame(endAt, kSeed + unsigned(games), totals);
        if (Time::timeAsDouble >= endAt) break;
        ASSERT_TRUE(Press("PlayAgain_Button"));
        // Through the loading screen to a new play scene with its own rig.
        Ref<Player_Camera> oldRig = Player_Camera::instance;
        for (int frame = 0; frame < 600 && (oldRig || !Player_Camera::instance); ++frame) Headless::AdvanceFrames(1);
        ASSERT_TRUE(Player_Camera::instance) << "no new play scene after play again";
        ASSERT_EQ(SceneManager::ActiveSceneName(), kPlayAreaScene);
        Headless::AdvanceFrames(2);
        ASSERT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    }
    EXPECT_FALSE(Debug::Logged("", LogLevel::Error));

    int won = 0, lost = 0;
    for (const Decision& d : totals.decisions) {
        std::printf("  fight decided after %.3f s: strength %.0f, Dhil %.1f, Khech %.1f, string %.0f: %s\n",
                    d.afterSeconds, d.strength, d.dhil, d.khech, d.distance, d.won ? "won" : "lost");
        // Each of the four waits resumes at the first frame past its moment.
        EXPECT_NEAR(d.afterSeconds, kDecisionSeconds, 4 * Headless::kFrameSeconds + 0.01) << "decided off the 2 s mark";
        bool byRule = d.distance < 300.f && (d.strength <= d.dhil || d.strength <= d.khech);
        EXPECT_EQ(d.won, byRule) << "strength " << d.strength << " against Dhil " << d.dhil << " Khech "
                                 << d.khech << " at " << d.distance << " units";
        (d.won ? won : lost) += 1;
    }
    std::printf("five minutes, %d games: %d taps, %d steers; fights %d started, %d decided, %d won, %d lost; "
                "%d kites cut, %d cut kites removed, %d AI kites made (%d at the games' starts); %d kites lost\n",
                games, totals.taps, totals.steers, totals.fightsStarted, int(totals.decisions.size()), won, lost,
                totals.kitesCut, totals.cutKitesRemoved, totals.kitesCreated, totals.kitesAtStart, totals.kitesLost);

    EXPECT_GE(totals.fightsStarted, 5);
    EXPECT_GE(won, 1);
    EXPECT_EQ(totals.cutsCounted, won);
    EXPECT_EQ(totals.kitesCut, won);
    EXPECT_GE(totals.cutKitesRemoved, 1);
    EXPECT_GE(lost, 1);
    EXPECT_EQ(totals.orphanSightings, 0);
    EXPECT_EQ(totals.spawnerMiscounts, 0) << "frames in which a spawner had no kite, or more than one";
}

}  // namespace
