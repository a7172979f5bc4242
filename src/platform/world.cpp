// The back-end-neutral engine core: the object world, behaviour lifecycle,
// sequences, deferred destroy, scenes, templates and the frame loop.

#include <algorithm>
#include <map>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/input.h"
#include "platform/network.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_rect.h"

// Friend of the core classes: the world reaches their private state through it.
struct WorldAccess {
    static bool& awoken(Behaviour& b) { return b.awoken_; }
    static bool& started(Behaviour& b) { return b.started_; }
    static bool& onEnableCalled(Behaviour& b) { return b.onEnableCalled_; }
    // By value, unlike its neighbours: the world only reads this switch, and SetEnabled changes
    // it.
    static bool enabled(Behaviour& b) { return b.enabled_; }
    static uint64_t& creationIndex(Behaviour& b) { return b.creationIndex_; }
    static bool& destroyPending(Component& c) { return c.destroyPending_; }
    static GameObject*& owner(Component& c) { return c.gameObject_; }
    static void Detaching(Component& c) { c.OnDetaching(); }
    static void Attached(Component& c) { c.OnAttached(); }
    static bool& destroyPending(GameObject& o) { return o.destroyPending_; }
    static bool& persistent(GameObject& o) { return o.persistent_; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject& o) {
        return o.components_;
    }
    static GameObject* NewObject(std::string name, std::unique_ptr<Transform> transform) {
        return new GameObject(std::move(name), std::move(transform));
    }
};

namespace {

using W = WorldAccess;

// Frames a background load takes to reach 0.9, as a real load would over a few frames.
constexpr float kAsyncProgressPerFrame = 0.3f;
// Progress waits here until allowSceneActivation is set; 1 is written once the scene has been
// built.
constexpr float kAsyncHeldProgress = 0.9f;
// Guards against a chain of destroys or starts that keeps creating more work.
constexpr int kMaxSettlePasses = 64;
// Float slack when comparing clocks accumulated from many frames.
constexpr double kClockSlackSeconds = 1e-7;

// One started sequence. A stopped or finished entry loses its owner and coroutine frame at once
// but stays in the list until CompactSequences can remove it.
struct RunningSequence {
    Behaviour* owner = nullptr;  // null once stopped
    SequenceId id = 0;
    Sequence sequence;
    // Set by StartInvoke, so CancelInvoke and IsInvoking can tell timed calls from other
    // sequences.
    bool isInvoke = false;
    bool running = false;
    // Set when a stop arrives while the sequence is running; ResumeEntry acts on it once the
    // coroutine gives control back.
    bool stopRequested = false;
};

struct PendingAsyncLoad {
    std::string scene;
    std::shared_ptr<AsyncOperation> operation;
};

// State shared by the frame loop and the object, scene and sequence calls. Objects own their
// components, so the Behaviour pointers here are borrowed, and ForgetBehaviour has to drop them
// before a component is freed.
struct World {
    std::vector<std::unique_ptr<GameObject>> objects;  // every object, creation order
    std::vector<Behaviour*> behaviours;                // by (ExecutionOrder, creation)
    std::vector<Behaviour*> newBehaviours;             // attached since the last merge
    // Enabled but not yet started. A behaviour switched off and on again before its Start can be
    // listed twice; the started flag sorts that out.
    std::vector<Behaviour*> pendingStart;
    uint64_t nextCreationIndex = 1;

    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;

    // Above 0 while a scene or template builder runs. It is a count because a scene builder may
    // instantiate templates, and only the outermost build releases the held activations.
    int buildDepth = 0;
    std::vector<Ref<Component>> deferredActivation;

    // Held through pointers so an entry keeps its address when the vector grows during a pass.
    std::vector<std::unique_ptr<RunningSequence>> sequences;
    SequenceId nextSequenceId = 1;
    // Above 0 while a sequence pass or a first segment is running; entries are not removed then.
    int sequencePassDepth = 0;

    std::map<std::string, SceneManager::Builder> scenes;
    std::map<std::string, Templates::Builder> templates;
    std::string activeScene;
    // Empty when nothing is asked for; a later request in the same frame replaces the earlier one.
    std::string pendingLoad;
    std::vector<PendingAsyncLoad> asyncLoads;

    double gameClock = 0;   // game seconds of the frame
    double fixedClock = 0;  // game seconds of the latest fixed step
    // Game seconds not yet used up by fixed steps.
    double accumulator = 0;

