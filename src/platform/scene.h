#pragma once
// Scenes and templates, registered by name with builder functions (src/content/).
//
// Loading a scene happens at the end of the frame: every object not marked to
// survive is destroyed, the builder runs, then Awake/OnEnable run for what it
// built; Start runs before the first Update. A background load reports progress
// up to 0.9 over a few frames and, with allowSceneActivation false, holds there
// until it is released.

#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"

class GameObject;
class Transform;

// Handle of a background scene load.
struct AsyncOperation {
    float progress = 0.f;              // 0..0.9 while loading, 1 once the scene is active
    bool allowSceneActivation = true;  // false holds the loaded scene back
    bool isDone = false;               // the scene is active
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    // Registers (or replaces) the builder of scene `name`.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Loads `name` at the end of this frame. An unknown name is logged and ignored.
    static void LoadScene(const std::string& name);
    // Begins a background load of `name`; null (and logged) for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // True while a load is pending or a background load has not finished.
    static bool IsLoading();
    // The name of the active scene ("" before the first load).
    static const std::string& ActiveSceneName();
};

// Named builders of object trees (the AI kite rig, list rows, the online player).
class Templates {
public:
    // Builds the tree under nothing and returns its root.
    using Builder = std::function<GameObject*()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Builds a fresh tree at the given pose (under `parent` if given) and runs its
    // Awake/OnEnable; null (and logged) for an unknown name.
    static GameObject* Instantiate(const std::string& name, Vector3 position = {0, 0, 0},
                                   Quaternion rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
    // Builds a fresh tree under `parent` where the template places it there (an interface
    // row keeps its anchored position) and runs its Awake/OnEnable; null (and logged) for
    // an unknown name.
    static GameObject* InstantiateIn(const std::string& name, Transform& parent);
};
