/*
 * Tests audio playback through its observable state: the log of events, the list of current voices
 * and the sources' own properties. Sources are created on game objects with silent clips, and
 * headless frames of 1/60 s move playback on, so lengths and positions can be worked out exactly.
 * The log and the listener volume are shared by all sources, which is why the fixture resets audio
 * around each test and some tests clear the log midway.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/time.h"

namespace {

// Resets audio after the engine is set up and again before it is torn down. Quiet mode is switched
// off here because some tests turn it on and may leave early on a failed ASSERT.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Audio::ResetForTests();
    }
    void TearDown() override {
        Audio::ResetForTests();
        Debug::SetQuiet(false);
        EngineTest::TearDown();
    }
    // A silent mono clip lasting `seconds` at 1 kHz.
    static std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
        // One sample per millisecond: 0.25 s gives 250 samples, and a fraction of a sample is cut
        // off.
        return AudioClip::Create(name, 1000, 1, std::vector<float>(size_t(seconds * 1000), 0.f));
    }
    // The clip may be null, for tests of a source that has none of its own.
    static AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Returns copies in log order, so index 0 is the oldest event of that kind and the result
    // outlives a later Clear.
    static std::vector<AudioEvent> EventsOf(AudioEventKind kind) {
        std::vector<AudioEvent> found;
        for (const AudioEvent& e : AudioLog::Events())
            if (e.kind == kind) found.push_back(e);
        return found;
    }
};

TEST_F(AudioTest, EffectiveVolumeFollowsTheListenerUnlessIgnored) {
    struct Case {
        float sourceVolume, listenerVolume;
        bool ignoreListener;
        float expected;
    };
    // Expected is the clamped source volume times the clamped listener volume, or the source
    // volume alone when the listener is ignored. So 1.5 with 0.5 gives 1 x 0.5 = 0.5, and -1 gives
    // 0.
    const Case cases[] = {
        {1.0f, 1.0f, false, 1.0f},  {0.5f, 1.0f, false, 0.5f}, {0.5f, 0.5f, false, 0.25f},
        {0.8f, 0.0f, false, 0.0f},  {0.8f, 0.0f, true, 0.8f},  {0.3f, 0.5f, true, 0.3f},
        {1.5f, 0.5f, false, 0.5f},  // volumes read clamped to 0..1
        {0.5f, 2.0f, false, 0.5f},  {-1.f, 1.0f, true, 0.0f},
    };
    AudioSource* source = Source("LVL_Complete", Clip("Complete", 2.0));
    for (const Case& c : cases) {
        // Cleared in each round so that the single event found belongs to this Play.
        AudioLog::Clear();
        source->volume = c.sourceVolume;
        source->ignoreListenerVolume = c.ignoreListener;
        AudioListener::volume = c.listenerVolume;
        source->Play();
        ASSERT_EQ(AudioLog::Events().size(), 1u);
        const AudioEvent& e = AudioLog::Events()[0];
        EXPECT_EQ(e.kind, AudioEventKind::Play);
        EXPECT_EQ(e.source, "LVL_Complete");
        EXPECT_EQ(e.clip, "Complete");
        EXPECT_FLOAT_EQ(e.volume, c.expected) << c.sourceVolume << " " << c.listenerVolume << " " << c.ignoreListener;
        std::vector<AudioVoice> voices = Audio::Voices();
        // The source is still playing from the round before, as no frame has passed; Play again
        // must replace its voice, not add one.
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_FLOAT_EQ(voices[0].level, c.expected);
    }
}

TEST_F(AudioTest, MixLevelsAreLiveAndMuteSilencesWithoutStopping) {
    AudioSource* music = Source("Playarea_BG", Clip("Music", 30.0));
    music->loop = true;
    music->ignoreListenerVolume = true;
    music->volume = 0.2f;
    AudioSource* cry = Source("Kaipo_Che", Clip("Cry", 30.0));
    AudioListener::volume = 0.5f;
    music->Play();
    cry->Play();
    Headless::AdvanceFrames(3);
    // Switched by volume, not by stopping: the level changes at once.
    music->volume = 0.f;
    // The music ignores the listener, so only its own volume silences it; the cry is silenced by
    // this line alone.
    AudioListener::volume = 0.f;
    std::vector<AudioVoice> voices = Audio::Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].source.Get(), music);
    EXPECT_EQ(voices[0].level, 0.f);
    EXPECT_EQ(voices[1].level, 0.f);
    EXPECT_TRUE(voices[0].loop);
    // Three frames at 60 per second, 0.05 s: a silent voice keeps its place in the clip.
    EXPECT_NEAR(voices[0].positionSeconds, 3.0 / 60.0, 1e-9);
    AudioListener::volume = 1.f;
    // The listener is back at full volume, so a level of zero can only come from the mute.
    cry->mute = true;
    EXPECT_EQ(Audio::Voices()[1].level, 0.f);
    EXPECT_TRUE(cry->isPlaying());
    cry->mute = false;
    EXPECT_FLOAT_EQ(Audio::Voices()[1].level, 1.f);
}

TEST_F(AudioTest, ANonLoopingSourceEndsWhenItsClipHasPlayedOutInRealTime) {
    AudioSource* source = Source("GAME_OVER", Clip("GameOver", 1.0));
    Time::timeScale = 0.f;  // a stopped game clock does not hold the sound
    source->Play();
    // 59 frames are 0.983 s of a 1 s clip, so it still plays; the sixtieth frame reaches the end.
    Headless::AdvanceFrames(59);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 59.0 / 60.0, 1e-6);
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Audio::Voices().empty());
    ASSERT_EQ(EventsOf(AudioEventKind::Ended).size(), 1u);
    EXPECT_EQ(EventsOf(AudioEventKind::Ended)[0].clip, "GameOver");

    // Played again it starts over from the beginning.
    source->Play();
    Headless::AdvanceFrames(30);
    EXPECT_TRUE(source->isPlaying());
    // Play on a playing source rewinds it. Without that, 30 + 45 frames would be 1.25 s and the
    // clip would have ended.
    source->Play();
    Headless::AdvanceFrames(45);
    EXPECT_TRUE(source->isPlaying());  // 75 frames since the first Play, 45 since the restart
}

TEST_F(AudioTest, LoopingPlaysUntilStoppedAndOneShotsOverlapOnce) {
    AudioSource* source = Source("BT_Sound", Clip("Loop", 0.5));
    source->loop = true;
    source->volume = 0.6f;
    auto click = Clip("Click", 0.25);
    source->Play();
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click);
    EXPECT_EQ(source->oneShotCount(), 2);
    // The loop and two overlapping shots of the same clip each have a voice.
    EXPECT_EQ(Audio::Voices().size(), 3u);
    Headless::AdvanceSeconds(2.0);
    EXPECT_TRUE(source->isPlaying());          // the loop goes on past its length
    EXPECT_EQ(source->oneShotCount(), 0);      // each one-shot played once
    EXPECT_LT(source->time(), 0.5);            // and its position wraps
    // Both events come from the one-shots; a loop that wraps round logs no end.
    EXPECT_EQ(EventsOf(AudioEventKind::Ended).size(), 2u);

    std::vector<AudioEvent> shots = EventsOf(AudioEventKind::PlayOneShot);
    ASSERT_EQ(shots.size(), 2u);
    // 0.6 x 0.5 = 0.3; the second shot gave no scale and keeps the source's 0.6.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.3f);  // volume x volumeScale
    EXPECT_FLOAT_EQ(shots[1].volume, 0.6f);
    EXPECT_FALSE(shots[0].loop);
    EXPECT_TRUE(EventsOf(AudioEventKind::Play)[0].loop);

    // A one-shot alone does not make the source count as playing; Stop ends both.
    source->PlayOneShot(click);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_TRUE(Audio::Voices().empty());
    // One Stop event covers the call, although it ended both the loop and a one-shot.
    EXPECT_EQ(EventsOf(AudioEventKind::Stop).size(), 1u);
    AudioSource* quiet = Source("Coin_Collect", nullptr);
    // A one-shot brings its own clip, so a source without one can still play it.
    quiet->PlayOneShot(click);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->oneShotCount(), 1);
}

TEST_F(AudioTest, SwitchingASourceOffStopsItAndPlayNeedsAClipAndAnActiveSource) {
    AudioSource* source = Source("WindSound", Clip("Wind", 10.0));
    source->loop = true;
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(EventsOf(AudioEventKind::Stop).size(), 1u);

    Debug::SetQuiet(true);
    // Drops the Play and Stop events from above, so the empty log checked below shows that neither
    // refused Play was recorded.
    AudioLog::Clear();
    source->Play();  // inactive: refused
    EXPECT_FALSE(source->isPlaying());
    source->gameObject().SetActive(true);
    // The source is active again, so the missing clip is now the only ground for refusal.
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioLog::Events().empty());
    // Quiet mode does not keep the warning out of what Logged searches.
    EXPECT_TRUE(Debug::Logged("without a clip", LogLevel::Warning));

    // Play on awake starts at Start and again whenever the source comes back on.
    AudioSource* bg = Source("BG_Sound", Clip("Menu", 10.0));
    bg->playOnAwake = true;
    EXPECT_FALSE(bg->isPlaying());  // fields may still be set until Start
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(bg->isPlaying());
    // Here the component is switched off, not its game object as above; the sound stops either
    // way.
    bg->SetEnabled(false);
    EXPECT_FALSE(bg->isPlaying());
    bg->SetEnabled(true);
    EXPECT_TRUE(bg->isPlaying());
}

TEST_F(AudioTest, TheLogKeepsTheRecentEventsOnly) {
    AudioSource* source = Source("BT_Sound", Clip("Click", 0.1));
    // Goes ten past the limit to force old events out.
    for (size_t i = 0; i < AudioLog::kMaxEvents + 10; ++i) source->PlayOneShot(source->clip);
    EXPECT_LE(AudioLog::Events().size(), AudioLog::kMaxEvents);
    // The lower bound leaves room for dropping old events in blocks, up to half the log at once;
    // the newest must remain in any case.
    EXPECT_GE(AudioLog::Events().size(), AudioLog::kMaxEvents / 2);
    EXPECT_EQ(AudioLog::Events().back().kind, AudioEventKind::PlayOneShot);

    Debug::SetQuiet(true);
    // A sample rate of zero gives an empty clip, even though samples were passed, and no division
    // by zero.
    auto broken = AudioClip::Create("Broken", 0, 1, {0.1f, 0.2f});
    EXPECT_EQ(broken->lengthSeconds(), 0.0);
    EXPECT_EQ(broken->frameCount(), 0);
    // 16 samples over 2 channels are 8 frames, and at 4 frames per second they last 2 s.
    auto stereo = AudioClip::Create("Stereo", 4, 2, std::vector<float>(16, 0.f));
    EXPECT_EQ(stereo->frameCount(), 8);
    EXPECT_DOUBLE_EQ(stereo->lengthSeconds(), 2.0);
}

}  // namespace