    Event<> onNetworkDispatch;
    Event<> onRender;
};

// Built on first use, so scenes and templates can be registered from static initialisers in any
// order.
World& TheWorld() {
    static World world;
    return world;
}

bool Building() { return TheWorld().buildDepth > 0; }

// Goes by whether OnEnable has run and not by the switches, so no frame callback reaches a
// behaviour between being switched on and its OnEnable.
bool LiveAndActive(Behaviour* b) {
    return W::onEnableCalled(*b) && !W::destroyPending(*b) && !b->gameObject().destroyPending();
}

// Leaves the emptied entries in place, so it may be called while the list is being walked; the
// caller compacts when it can. With `invokesOnly`, sequences started directly carry on.
void StopSequencesOf(Behaviour* owner, bool invokesOnly) {
    for (auto& entry : TheWorld().sequences) {
        if (entry->owner != owner || (invokesOnly && !entry->isInvoke)) continue;
        if (entry->running) {
            // It is on the stack: destroying its frame now would pull the floor away.
            entry->stopRequested = true;
        } else {
            entry->owner = nullptr;
            entry->sequence.Reset();
        }
    }
}

// Brings a behaviour's Awake/OnEnable/OnDisable in line with its state.
void UpdateActivation(Behaviour* b) {
    if (W::destroyPending(*b)) return;
    if (Building()) {
        // Kept as a Ref because the builder may yet destroy the object; the flush skips references
        // that have gone.
        TheWorld().deferredActivation.push_back(Ref<Component>(b));
        return;
    }
    GameObject& owner = b->gameObject();
    if (owner.activeInHierarchy() && !W::awoken(*b)) {
        // Set before the call, so an Awake that toggles its own object or switch does not run
        // twice.
        W::awoken(*b) = true;
        b->Awake();
    }
    // Read again after Awake, which may have switched the behaviour or its object off; OnEnable is
    // then skipped.
    bool shouldBeEnabled = owner.activeInHierarchy() && W::enabled(*b) && !owner.destroyPending();
    if (shouldBeEnabled && !W::onEnableCalled(*b)) {
        W::onEnableCalled(*b) = true;
        b->OnEnable();
        // Start waits for RunPendingStarts. Enabling again after Start has run does not queue it
        // again.
        if (!W::started(*b)) TheWorld().pendingStart.push_back(b);
    } else if (!shouldBeEnabled && W::onEnableCalled(*b)) {
        W::onEnableCalled(*b) = false;
        // Sequences end before OnDisable, so what OnDisable changes is not undone by one that
        // still waits.
        StopSequencesOf(b, false);
        b->OnDisable();
    }
}

void FlushDeferredActivation() {
    World& w = TheWorld();
    if (w.buildDepth > 0) return;
    // Awake for everything built first, then OnEnable, as a loaded scene expects.
    std::vector<Ref<Component>> pending = std::move(w.deferredActivation);
    // The batch is held in a local list because an Awake may build a template, which queues and
    // flushes entries of its own.
    w.deferredActivation.clear();
    for (auto& ref : pending)
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get());
            b && !W::awoken(*b) && b->gameObject().activeInHierarchy() && !W::destroyPending(*b)) {
            W::awoken(*b) = true;
            b->Awake();
        }
    // The second round does the OnEnable part. References are looked up again, and a behaviour
    // whose object became active in the meantime gets its Awake here.
    for (auto& ref : pending)
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) UpdateActivation(b);
}

bool RunsBefore(Behaviour* a, Behaviour* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob) return oa < ob;
    return W::creationIndex(*a) < W::creationIndex(*b);
}

void MergeNewBehaviours() {
    World& w = TheWorld();
    for (Behaviour* b : w.newBehaviours) {
        // The search needs a sorted list, so a behaviour's ExecutionOrder must not change once it
        // is listed.
        auto at = std::upper_bound(w.behaviours.begin(), w.behaviours.end(), b, RunsBefore);
        w.behaviours.insert(at, b);
    }
    w.newBehaviours.clear();
}

void RunPendingStarts() {
    World& w = TheWorld();
    // A Start may create or enable more behaviours, so this repeats until none wait. Whatever
    // remains after the last pass stays queued for the next frame.
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        MergeNewBehaviours();
        if (w.pendingStart.empty()) return;
        std::vector<Behaviour*> starting = std::move(w.pendingStart);
        w.pendingStart.clear();
        for (Behaviour* b : starting) {
            // One that was switched off while waiting is dropped here; enabling it again queues it
            // anew, since its started flag is still false.
            if (W::started(*b) || !LiveAndActive(b)) continue;
            W::started(*b) = true;
            b->Start();
        }
    }
}

