#pragma once
// The pieces the home scene is built from, one builder per panel, sharing the
// behaviours they bind their buttons to. Only the home scene's files include this.

#include <functional>
#include <string>

#include "content/ui/ui_style.h"
#include "platform/object.h"

class FortuneWheelManager;
class FreeCoin_Enable_Disable;
class HomeNameEntry;
class HomeScreen;
class Kite_Buy_Select;
class LeaderBoad_Achievement_Manage;
class ParticleSystem;
class PhotonManager;
class RateUS_Share;
class Transform;

namespace HomeScene {

// The behaviours of the scene and the interface root, for the builders to bind to.
struct Parts {
    HomeScreen* home = nullptr;
    Kite_Buy_Select* shop = nullptr;
    FreeCoin_Enable_Disable* freeCoins = nullptr;
    HomeNameEntry* names = nullptr;
    PhotonManager* lobby = nullptr;
    RateUS_Share* links = nullptr;
    LeaderBoad_Achievement_Manage* boards = nullptr;
    FortuneWheelManager* wheel = nullptr;  // set by BuildWheel
    Transform* ui = nullptr;
};

// A button handler that reaches `target` through a checked handle, so a press after the
// target is gone does nothing.
template <class T, class F>
std::function<void()> Call(T* target, F action) {
    Ref<T> ref = target;
    return [ref, action] {
        if (T* t = ref.Get()) action(*t);
    };
}

// A handler that shows or hides `panel`.
std::function<void()> ShowPanel(Ref<GameObject> panel, bool shown);

// A whole-screen dimmer that takes every touch, hidden, holding a dialog box `size` big
// with `title`; the dimmer is named `name`, the box "Box".
GameObject* Modal(const std::string& name, Transform* parent, Vector2 size, const std::string& title);
// The box of a Modal.
Transform* BoxOf(GameObject& modal);
// A coin-counter pill at `position` from `anchor`.
void CoinCounter(Transform* parent, Vector2 anchor, Vector2 position);
// A label that shows one of the game's numbers, named after it (TEXT_Update_LBL).
Text* NumberLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                  int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter, Color colour = UiStyle::kText);

// A burst of `count` pictures thrown up from `position` once each time it is played, falling
// back under `gravity`; the material is left for the caller.
ParticleSystem* Burst(const std::string& name, Vector3 position, int count, float lifetimeSeconds, float size,
                      float gravity, float spreadDegrees);

// The 3D festival behind the menus: the turning sky, rooftops, kites and birds.
void BuildBackdrop();
void BuildMainPanel(Parts& parts);
void BuildModePanel(Parts& parts);
void BuildLevelPanel(Parts& parts);
void BuildShopPanel(Parts& parts);
void BuildWheel(Parts& parts);
void BuildFirstTimePanel(Parts& parts);
void BuildSettingsDialog(Parts& parts);
// The exit, rate, lose-all-data and no-internet dialogs.
void BuildSmallDialogs(Parts& parts);
// The name entry and the login choice over it, and the message dialog.
void BuildNamePanels(Parts& parts);
// The lobby: the room panel (create tab, room list), the private-code panel and the
// waiting room, with the templates of their rows and entries.
void BuildLobbyPanels(Parts& parts);
// The social side: the player's strip, the sign-in panel, the friends dialog, the friend
// list to challenge from and the challenge dialog.
void BuildSocialPanels(Parts& parts);
// The tournaments: the tournament panel, the daily and weekly top tens and the prize form.
void BuildTournamentPanels(Parts& parts);
// The "+100" reward text and its coin burst, over everything.
void BuildRewardEffects(Parts& parts);

}  // namespace HomeScene
