/*
 * Runs the kite and reel shop: picking an item, paying for it with coins, marking the picked one,
 * scrolling its strip into view and paying for a watched coin video. Kites and reels share the
 * same code, since each step takes a List that points at one kind's prices, buttons and markers. A
 * press goes through SelectItem, which either stores an owned item as the selection or opens a
 * dialog whose yes button leads to BuyItem. Coins, ownership, selection and theme live in stored
 * settings, and Update rereads the theme and both selections every frame, so a stored change
 * reaches the screen without a direct call.
 */
#include "menus/kite_buy_select.h"

#include <cmath>
#include <string>

#include "ads/fb_ads.h"
#include "ads/startapp_ads_manager.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/sound_manager.h"
#include "platform/ad_mediation.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/saturating_add.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;

// Read afresh on each call instead of cached, because the home screen can change the theme while
// the shop is alive.
int StoredTheme() { return S::ReadInt(Keys::IND_PAK_MODE_SELECT); }

// Entry n of a list, or null when the list is shorter or n is not an item number.
template <class T>
T* Entry(std::vector<Ref<T>>& list, int n) {
    // Item numbers start at 1 and list positions at 0, so item 3 reads position 2. A stored
    // selection of 0 gives null here.
    if (n < 1 || n > int(list.size())) return nullptr;
    return list[size_t(n - 1)].Get();
}

// The two edges are moved separately: the right one jumps to its place while the left one eases,
// and the vertical offsets stay as the scene set them.
void SetLeft(RectTransform& strip, float left) { strip.SetOffsetMin({left, strip.offsetMin().y}); }
void SetRight(RectTransform& strip, float right) { strip.SetOffsetMax({right, strip.offsetMax().y}); }

void ShowFor(const Ref<GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

void ShowAllDialogsNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_AllDialog();
}

}  // namespace

bool Kite_Buy_Select::IsTheme(int mode) { return Theme::IsTheme(mode); }

// The List holds pointers to this component's own members, so a List passed by value still writes
// the real Kite_Index. It must not outlive the component.
Kite_Buy_Select::List Kite_Buy_Select::Kites() {
    return {kKiteList, &Kite_Index, &Kite_BTN_Obj, &SelectedKite_Obj, &Kite_Buy_BTN, &Kite_Buy_Value,
            &Kite_Buy_Value_TXT};
}

Kite_Buy_Select::List Kite_Buy_Select::Reels() {
    return {kReelList, &Reel_Index, &Reel_BTN_Obj, &SelectedReel_Obj, &Reel_Buy_BTN, &Reel_Buy_Value,
            &Reel_Buy_Value_TXT};
}

namespace {
// The key is built from both item and theme, so ownership is looked up separately for each theme.
std::string OwnedKey(int which, int item, int mode) {
    return which == Kite_Buy_Select::kKiteList ? Keys::KiteBuyKey(item, mode) : Keys::ReelBuyKey(item, mode);
}
std::string SelectedKey(int which, int mode) {
    return which == Kite_Buy_Select::kKiteList ? Keys::SelectedKiteKey(mode) : Keys::SelectedReelKey(mode);
}
}  // namespace

void Kite_Buy_Select::OnEnable() {
    // Both sources of a finished video call the same handler. Its pending flag lets only the first
    // notice pay, so one video reported twice is not paid twice.
    primaryReward_ = FBAds::onRewardedVideoFinished.Subscribe([this] { PayFreeCoinVideo(); });
    mediationReward_ = AdMediation::onRewardedAdCompleted().Subscribe(
        [this](const std::string&, const std::string&) { PayFreeCoinVideo(); });
}

// The callbacks capture this, so they have to be removed before the component goes away.
void Kite_Buy_Select::OnDisable() {
    FBAds::onRewardedVideoFinished.Unsubscribe(primaryReward_);
    AdMediation::onRewardedAdCompleted().Unsubscribe(mediationReward_);
    // A video that ends while the shop is gone pays nothing later.
    freeCoinVideoPending_ = false;
}