template <class Fn>
void ForEachRunning(Fn&& fn) {
    auto& list = TheWorld().behaviours;
    // New behaviours wait in newBehaviours, and removal happens only in the destroy
    // phase, so the list holds still while callbacks run.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (W::started(*b) && LiveAndActive(b)) fn(*b);
    }
}

void CompactSequences() {
    World& w = TheWorld();
    // A pass holds indices and references into the list, so removal waits until the outermost one
    // has ended.
    if (w.sequencePassDepth > 0) return;
    std::erase_if(w.sequences, [](const auto& e) { return e->owner == nullptr; });
}

// Resumes one sequence and retires it if it finished or was stopped meanwhile.
void ResumeEntry(RunningSequence& entry) {
    // While this is set, stop requests are only noted, because the coroutine frame is in use on
    // the stack.
    entry.running = true;
    entry.sequence.Resume();
    entry.running = false;
    if (entry.stopRequested || entry.sequence.done()) {
        entry.owner = nullptr;
        entry.sequence.Reset();
    }
}

bool Due(const detail::Wake& wake, bool endOfFramePhase) {
    using detail::WakeKind;
    // End-of-frame waits are due in that phase only, and without the frame check, so a wait begun
    // during Update still ends in the same frame.
    if (wake.kind == WakeKind::EndOfFrame) return endOfFramePhase;
    // Other waits need a later frame than the one they began in, so even a zero wait that has
    // suspended lasts until the next frame.
    if (endOfFramePhase || Time::frameCount <= wake.suspendedFrame) return false;
    switch (wake.kind) {
        case WakeKind::GameTime: return TheWorld().gameClock + kClockSlackSeconds >= wake.at;
        case WakeKind::RealTime: return Time::realtimeSinceStartup + kClockSlackSeconds >= wake.at;
        // An empty condition counts as not yet met, so such a wait ends only when the sequence is
        // stopped.
        case WakeKind::Until: return wake.until && wake.until();
        default: return true;
    }
}

void RunSequences(bool endOfFramePhase) {
    World& w = TheWorld();
    ++w.sequencePassDepth;
    size_t count = w.sequences.size();  // ones started during the pass already ran once
    for (size_t i = 0; i < count; ++i) {
        // The reference survives new sequences being added during the resume, since the entry
        // itself does not move.
        RunningSequence& entry = *w.sequences[i];
        if (!entry.owner || !Due(entry.sequence.wake(), endOfFramePhase)) continue;
        ResumeEntry(entry);
    }
    --w.sequencePassDepth;
    CompactSequences();
}

// Lists a parent ahead of its children; TearDown calls OnDisable and OnDestroy in this order.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) CollectSubtree(t.GetChild(i)->gameObject(), out);
}

// Has to run before the behaviour is freed, or the frame loop would call through a dead pointer.
void ForgetBehaviour(Behaviour* b) {
    World& w = TheWorld();
    StopSequencesOf(b, false);
    std::erase(w.behaviours, b);
    std::erase(w.newBehaviours, b);
    std::erase(w.pendingStart, b);
}

// OnDisable then OnDestroy for the behaviours of `objects`, then detach every component.
void TearDown(const std::vector<GameObject*>& objects) {
    // Three rounds instead of one: every OnDestroy runs after the whole group has been disabled,
    // and components are detached only after the last OnDestroy. A behaviour that never woke gets
    // neither callback.
    for (GameObject* o : objects)
        for (auto& c : W::components(*o))
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && W::onEnableCalled(*b)) {
                W::onEnableCalled(*b) = false;
                StopSequencesOf(b, false);
                b->OnDisable();
            }
    for (GameObject* o : objects)
        for (auto& c : W::components(*o))
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && W::awoken(*b)) b->OnDestroy();
    for (GameObject* o : objects)
        for (auto& c : W::components(*o)) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetBehaviour(b);
            W::Detaching(*c);
        }
}

