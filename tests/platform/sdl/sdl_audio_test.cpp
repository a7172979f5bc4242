// The desktop mixer: the mixing run sample by sample without a device, and the device
// opening softly where there is no sound card.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/sdl/audio_mixer.h"

namespace {

constexpr int kRateHz = 48000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Frames after which any fade has finished.
constexpr int kSettledFrames = int(AudioMix::kFadeSeconds * kRateHz) + 4;

std::shared_ptr<AudioClip> Constant(float value, double seconds, int rateHz = kRateHz) {
    return AudioClip::Create("constant", rateHz, 1, std::vector<float>(size_t(seconds * rateHz), value));
}

std::shared_ptr<AudioClip> Sine(double hz, double seconds, float amplitude, int rateHz = kRateHz) {
    std::vector<float> s(size_t(seconds * rateHz));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(kTwoPi * hz * double(i) / rateHz));
    return AudioClip::Create("sine", rateHz, 1, std::move(s));
}

MixVoice Voice(std::shared_ptr<AudioClip> clip, float level, bool loop, double position = 0.0, uint64_t source = 1) {
    return {source, std::move(clip), position, level, loop, false, 0.0};
}

// `frames` stereo frames of the mix.
std::vector<float> MixFrames(AudioMix& mix, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    mix.Mix(out.data(), frames);
    return out;
}

float Left(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2]; }
float Right(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2 + 1]; }

TEST(SdlAudioMix, AVoiceSoundsAtItsLevelOnBothChannels) {
    struct Case {
        float level;
        float expected;
    };
    for (const Case c : {Case{1.f, 0.6f}, Case{0.5f, 0.3f}, Case{0.25f, 0.15f}, Case{0.f, 0.f}}) {
        AudioMix mix(kRateHz);
        mix.SetVoices({Voice(Constant(0.6f, 1.0), c.level, true)}, 0.0);
        std::vector<float> out = MixFrames(mix, kSettledFrames + 100);
        for (int f = kSettledFrames; f < kSettledFrames + 100; ++f) {
            ASSERT_NEAR(Left(out, f), c.expected, 1e-4f) << "level " << c.level;
            ASSERT_NEAR(Right(out, f), c.expected, 1e-4f) << "level " << c.level;
        }
    }
}

TEST(SdlAudioMix, AStereoClipKeepsItsChannelsApart) {
    std::vector<float> samples;
    for (int i = 0; i < kRateHz / 10; ++i) samples.insert(samples.end(), {0.5f, -0.25f});
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(AudioClip::Create("stereo", kRateHz, 2, samples), 1.f, true)}, 0.0);
    std::vector<float> out = MixFrames(mix, kSettledFrames + 10);
    EXPECT_NEAR(Left(out, kSettledFrames), 0.5f, 1e-4f);
    EXPECT_NEAR(Right(out, kSettledFrames), -0.25f, 1e-4f);
}

TEST(SdlAudioMix, ALoopWrapsWithoutASeam) {
    // 100 whole cycles of 1 kHz in 0.1 s, started 5 ms before its end: the mix must carry
    // straight on from the last cycle into the first.
    auto clip = Sine(1000.0, 0.1, 0.5f);
    const double start = 0.095;
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(clip, 1.f, true, start)}, 0.0);
    const int frames = kRateHz / 20;  // 50 ms, well past the seam
    std::vector<float> out = MixFrames(mix, frames);
    for (int f = kSettledFrames; f < frames; ++f) {
        double t = std::fmod(start + double(f) / kRateHz, 0.1);
        ASSERT_NEAR(Left(out, f), 0.5 * std::sin(kTwoPi * 1000.0 * t), 1e-3) << "frame " << f;
    }
    EXPECT_EQ(mix.playheadCount(), 1);
}

TEST(SdlAudioMix, AClipThatDoesNotLoopEndsWithItsLastSample) {
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(Constant(0.5f, 0.1), 1.f, false)}, 0.0);
    std::vector<float> out = MixFrames(mix, kRateHz / 5);
    EXPECT_NEAR(Left(out, kRateHz / 10 - 1), 0.5f, 1e-4f);
    for (int f = kRateHz / 10; f < kRateHz / 5; ++f) ASSERT_EQ(Left(out, f), 0.f) << "frame " << f;
    EXPECT_EQ(mix.playheadCount(), 0);
}

