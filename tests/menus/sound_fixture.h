#pragma once
// A fresh world with the real "SOUND" object, and readings of what the audio model
// recorded and is playing, by source name.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "content/sound/sound_clips.h"
#include "game_reset.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/object.h"
#include "platform/stored_settings.h"

class SoundTest : public ::testing::Test {
protected:
    static constexpr float kMusicVolume = 0.8f;
    static constexpr float kTapVolume = 0.6f;
    static constexpr float kListenerVolume = 0.5f;

    void SetUp() override {
        ResetGameWorld();
        StoredSettings::WriteFloat(Keys::MUSIC_VOLUME, kMusicVolume);
        StoredSettings::WriteFloat(Keys::TAP_SOUND_VOLUME, kTapVolume);
        StoredSettings::WriteFloat(Keys::SOUND_VOLUME, kListenerVolume);
        AudioListener::volume = kListenerVolume;
    }
    void TearDown() override { ResetGameWorld(); }

    // The "SOUND" object built and started (one frame).
    static Sound_Manager& StartedManager() {
        BuildSoundObject();
        Headless::AdvanceFrames(1);
        Sound_Manager* manager = Sound_Manager::Find();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    // The mix level of the clip `source` is playing now; none when it is not playing.
    static std::optional<float> Level(const std::string& source) {
        for (const AudioVoice& voice : Audio::Voices())
            if (!voice.oneShot && voice.source && voice.source->gameObject().name == source) return voice.level;
        return std::nullopt;
    }

    // The recorded starts on `source`, oldest first.
    static std::vector<AudioEvent> Plays(const std::string& source) {
        std::vector<AudioEvent> found;
        for (const AudioEvent& e : AudioLog::Events())
            if (e.kind == AudioEventKind::Play && e.source == source) found.push_back(e);
        return found;
    }
};
