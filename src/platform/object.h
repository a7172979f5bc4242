#pragma once
// Objects, components, transforms and the checked references between them.
//
// A scene owns its GameObjects; an object owns its components and its
// Transform. Every reference the game keeps to an object or component is a
// Ref<T>: a slot and a generation that reads as null once the target has been
// destroyed, so "skip the step when it is absent" is a plain null test.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

class GameObject;
class Transform;

// Base of everything a Ref<T> can point at.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique while the object lives; never reused by a later object.
    uint64_t InstanceId() const { return (uint64_t(generation_) << 32) | slot_; }

protected:
    Object();

private:
    template <class>
    friend class Ref;
    uint32_t slot_;
    uint32_t generation_;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
// Slot table of every live Object; a slot's generation moves on when its object dies.
std::vector<ObjectSlot>& ObjectSlots();
inline Object* LookupObject(uint32_t slot, uint32_t generation) {
    auto& slots = ObjectSlots();
    if (slot >= slots.size()) return nullptr;
    const ObjectSlot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

// A checked handle: null when empty or once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Refers to `target` (may be null).
    Ref(T* target) {
        if (target) {
            slot_ = target->slot_;
            generation_ = target->generation_;
        }
    }
    // A Ref to a derived type converts to a Ref to its base.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or null when it is gone.
    T* Get() const { return static_cast<T*>(detail::LookupObject(slot_, generation_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    uint32_t slot_ = UINT32_MAX;
    uint32_t generation_ = 0;
};

class Component;

namespace detail {
// dynamic_cast<T*>(component), with the answer for each class of component kept after
// the first ask: the engine looks components up by kind every frame, and a failed
// dynamic_cast walks the class tree comparing type names. Null gives null.
template <class T>
T* ComponentCast(Component* component);
template <class T>
const T* ComponentCast(const Component* component);
// A number above 0 for each class of component, the same for every component of it.
uint32_t ComponentKind(const std::type_info& type);
}  // namespace detail

// Something attached to a GameObject.
class Component : public Object {
public:
    // The object this component is attached to.
    GameObject& gameObject() const { return *gameObject_; }
    // That object's transform.
    Transform& transform() const;
    // The first component of type T on the same object, or null.
    template <class T>
    T* GetComponent() const;
    // Whether the owning object carries `tag`.
    bool CompareTag(std::string_view tag) const;

protected:
    Component() = default;
    // Engine hooks: a kind registers with its system when attached and leaves it
    // before it is deleted. Game behaviours do not override these.
    virtual void OnAttached() {}
    virtual void OnDetaching() {}
    // The owner's active-in-hierarchy state changed (behaviours turn it into OnEnable/OnDisable).
    virtual void OnHierarchyActiveChanged() {}

private:
    friend class GameObject;
    friend struct WorldAccess;
    template <class T>
    friend T* detail::ComponentCast(Component*);
    GameObject* gameObject_ = nullptr;
    bool destroyPending_ = false;
    uint32_t kind_ = 0;  // detail::ComponentKind of the class, 0 until first asked
};

enum class Space { Self, World };

// Position, rotation and scale in a parent's space; every GameObject has one.
class Transform : public Component {
public:
    // World position.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    // Position in the parent's space (the world for a root).
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local) { localPosition_ = local; }
    // World rotation.
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local) { localRotation_ = glm::normalize(local); }
    // World Euler angles, each in [0, 360).
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Euler(degrees)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }
    // Product of the scales up the hierarchy (exact for uniform scales).
    Vector3 lossyScale() const;

    // The object's own axes in the world.
    Vector3 forward() const { return rotation() * Vectors::forward; }
    Vector3 up() const { return rotation() * Vectors::up; }
    Vector3 right() const { return rotation() * Vectors::right; }

    // Moves by `offset`, along the object's own axes unless `space` is World.
    void Translate(Vector3 offset, Space space = Space::Self);
    // Turns by Euler angles `degrees`: about the own axes (post-multiplied) or the world's.
    void Rotate(Vector3 degrees, Space space = Space::Self);
    // Turns +Z toward `target` with world up +Y.
    void LookAt(Vector3 target);
    void LookAt(const Transform& target) { LookAt(target.position()); }

    // Local point to world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Local direction to world (rotation only).
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    glm::mat4 localToWorldMatrix() const;

    // The parent transform, or null for a root.
    Transform* parent() const { return parent_; }
    // Re-parents (null makes it a root); keeps the world pose unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    // Child `index` in order of attachment.
    Transform* GetChild(int index) const { return children_.at(size_t(index)); }
    // A descendant by name or by a path of names ("Rig/Joystick"), active or not; null if none.
    Transform* Find(std::string_view path) const;
    // The topmost ancestor (itself for a root).
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// A named, tagged node of a scene carrying components.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    // A new active object at the origin, in the scene being built or the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of a derived kind (an interface element's RectTransform).
    static GameObject* CreateWith(std::string name, std::unique_ptr<Transform> transform,
                                  Transform* parent = nullptr);

    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off; behaviours below see OnEnable/OnDisable.
    void SetActive(bool active);

    // Attaches a new component; outside a scene build its Awake/OnEnable run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // The first component of type T (or derived), or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* typed = detail::ComponentCast<T>(c.get()); typed && !c->destroyPending_) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components_)
            if (auto* typed = detail::ComponentCast<T>(c.get()); typed && !c->destroyPending_) found.push_back(typed);
        return found;
    }
    // The first T on this object or a descendant (depth first), skipping inactive ones unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_->children_)
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    // The first T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_.get(); t; t = t->parent())
            if (T* found = t->gameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool CompareTag(std::string_view t) const { return tag == t; }
    // Destroy has been asked for and takes effect at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // Kept when another scene loads.
    bool persistent() const { return persistent_; }

    // The first active object with this name (or path "Root/Child"), or null.
    static GameObject* Find(std::string_view name);
    // The first object with this name or path, active or not (tools and tests), or null.
    static GameObject* FindIncludingInactive(std::string_view path);
    // The first active object with this tag, or null.
    static GameObject* FindWithTag(std::string_view tag);
    // Every active object with this tag, in creation order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend struct WorldAccess;
    friend class Transform;
    GameObject(std::string name, std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
};

// Destroys the object (and its children) or the component at the end of this frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
inline void Destroy(Ref<GameObject> object) { Destroy(object.Get()); }
// Keeps the object's whole tree alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

namespace detail {
// By kind: 0 not asked yet, 1 a T, 2 not a T. Never freed, as objects that statics
// hold may be looked up as they die.
template <class T>
std::vector<uint8_t>& ComponentKindAnswers() {
    static auto* answers = new std::vector<uint8_t>();
    return *answers;
}

template <class T>
[[gnu::noinline]] T* FirstComponentCast(Component* component, uint32_t kind) {
    std::vector<uint8_t>& answers = ComponentKindAnswers<T>();
    if (kind >= answers.size()) answers.resize(kind + 1, 0);
    T* typed = dynamic_cast<T*>(component);
    answers[kind] = typed ? 1 : 2;
    return typed;
}

template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        uint32_t& kind = component->kind_;
        if (kind == 0) kind = ComponentKind(typeid(*component));
        const std::vector<uint8_t>& answers = ComponentKindAnswers<T>();
        const uint8_t known = kind < answers.size() ? answers[kind] : 0;
        if (known == 2) return nullptr;
        // A component has one Component base, so the T holding it is found without a search;
        // a T beside Component (an interface) still needs the cross cast.
        if constexpr (std::is_base_of_v<Component, T>)
            if (known == 1) return static_cast<T*>(component);
        return known == 1 ? dynamic_cast<T*>(component) : FirstComponentCast<T>(component, kind);
    }
}
template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
