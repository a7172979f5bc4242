#pragma once
// The kite-and-reel shop of the home screen: for the current theme, 15 kites and 15
// reels; owned items are selected by a press, the others bought with coins after a
// confirmation. It sits on the home screen's controller object, whose tab switch sets
// which list is showing (Kite_reel_Scroll_Index). Every reference may be left unset;
// unset ones, and list entries past the end of a shorter list, are skipped.

#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

class Kite_Buy_Select : public Behaviour {
public:
    static constexpr int kKiteList = 1;  // Click_Index and Kite_reel_Scroll_Index: the kites
    static constexpr int kReelList = 2;  // the reels
    static constexpr int kFreeCoinVideoCoins = 500;  // paid by a watched shop coin video
    // Scrolling: items 1 to 3 fit at the start; each later item moves the strip one
    // button width; from item 13 on the strip rests at its end.
    static constexpr int kItemsAtStart = 3;
    static constexpr int kLastScrollingItem = 12;
    static constexpr float kItemStepUnits = 300.f;
    static constexpr float kStripEndLeftUnits = -2993.f;
    static constexpr float kStripExtraWidthUnits = 2993.f;  // right offset = left target + this
    static constexpr float kSettleUnits = 10.f;             // easing stops this close to the target
    static constexpr float kEaseRatePerSecond = 10.f;
    static constexpr float kSelectedScale = 1.2f;           // the selected item's button

    // Item n of each list at index n-1.
    std::vector<Ref<GameObject>> Kite_BTN_Obj, Reel_BTN_Obj;          // item buttons, each with a ShineEffect
    std::vector<Ref<GameObject>> SelectedKite_Obj, SelectedReel_Obj;  // "selected" markers
    std::vector<Ref<GameObject>> Kite_Buy_BTN, Reel_Buy_BTN;          // price badges, shown while not owned
    std::vector<int> Kite_Buy_Value, Reel_Buy_Value;                  // prices in coins
    std::vector<Ref<Text>> Kite_Buy_Value_TXT, Reel_Buy_Value_TXT;    // price labels
    std::vector<Ref<RawImage>> Kite_Img;                              // the kite pictures of the list
    std::vector<SpriteRef> Kite_Texture_Img_India, Kite_Texture_Img_Pakistan;  // kite pictures per theme
    std::vector<SpriteRef> Reel_IMG;                                  // reel pictures, both themes

    Ref<GameObject> Buy_Confirm_Can;     // purchase confirmation panel
    Ref<GameObject> Not_EnoughCoin_Can;  // not-enough-coins panel
    Ref<ParticleSystem> Buy_Obj_Particle;      // played on a purchase
    std::shared_ptr<Material> buy_Matirial;    // its main texture shows the item just bought

    int Kite_Index = 1;   // kite last pressed
    int Reel_Index = 1;   // reel last pressed
    int Click_Index = 1;  // list pressed last: kKiteList or kReelList

    Ref<RectTransform> Kite_Panel_Scroll, Reel_Panel_Scroll;  // the scrolling strips
    float lft_riht = 0.f;       // target left offset of the showing strip
    bool isnextpress = false;   // easing in progress
    int Kite_reel_Scroll_Index = kKiteList;  // list showing, set by the home screen's tabs

    // Item buttons: select an owned item, else offer it for sale or say coins are short.
    void BT_Kite_Select(int val);
    void BT_Reel_Select(int val);
    // The confirmation panel's button: buys the pressed item if it is still unowned and affordable.
    void BT_Kite_BUY_YES();
    // Shows each price badge while its item is unowned, and the theme's kite pictures.
    void check_Buy_Or_Not();
    // Eases the showing strip toward the selected item.
    void Selected_Kite_Reel_Animation();
    // A shop dialog closed: the native ad of the list pressed last.
    void BT_ShowNativeADS_KiteReelScreen();
    // The shop's coin video: shows a rewarded video; a watched one pays kFreeCoinVideoCoins.
    void WatchVideo_TO_FreeCoin();
    void BT_ButtonClick_Sound();
    void BT_Alert_Sound();

    // The left offset the strip rests at for item `k` (0 for a number outside the list).
    static float ScrollTargetFor(int k);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // One list's data, so that kites and reels share every step.
    struct List {
        int which;
        int* index;
        std::vector<Ref<GameObject>>* buttons;
        std::vector<Ref<GameObject>>* markers;
        std::vector<Ref<GameObject>>* badges;
        std::vector<int>* prices;
        std::vector<Ref<Text>>* priceLabels;
    };
    List Kites();
    List Reels();
    void SelectItem(List list, int val);
    bool BuyItem(List list, int mode);
    void RefreshBadges(List list, int mode);
    void SetKitePictures(int mode);
    void ShowSelectedMarker(List list, int mode);
    void EaseShowingStrip();
    void PayFreeCoinVideo();
    static bool IsTheme(int mode);

    SubscriptionId primaryReward_ = 0;
    SubscriptionId mediationReward_ = 0;
    bool freeCoinVideoPending_ = false;  // our coin video is showing and has not paid yet
    int themeShown_ = 0;                 // theme the badges and pictures were last set for
};