void Kite_Buy_Select::Start() {
    // The scene may fill in fewer labels than prices or the reverse; the shorter list sets the
    // limit.
    size_t kiteLabels = std::min(Kite_Buy_Value_TXT.size(), Kite_Buy_Value.size());
    for (size_t i = 0; i < kiteLabels; ++i)
        if (Text* label = Kite_Buy_Value_TXT[i].Get()) label->text = std::to_string(Kite_Buy_Value[i]);
    size_t reelLabels = std::min(Reel_Buy_Value_TXT.size(), Reel_Buy_Value.size());
    for (size_t i = 0; i < reelLabels; ++i)
        if (Text* label = Reel_Buy_Value_TXT[i].Get()) label->text = std::to_string(Reel_Buy_Value[i]);
    check_Buy_Or_Not();
}

// Storing the theme in themeShown_ at the end is what keeps Update from repeating this work on
// every frame.
void Kite_Buy_Select::check_Buy_Or_Not() {
    const int mode = StoredTheme();
    SetKitePictures(mode);
    RefreshBadges(Kites(), mode);
    RefreshBadges(Reels(), mode);
    SetKitePictures(mode);
    themeShown_ = mode;
}

void Kite_Buy_Select::SetKitePictures(int mode) {
    // Without this check an unknown theme would fall through to the India pictures.
    if (!IsTheme(mode)) return;
    const std::vector<SpriteRef>& pictures = mode == Theme::Pakistan ? Kite_Texture_Img_Pakistan : Kite_Texture_Img_India;
    size_t count = std::min(Kite_Img.size(), pictures.size());
    for (size_t i = 0; i < count; ++i)
        if (RawImage* image = Kite_Img[i].Get()) image->texture = pictures[i];
}

void Kite_Buy_Select::RefreshBadges(List list, int mode) {
    // A badge stays visible until the stored value is exactly 1, the value BuyItem writes.
    for (int n = 1; n <= int(list.badges->size()); ++n)
        if (GameObject* badge = Entry(*list.badges, n)) badge->SetActive(S::ReadInt(OwnedKey(list.which, n, mode)) != 1);
}

void Kite_Buy_Select::BT_Kite_Select(int val) { SelectItem(Kites(), val); }
void Kite_Buy_Select::BT_Reel_Select(int val) { SelectItem(Reels(), val); }

void Kite_Buy_Select::SelectItem(List list, int val) {
    BT_ButtonClick_Sound();
    const int mode = StoredTheme();
    // Chosen: a press under an unknown theme, or for a number outside the price list,
    // does nothing: it would write keys of no theme or price an item that has none.
    if (!IsTheme(mode) || val < 1 || val > Keys::kItemsPerMode || val > int(list.prices->size())) {
        Debug::LogWarning("Shop item " + std::to_string(val) + " of theme " + std::to_string(mode) +
                          " is not in the shop");
        return;
    }
    *list.index = val;
    // The confirmation button carries no item of its own: this and the index stored just above
    // tell it what to buy.
    Click_Index = list.which;
    // An owned item skips both dialogs: it becomes the selection at once and the strip scrolls to
    // it.
    if (S::ReadInt(OwnedKey(list.which, val, mode)) == 1) {
        S::WriteInt(SelectedKey(list.which, mode), val);
        Selected_Kite_Reel_Animation();
        return;
    }
    // Having exactly the price is enough: with 500 coins, an item at 500 opens the confirmation
    // and one at 501 the not-enough notice.
    if (S::ReadInt(Keys::TOTAL_COIN) < (*list.prices)[size_t(val - 1)])
        ShowFor(Not_EnoughCoin_Can, true);
    else
        ShowFor(Buy_Confirm_Can, true);
    ShowAllDialogsNativeAd();
}

// Buys whatever the last press in SelectItem remembered. The free-coin check follows whether or
// not the purchase went through.
void Kite_Buy_Select::BT_Kite_BUY_YES() {
    const int mode = StoredTheme();
    if (Click_Index == kReelList)
        BuyItem(Reels(), mode);
    else if (Click_Index == kKiteList)
        BuyItem(Kites(), mode);
    if (auto* freeCoins = GetComponent<FreeCoin_Enable_Disable>()) freeCoins->Check_All_Kite_Reel_Purchased_OR_NOT();
}

