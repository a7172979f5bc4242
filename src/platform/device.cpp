/*
 * Holds simulated device state in one static record: vibrations are counted and announced through
 * an event, while the awake and network flags are simply stored and read back.
 */
#include "platform/device.h"

namespace {
struct DeviceState {
    int vibrations = 0;
    bool keepAwake = false;
    bool reachable = true;
    Event<> onVibrate;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}
}  // namespace

void Device::Vibrate() {
    // Counted before the event fires, so handlers already see the new total.
    ++State().vibrations;
    State().onVibrate.Invoke();
}

int Device::vibrationCount() { return State().vibrations; }

Event<>& Device::onVibrate() { return State().onVibrate; }

void Device::SetKeepScreenAwake(bool awake) { State().keepAwake = awake; }

bool Device::keepScreenAwake() { return State().keepAwake; }

NetworkReachability Device::internetReachability() {
    return State().reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                             : NetworkReachability::NotReachable;
}

void Device::SetInternetReachable(bool reachable) { State().reachable = reachable; }

void Device::ResetForTests() {
    DeviceState& s = State();
    s.vibrations = 0;
    s.keepAwake = false;
    s.reachable = true;
    // Handlers are dropped too, so tests must subscribe again after a reset.
    s.onVibrate.Clear();
}
