#pragma once
// The entry point the screens call to show an interstitial for a numbered
// placement; it forwards to FBAds. Alive for the whole run. When it first starts
// it also starts the second ad network and preloads six interstitials there,
// which the game itself never shows.

#include <array>
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/second_ad_network.h"

class GoogleMobileAdsDemoScript : public Behaviour {
public:
    static inline Ref<GoogleMobileAdsDemoScript> instance;  // the live entry point, null when there is none
    // Back to no entry point (tests).
    static void ResetStatics();

    static constexpr int kSlots = 6;

    std::string ADMOB_APP_ID;  // the second network's application id, from the configuration
    std::string ADMOB_Int_ID_1, ADMOB_Int_ID_2, ADMOB_Int_ID_3, ADMOB_Int_ID_4, ADMOB_Int_ID_5,
        ADMOB_Int_ID_6;  // its six interstitial unit ids, from the configuration
    std::shared_ptr<SecondNetworkInterstitial> interstitial, interstitial_2, interstitial_3, interstitial_4,
        interstitial_5, interstitial_6;  // its six interstitials
    int Current_ADS_ID = 1;  // placement number of the last interstitial request

    // Records placement `val` and shows the primary network's interstitial.
    void ShowInterstitial(int val);
    // With an internet connection, asks the second network again for the current placement's slot.
    void RequestInterstitial();

    // The request every second-network load carries.
    static AdRequest BuildRequest();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Replaces (destroys) slot `slot` (1..6) with a new interstitial for its unit and loads it.
    void RequestSlot(int slot);
    std::shared_ptr<SecondNetworkInterstitial>& Slot(int slot);
    const std::string& UnitId(int slot) const;

    bool adsOn_ = false;
};
