#pragma once
// The shop's purchase question: shows the item asked about and its price each time it opens.

#include "menus/kite_buy_select.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class BuyPreview : public Behaviour {
  public:
    Ref<Kite_Buy_Select> shop;  // whose last pressed item is asked about; unset: nothing shown
    Ref<RawImage> picture;      // the item's picture for the theme (a reel's for both), or none
    Ref<Text> price;            // the item's price in coins

    // Shows the last pressed item's picture and price; an item outside its list changes neither.
    void OnEnable() override;
};