TEST(SdlAudioMix, AClipOfAnotherRateIsResampledToTheDeviceRate) {
    // One second of 441 Hz at 22050 Hz must last one second and keep its pitch at 48 kHz.
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(Sine(441.0, 1.0, 0.5f, 22050), 1.f, false)}, 0.0);
    std::vector<float> out = MixFrames(mix, kRateHz + kRateHz / 10);
    int lastSounding = 0, crossings = 0;
    float peak = 0.f, error = 0.f;
    for (int f = 1; f < kRateHz + kRateHz / 10; ++f) {
        if (Left(out, f) != 0.f) lastSounding = f;
        if ((Left(out, f - 1) < 0.f) != (Left(out, f) < 0.f)) ++crossings;
        peak = std::max(peak, std::fabs(Left(out, f)));
        if (f > kSettledFrames && f < kRateHz - 2)
            error = std::max(error, std::fabs(Left(out, f) - 0.5f * float(std::sin(kTwoPi * 441.0 * f / kRateHz))));
    }
    EXPECT_NEAR(lastSounding, kRateHz, 3);
    EXPECT_NEAR(crossings, 882, 3);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_LT(error, 0.005f) << "the resampled wave strays from the ideal one";
}

TEST(SdlAudioMix, TheSumIsSoftLimitedInsideFullScale) {
    // Eight loud voices sum to 4.8: the output stays inside -1..1 and still near the top.
    std::vector<MixVoice> voices;
    auto clip = Constant(0.6f, 0.5);
    for (uint64_t s = 1; s <= 8; ++s) voices.push_back(Voice(clip, 1.f, true, 0.0, s));
    AudioMix mix(kRateHz);
    mix.SetVoices(voices, 0.0);
    std::vector<float> out = MixFrames(mix, kSettledFrames + 10);
    EXPECT_LE(Left(out, kSettledFrames), 1.f);
    EXPECT_GT(Left(out, kSettledFrames), 0.95f);

    // The limiter leaves quiet sums alone, bends smoothly and never passes full scale.
    EXPECT_EQ(AudioMix::Limit(0.5f), 0.5f);
    EXPECT_EQ(AudioMix::Limit(-AudioMix::kLimiterKnee), -AudioMix::kLimiterKnee);
    float previous = 0.f;
    for (float x = 0.f; x < 20.f; x += 0.01f) {
        float y = AudioMix::Limit(x);
        ASSERT_GE(y, previous) << x;
        ASSERT_LE(y, 1.f) << x;
        ASSERT_LE(y - previous, 0.0101f) << "a corner at " << x;
        ASSERT_EQ(AudioMix::Limit(-x), -y);
        previous = y;
    }
    EXPECT_EQ(AudioMix::Limit(std::nanf("")), 0.f);
}

TEST(SdlAudioMix, ARunningVoiceKeepsItsPlayheadWhileTheModelRunsOn) {
    // Frames of 1/60 s with the model's position moving on as its clock does: one playhead,
    // running on the device clock, never restarted.
    auto clip = Sine(220.0, 2.0, 0.5f);
    AudioMix mix(kRateHz);
    const int framesPerUpdate = kRateHz / 60;
    double previous = -1;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s: through the loop's end
        double now = frame / 60.0;
        mix.SetVoices({Voice(clip, 1.f, true, std::fmod(now, 2.0))}, now);
        ASSERT_EQ(mix.playheadCount(), 1) << "frame " << frame;
        double at = mix.PlayheadSeconds(1);
        if (previous >= 0 && at > previous) {
            EXPECT_NEAR(at - previous, 1.0 / 60.0, 1e-6);
        }
        previous = at;
        MixFrames(mix, framesPerUpdate);
    }
}