void DestroyObjectsNow(std::vector<GameObject*> roots) {
    World& w = TheWorld();
    std::vector<GameObject*> doomed;
    std::unordered_set<GameObject*> doomedSet;
    for (GameObject* root : roots) {
        // A root listed twice, or already gathered beneath an earlier one, is skipped.
        if (doomedSet.count(root)) continue;
        size_t first = doomed.size();
        CollectSubtree(*root, doomed);
        doomedSet.insert(doomed.begin() + long(first), doomed.end());
    }
    // Marked before any callback runs, so during teardown these objects cannot be found, start
    // sequences or be queued by Destroy again.
    for (GameObject* o : doomed) W::destroyPending(*o) = true;
    TearDown(doomed);
    // Cuts each root loose from a parent that lives on, whose child list would otherwise point at
    // freed memory.
    for (GameObject* root : roots)
        if (root->transform().parent()) root->transform().SetParent(nullptr, true);
    // The world owns the objects, so this is where they and their components are freed.
    std::erase_if(w.objects, [&](const std::unique_ptr<GameObject>& o) { return doomedSet.count(o.get()) > 0; });
}

void DestroyComponentNow(Component* c) {
    // Fetched first, because the erase at the end frees `c`.
    GameObject& owner = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (W::onEnableCalled(*b)) {
            W::onEnableCalled(*b) = false;
            StopSequencesOf(b, false);
            b->OnDisable();
        }
        if (W::awoken(*b)) b->OnDestroy();
        ForgetBehaviour(b);
    }
    W::Detaching(*c);
    std::erase_if(W::components(owner), [&](const auto& p) { return p.get() == c; });
}

// Works in passes because OnDisable and OnDestroy may ask for further destroys. Each pass empties
// the queues into local lists before acting, so new requests are left for the next pass.
void RunDeferredDestroys() {
    World& w = TheWorld();
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        if (w.destroyObjects.empty() && w.destroyComponents.empty()) return;
        std::vector<Component*> components = std::move(w.destroyComponents);
        w.destroyComponents.clear();
        for (Component* c : components)
            if (!c->gameObject().destroyPending()) DestroyComponentNow(c);
        std::vector<GameObject*> objects = std::move(w.destroyObjects);
        w.destroyObjects.clear();
        // Only the topmost of each doomed tree; its children go with it.
        std::erase_if(objects, [&](GameObject* o) {
            for (Transform* p = o->transform().parent(); p; p = p->parent())
                if (std::find(objects.begin(), objects.end(), &p->gameObject()) != objects.end())
                    return true;
            return false;
        });
        DestroyObjectsNow(objects);
    }
    Debug::LogError("destroys kept creating destroys; the rest waits for the next frame");
}

void BuildScene(const std::string& name) {
    World& w = TheWorld();
    std::vector<GameObject*> leaving;
    // Only parentless objects are examined; a child stays or goes with its root, whatever its own
    // persistent flag says.
    for (auto& o : w.objects)
        if (!o->transform().parent() && !o->persistent()) leaving.push_back(o.get());
    // The old scene is gone before the builder runs, so lookups in the new scene cannot find its
    // objects.
    DestroyObjectsNow(leaving);
    w.activeScene = name;
    // Holds back Awake and OnEnable until the whole scene stands, so the first Awake can find
    // objects built after its own.
    ++w.buildDepth;
    w.scenes[name]();
    --w.buildDepth;
    FlushDeferredActivation();
    Debug::Log("scene loaded: " + name);
}

void RunSceneLoads() {
    World& w = TheWorld();
    // A plain load goes first, and background loads make no progress in that frame.
    if (!w.pendingLoad.empty()) {
        std::string name = std::move(w.pendingLoad);
        w.pendingLoad.clear();
        BuildScene(name);
        return;
    }
    for (size_t i = 0; i < w.asyncLoads.size(); ++i) {
        PendingAsyncLoad& load = w.asyncLoads[i];
        AsyncOperation& op = *load.operation;
        // From 0 the progress reads 0.3, 0.6 and 0.9 on successive frames, so a scene can change
        // on the third at the earliest.
        op.progress = std::min(kAsyncHeldProgress, op.progress + kAsyncProgressPerFrame);
        if (op.progress >= kAsyncHeldProgress && op.allowSceneActivation) {
            // Taken out of the list before building, because the builder may queue another load
            // and move the elements that `load` refers to.
            PendingAsyncLoad ready = std::move(load);
            w.asyncLoads.erase(w.asyncLoads.begin() + long(i));
            BuildScene(ready.scene);
            // Reported after the build, so whoever polls the operation sees it done only when the
            // new scene exists.
            ready.operation->progress = 1.f;
            ready.operation->isDone = true;
            return;  // one scene change a frame
        }
    }
}

