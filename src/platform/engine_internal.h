#pragma once
// Engine-private glue between the core's files; the game never includes this.

#include <functional>

class Behaviour;

namespace detail {
// Calls `fn` on every behaviour that is active and enabled, in execution order.
void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);
// Calls `fn` on every active and enabled behaviour of `object`.
void ForEachActiveBehaviourOn(class GameObject& object, const std::function<void(Behaviour&)>& fn);
}  // namespace detail