TEST(SdlAudioMix, ARestartJumpsBackAndCrossFades) {
    auto clip = Constant(0.5f, 2.0);
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(clip, 1.f, true, 0.0)}, 0.0);
    MixFrames(mix, kRateHz);  // one second in
    ASSERT_NEAR(mix.PlayheadSeconds(1), 1.0, 1e-6);
    // The source was played again: the model says 0 where its clock expected 1.
    mix.SetVoices({Voice(clip, 1.f, true, 0.0)}, 1.0);
    EXPECT_EQ(mix.playheadCount(), 2) << "the old playhead fades out while the new one fades in";
    EXPECT_NEAR(mix.PlayheadSeconds(1), 0.0, 1e-9);
    std::vector<float> out = MixFrames(mix, kSettledFrames + 10);
    // The two fades sum to a steady level, so the restart does not dip or click.
    for (int f = 0; f < kSettledFrames + 10; ++f) ASSERT_NEAR(Left(out, f), 0.5f, 1e-3f) << f;
    EXPECT_EQ(mix.playheadCount(), 1);
}

TEST(SdlAudioMix, LevelChangesAndDisappearingVoicesFadeInsteadOfClicking) {
    auto clip = Constant(0.6f, 1.0);
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(clip, 1.f, true)}, 0.0);
    std::vector<float> out = MixFrames(mix, kSettledFrames);
    const float step = float(1.0 / (AudioMix::kFadeSeconds * kRateHz)) * 0.6f + 1e-6f;
    EXPECT_LE(Left(out, 0), step) << "a new voice starts from silence";

    mix.SetVoices({Voice(clip, 0.2f, true, double(kSettledFrames) / kRateHz)}, double(kSettledFrames) / kRateHz);
    std::vector<float> lower = MixFrames(mix, kSettledFrames);
    EXPECT_GT(Left(lower, 0), 0.5f);
    for (int f = 1; f < kSettledFrames; ++f) ASSERT_LE(std::fabs(Left(lower, f) - Left(lower, f - 1)), step);
    EXPECT_NEAR(Left(lower, kSettledFrames - 1), 0.12f, 1e-4f);

    mix.SetVoices({}, 2.0 * kSettledFrames / kRateHz);
    std::vector<float> gone = MixFrames(mix, kSettledFrames);
    EXPECT_GT(Left(gone, 0), 0.1f) << "the voice fades out rather than stopping dead";
    EXPECT_EQ(Left(gone, kSettledFrames - 1), 0.f);
    EXPECT_EQ(mix.playheadCount(), 0);
}

TEST(SdlAudioMix, AVoiceTurnedDownToNothingKeepsItsPlaceAndComesBackInStep) {
    // Music is switched off by volume, not stopped: turned up again it is where the model is.
    auto clip = Sine(440.0, 1.0, 0.5f);
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(clip, 0.f, true, 0.0)}, 0.0);
    std::vector<float> silent = MixFrames(mix, kRateHz / 2);
    for (float v : silent) ASSERT_EQ(v, 0.f);
    EXPECT_NEAR(mix.PlayheadSeconds(1), 0.5, 1e-6);
    mix.SetVoices({Voice(clip, 1.f, true, 0.5)}, 0.5);
    EXPECT_EQ(mix.playheadCount(), 1);
    std::vector<float> out = MixFrames(mix, kSettledFrames + 10);
    double t = 0.5 + double(kSettledFrames) / kRateHz;
    EXPECT_NEAR(Left(out, kSettledFrames), 0.5 * std::sin(kTwoPi * 440.0 * t), 1e-3);
}

TEST(SdlAudioMix, OneShotsOfOneClipAreToldApartByTheirStart) {
    auto clip = Constant(0.2f, 1.0);
    MixVoice first{7, clip, 0.5, 1.f, false, true, 0.0};
    MixVoice second{7, clip, 0.1, 1.f, false, true, 0.4};
    AudioMix mix(kRateHz);
    mix.SetVoices({first}, 0.5);
    mix.SetVoices({first, second}, 0.5);
    EXPECT_EQ(mix.playheadCount(), 2);
    std::vector<float> out = MixFrames(mix, kSettledFrames);
    EXPECT_NEAR(Left(out, kSettledFrames - 1), 0.4f, 1e-4f);
    // The model moves on 10 ms: the same two voices, not two more.
    first.positionSeconds += 0.01;
    second.positionSeconds += 0.01;
    mix.SetVoices({second, first}, 0.51);
    EXPECT_EQ(mix.playheadCount(), 2);
}