void RunFixedSteps() {
    World& w = TheWorld();
    double step = Time::fixedDeltaTime;
    // A step of 0 would never use up the accumulator, and the loop would not end.
    if (step <= 0) return;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried to the next
    // frame. The slack lets a step run when rounding has left the sum a hair short.
    while (w.accumulator + kClockSlackSeconds >= step) {
        w.accumulator -= step;
        w.fixedClock += step;
        Time::inFixedTimeStep = true;
        // During a step the clocks show fixed time, so code reading Time::deltaTime works in
        // FixedUpdate as well; Frame puts the frame's values back afterwards.
        Time::fixedTime = float(w.fixedClock);
        Time::time = Time::fixedTime;
        Time::timeAsDouble = w.fixedClock;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachRunning([](Behaviour& b) { b.FixedUpdate(); });
        // Physics moves after FixedUpdate, so forces and velocities set there count in the same
        // step.
        Physics::Step(Time::fixedDeltaTime);
        Input::EndFixedStep();
        ++Time::fixedStepCount;
        Time::inFixedTimeStep = false;
    }
    // A step taken on the slack can leave a tiny negative remainder, which is dropped here.
    w.accumulator = std::max(0.0, w.accumulator);
}

}  // namespace

// ---- Object registry ----

namespace detail {
// Never freed: objects held by other statics may die after this table would have.
std::vector<ObjectSlot>& ObjectSlots() {
    static auto* slots = new std::vector<ObjectSlot>();
    return *slots;
}
namespace {
// Slots whose object has died, the latest reused first. Kept for the whole run like the table, as
// ~Object writes to both.
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
}  // namespace
}  // namespace detail

Object::Object() {
    auto& slots = detail::ObjectSlots();
    auto& free = detail::FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = uint32_t(slots.size());
        slots.push_back({});
    }
    // Slot and generation together identify an object; a slot number alone is reused.
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
}

Object::~Object() {
    auto& s = detail::ObjectSlots()[slot_];
    s.object = nullptr;
    // Makes old references to this slot stale: one taken at generation 4 no longer matches once
    // the slot stands at 5, even with a new object in it.
    ++s.generation;
    detail::FreeSlots().push_back(slot_);
}

// ---- Components and objects ----

uint32_t detail::ComponentKind(const std::type_info& type) {
    // Never freed: objects that statics hold may be looked up as they die.
    static auto* kinds = new std::unordered_map<std::type_index, uint32_t>();
    // Kinds count up from 1 in the order types are first asked for, so 0 is no type's number, and
    // the numbers may differ between runs and must not be stored.
    return kinds->try_emplace(type, uint32_t(kinds->size() + 1)).first->second;
}

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

GameObject::GameObject(std::string objectName, std::unique_ptr<Transform> transform)
    : name(std::move(objectName)), transform_(std::move(transform)) {
    // The transform is held apart from components_ and does not pass through Attach, so its owner
    // is set here.
    W::owner(*transform_) = this;
}

