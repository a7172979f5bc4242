#pragma once
// The persistent "SOUND" object of the play scenes, made with every source when a
// play scene is the first to need it.

class GameObject;

inline constexpr const char* kSoundObjectName = "SOUND";

// The live "SOUND" object; when there is none, a new one kept across scene loads.
GameObject* EnsureSoundObject();