// Checks theme, item, ownership and coins again, since they are read anew when the player
// confirms. Returns false with nothing changed if any check fails; a second confirmation of the
// same item finds it owned and costs nothing.
bool Kite_Buy_Select::BuyItem(List list, int mode) {
    const int item = *list.index;
    if (!IsTheme(mode) || item < 1 || item > Keys::kItemsPerMode || item > int(list.prices->size())) return false;
    const int price = (*list.prices)[size_t(item - 1)];
    const std::string owned = OwnedKey(list.which, item, mode);
    const int coins = S::ReadInt(Keys::TOTAL_COIN);
    if (S::ReadInt(owned) != 0 || coins < price) return false;

    if (Sound_Manager* sound = Sound_Manager::Find()) sound->BT_BUY_CLICK_Sound();
    ShowFor(Buy_Confirm_Can, false);
    // With 700 coins and a price of 500, 200 are stored.
    S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(coins, -price));
    S::WriteInt(owned, 1);
    // Reels have one set of pictures for both themes, kites one set per theme.
    const std::vector<SpriteRef>& pictures = list.which == kReelList ? Reel_IMG
                                             : mode == Theme::Pakistan     ? Kite_Texture_Img_Pakistan
                                                                     : Kite_Texture_Img_India;
    // An item without a picture leaves the previous texture on the material.
    if (buy_Matirial && item <= int(pictures.size()) && pictures[size_t(item - 1)])
        buy_Matirial->mainTexture = pictures[size_t(item - 1)]->texture;
    if (Buy_Obj_Particle) Buy_Obj_Particle->Play();
    // Has to come after ownership is written, or the bought item would keep its badge.
    check_Buy_Or_Not();
    // A bought item is selected right away. The scroll call below reads this stored value, so the
    // order matters.
    S::WriteInt(SelectedKey(list.which, mode), item);
    Selected_Kite_Reel_Animation();
    return true;
}

// The first items fit without scrolling, so their target is 0. Each later one moves the strip one
// step further left, so the second item after kItemsAtStart gives minus two steps, until the last
// ones share the strip's end. A number outside the shop gives the start.
float Kite_Buy_Select::ScrollTargetFor(int k) {
    if (k >= 1 && k <= kItemsAtStart) return 0.f;
    if (k > kItemsAtStart && k <= kLastScrollingItem) return -kItemStepUnits * float(k - kItemsAtStart);
    if (k > kLastScrollingItem && k <= Keys::kItemsPerMode) return kStripEndLeftUnits;
    return 0.f;
}

// Aims at the selected item of the list that Kite_reel_Scroll_Index names, which need not be the
// list last pressed. Only the target and the right edges are set here; Update then eases the left
// edge.
void Kite_Buy_Select::Selected_Kite_Reel_Animation() {
    const int mode = StoredTheme();
    const int k = S::ReadInt(Kite_reel_Scroll_Index == kKiteList ? Keys::SelectedKiteKey(mode)
                                                                 : Keys::SelectedReelKey(mode));
    const float target = ScrollTargetFor(k);
    if (Kite_Panel_Scroll) SetRight(*Kite_Panel_Scroll, target + kStripExtraWidthUnits);
    if (Reel_Panel_Scroll) SetRight(*Reel_Panel_Scroll, target + kStripExtraWidthUnits);
    lft_riht = target;
    isnextpress = true;
}

void Kite_Buy_Select::EaseShowingStrip() {
    RectTransform* strip = (Kite_reel_Scroll_Index == kKiteList ? Kite_Panel_Scroll : Reel_Panel_Scroll).Get();
    if (!strip) return;
    const float left = strip->offsetMin().x;
    // Close enough ends the easing. The step below still runs once more, so the strip rests near
    // the target, not necessarily on it.
    if (std::fabs(left - lft_riht) < kSettleUnits) {
        isnextpress = false;
        SetRight(*strip, lft_riht + kStripExtraWidthUnits);
    }
    // Each frame covers a share of the remaining distance in proportion to the frame time, so the
    // strip starts fast and slows as it nears the target.
    SetLeft(*strip, Lerp(left, lft_riht, kEaseRatePerSecond * Time::deltaTime));
}