GameObject::~GameObject() {
    // Components before the transform: their teardown may still read it.
    components_.clear();
    transform_.reset();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWith(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject* GameObject::CreateWith(std::string name, std::unique_ptr<Transform> transform,
                                   Transform* parent) {
    World& w = TheWorld();
    if (!transform) transform = std::make_unique<Transform>();
    GameObject* o = W::NewObject(std::move(name), std::move(transform));
    // The world owns the object from here on; callers get a borrowed pointer that is good until
    // the object is destroyed.
    w.objects.emplace_back(o);
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    W::owner(*c) = this;
    // Owner and list come before the Attached call, because that may run Awake at once, and Awake
    // may look up its object or sibling components.
    components_.push_back(std::move(component));
    W::Attached(*c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root counts as having an active parent.
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Stops where nothing changes: a child switched on under an inactive parent stays inactive,
    // and its subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Children first on the way down, so a parent's OnEnable sees them enabled.
    for (Transform* child : transform_->children_) child->gameObject().RefreshActiveInHierarchy(now);
    // Walked by index because a callback may add a component and so reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnHierarchyActiveChanged();
}

namespace {
bool Findable(const GameObject& o) { return o.activeInHierarchy() && !o.destroyPending(); }

// For "A/B/C", any object named A can begin the path, root or not, in creation order. When B/C is
// not found under one A, or is not usable, the search goes on to the next A.
GameObject* FindByPath(std::string_view path, bool includeInactive) {
    auto usable = [includeInactive](const GameObject& o) {
        return includeInactive ? !o.destroyPending() : Findable(o);
    };
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : TheWorld().objects) {
        if (!usable(*o) || o->name != first) continue;
        if (slash == std::string_view::npos) return o.get();
        Transform* found = o->transform().Find(path.substr(slash + 1));
        if (found && usable(found->gameObject())) return &found->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) { return FindByPath(path, false); }

GameObject* GameObject::FindIncludingInactive(std::string_view path) { return FindByPath(path, true); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : TheWorld().objects)
        if (Findable(*o) && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (auto& o : TheWorld().objects)
        if (Findable(*o) && o->tag == tag) found.push_back(o.get());
    return found;
}

// Marks the whole subtree at once, so it drops out of searches and frame callbacks immediately,
// but the memory stays until RunDeferredDestroys. Pointers held during the current callback
// therefore remain usable.
void Destroy(GameObject* object) {
    if (!object || object->destroyPending()) return;
    std::vector<GameObject*> tree;
    CollectSubtree(*object, tree);
    for (GameObject* o : tree) W::destroyPending(*o) = true;
    TheWorld().destroyObjects.push_back(object);
}

void Destroy(Component* component) {
    if (!component || W::destroyPending(*component)) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    // Stops frame callbacks at once and makes a second Destroy do nothing, so the component is
    // queued a single time.
    W::destroyPending(*component) = true;
    TheWorld().destroyComponents.push_back(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Set on the root because BuildScene looks at parentless objects only; everything under that
    // root is kept too.
    W::persistent(object->transform().root().gameObject()) = true;
}

// ---- Behaviours ----

Behaviour::~Behaviour() = default;

// Answers from the switches, so it can be true before OnEnable has run, for instance while a build
// holds activation back.
bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy() && !gameObject().destroyPending();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    UpdateActivation(this);
}

void Behaviour::OnAttached() {
    World& w = TheWorld();
    // Numbered before being listed, since the index breaks ties between equal execution orders. An
    // override has to call this one, or the behaviour gets no callbacks.
    creationIndex_ = w.nextCreationIndex++;
    w.newBehaviours.push_back(this);
    UpdateActivation(this);
}

void Behaviour::OnDetaching() {}

void Behaviour::OnHierarchyActiveChanged() { UpdateActivation(this); }

// Runs the sequence up to its first wait before returning. The result is 0 when nothing was
// started; a sequence that finished at once still returns its id.
SequenceId Behaviour::StartSequence(Sequence sequence) {
    if (!sequence.valid()) return 0;
    if (!isActiveAndEnabled() || W::destroyPending(*this)) {
        Debug::LogWarning("sequence not started: its behaviour on \"" + gameObject().name +
                          "\" is not active and enabled");
        return 0;
    }
    World& w = TheWorld();
    auto entry = std::make_unique<RunningSequence>();
    entry->owner = this;
    entry->id = w.nextSequenceId++;
    entry->sequence = std::move(sequence);
    RunningSequence& e = *entry;
    w.sequences.push_back(std::move(entry));
    ++w.sequencePassDepth;  // keep the entry in place while its first segment runs
    ResumeEntry(e);
    --w.sequencePassDepth;
    // Copied out first, because compacting frees the entry if the sequence has already finished.
    SequenceId id = e.id;
    CompactSequences();
    return id;
}

void Behaviour::StopSequence(SequenceId id) {
    for (auto& entry : TheWorld().sequences) {
        if (entry->owner != this || entry->id != id) continue;
        // This is the case of a sequence stopping itself: it runs on to its next wait or its end
        // and is then retired.
        if (entry->running) {
            entry->stopRequested = true;
        } else {
            entry->owner = nullptr;
            entry->sequence.Reset();
        }
    }
    CompactSequences();
}

void Behaviour::StopAllSequences() {
    StopSequencesOf(this, false);
    CompactSequences();
}

namespace {
// The callback is taken by value so that it lives in the coroutine frame; a reference would dangle
// after the first wait.
Sequence InvokeAfter(std::function<void()> fn, double delaySeconds) {
    co_await Wait(delaySeconds);
    fn();
}

Sequence InvokeEvery(std::function<void()> fn, double delaySeconds, double rateSeconds) {
    // Keep the cadence on the planned times so frame jitter does not add up.
    double next = TheWorld().gameClock + delaySeconds;
    for (;;) {
        co_await Wait(next - TheWorld().gameClock);
        fn();
        // Counted from the planned time, not the actual one. With delay 1 and rate 0.5 from clock
        // 10 the plan is 11, 11.5, 12; if the first call comes at 11.02, the next wait is 0.48.
        next += rateSeconds;
    }
}

SequenceId StartInvoke(Behaviour& owner, Sequence s) {
    SequenceId id = owner.StartSequence(std::move(s));
    // A refused start gives id 0, which matches no entry because ids begin at 1.
    for (auto& entry : TheWorld().sequences)
        if (entry->id == id) entry->isInvoke = true;
    return id;
}
}  // namespace

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    StartInvoke(*this, InvokeAfter(std::move(fn), delaySeconds));
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds) {
    // Without a positive rate the planned time in InvokeEvery would stand still or run backwards.
    if (rateSeconds <= 0) {
        Debug::LogError("InvokeRepeating needs a rate above 0");
        return;
    }
    StartInvoke(*this, InvokeEvery(std::move(fn), delaySeconds, rateSeconds));
}

void Behaviour::CancelInvoke() {
    StopSequencesOf(this, true);
    CompactSequences();
}

bool Behaviour::IsInvoking() const {
    for (auto& entry : TheWorld().sequences)
        if (entry->owner == this && entry->isInvoke && !entry->stopRequested) return true;
    return false;
}

// Leaves in the promise what Due reads on later frames. Delays become absolute times here, so a
// game-time wait stretches when the game clock slows, while a real-time wait does not.
void detail::WakeAwaiter::await_suspend(Sequence::Handle h) {
    Wake& wake = h.promise().wake;
    wake.kind = kind;
    wake.suspendedFrame = Time::frameCount;
    wake.until = std::move(until);
    if (kind == WakeKind::GameTime) wake.at = TheWorld().gameClock + seconds;
    if (kind == WakeKind::RealTime) wake.at = Time::realtimeSinceStartup + seconds;
}

// ---- Scenes and templates ----

void SceneManager::Register(const std::string& name, Builder builder) {
    TheWorld().scenes[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) { return TheWorld().scenes.count(name); }

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("no scene named \"" + name + "\"");
        return;
    }
    // Only noted; RunSceneLoads makes the change at the end of the frame, so the caller's objects
    // outlive the current callback.
    TheWorld().pendingLoad = name;
}

bool SceneManager::IsLoading() {
    const World& w = TheWorld();
    return !w.pendingLoad.empty() || !w.asyncLoads.empty();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("no scene named \"" + name + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The caller and the queue share the operation, so the caller can set allowSceneActivation and
    // watch progress while the load is pending.
    TheWorld().asyncLoads.push_back({name, op});
    return op;
}

const std::string& SceneManager::ActiveSceneName() { return TheWorld().activeScene; }

void Templates::Register(const std::string& name, Builder builder) {
    TheWorld().templates[name] = std::move(builder);
}

bool Templates::IsRegistered(const std::string& name) { return TheWorld().templates.count(name); }

namespace {
// Builds template `name` under `parent` (if any) and puts its root at `pose` (world), or,
// without a pose, keeps an interface root's anchored position: it was laid out with no
// parent, so its local position means nothing under this one.
GameObject* BuildTemplate(const std::string& name, Transform* parent,
                          const std::optional<std::pair<Vector3, Quaternion>>& pose) {
    World& w = TheWorld();
    auto it = w.templates.find(name);
    if (it == w.templates.end()) {
        Debug::LogError("no template named \"" + name + "\"");
        return nullptr;
    }
    // Activation is held until parent and pose are set, so Awake sees the object in its final
    // place.
    ++w.buildDepth;
    GameObject* root = it->second();
    if (root) {
        auto* rect = pose ? nullptr : dynamic_cast<RectTransform*>(&root->transform());
        // Read before the parent changes, since reading afterwards would convert the old local
        // position against the new parent's rectangle.
        const Vector2 place = rect ? rect->anchoredPosition() : Vector2{0, 0};
        if (parent) root->transform().SetParent(parent, false);
        if (rect) rect->SetAnchoredPosition(place);
        if (pose) {
            root->transform().SetPosition(pose->first);
            root->transform().SetRotation(pose->second);
        }
    }
    --w.buildDepth;
    // Inside another build this does nothing, and the outermost build activates everything
    // together.
    FlushDeferredActivation();
    return root;
}
}  // namespace

GameObject* Templates::Instantiate(const std::string& name, Vector3 position, Quaternion rotation,
                                   Transform* parent) {
    return BuildTemplate(name, parent, std::pair{position, rotation});
}

GameObject* Templates::InstantiateIn(const std::string& name, Transform& parent) {
    return BuildTemplate(name, &parent, std::nullopt);
}

// ---- The frame ----

namespace detail {
// Merges first, so freshly attached behaviours are reached as well. Unlike ForEachRunning it does
// not require Start to have run.
void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    MergeNewBehaviours();
    auto& list = TheWorld().behaviours;
    for (size_t i = 0; i < list.size(); ++i)
        if (LiveAndActive(list[i])) fn(*list[i]);
}

void ForEachActiveBehaviourOn(GameObject& object, const std::function<void(Behaviour&)>& fn) {
    auto& components = W::components(object);
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* b = ComponentCast<Behaviour>(components[i].get()); b && LiveAndActive(b)) fn(*b);
}
}  // namespace detail

Event<>& Engine::onNetworkDispatch() { return TheWorld().onNetworkDispatch; }
Event<>& Engine::onRender() { return TheWorld().onRender; }

// One frame in fixed order. Starts come before the fixed steps and Update, so a behaviour started
// here gets its first Update in the same frame; one created later in the frame usually waits for
// the next.
void Engine::Frame(double realSeconds) {
    World& w = TheWorld();
    if (realSeconds < 0) realSeconds = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = float(realSeconds);
    Time::realtimeSinceStartup += realSeconds;
    // Real time is capped before scaling: with a maximum of 0.1 and a scale of 0.5, a 2 second
    // stall adds 0.05 game seconds. This also limits how many fixed steps one frame can run.
    double gameSeconds = std::min(realSeconds, double(Time::maximumDeltaTime)) * Time::timeScale;
    w.gameClock += gameSeconds;
    w.accumulator += gameSeconds;
    auto frameClock = [&] {
        Time::deltaTime = float(gameSeconds);
        Time::time = float(w.gameClock);
        Time::timeAsDouble = w.gameClock;
    };
    frameClock();

    Input::BeginFrame();
    Application::DispatchQueuedEvents();
    Network::Dispatch();
    w.onNetworkDispatch.Invoke();
    RunPendingStarts();
    RunFixedSteps();
    // The fixed steps overwrote the clocks, so the frame's own values are restored for Update.
    frameClock();
    ForEachRunning([](Behaviour& b) { b.Update(); });
    // Waiting sequences resume between Update and LateUpdate, so LateUpdate sees what they
    // changed.
    RunSequences(false);
    ForEachRunning([](Behaviour& b) { b.LateUpdate(); });
    w.onRender.Invoke();
    // Second sequence pass, after rendering, for those waiting on the end of the frame.
    RunSequences(true);
    StoredSettings::CommitFrame();
    // Frees objects after the frame's callbacks and before a scene change. A new scene built next
    // gets its Start calls in the following frame.
    RunDeferredDestroys();
    RunSceneLoads();
}

void Engine::Shutdown() {
    World& w = TheWorld();
    std::vector<GameObject*> roots;
    for (auto& o : w.objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    // Coroutine frames are released while the objects their locals may refer to still exist.
    for (auto& entry : w.sequences) entry->sequence.Reset();
    w.sequences.clear();
    DestroyObjectsNow(roots);
    // Frees whatever the teardown callbacks created; such objects get no callbacks of their own.
    w.objects.clear();
}

void Engine::ResetForTests() {
    World& w = TheWorld();
    // Runs first, while the behaviour lists and registered builders are still in place for
    // teardown callbacks that use them.
    Shutdown();
    w.behaviours.clear();
    w.newBehaviours.clear();
    w.pendingStart.clear();
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    w.deferredActivation.clear();
    w.buildDepth = 0;
    w.scenes.clear();
    w.templates.clear();
    w.activeScene.clear();
    w.pendingLoad.clear();
    w.asyncLoads.clear();
    // The creation and sequence counters are not reset, so an id kept from an earlier test does
    // not match a later sequence.
    w.gameClock = w.fixedClock = w.accumulator = 0;
    w.onNetworkDispatch.Clear();
    w.onRender.Clear();
    Time::ResetForTests();
    Input::ResetForTests();
    Application::ResetForTests();
    Physics::ResetForTests();
    Device::ResetForTests();
    Screen::ResetForTests();
    RenderSettings::ResetForTests();
    Audio::ResetForTests();
    Network::ResetForTests();
}
