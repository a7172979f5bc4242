#pragma once
// The frame loop. Back ends call Frame once per displayed frame with the real
// seconds since the previous one; the headless back end uses a fixed frame time.
//
// One frame, in this order: input and app events; network and chat messages;
// Start of new behaviours; fixed steps while the accumulator holds one
// (FixedUpdate, then the physics step with its callbacks); Update; sequences
// and invokes due; LateUpdate; rendering; end-of-frame sequences; stored
// settings committed; deferred destroys; a pending scene load.

#include "platform/event.h"

class Engine {
public:
    // Runs one frame of `realSeconds` (negative counts as 0).
    static void Frame(double realSeconds);

    // Hooks for the back ends and services, called at their place in the frame.
    static Event<>& onNetworkDispatch();  // network and chat messages are delivered here
    static Event<>& onRender();           // draw the 3D scene, then the interface

    // Destroys every object (OnDisable and OnDestroy run) before the app exits.
    static void Shutdown();

    // Destroys every object, forgets scenes, templates, sequences, input, time and
    // contacts: a fresh engine for the next test.
    static void ResetForTests();
};
