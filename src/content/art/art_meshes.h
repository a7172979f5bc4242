#pragma once
// Procedural meshes of the play scenes: a builder that merges boxes, cylinders and flat
// shapes into one mesh (so a whole city is a few draw calls), and the models built with
// it: the kite with its tail fin, the tail ribbon, the reel, the flier's parts, a bird
// and a flag.

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"

// Appends shapes to one mesh; every face is wound clockwise seen from its outside.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

    // A four-cornered face p0..p3 (in order round its edge) facing `normal`, with its uvs.
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal, Color colour,
              Vector2 uv0 = {0, 0}, Vector2 uv1 = {0, 1}, Vector2 uv2 = {1, 1}, Vector2 uv3 = {1, 0});
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color colour, Vector2 uva = {0, 0},
                  Vector2 uvb = {0, 0}, Vector2 uvc = {0, 0});
    // An axis-aligned box; every vertex gets `uv` (a plain spot of the texture).
    void Box(Vector3 centre, Vector3 size, Color colour, Vector2 uv = {0, 0});
    // A box whose four walls tile the texture once per `tileUnits` (x along the wall, y up
    // from `baseHeight`), its top and bottom at `roofUv`.
    void FacadeBox(Vector3 centre, Vector3 size, Color colour, Vector2 tileUnits, float baseHeight, Vector2 roofUv);
    // A closed cylinder between `from` and `to`; the side's uvs run from uvFrom to uvTo
    // (u round the side, v along it), the caps sit at `capUv`.
    void Cylinder(Vector3 from, Vector3 to, float radius, int sides, Color colour, Vector2 uvFrom = {0, 0},
                  Vector2 uvTo = {0, 0}, Vector2 capUv = {0, 0});

    // Multiplies every vertex colour made so far by the light its normal gets from a sun
    // shining along `sunDirection` over `ambient`, as a lit shader would, so the mesh
    // can be drawn unlit (cheaper per pixel) and look the same.
    void BakeSunlight(Vector3 sunDirection, Color ambient);

    int vertexCount() const { return int(mesh_->positions.size()); }
    // The mesh made so far (the builder keeps adding to the same one).
    std::shared_ptr<Mesh> Build() const { return mesh_; }

private:
    uint32_t Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv);
    std::shared_ptr<Mesh> mesh_;
};

namespace ArtMeshes {

// The kite's outline in kite units: x across (-1..1), y up, the tip at y = 1, the side
// corners at y = kKiteCrossY (the bow), the paper's lower tip at -1 and the tail fin's
// point at kKiteFinTipY. Texture coordinates map this box onto the whole texture.
inline constexpr float kKiteCrossY = 0.3f;
inline constexpr float kKiteFinTopY = -0.78f;  // the fin's glued edge across the lower tip
inline constexpr float kKiteFinHalfWidth = 0.24f;
inline constexpr float kKiteFinTipY = -1.22f;
// Texture coordinates of a point in kite units.
Vector2 KiteUv(float x, float y);
// Inside the paper and fin (kite units).
bool InsideKite(float x, float y);

// A flat kite of `width` x `height` (the paper's tip to lower tip) with its fin below,
// seen from both sides, in the XY plane facing -Z, centred where the Diamond would be.
std::shared_ptr<Mesh> Kite(float width, float height);
// Adds a kite to `b` at `centre`: one kite unit across is `halfRight`, one up `halfUp`;
// its uvs are KiteUv's times `uvScale` plus `uvOffset` (a cell of an atlas).
void AddKite(MeshBuilder& b, Vector3 centre, Vector3 halfRight, Vector3 halfUp, Vector2 uvScale = {1, 1},
             Vector2 uvOffset = {0, 0});
// A tail ribbon hanging from the origin down -Y, `width` wide at the top tapering to
// `endWidth`, in `segments` pieces, seen from both sides; v counts `repeats` along it.
std::shared_ptr<Mesh> TailRibbon(float width, float endWidth, float length, int segments, float repeats);
// A reel with its drum along X: wound string, two rims and the axle standing out as
// handles on both sides, `width` across the rims. Texture layout: ArtKites::ReelTexture.
std::shared_ptr<Mesh> Reel(float width);
// A flag `width` x `height` from its pole edge at x = 0 out to +x, in `segments` strips,
// seen from both sides.
std::shared_ptr<Mesh> Flag(float width, float height, int segments);
// The inside of a sphere of `radius` round the origin from `lowDegrees` to `highDegrees`
// of elevation, for a painted sky: u runs `wraps` times round, v is `vOf(elevation)`.
std::shared_ptr<Mesh> SkyDome(float radius, float lowDegrees, float highDegrees, int rings, int segments, float wraps,
                              float (*vOf)(float elevationDegrees));
// A bird seen from below or the side: body and two swept wings, about `span` wide.
std::shared_ptr<Mesh> Bird(float span);

// The flier: origin at the middle of a `height` tall person facing +Z. The torso is
// drawn in the clothes' material; the rest (head, hair, legs, shoes) in vertex colours;
// the arms hang from a pivot kFlierShoulderFraction x height above the origin.
inline constexpr float kFlierShoulderFraction = 0.26f;  // of the height above the middle
std::shared_ptr<Mesh> FlierTorso(float height);
std::shared_ptr<Mesh> FlierBody(float height, Color skin, Color hair, Color trousers);
std::shared_ptr<Mesh> FlierArms(float height, Color skin);

}  // namespace ArtMeshes
