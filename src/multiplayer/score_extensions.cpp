/*
 * Reads and writes single values in a member's network properties under fixed keys. Each setter
 * sends a one-key update through Write; each getter looks its key up with Find and lets Read check
 * the stored type. IntOf applies the same check to a property table the caller already holds,
 * without looking a member up.
 */
#include "multiplayer/score_extensions.h"

#include "platform/debug.h"
#include "platform/network.h"
#include "platform/saturating_add.h"

namespace {

// Points into the member's own table, so use the result at once. Null stands for an unknown player
// as well as an absent key.
const NetValue* Find(NetPlayer player, const std::string& key) {
    const NetMember* member = Network::Member(player);
    if (!member) return nullptr;
    auto it = member->customProperties.find(key);
    return it == member->customProperties.end() ? nullptr : &it->second;
}

template <class T>
T Read(const NetValue* value, const std::string& key, T fallback) {
    if (!value) return fallback;
    // get_if gives null for another alternative instead of throwing, so a string under an int key
    // ends in the log line and the fallback.
    if (const T* typed = std::get_if<T>(value)) return *typed;
    Debug::LogError("player property \"" + key + "\" has another type than expected; read as missing");
    return fallback;
}

void Write(NetPlayer player, const std::string& key, NetValue value) {
    Network::SetPlayerProperties(player, {{key, std::move(value)}});
}

}  // namespace

void ScoreExtensions::SetScore(NetPlayer player, int score) { Write(player, PlayerProps::score, score); }
int ScoreExtensions::GetScore(NetPlayer player) { return Read(Find(player, PlayerProps::score), PlayerProps::score, 0); }

// The new total is sent, not the delta: a stored 30 and a delta of 10 send 40.
void ScoreExtensions::AddScore(NetPlayer player, int delta) { SetScore(player, SaturatingAdd(GetScore(player), delta)); }

void ScoreExtensions::SetCounty(NetPlayer player, int country) { Write(player, PlayerProps::Country, country); }
int ScoreExtensions::GetCountry(NetPlayer player) {
    return Read(Find(player, PlayerProps::Country), PlayerProps::Country, 0);
}

void ScoreExtensions::SetAvtar(NetPlayer player, int avtar) { Write(player, PlayerProps::Avtar, avtar); }
int ScoreExtensions::GetAvtar(NetPlayer player) { return Read(Find(player, PlayerProps::Avtar), PlayerProps::Avtar, 0); }

void ScoreExtensions::SetPosition(NetPlayer player, int position) { Write(player, PlayerProps::Position, position); }
int ScoreExtensions::GetPosition(NetPlayer player) {
    return Read(Find(player, PlayerProps::Position), PlayerProps::Position, 0);
}

void ScoreExtensions::SetFB_ID(NetPlayer player, const std::string& id) {
    Debug::Log("SET_FB....." + id);
    Write(player, PlayerProps::fb_id, id);
}

std::string ScoreExtensions::GetFB_ID(NetPlayer player) {
    // T is named because the literal "0" would otherwise be deduced as a character pointer.
    return Read<std::string>(Find(player, PlayerProps::fb_id), PlayerProps::fb_id, "0");
}

int ScoreExtensions::IntOf(const NetProperties& properties, const std::string& key, int fallback) {
    auto it = properties.find(key);
    return Read(it == properties.end() ? nullptr : &it->second, key, fallback);
}
