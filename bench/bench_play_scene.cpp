// One engine frame of the classic play scene with all its AI kites, headless,
// against the empty frame measured in the same run. Each of the scene's AI set-ups
// is measured, so the cost per AI kite can be read off; the kites have flown for a
// while first, so their strings are out and every behaviour is in its steady work.
// Then set-up 0 is filled with extra spawners to 3 ... 100 AI kites, so the growth of
// the fixed step with a crowded sky can be read against the same empty frame.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "bench_ratio.h"
#include "common/stored_keys.h"
#include "content/scenes/play_area_scene.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "game_reset.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "menus/stored_settings_routines.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"

namespace {

// A frame of exactly one fixed step.
constexpr double kFrameSeconds = 0.02;
constexpr int kWarmUpFrames = 1500;  // 30 s of play before measuring
constexpr int kSeed = 7;
constexpr double kTargetNanosPerFrame = 200'000;
constexpr int kCrowdSetup = 0;
constexpr int kCrowdKites[] = {3, 5, 10, 20, 50, 100};
// Extra fliers stand in rows in front of the player, clear of each other's kites.
constexpr int kCrowdColumns = 10;
constexpr float kCrowdLeftUnits = -60.f, kCrowdColumnUnits = 13.f;
constexpr float kCrowdNearUnits = 30.f, kCrowdRowUnits = 12.f;
constexpr float kCrowdLowUnits = 4.f, kCrowdStepUpUnits = 5.f;

// AI kites flying now, by set-up and by crowd size asked for, for the summary.
std::map<int, int> gKitesBySetup;
std::map<int, int> gKitesByCrowd;

int LiveAiKites() {
    int kites = 0;
    for (Renderer* renderer : Renderer::All())
        if (dynamic_cast<MeshRenderer*>(renderer) && renderer->gameObject().GetComponent<AI_FlyingKite>()) ++kites;
    return kites;
}

void ResetWorld() { ResetGameWorld(); }

// Adds spawners under the set-up until it holds `kites` of them; they start with it.
void FillSetup(GameObject& setup, int kites) {
    Transform& holder = setup.transform();
    for (int k = 0; holder.childCount() < kites; ++k) {
        GameObject* spawner = GameObject::Create("Kite_Spawner_Extra_" + std::to_string(k + 1), &holder);
        spawner->transform().SetPosition({kCrowdLeftUnits + kCrowdColumnUnits * float(k % kCrowdColumns),
                                          kCrowdLowUnits + kCrowdStepUpUnits * float(k % 3),
                                          kCrowdNearUnits + kCrowdRowUnits * float(k / kCrowdColumns)});
        spawner->AddComponent<Kite_Spawner>()->Kite_Prefeb = kPlayAreaAiKiteTemplate;
    }
}

// The classic play scene with only set-up `setup` switched on, filled to `kites`
// spawners when that is more than it has: the scene chooses a set-up itself, and the
// choice is changed before any spawner has started.
int PrepareScene(int setup, int kites = 0) {
    ResetWorld();
    Debug::SetQuiet(true);
    Random::InitState(kSeed);
    StoredSettingsRoutines::RunHomeScreenStartSettingsSteps(nullptr, "Monday");
    StoredSettings::WriteInt(Keys::MODE_SELECT, 1);
    StoredSettings::WriteInt(Keys::ONLINE_MODE, 0);
    StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
    RegisterPlayAreaScenes();
    SceneManager::LoadScene(kPlayAreaScene);
    Engine::Frame(kFrameSeconds);  // the load, at the end of this frame

    // The level controller switches on one set-up at its start, which is still to come:
    // leave it only the one measured.
    GameObject* holder = GameObject::Find(PlayAreaLayout::kSetupHolderName);
    if (Playarea* controller = Playarea::Instance.Get(); controller && holder) {
        GameObject& chosen = holder->transform().GetChild(setup)->gameObject();
        FillSetup(chosen, kites);
        controller->QuickMode_LVL_Obj = {&chosen};
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Engine::Frame(kFrameSeconds);
    return LiveAiKites();
}

void BM_EmptyFrame(benchmark::State& state) {
    ResetWorld();
    Engine::Frame(kFrameSeconds);
    for (auto _ : state) Engine::Frame(kFrameSeconds);
}

void BM_PlayAreaFrame(benchmark::State& state) {
    int setup = int(state.range(0));
    int kites = PrepareScene(setup);
    for (auto _ : state) Engine::Frame(kFrameSeconds);
    gKitesBySetup[setup] = kites;
    state.counters["ai_kites"] = kites;
}

void BM_CrowdedSkyFrame(benchmark::State& state) {
    int asked = int(state.range(0));
    int kites = PrepareScene(kCrowdSetup, asked);
    for (auto _ : state) Engine::Frame(kFrameSeconds);
    gKitesByCrowd[asked] = kites;
    state.counters["ai_kites"] = kites;
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_PlayAreaFrame)->DenseRange(0, PlayAreaLayout::kSetupCount - 1);
BENCHMARK(BM_CrowdedSkyFrame)->Apply([](benchmark::internal::Benchmark* b) {
    for (int kites : kCrowdKites) b->Arg(kites);
});

}  // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, [](const RatioReporter& r) {
        double empty = r.Nanos("BM_EmptyFrame");
        if (empty <= 0) return;
        for (int s = 0; s < PlayAreaLayout::kSetupCount; ++s) {
            std::string name = "BM_PlayAreaFrame/" + std::to_string(s);
            double frame = r.Nanos(name);
            int kites = gKitesBySetup[s];
            if (frame <= 0 || kites <= 0) continue;
            double perKite = (frame - empty) / kites;
            std::printf("%s: %d AI kites, frame %.1f us = %.1f x an empty frame (%.2f us); %.1f us per AI kite; "
                        "target under %.0f us a frame: %s\n",
                        PlayAreaLayout::SetupName(s).c_str(), kites, frame / 1e3, frame / empty, empty / 1e3,
                        perKite / 1e3, kTargetNanosPerFrame / 1e3, frame < kTargetNanosPerFrame ? "met" : "NOT met");
        }
        std::printf("\nclassic play, set-up %d filled with spawners (one fixed step a frame):\n", kCrowdSetup);
        double atTen = -1, atHundred = -1;
        for (int asked : kCrowdKites) {
            double frame = r.Nanos("BM_CrowdedSkyFrame/" + std::to_string(asked));
            int kites = gKitesByCrowd[asked];
            if (frame <= 0 || kites <= 0) continue;
            if (asked == 10) atTen = frame;
            if (asked == 100) atHundred = frame;
            std::printf("  %3d AI kites (%3d flying): frame %8.1f us = %6.1f x an empty frame; %.1f us per AI kite\n",
                        asked, kites, frame / 1e3, frame / empty, (frame - empty) / kites / 1e3);
        }
        if (atTen > 0 && atHundred > 0)
            std::printf("  growth from 10 to 100 AI kites: %.1f x (target within 12 x: %s)\n", atHundred / atTen,
                        atHundred / atTen <= 12 ? "met" : "NOT met");
    });
}
