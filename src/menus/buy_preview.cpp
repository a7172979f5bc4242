/*
 * Fills the purchase question from the shop's last pressed item, kite or reel.
 */
#include "menus/buy_preview.h"

#include <string>
#include <vector>

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/stored_settings.h"

void BuyPreview::OnEnable() {
    Kite_Buy_Select* s = shop.Get();
    if (!s) return;
    const bool kites = s->Click_Index == Kite_Buy_Select::kKiteList;
    const int item = kites ? s->Kite_Index : s->Reel_Index;
    const std::vector<int>& prices = kites ? s->Kite_Buy_Value : s->Reel_Buy_Value;
    const bool pakistan = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::Pakistan;
    const std::vector<SpriteRef>& pictures =
        kites ? (pakistan ? s->Kite_Texture_Img_Pakistan : s->Kite_Texture_Img_India) : s->Reel_IMG;
    // Item numbers count from 1, so item 3 reads index 2.
    if (item < 1 || size_t(item) > prices.size()) return;
    // A picture list shorter than the price list clears the picture, and the price is still shown.
    if (RawImage* p = picture.Get())
        p->texture = size_t(item) <= pictures.size() ? pictures[size_t(item - 1)] : nullptr;
    if (Text* t = price.Get()) t->text = std::to_string(prices[size_t(item - 1)]);
}