TEST(SdlAudioMix, AVoiceThatDriftsFromTheModelIsPulledBackGently) {
    auto clip = Constant(0.3f, 10.0);
    AudioMix mix(kRateHz);
    mix.SetVoices({Voice(clip, 1.f, true, 1.0)}, 0.0);
    // The model's clock says 0.1 s passed while the device played 0.2 s.
    MixFrames(mix, kRateHz / 5);
    mix.SetVoices({Voice(clip, 1.f, true, 1.1)}, 0.1);
    ASSERT_EQ(mix.playheadCount(), 1) << "a small drift is no restart";
    double before = mix.PlayheadSeconds(1);
    MixFrames(mix, kRateHz);
    double ran = mix.PlayheadSeconds(1) - before;
    EXPECT_NEAR(ran, 1.0 - AudioMix::kDriftRateTrim, 1e-6) << "runs slightly slow to let the model catch up";
}

// ---- The device ----

class SdlAudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearRecentLines();
        Debug::SetQuiet(true);
        AudioMixer::ResetForTests();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver_ = driver ? driver : "";
        hadDriver_ = driver != nullptr;
    }
    void TearDown() override {
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        Debug::SetQuiet(false);
        AudioMixer::ResetForTests();
    }
    static int SilenceLines() {
        int n = 0;
        for (const Debug::Line& line : Debug::RecentLines())
            if (line.text.find("no sound device") != std::string::npos) ++n;
        return n;
    }
    std::string savedDriver_;
    bool hadDriver_ = false;
};

TEST_F(SdlAudioDevice, AMissingDriverFailsSoftlyAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioMixer mixer;
    EXPECT_FALSE(mixer.Open());
    EXPECT_FALSE(mixer.Open());
    AudioMixer another;
    EXPECT_FALSE(another.Open());
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(mixer.deviceRateHz(), 0);
    mixer.Update({}, 1.0);  // nothing to feed; must not crash
    mixer.Close();
    EXPECT_EQ(SilenceLines(), 1);
}

TEST_F(SdlAudioDevice, TheDummyDriverOpensOrFailsWithoutHarm) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    if (!mixer.Open()) {
        EXPECT_EQ(SilenceLines(), 1);
        return;
    }
    EXPECT_GT(mixer.deviceRateHz(), 0);
    AudioVoice voice{nullptr, Constant(0.5f, 0.5), 0.0, 1.f, true, false};
    mixer.Update({voice}, 0.0);
    mixer.Close();
    mixer.Close();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(SilenceLines(), 0);
}

TEST_F(SdlAudioDevice, TheDiskDriverRecordsTheMixedVoice) {
    // SDL's disk driver writes what the callback mixes to a file: the device path end to end.
    std::string path = ::testing::TempDir() + "sdl_audio_disk.raw";
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    AudioMixer mixer;
    if (!mixer.Open()) GTEST_SKIP() << "SDL has no disk audio driver here";
    AudioVoice voice{nullptr, Constant(0.5f, 1.0), 0.0, 0.5f, true, false};
    mixer.Update({voice}, 0.0);
    // The driver plays in real time: give it a bounded moment to write a few buffers.
    const size_t wantBytes = size_t(AudioMixer::kBufferFrames) * 2 * sizeof(float) * 16;
    for (int i = 0; i < 200; ++i) {
        std::ifstream probe(path, std::ios::binary | std::ios::ate);
        if (probe && size_t(probe.tellg()) >= wantBytes) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mixer.Close();
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    ASSERT_GE(samples.size() * sizeof(float), wantBytes);
    // Apart from the first buffers (mixed before the voice was handed over) and the fade-in,
    // every sample is the clip at the voice's level.
    int atLevel = 0;
    for (size_t i = size_t(kSettledFrames) * 2; i < samples.size(); ++i)
        if (std::fabs(samples[i] - 0.25f) < 1e-3f) ++atLevel;
    EXPECT_GT(atLevel, int(samples.size()) / 2);
}

}  // namespace
