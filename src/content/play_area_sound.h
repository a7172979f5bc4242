#pragma once
// The persistent "SOUND" object of the play scenes: the sound manager with its two
// cry sources, whose clips are short tones made here until the recorded cries exist.

class GameObject;

inline constexpr const char* kSoundObjectName = "SOUND";

// The live "SOUND" object; when there is none, a new one kept across scene loads.
GameObject* EnsureSoundObject();
