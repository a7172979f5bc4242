#pragma once
// The level and classic play scenes of the two themes: the rooftop the player flies
// from, the player's kite and camera rig with the string, the controls and gauges,
// the alternative AI set-ups with their spawners, and the "SOUND" object.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"

class GameObject;
class Material;
class Player_Camera;
class Playarea;
class Transform;

inline const std::string kPlayAreaScene = "PlayArea";         // theme 1, India
inline const std::string kPlayAreaPakScene = "PlayArea_PAK";  // theme 2, Pakistan
// The AI kite rig the play scenes' spawners make: the AI template, dressed.
inline const std::string kPlayAreaAiKiteTemplate = "PlayArea_AI_Kite";
// The simulated room's AI kite rig: the room's AI template, dressed the same way.
inline const std::string kPlayAreaRoomAiKiteTemplate = "PlayArea_OfflineRoom_AI_Kite";

namespace PlayAreaLayout {

inline constexpr Vector3 kRigPosition{0, -3, -6};  // the player's eyes, behind and below the launch point
inline constexpr float kRooftopTopHeight = -4.6f;  // the player stands here
inline constexpr float kGroundTopHeight = -16.f;   // the street, below every height the kite may fly at
inline constexpr int kSetupCount = 4;
inline constexpr int kMaxSpawnersPerSetup = 5;

// The object holding the AI set-ups, which are switched off but the chosen one.
inline constexpr const char* kSetupHolderName = "QuickMode_LVL_Obj";
// Name of AI set-up `index` (0-based): its object holds that set-up's spawners.
std::string SetupName(int index);
// Where spawner `spawner` of set-up `setup` stands in the scene of `theme`; the city
// leaves room for a house there.
Vector3 SpawnerPlace(int theme, int setup, int spawner);

}  // namespace PlayAreaLayout

// What a variant of the play scene puts in place of the alternative AI set-ups.
struct PlayAreaVariant {
    // Builds the variant's own AI side, given the city's wall material; instead of the set-ups.
    std::function<void(const std::shared_ptr<Material>& walls)> buildAi;
    // Builds the result dialog in place of the one-player one (see LevelControllerParts).
    std::function<void(Playarea&, Transform& dialogs)> resultDialog;
    // Builds the rest once the level controller and the in-play interface exist.
    std::function<void(Playarea&, Transform& playCanvas, Player_Camera& rig)> finish;
};

// The player's kite: flight model, body, collider, the string's end, the model with its
// looks and tail; tagged "Player".
GameObject* BuildPlayerKite();
// The player's reel with its looks, at the reel's place under `parent`.
GameObject* BuildPlayerReel(Transform* parent);
// The reel's place in the rig, relative to the rig.
inline constexpr Vector3 kPlayerReelLocalPosition{0.47f, -0.5f, 1.f};

// Builds the play scene of `theme` (1 or 2) into the scene being loaded, as a variant when
// `variant` says so (its empty entries build the plain scene's parts).
void BuildPlayAreaScene(int theme, const PlayAreaVariant& variant = {});
// The roof of an AI flier's house with its house below, at `roofCentre`, under `parent`.
GameObject* BuildFlierHouse(Transform* parent, int theme, Vector3 roofCentre, int style,
                            const std::shared_ptr<Material>& walls);

// Registers kPlayAreaScene and kPlayAreaPakScene, and the AI kite templates they use.
void RegisterPlayAreaScenes();
