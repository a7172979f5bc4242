// One engine frame with the kite and 200 idle behaviours, against an empty frame
// and against the kite alone, so the cost per behaviour call can be read off.

#include "bench_ratio.h"
#include "content/scenes/flight_test_scene.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace {

// A frame of exactly one fixed step, so every behaviour gets three calls.
constexpr double kFrameSeconds = 0.02;
constexpr int kIdleBehaviours = 200;
constexpr int kCallsPerBehaviourPerFrame = 3;  // FixedUpdate, Update, LateUpdate

class Idle : public Behaviour {
public:
    void FixedUpdate() override { benchmark::DoNotOptimize(this); }
    void Update() override { benchmark::DoNotOptimize(this); }
    void LateUpdate() override { benchmark::DoNotOptimize(this); }
};

void PrepareScene(bool withKite, int idleBehaviours) {
    Engine::ResetForTests();
    if (withKite) {
        RegisterFlightTestScene();
        SceneManager::LoadScene(kFlightTestScene);
        Engine::Frame(kFrameSeconds);
    }
    for (int i = 0; i < idleBehaviours; ++i)
        GameObject::Create("Idle " + std::to_string(i))->AddComponent<Idle>();
    Engine::Frame(kFrameSeconds);  // their Start
}

void RunFrames(benchmark::State& state) {
    for (auto _ : state) Engine::Frame(kFrameSeconds);
}

void BM_EmptyFrame(benchmark::State& state) {
    PrepareScene(false, 0);
    RunFrames(state);
}

void BM_KiteFrame(benchmark::State& state) {
    PrepareScene(true, 0);
    RunFrames(state);
}

void BM_KiteAnd200IdleBehavioursFrame(benchmark::State& state) {
    PrepareScene(true, kIdleBehaviours);
    RunFrames(state);
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_KiteFrame);
BENCHMARK(BM_KiteAnd200IdleBehavioursFrame);

}  // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, [](const RatioReporter& r) {
        double empty = r.Nanos("BM_EmptyFrame");
        double kite = r.Nanos("BM_KiteFrame");
        double full = r.Nanos("BM_KiteAnd200IdleBehavioursFrame");
        if (empty <= 0 || kite <= 0 || full <= 0) return;
        double perCall = (full - kite) / (kIdleBehaviours * kCallsPerBehaviourPerFrame);
        std::printf("frame with kite and %d idle behaviours: %.0f ns = %.1f x an empty frame (%.0f ns)\n",
                    kIdleBehaviours, full, full / empty, empty);
        std::printf("cost per behaviour call: %.1f ns (target under 50 ns: %s)\n", perCall,
                    perCall < 50 ? "met" : "NOT met");
    });
}
