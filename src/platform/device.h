#pragma once
// Device services the desktop has in some form: vibration (a short shake of the
// active camera on the desktop, recorded headless), keeping the screen awake, and
// internet reachability, which is a switch the network layer and tests set.

#include "platform/event.h"

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

class Device {
public:
    // Vibrates once (the caller has checked the player's vibration setting).
    static void Vibrate();
    // Vibrations asked for since start (tests and the camera shake read it).
    static int vibrationCount();
    // Raised on every Vibrate; the desktop back end shakes the camera.
    static Event<>& onVibrate();

    // Keep the screen from dimming while playing.
    static void SetKeepScreenAwake(bool awake);
    static bool keepScreenAwake();

    // Whether the internet can be reached (a setting here: true unless switched off).
    static NetworkReachability internetReachability();
    static void SetInternetReachable(bool reachable);

    // Back to no vibrations, screen not kept awake, internet reachable (tests).
    static void ResetForTests();
};
