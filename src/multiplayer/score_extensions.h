#pragma once
// The five per-player properties the match reads, through the service's player
// properties. Every Set writes one key and returns at once; every member hears of it.
// A missing key reads as the default below; so does a value of another type (logged),
// since nothing from the network is trusted to have the type the game expects.

#include <string>

#include "common/network_names.h"
#include "platform/network_service.h"

class ScoreExtensions {
public:
    static void SetScore(NetPlayer player, int score);
    static int GetScore(NetPlayer player);  // 0 when missing
    // Current value (missing = 0) + delta, saturating at the ends of int.
    static void AddScore(NetPlayer player, int delta);
    static void SetCounty(NetPlayer player, int country);
    static int GetCountry(NetPlayer player);  // 0 when missing
    static void SetAvtar(NetPlayer player, int avtar);
    static int GetAvtar(NetPlayer player);  // 0 when missing
    static void SetPosition(NetPlayer player, int position);
    static int GetPosition(NetPlayer player);  // 0 when missing
    // Also logs "SET_FB....." followed by the id.
    static void SetFB_ID(NetPlayer player, const std::string& id);
    static std::string GetFB_ID(NetPlayer player);  // "0" when missing

    // The int property `key` of a member's properties as they stand; `fallback` when
    // missing or of another type. For readers that hold a member already (a leaver).
    static int IntOf(const NetProperties& properties, const std::string& key, int fallback = 0);
};
