#pragma once
// The no-internet panel of the online scenes, with the watch that shows it while the game
// is online and the connection to the server is gone. The watch never hides it (it shows
// it again every second while the connection is away): its button does, and then runs what
// the scene wants to follow.

#include <functional>
#include <string>

class GameObject;
class Transform;

// Builds the panel, hidden, as the last child of `ui` (so it draws over the rest), with
// one button (`caption`, then `onPress`), and an InternetEvent that shows it; answers the panel.
GameObject* BuildNoInternetWatch(Transform* ui, const std::string& caption, std::function<void()> onPress);
