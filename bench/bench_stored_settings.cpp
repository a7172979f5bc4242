// The stored settings' hot paths against baselines measured in the same run:
// a read and a write of an existing float against a plain hash map, and the
// end-of-frame commit of three changed floats on a real file against the three
// writes alone.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "bench_ratio.h"
#include "platform/debug.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"

namespace {

// Each benchmark sets up its data, runs a timed loop and leaves its time under its function name.
// main then looks the times up by those names and prints them as ratios, so absolute machine speed
// matters less. The store is process-wide, so each store benchmark opens it afresh and resets it
// at the end. This key is also the first of kFrameKeys, so the seeding there makes it exist before
// it is read.
const std::string kTimerKey = "FREECOIN_ENABLE_TIME";  // rewritten every frame by the game
const std::string kFrameKeys[3] = {"FREECOIN_ENABLE_TIME", "FREECOIN_ENABLE_TIME_2",
                                   "FREECOIN_ENABLE_TIME_3"};

// The process id keeps concurrent runs apart, while every call in one process gives the same path,
// so main can remove what the benchmarks created.
std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() /
           ("kite-bench-store-" + std::to_string(::getpid()));
}

// The store is reset before its folder is deleted and a new file opened. Seeding and committing
// here, outside the timed loops, means they write keys that already exist.
void OpenFreshStore() {
    StoredSettings::ResetForTests();
    std::filesystem::remove_all(BenchFolder());
    if (!SqliteSettings::Open(BenchFolder() / "settings.db")) std::abort();
    for (const std::string& key : kFrameKeys) StoredSettings::WriteFloat(key, 3600.f);
    StoredSettings::CommitFrame();
}

void BM_StoreReadWriteFloat(benchmark::State& state) {
    OpenFreshStore();
    for (auto _ : state) {
        const float left = StoredSettings::ReadFloat(kTimerKey);
        // Counting down makes each write a real change; from 3600 in steps of 0.02 it starts over
        // after about 180,000 iterations.
        StoredSettings::WriteFloat(kTimerKey, left > 0.f ? left - 0.02f : 3600.f);
    }
    benchmark::DoNotOptimize(StoredSettings::ReadFloat(kTimerKey));
    StoredSettings::ResetForTests();
}
BENCHMARK(BM_StoreReadWriteFloat);

void BM_MapReadWriteFloat(benchmark::State& state) {
    std::unordered_map<std::string, float> map;
    for (const std::string& key : kFrameKeys) map[key] = 3600.f;
    for (auto _ : state) {
        // The find and the later operator[] hash the key twice, matching the store's separate read
        // and write.
        auto it = map.find(kTimerKey);
        const float left = it != map.end() ? it->second : 0.f;
        map[kTimerKey] = left > 0.f ? left - 0.02f : 3600.f;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(map[kTimerKey]);
}
BENCHMARK(BM_MapReadWriteFloat);

// A different value every frame, as a running timer gives (a repeated value is no change).
int gFrame = 0;

void WriteThreeFloats() {
    // The first call writes 3599.98, and call 180,000 wraps to 3600. gFrame runs on across
    // benchmarks and repeated runs.
    const float left = 3600.f - 0.02f * float(++gFrame % 180000);
    for (const std::string& key : kFrameKeys) StoredSettings::WriteFloat(key, left);
}

void BM_ThreeFloatWritesAlone(benchmark::State& state) {
    OpenFreshStore();
    for (auto _ : state) WriteThreeFloats();
    StoredSettings::ResetForTests();
}
BENCHMARK(BM_ThreeFloatWritesAlone);

// The timed body includes the three writes, so the printed ratio is writes plus commit over
// writes.
void BM_CommitOfThreeChangedFloats(benchmark::State& state) {
    OpenFreshStore();
    for (auto _ : state) {
        WriteThreeFloats();
        StoredSettings::CommitFrame();
    }
    StoredSettings::ResetForTests();
}
BENCHMARK(BM_CommitOfThreeChangedFloats)->Unit(benchmark::kMicrosecond);

void BM_CommitWithNothingChanged(benchmark::State& state) {
    OpenFreshStore();
    for (auto _ : state) StoredSettings::CommitFrame();
    StoredSettings::ResetForTests();
}
BENCHMARK(BM_CommitWithNothingChanged);

}  // namespace

int main(int argc, char** argv) {
    Debug::SetQuiet(true);
    const int rc = RunWithSummary(argc, argv, [](const RatioReporter& r) {
        const double store = r.Nanos("BM_StoreReadWriteFloat");
        const double map = r.Nanos("BM_MapReadWriteFloat");
        const double commit = r.Nanos("BM_CommitOfThreeChangedFloats");
        const double writes = r.Nanos("BM_ThreeFloatWritesAlone");
        const double idle = r.Nanos("BM_CommitWithNothingChanged");
        if (store > 0 && map > 0)
            std::printf(
                "read + write of a float: store %.1f ns, unordered_map %.1f ns: %.2fx "
                "(target at most 3x)\n",
                store, map, store / map);
        if (commit > 0 && writes > 0)
            std::printf(
                "frame commit of three changed floats: %.1f us (target under 100 us), "
                "%.0fx the three writes alone (%.1f ns)\n",
                commit / 1e3, commit / writes, writes);
        if (idle > 0 && writes > 0)
            std::printf("commit with nothing changed: %.2f ns, %.3fx the three writes alone\n",
                        idle, idle / writes);
    });
    // The error_code overload reports a filesystem failure instead of throwing, so failed cleanup
    // leaves rc intact.
    std::error_code ec;
    std::filesystem::remove_all(BenchFolder(), ec);
    return rc;
}
