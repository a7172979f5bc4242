/*
 * Records the placement number of each interstitial request and leaves the showing to FBAds, while
 * separately requesting six interstitials from the second network. Awake copies the ids, Start
 * initializes that network before it fills slots 1 to 6, and a closed ad leads to another request.
 * `Slot` and `UnitId` map one slot number to a field and to its unit id, so their cases must stay
 * in step.
 */
#include "ads/google_mobile_ads_demo_script.h"

#include "ads/ads_config.h"
#include "ads/fb_ads.h"
#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/device.h"

void GoogleMobileAdsDemoScript::ResetStatics() { instance = nullptr; }

void GoogleMobileAdsDemoScript::Awake() {
    if (!ClaimPersistentInstance(instance, this)) return;
    if (const AdsSettings* settings = AdsConfig::Current()) {
        adsOn_ = true;
        ADMOB_APP_ID = settings->ADMOB_APP_ID;
        // The configuration counts from 0 and the slots from 1, so entry 0 belongs to slot 1 and
        // entry 5 to slot 6.
        ADMOB_Int_ID_1 = settings->ADMOB_Int_ID[0];
        ADMOB_Int_ID_2 = settings->ADMOB_Int_ID[1];
        ADMOB_Int_ID_3 = settings->ADMOB_Int_ID[2];
        ADMOB_Int_ID_4 = settings->ADMOB_Int_ID[3];
        ADMOB_Int_ID_5 = settings->ADMOB_Int_ID[4];
        ADMOB_Int_ID_6 = settings->ADMOB_Int_ID[5];
    }
}

void GoogleMobileAdsDemoScript::Start() {
    if (instance.Get() != this || !adsOn_) return;
    SecondAdNetwork* network = SecondAdNetwork::Installed();
    // Chosen: without an application id the second network stays off.
    if (!network || ADMOB_APP_ID.empty()) return;
    network->Initialize(ADMOB_APP_ID);
    for (int slot = 1; slot <= kSlots; ++slot) RequestSlot(slot);
}

void GoogleMobileAdsDemoScript::OnDestroy() {
    // A duplicate never had `adsOn_` raised, so RequestSlot created nothing for it to destroy, and
    // it must leave `instance` alone.
    if (instance.Get() != this) return;
    instance = nullptr;
    for (int slot = 1; slot <= kSlots; ++slot)
        if (auto& ad = Slot(slot)) ad->Destroy();
}

void GoogleMobileAdsDemoScript::ShowInterstitial(int val) {
    // The number selects the second-network slot that RequestInterstitial asks for; FBAds is not
    // told it.
    Current_ADS_ID = val;
    Debug::Log("Current_ADS_ID : " + std::to_string(val));
    if (FBAds::instance) FBAds::instance->ShowInterstitial();
}

void GoogleMobileAdsDemoScript::RequestInterstitial() {
    if (Device::internetReachability() == NetworkReachability::NotReachable) return;
    // Numbers outside 2..6 fall back to slot 1: placement 4 requests slot 4, while 0 or 9 requests
    // slot 1.
    RequestSlot(Current_ADS_ID >= 2 && Current_ADS_ID <= kSlots ? Current_ADS_ID : 1);
}

AdRequest GoogleMobileAdsDemoScript::BuildRequest() {
    AdRequest request;
    request.testDevices = {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"};
    request.keywords = {"game"};
    request.gender = AdRequest::Gender::Male;
    request.birthday = {1985, 1, 1};
    request.tagForChildDirectedTreatment = false;
    request.extras = {{"color_bg", "9B30FF"}};
    return request;
}

void GoogleMobileAdsDemoScript::RequestSlot(int slot) {
    SecondAdNetwork* network = SecondAdNetwork::Installed();
    if (!adsOn_ || !network) return;
    // This is a reference to the member itself, so the assignment below replaces the slot and not
    // a local copy.
    std::shared_ptr<SecondNetworkInterstitial>& field = Slot(slot);
    if (field) field->Destroy();
    field = network->CreateInterstitial(UnitId(slot));
    // The callbacks can run after this object is gone, so the one that uses it tests the Ref
    // first.
    Ref<GoogleMobileAdsDemoScript> self = this;
    field->onAdLoaded.Subscribe([slot] { Debug::Log("Second network interstitial " + std::to_string(slot) + " loaded"); });
    field->onAdFailedToLoad.Subscribe([slot](const std::string& message) {
        Debug::LogWarning("Second network interstitial " + std::to_string(slot) + " failed to load: " + message);
    });
    field->onAdOpening.Subscribe([slot] { Debug::Log("Second network interstitial " + std::to_string(slot) + " opened"); });
    field->onAdClosed.Subscribe([self, slot] {
        Debug::Log("Second network interstitial " + std::to_string(slot) + " closed");
        // The request follows the current placement and not the closed slot: if slot 2 closes
        // while Current_ADS_ID is 5, slot 5 is requested.
        if (self) self->RequestInterstitial();
    });
    field->onAdLeavingApplication.Subscribe(
        [slot] { Debug::Log("Second network interstitial " + std::to_string(slot) + " left the application"); });
    field->LoadAd(BuildRequest());
}

std::shared_ptr<SecondNetworkInterstitial>& GoogleMobileAdsDemoScript::Slot(int slot) {
    switch (slot) {
        case 2: return interstitial_2;
        case 3: return interstitial_3;
        case 4: return interstitial_4;
        case 5: return interstitial_5;
        case 6: return interstitial_6;
        // Slot 1 arrives here, as would a number outside 1..6.
        default: return interstitial;
    }
}

const std::string& GoogleMobileAdsDemoScript::UnitId(int slot) const {
    switch (slot) {
        case 2: return ADMOB_Int_ID_2;
        case 3: return ADMOB_Int_ID_3;
        case 4: return ADMOB_Int_ID_4;
        case 5: return ADMOB_Int_ID_5;
        case 6: return ADMOB_Int_ID_6;
        default: return ADMOB_Int_ID_1;
    }
}
