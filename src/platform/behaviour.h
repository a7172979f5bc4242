#pragma once
// Behaviours: the components that run game code, with the engine's callbacks.
//
// Order of a behaviour's life: Awake (first time its object is active),
// OnEnable (each time it becomes active and enabled), Start (once, before its
// first Update), then every frame Update and LateUpdate and every fixed step
// FixedUpdate; OnDisable when it stops being active and enabled; OnDestroy at
// the end of the frame in which it was destroyed. Within a callback kind,
// behaviours run by ExecutionOrder (lower first), then in creation order.

#include <cstdint>
#include <functional>

#include "platform/object.h"
#include "platform/sequence.h"

class Collider;
struct Collision;

// Identifies one started sequence of a behaviour.
using SequenceId = uint64_t;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Enabled flag: a disabled behaviour gets no updates and its sequences stop.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Callback order for this type; lower runs first. Only where the game demands one.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A collider entered a trigger volume on this object (or this object's collider entered one).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // This object's collider started touching a solid collider.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The app is about to quit.
    virtual void OnApplicationQuit() {}

    // Starts a sequence owned by this behaviour; it runs at once to its first co_await.
    // Refused (returns 0) while the behaviour is not active and enabled.
    SequenceId StartSequence(Sequence sequence);
    // Stops one sequence of this behaviour (no effect if it has ended).
    void StopSequence(SequenceId id);
    // Stops every sequence and invoke of this behaviour.
    void StopAllSequences();
    // Calls `fn` after `delaySeconds` of game time.
    void Invoke(std::function<void()> fn, float delaySeconds);
    // Calls `fn` after `delaySeconds`, then every `rateSeconds` of game time.
    void InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds);
    // Cancels every pending Invoke and InvokeRepeating of this behaviour.
    void CancelInvoke();
    // Whether an Invoke or InvokeRepeating of this behaviour is pending.
    bool IsInvoking() const;

protected:
    void OnAttached() override;
    void OnDetaching() override;
    void OnHierarchyActiveChanged() override;

private:
    friend struct WorldAccess;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    uint64_t creationIndex_ = 0;
};
