/*
 * Polls reachability and passes the result through the two process-wide events, to which this
 * component itself subscribes while enabled. Every enabled instance therefore reacts to a poll by
 * any of them.
 */
#include "multiplayer/internet_event.h"

#include "common/stored_keys.h"
#include "platform/device.h"
#include "platform/stored_settings.h"

using S = StoredSettings;

void InternetEvent::Awake() { handler = std::make_unique<DelegateHandler>(); }

void InternetEvent::OnEnable() {
    // The handlers hold a Ref instead of the bare pointer, because a raise already under way can
    // still call them after OnDisable removed them.
    Ref<InternetEvent> self = this;
    onId_ = DelegateHandler::onInternet.Add([self] {
        if (InternetEvent* e = self.Get()) e->checkInternetIsOn();
    });
    offId_ = DelegateHandler::offInternet.Add([self] {
        if (InternetEvent* e = self.Get()) e->checkInternetIsOff();
    });
}

void InternetEvent::OnDisable() {
    DelegateHandler::onInternet.Remove(onId_);
    DelegateHandler::offInternet.Remove(offId_);
}

void InternetEvent::Start() {
    InvokeRepeating([this] { CheckInternet(); }, kPollSeconds, kPollSeconds);
}

void InternetEvent::CheckInternet() {
    // The handler is made in Awake; without it a poll raises nothing.
    if (!handler) return;
    if (Device::internetReachability() != NetworkReachability::NotReachable) handler->on();
    else handler->off();
}

void InternetEvent::checkInternetIsOff() {
    if (S::ReadInt(Keys::ONLINE_MODE) != 1 && S::ReadInt(Keys::OFFLINE_ROOM_JOIN) != 1) return;
    if (GameObject* panel = NO_Internet_Can_Obj.Get()) panel->SetActive(true);
}
