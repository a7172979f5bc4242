#pragma once
// The buttons that send the player out of the game: share it, rate it on the store,
// see the maker's other games there, and open the extra more-games link.

#include <string>

#include "platform/behaviour.h"

class RateUS_Share : public Behaviour {
public:
    // The extra more-games link; when the scene leaves it empty, the link settings' one.
    std::string Extra_MOREGAME_URL;

    void Awake() override;

    // Share button: shares the game.
    void User_Share_TextURL();
    // Hands the share text with the store link to the share sheet.
    static void shareApp();
    // Rate button: opens the store page and remembers the press (even if nothing opened).
    void User_RateUS_Click();
    // More-games button: opens the maker's developer page on the store.
    void User_MoreGame_Click();
    // Extra more-games button: opens Extra_MOREGAME_URL in a browser tab.
    void EXtra_MoreGame_Link_Open();

    // The text shared: "Download <product> from <details page>&hl=en"; empty without link settings.
    static std::string ShareText();
};
