#pragma once
// The pattern of the objects that live for the whole run (the sound object, the
// ad controllers): the first one registers itself and survives scene loads; a copy
// that a later scene brings removes itself.

#include "platform/object.h"

// Call from Awake. Makes `self` the instance and keeps its object across loads, or,
// when another live instance exists, destroys `self`'s object and returns false.
template <class T>
bool ClaimPersistentInstance(Ref<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        Destroy(&self->gameObject());
        return false;
    }
    instance = self;
    DontDestroyOnLoad(&self->gameObject());
    return true;
}
