#pragma once
// The no-internet panel of the online scenes, with the watch that shows it while the game
// is online and the connection to the server is gone. The watch never hides it (it shows
// it again every second while the connection is away): its button does, and then runs what
// the scene wants to follow.

#include <functional>
#include <string>

class GameObject;
class Playarea;
class Transform;

// Builds the panel, hidden, as the last child of `ui` (so it draws over the rest), with
// one button (`caption`, then `onPress`), and an InternetEvent that shows it; answers the panel.
GameObject* BuildNoInternetWatch(Transform* ui, const std::string& caption, std::function<void()> onPress);
// The panel of a play scene. Chosen: the watch shows it again every second while offline, so
// its button leads home (leaving the room), as the scene's own home button does.
GameObject* BuildNoInternetWatch(Transform* ui, Playarea& area);
