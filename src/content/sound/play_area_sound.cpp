/*
 * Finds the sound object by name and builds one only when none is found.
 */
#include "content/sound/play_area_sound.h"

#include "content/sound/sound_clips.h"
#include "platform/object.h"

GameObject* EnsureSoundObject() {
    if (GameObject* existing = GameObject::Find(kSoundObjectName)) return existing;
    return BuildSoundObject();
}
