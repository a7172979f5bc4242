/*
 * Builds the computed setting keys by joining fixed text, numbers and control names; no range is
 * checked, so an out-of-range number still yields a key.
 */
#include "common/stored_keys.h"

namespace Keys {

std::string KiteBuyKey(int kite, int mode) {
    return "KITE_" + std::to_string(kite) + "_MODE_" + std::to_string(mode) + "_BUY";
}

// Reel 3 in mode 2 gives REEL_3_MODE_2_BUY, apart from kite 3's key by prefix alone.
std::string ReelBuyKey(int reel, int mode) {
    return "REEL_" + std::to_string(reel) + "_MODE_" + std::to_string(mode) + "_BUY";
}

std::string SelectedKiteKey(int mode) {
    return "Selected_Kite_MODE_" + std::to_string(mode);
}

std::string SelectedReelKey(int mode) {
    return "Selected_Reel_MODE_" + std::to_string(mode);
}

std::string ControlLayoutKey(std::string_view buttonIdName, std::string_view suffix) {
    std::string key(buttonIdName);
    key += suffix;
    return key;
}

}  // namespace Keys