void Kite_Buy_Select::ShowSelectedMarker(List list, int mode) {
    const int selected = S::ReadInt(SelectedKey(list.which, mode));
    GameObject* marker = Entry(*list.markers, selected);
    // Runs every frame, so a marker already showing ends it early and the loops below run only
    // when the selection changes.
    if (!marker || marker->activeSelf()) return;
    for (Ref<GameObject>& other : *list.markers)
        if (other) other->SetActive(false);
    // All buttons go back to normal size without shine first, so the previous selection does not
    // stay enlarged beside the new one.
    for (Ref<GameObject>& button : *list.buttons) {
        if (!button) continue;
        button->transform().SetLocalScale({1, 1, 1});
        if (auto* shine = button->GetComponent<ShineEffect>()) shine->shining = false;
    }
    marker->SetActive(true);
    if (GameObject* button = Entry(*list.buttons, selected)) {
        button->transform().SetLocalScale({kSelectedScale, kSelectedScale, kSelectedScale});
        if (auto* shine = button->GetComponent<ShineEffect>()) shine->shining = true;
    }
}

void Kite_Buy_Select::Update() {
    const int mode = StoredTheme();
    // Chosen: the lists follow a theme change on their own, so whichever screen
    // switches the theme, the badges and pictures never show the other theme's.
    if (mode != themeShown_) check_Buy_Or_Not();
    if (isnextpress) EaseShowingStrip();
    // Both lists are marked whichever tab is showing, so the hidden one is already right when it
    // opens.
    ShowSelectedMarker(Kites(), mode);
    ShowSelectedMarker(Reels(), mode);
}

void Kite_Buy_Select::BT_ShowNativeADS_KiteReelScreen() {
    StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get();
    if (!ads) return;
    // Follows the list last pressed; any value other than the kite list asks for the reel ad.
    if (Click_Index == kKiteList)
        ads->Admob_Show_Native_ADS_KiteSelect();
    else
        ads->Admob_Show_Native_ADS_ReelSelect();
}

void Kite_Buy_Select::WatchVideo_TO_FreeCoin() {
    BT_ButtonClick_Sound();
    FBAds* ads = FBAds::instance.Get();
    if (!ads) {
        Debug::Log("No ad controller: no coin video");
        return;
    }
    // This video pays its own coins: the home screen's reward selector is cleared so
    // that the same video does not also pay the home screen's last reward.
    S::WriteInt(Keys::VIDEO_REWARD_CLICK, 0);
    AdMediation* mediation = AdMediation::Installed();
    const bool online = Device::internetReachability() != NetworkReachability::NotReachable;
    // Pay only for a video that really shows now; one that is not ready pays nothing.
    freeCoinVideoPending_ = online && (ads->isLoaded || (mediation && mediation->IsRewardedVideoReady()));
    // Called after the pending flag is set, so a finish reported during this very call would still
    // be paid.
    ads->ShowRewardedVideo();
}

// Ignores finished videos this shop did not start. The flag is cleared before anything else, so a
// video that turns out to belong to another button also uses it up.
void Kite_Buy_Select::PayFreeCoinVideo() {
    if (!freeCoinVideoPending_) return;
    freeCoinVideoPending_ = false;
    // Another video button pressed since ours set its own reward: that video is not ours.
    if (S::ReadInt(Keys::VIDEO_REWARD_CLICK) != 0) return;
    S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_COIN), kFreeCoinVideoCoins));
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->CoinCollect_Sound();
}

void Kite_Buy_Select::BT_ButtonClick_Sound() {
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->BT_CLICK_Sound();
}

void Kite_Buy_Select::BT_Alert_Sound() {
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->Alert_Open_Sound();
}
