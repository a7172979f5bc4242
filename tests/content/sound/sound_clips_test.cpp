// The synthesized sounds: loops that join without a seam, one-shots that end in
// silence, cut cries that open with the string's snap.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <string>
#include <vector>

#include "content/sound/sound_clips.h"
#include "game_reset.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"

namespace {

using ClipPtr = std::shared_ptr<AudioClip>;

std::vector<ClipPtr> Loops() {
    const SoundClips::Set& s = SoundClips::All();
    std::vector<ClipPtr> loops{s.menuMusic, s.objectiveMusic, s.crowd, s.wind, s.birds};
    loops.insert(loops.end(), s.playareaMusic.begin(), s.playareaMusic.end());
    return loops;
}

std::vector<ClipPtr> OneShots() {
    const SoundClips::Set& s = SoundClips::All();
    std::vector<ClipPtr> shots{s.click, s.alert, s.buy, s.coin, s.levelComplete, s.gameOver, s.bhaibhai};
    shots.insert(shots.end(), s.kaipoChe.begin(), s.kaipoChe.end());
    return shots;
}

float Rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return float(std::sqrt(sum / double(count)));
}

TEST(SoundClips, LoopsJoinWithoutASeam) {
    for (const ClipPtr& clip : Loops()) {
        SCOPED_TRACE(clip->name);
        const std::vector<float>& s = clip->samples;
        const size_t n = s.size();
        ASSERT_GT(n, 1000u);
        // How far each sample is from the straight line through the two before it: a seam
        // shows as a jump the rest of the clip never makes.
        auto jump = [&](size_t i) {
            float a = s[(i + n - 2) % n], b = s[(i + n - 1) % n];
            return std::fabs(s[i % n] - (2.f * b - a));
        };
        std::vector<float> inside;
        for (size_t i = 2; i < n; ++i) inside.push_back(jump(i));
        std::nth_element(inside.begin(), inside.begin() + inside.size() * 999 / 1000, inside.end());
        const float rare = inside[inside.size() * 999 / 1000];
        EXPECT_LE(jump(0), rare);
        EXPECT_LE(jump(1), rare);
    }
    // The steady ambience sounds alike either side of the join.
    for (const ClipPtr& clip : {SoundClips::All().crowd, SoundClips::All().wind}) {
        SCOPED_TRACE(clip->name);
        const std::vector<float>& s = clip->samples;
        const size_t n = s.size(), window = size_t(clip->sampleRate / 20);
        const float start = Rms(s, 0, window), end = Rms(s, n - window, window);
        EXPECT_GT(start, 0.f);
        EXPECT_LT(std::max(start, end) / std::max(std::min(start, end), 1e-6f), 2.5f)
            << "start " << start << ", end " << end;
    }
}

TEST(SoundClips, OneShotsEndInSilenceAndNoClipLeansOffCentre) {
    std::vector<ClipPtr> all = OneShots();
    for (const ClipPtr& loop : Loops()) all.push_back(loop);
    for (const ClipPtr& clip : all) {
        SCOPED_TRACE(clip->name);
        double sum = 0;
        for (float v : clip->samples) sum += v;
        EXPECT_LT(std::fabs(sum / double(clip->samples.size())), 0.005);
    }
    for (const ClipPtr& clip : OneShots()) {
        SCOPED_TRACE(clip->name);
        EXPECT_LT(std::fabs(clip->samples.back()), 1e-3f) << "stops with a click";
    }
}

TEST(SoundClips, CutCriesOpenWithTheSnapOfTheString) {
    const SoundClips::Set& s = SoundClips::All();
    std::vector<ClipPtr> cries = s.kaipoChe;
    cries.push_back(s.bhaibhai);
    for (const ClipPtr& clip : cries) {
        SCOPED_TRACE(clip->name);
        const size_t snap = size_t(clip->sampleRate * 0.03);
        float opening = 0.f, peak = 0.f;
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            peak = std::max(peak, std::fabs(clip->samples[i]));
            if (i < snap) opening = std::max(opening, std::fabs(clip->samples[i]));
        }
        EXPECT_GT(opening, 0.3f * peak);
        // The shout itself lasts: most of the cry is voice, not the snap.
        EXPECT_GT(clip->lengthSeconds(), 1.0);
    }
    for (size_t i = 1; i < s.kaipoChe.size(); ++i)
        EXPECT_NE(s.kaipoChe[i]->samples, s.kaipoChe[0]->samples) << "each cry is its own";
}

}  // namespace

namespace {

// Deferred, the first scene's sound object gets silent clips at once, and the real ones
// replace them, wherever a source or list holds one, once they are made.
TEST(SoundClips, DeferredSoundsComeInToTheLiveSourcesOnceMade) {
    ResetGameWorld();
    SoundClips::ResetForTests();
    SoundClips::DeferUntilFirstFrame();
    EXPECT_FALSE(SoundClips::InstallIfMade()) << "nothing is being made yet";
    BuildSoundObject();
    Sound_Manager* manager = Sound_Manager::instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->BG_Sound && manager->BG_Sound->clip);
    EXPECT_EQ(manager->BG_Sound->clip->name, "Menu_Music");
    EXPECT_LT(manager->BG_Sound->clip->lengthSeconds(), 0.01);
    ASSERT_EQ(manager->Playarea_Clip.size(), 3u);
    manager->Playarea_BG->clip = manager->Playarea_Clip[2];  // the play scene's pick

    SoundClips::StartMaking();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool in = false;
    while (!(in = SoundClips::InstallIfMade()) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(in) << "the sounds were not made within two minutes";

    const SoundClips::Set& made = SoundClips::All();
    EXPECT_EQ(manager->BG_Sound->clip, made.menuMusic);
    EXPECT_GT(made.menuMusic->lengthSeconds(), 1.0);
    EXPECT_EQ(manager->Playarea_BG->clip, made.playareaMusic[2]);
    EXPECT_EQ(manager->Playarea_Clip, made.playareaMusic);
    EXPECT_EQ(manager->Kaipo_Che_Clip, made.kaipoChe);
    EXPECT_EQ(manager->GAME_OVER->clip, made.gameOver);
    EXPECT_TRUE(SoundClips::InstallIfMade());
    ResetGameWorld();
}

}  // namespace
