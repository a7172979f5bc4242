#pragma once
// The names the scenes are registered and loaded by.

#include <string>

namespace SceneNames {

inline const std::string HomeScreen = "HomeScreen";                     // menus, shop, lobby
inline const std::string Loading = "Loading";                           // picks and loads the next scene
inline const std::string PlayArea = "PlayArea";                         // level and classic play, theme 1
inline const std::string PlayArea_PAK = "PlayArea_PAK";                 // level and classic play, theme 2
inline const std::string PlayArea_OfflineRoom = "PlayArea_OfflineRoom"; // simulated room against AI
inline const std::string PlayArea_IND_Online = "PlayArea_IND_Online";   // online match

}  // namespace SceneNames
