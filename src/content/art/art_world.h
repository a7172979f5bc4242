#pragma once
// The world round the play scenes, per theme (1 India, 2 Pakistan, its own palette):
// a warm sky with clouds, the player's rooftop with its parapet, tank and stair hut,
// the AI fliers' houses, a city of houses to the horizon merged into a few meshes,
// flags on rooftops and birds crossing and circling the sky.

#include <memory>
#include <vector>

#include "platform/math.h"

class GameObject;
class Material;
class Mesh;
class Texture;
class Transform;

namespace ArtWorld {

inline constexpr int kSkyTextureWidthPixels = 512;
inline constexpr int kSkyTextureHeightPixels = 256;
// The sky is one colour above this elevation: a clear sky straight up.
inline constexpr float kSkyEvenAboveDegrees = 30.f;

// The fixed sun of the desktop renderer and a warm light on the shaded sides: the houses
// have this light baked into their colours and are drawn unlit.
inline constexpr Vector3 kSunDirection{-0.3f, -0.8f, 0.5f};
inline constexpr Color kAmbientLight{0.52f, 0.47f, 0.44f, 1};

// The colour of the sky high up, for the camera's clear colour.
Color SkyZenith(int theme);
// A Sky material (turned by its "_Rotation") wearing the theme's painted sky.
std::shared_ptr<Material> Sky(int theme);
// The painted sky as a dome round the main camera, from under the horizon up to where the
// sky is even; it turns with the scene's sky material. The camera clears to SkyZenith
// above it. Make it last, so that everything in front hides it before it is drawn.
GameObject* BuildSkyDome(int theme, Transform* parent);
// The city's walls and roofs: windowed plaster tinted and lit through the vertex colours.
std::shared_ptr<Material> CityMaterial(int theme);
// The street far below.
Color GroundColour(int theme);

// A house whose flat roof is centred on `roofCentre`, `size` wide and deep, standing from
// `groundHeight`, with a parapet and, by `style`, a water tank or a stair hut; the
// roof's middle stays clear for whoever stands there.
std::shared_ptr<Mesh> House(int theme, Vector3 roofCentre, Vector2 size, float groundHeight, int style);

// The city's meshes, nearest first (a few, each hundreds of houses): houses from
// `groundHeight` out to the horizon in front of and beside the origin, none within
// `clearRadius` of a point of `keepClear` (x and z) nor on the player's roof
// (`playerRoofCentre`, `playerRoofSize` in x and z). Made once per theme and shared.
struct City {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Vector3> flagSpots;  // poles' tops on near roofs, for the flags
};
const City& CityOf(int theme, const std::vector<Vector3>& keepClear, float clearRadius, float groundHeight,
                   Vector3 playerRoofCentre, Vector2 playerRoofSize);

// Flags flying from the poles' tops at `spots`, all in the same wind, under `parent`.
void BuildFlags(int theme, const std::vector<Vector3>& spots, Transform* parent);
// Kites far off over the city, seen from `eye`, swaying a little, all in one mesh.
GameObject* BuildFarKites(Vector3 eye, Transform* parent);
// Flocks crossing the sky and circling over the roofs, under `parent`.
void BuildBirds(Transform* parent);

}  // namespace ArtWorld
