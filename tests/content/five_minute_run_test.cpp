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
constexpr double kRefillDelaySeconds = 4.0;   // the level controller's lost-kite countdown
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

TEST_F(PlayAreaTest, FiveMinutesOfClassicPlayFightWinLoseAndReplaceKites) {
    Random::InitState(kSeed);
    Enter(kPlayAreaScene, {1, 1});
    Debug::ClearRecentLines();
    ASSERT_EQ(Playarea::CHK_ALERT_OPEN, 0);

    ScriptedPlayer player(kSeed);
    std::vector<Kite_Spawner*> spawners = ActiveSpawners();
    ASSERT_FALSE(spawners.empty());
    std::set<GameObject*> activeSpawners;
    for (Kite_Spawner* s : spawners) activeSpawners.insert(&s->gameObject());

    std::map<uint64_t, Watched> watched;
    std::vector<Decision> decisions;
    int fightsStarted = 0, kitesCut = 0, cutKitesRemoved = 0, kitesCreated = 0, kitesLost = 0;
    int orphanSightings = 0, spawnerMiscounts = 0;
    double lostAt = -1;
    const int startCuts = Player_Camera::TotalKite_Cutting;
    const double start = Time::timeAsDouble;

    for (long frame = 0; Time::timeAsDouble - start < kRunSeconds; ++frame) {
        Headless::AdvanceFrames(1);
        const double now = Time::timeAsDouble;

        // Every AI kite alive now, and what changed on it since the last frame.
        std::set<uint64_t> seen;
        std::map<GameObject*, int> kitesPerSpawner;
        for (AI_FlyingKite* kite : LiveAiKites()) {
            uint64_t id = kite->InstanceId();
            seen.insert(id);
            auto [it, isNew] = watched.try_emplace(id);
            Watched& w = it->second;
            if (isNew) {
                w.kite = kite;
                w.rig = &kite->transform().root().gameObject();
                ++kitesCreated;
            }
            if (!kite->Re_Generate_POS || !activeSpawners.count(kite->Re_Generate_POS.Get())) ++orphanSightings;
            if (w.patch == 0 && kite->AI_Patch == 1) {
                ++fightsStarted;
                w.fightStartedAt = now;
            }
            if (w.patch == 1 && kite->AI_Patch == 0) {
                bool won = !w.cut && kite->KiteCut;
                decisions.push_back({now - w.fightStartedAt, kite->AI_DhilKhech_Speed, FlyingKite::Val_Dhil,
                                     FlyingKite::Val_Khech, Player_Camera::distance, won});
                if (!won) {
                    EXPECT_EQ(Playarea::CHK_GameOver, 1) << "a lost fight marks the kite lost";
                }
            }
            if (!w.cut && kite->KiteCut) {
                ++kitesCut;
                w.cutAt = kite->transform().position();
            }
            w.patch = kite->AI_Patch;
            w.cut = kite->KiteCut;
            w.lastSeen = kite->transform().position();
            ++kitesPerSpawner[kite->Re_Generate_POS.Get()];
        }
        for (Kite_Spawner* s : spawners) {
            if (kitesPerSpawner[&s->gameObject()] != 1) ++spawnerMiscounts;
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
            ++cutKitesRemoved;
            it = watched.erase(it);
        }

        // A lost kite. The level controller, which will take a life and start the next
        // kite after its 4 s countdown, is not part of the game yet, so its refill
        // (Health 100, KitePatch 0, CHK_GameOver 0, Reset_Kite) is done here by hand
        // and the run goes on past the first loss.
        if (Playarea::CHK_GameOver == 1 && lostAt < 0) {
            lostAt = now;
            ++kitesLost;
            player.Stop(now + kRefillDelaySeconds + 0.5);
        }
        if (lostAt >= 0) {
            if (now - lostAt >= kRefillDelaySeconds) {
                Player_Camera::Health = 100.f;
                FlyingKite::KitePatch = 0;
                Playarea::CHK_GameOver = 0;
                Kite().Reset_Kite();
                lostAt = -1;
            }
        } else {
            player.Act(now, LiveAiKites());
        }

        if (frame % 60 == 0) {
            EXPECT_FALSE(Debug::Logged("", LogLevel::Error)) << "at " << now << " s";
            Debug::ClearRecentLines();
        }
    }
    EXPECT_FALSE(Debug::Logged("", LogLevel::Error));

    int won = 0, lost = 0;
    for (const Decision& d : decisions) {
        std::printf("  fight decided after %.3f s: strength %.0f, Dhil %.1f, Khech %.1f, string %.0f: %s\n",
                    d.afterSeconds, d.strength, d.dhil, d.khech, d.distance, d.won ? "won" : "lost");
        // Each of the four waits resumes at the first frame past its moment.
        EXPECT_NEAR(d.afterSeconds, kDecisionSeconds, 4 * Headless::kFrameSeconds + 0.01) << "decided off the 2 s mark";
        bool byRule = d.distance < 300.f && (d.strength <= d.dhil || d.strength <= d.khech);
        EXPECT_EQ(d.won, byRule) << "strength " << d.strength << " against Dhil " << d.dhil << " Khech "
                                 << d.khech << " at " << d.distance << " units";
        (d.won ? won : lost) += 1;
    }
    std::printf("five minutes: %d taps, %d steers; fights %d started, %d decided, %d won, %d lost; "
                "%d kites cut, %d cut kites removed, %d AI kites made (%zu at start); %d kites lost\n",
                player.taps, player.steers, fightsStarted, int(decisions.size()), won, lost, kitesCut,
                cutKitesRemoved, kitesCreated, spawners.size(), kitesLost);

    EXPECT_GE(fightsStarted, 5);
    EXPECT_GE(won, 1);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting - startCuts, won);
    EXPECT_EQ(kitesCut, won);
    EXPECT_GE(cutKitesRemoved, 1);
    EXPECT_EQ(kitesCreated, int(spawners.size()) + cutKitesRemoved);
    EXPECT_EQ(orphanSightings, 0);
    EXPECT_EQ(spawnerMiscounts, 0) << "frames in which a spawner had no kite, or more than one";

    // Every spawner ends with exactly one live kite of its own.
    std::map<GameObject*, int> kitesPerSpawner;
    for (AI_FlyingKite* kite : LiveAiKites()) ++kitesPerSpawner[kite->Re_Generate_POS.Get()];
    for (Kite_Spawner* s : spawners) EXPECT_EQ(kitesPerSpawner[&s->gameObject()], 1) << s->gameObject().name;
    EXPECT_EQ(kitesPerSpawner.size(), spawners.size());
}

}  // namespace
