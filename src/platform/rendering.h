#pragma once
// The rendering model: textures, meshes, materials, renderers, lines and
// cameras. It only holds what is to be drawn; a back end reads it inside
// Engine::onRender() and draws it. Nothing here touches a graphics API.
//
// Assets (Texture, Mesh, Material) are made by content code and shared by
// std::shared_ptr: a renderer keeps alive what it draws. They derive from
// Object, so a behaviour may also keep a weak Ref<T> to one.
//
// Conventions: space is left-handed (+X right, +Y up, +Z forward); a camera
// looks along its +Z. Triangles are clockwise seen from their front side.
// Screen points are pixels from the bottom-left corner, y up.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

// How a texture samples outside 0..1 (a scrolling offset needs Repeat).
enum class TextureWrap { Repeat, Clamp };

// An RGBA8 image made by content code.
class Texture : public Object {
public:
    // A width x height texture filled with `fill`; sizes below 1 become 1.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color fill = {1, 1, 1, 1});

    std::string name;                        // for logs and tests
    TextureWrap wrapMode = TextureWrap::Repeat;  // sampling outside 0..1

    int width() const { return width_; }     // pixels, at least 1
    int height() const { return height_; }   // pixels, at least 1
    // Row-major RGBA8, bottom row first, width*height*4 bytes.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Sets one pixel; outside the image it is ignored.
    void SetPixel(int x, int y, Color c);
    // One pixel; outside the image reads transparent black.
    Color GetPixel(int x, int y) const;
    // Replaces every pixel from RGBA8 bytes; ignored (and logged) unless it holds width*height*4.
    void SetPixels(std::vector<uint8_t> rgba);
    // Moves on whenever the pixels change, so a back end knows to upload them again.
    uint64_t revision() const { return revision_; }

    // Public for make_shared; use Create.
    Texture(std::string name, int width, int height, Color fill);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t revision_ = 1;
};

// Triangles with per-vertex normals, texture coordinates and colours.
class Mesh : public Object {
public:
    std::string name;                 // for logs and tests
    std::vector<Vector3> positions;   // object space
    std::vector<Vector3> normals;     // one per position, or empty
    std::vector<Vector2> uvs;         // one per position, or empty
    std::vector<Color> colors;        // one per position, or empty (white)
    std::vector<uint32_t> indices;    // three per triangle, clockwise from the front

    // Arrays agree in length, indices come in threes and name existing vertices.
    bool IsValid() const;
    // Call after editing the arrays so a back end uploads them again.
    void MarkChanged() { ++revision_; }
    uint64_t revision() const { return revision_; }

    // A width x height rectangle in the XY plane, centred, facing -Z (toward a default camera).
    static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);
    // A box of `size` centred on the origin, 24 vertices so each face has its own normal.
    static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
    // A flat kite diamond in the XY plane facing -Z, seen from both sides: tip at y = +height/2,
    // tail at -height/2, widest at `crossFraction` of the height down from the tip.
    static std::shared_ptr<Mesh> Diamond(float width = 1.f, float height = 1.2f,
                                         float crossFraction = 0.35f);

    Mesh() = default;

private:
    uint64_t revision_ = 1;
};

// Which shader a back end uses for a material.
enum class ShaderKind {
    Unlit,        // colour x texture, no lighting
    Lit,          // colour x texture with the scene's light
    UnlitSprite,  // unlit, vertex colours, alpha blended (lines, particles, sprites)
    Sky,          // drawn behind everything, turned by "_Rotation" degrees about Y
};

// The main texture's property name, as content code writes it.
inline constexpr std::string_view kMainTextureProperty = "_MainTex";

// Colour, main texture and named numbers a shader reads.
class Material : public Object {
public:
    // A new material of `shader` with white colour and no texture.
    static std::shared_ptr<Material> Create(ShaderKind shader, std::string name = "");
    // A new material of `shader` in one plain colour (no texture).
    static std::shared_ptr<Material> Create(ShaderKind shader, std::string name, Color color);
    // A separate copy (same texture, properties copied) that can change on its own.
    static std::shared_ptr<Material> Instantiate(const Material& original);

    std::string name;                         // for logs and tests
    ShaderKind shader = ShaderKind::Unlit;    // how it is drawn
    Color color{1, 1, 1, 1};                  // multiplies the texture
    std::shared_ptr<Texture> mainTexture;     // may be null (plain colour)
    Vector2 mainTextureOffset{0, 0};          // added to uvs: the "_MainTex" offset
    Vector2 mainTextureScale{1, 1};           // multiplies uvs before the offset

    // Sets a named number (for example the sky's "_Rotation" in degrees).
    void SetFloat(std::string_view property, float value);
    // A named number; 0 when it was never set.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    // Texture offset by property name; "_MainTex" is mainTextureOffset, others are kept by name.
    void SetTextureOffset(std::string_view property, Vector2 offset);
    // The offset set for `property`; (0, 0) when never set.
    Vector2 GetTextureOffset(std::string_view property) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // Public for make_shared; use Create.
    Material(ShaderKind shader, std::string name);

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector2, std::less<>> offsets_;
};

// Scene-wide drawing settings.
struct RenderSettings {
    static inline std::shared_ptr<Material> skybox;   // the sky; null draws the camera's colour
    static inline Color ambientLight{0.4f, 0.4f, 0.4f, 1};  // light on lit materials' shaded side
    // Back to the start values (tests).
    static void ResetForTests() {
        skybox = nullptr;
        ambientLight = {0.4f, 0.4f, 0.4f, 1};
    }
};

// Anything drawn with materials at its object's transform.
class Renderer : public Component {
public:
    bool enabled = true;                               // a disabled renderer draws nothing
    std::vector<std::shared_ptr<Material>> materials;  // one per submesh slot; shared, not copied

    // The first material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    // Puts `m` into slot 0 (adding the slot if there is none).
    void SetMaterial(std::shared_ptr<Material> m);
    // Enabled, its object active in the hierarchy and not being destroyed.
    bool isVisible() const;

    // Every live renderer in order of attachment (for the back end's draw list).
    static const std::vector<Renderer*>& All();

protected:
    void OnAttached() override;
    void OnDetaching() override;
};

// A travelling wave that bends a mesh as it is drawn (cloth, paper, ribbons): every vertex
// moves along `swayAxis` by amplitude * s^kGrowthPower * sin(2 pi (wavesAlong s - cycles t) + phase),
// where s is its rest position's distance along `alongAxis` over `lengthUnits`, clamped to
// 0..1, and t the game time. The back end evaluates it per vertex as it draws, so the
// mesh's positions stay at rest and the mesh may be shared.
struct VertexWave {
    static constexpr float kGrowthPower = 1.4f;  // the free end swings most, the fixed edge not at all

    Vector3 alongAxis{0, -1, 0};   // mesh space, from the fixed edge (s = 0) toward the free end
    Vector3 swayAxis{1, 0, 0};     // mesh space, the direction the vertices move
    float lengthUnits = 0.f;       // fixed edge to free end; 0 or less: no wave
    float amplitudeUnits = 0.f;    // sway at the free end
    float wavesAlong = 1.f;        // waves standing along the length
    float cyclesPerSecond = 1.f;   // of game time
    float phase = 0.f;             // radians, so neighbours do not move in step

    bool active() const { return lengthUnits > 0 && amplitudeUnits != 0; }
    // The phase term at game time `seconds`, phase - 2 pi cycles t folded into one turn so
    // it keeps its precision over hours of play.
    float PhaseAt(double seconds) const;
    // Where the wave puts `rest` at game time `seconds`; `rest` itself when inactive.
    Vector3 Displace(Vector3 rest, double seconds) const;
};

// Draws a mesh with its materials.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;  // null draws nothing
    VertexWave wave;             // inactive by default
};

// A polyline with widths and colours blended from its start to its end (the strings).
class LineRenderer : public Renderer {
public:
    float startWidth = 0.1f;        // world units at point 0
    float endWidth = 0.1f;          // world units at the last point
    Color startColor{1, 1, 1, 1};   // at point 0
    Color endColor{1, 1, 1, 1};     // at the last point
    bool useWorldSpace = true;      // false: positions are in the object's space

    int positionCount() const { return int(positions_.size()); }
    // Grows (new points at the origin) or cuts the point list; negative counts as 0.
    void SetPositionCount(int count);
    // Sets point `index`; an index outside the list is logged and ignored.
    void SetPosition(int index, Vector3 position);
    // Point `index` as set; outside the list it is logged and reads (0, 0, 0).
    Vector3 GetPosition(int index) const;
    // Every point in world space (positions moved by the transform unless useWorldSpace).
    std::vector<Vector3> WorldPositions() const;
    // Width and colour at fraction `t` (0 start, 1 end, clamped) of the way along.
    float WidthAt(float t) const { return Lerp(startWidth, endWidth, t); }
    Color ColorAt(float t) const;

private:
    std::vector<Vector3> positions_;
};

// What a camera clears its view to before drawing.
enum class CameraClear { Skybox, SolidColor };

// A perspective view from its object's position along its +Z.
class Camera : public Behaviour {
public:
    float depth = 0.f;                  // cameras draw in increasing depth; later ones on top
    float fieldOfViewDegrees = 60.f;    // vertical
    float nearClipPlane = 0.3f;         // world units
    float farClipPlane = 1000.f;        // world units
    CameraClear clearFlags = CameraClear::Skybox;  // Skybox falls back to the colour without a sky
    Color backgroundColor = Color::FromBytes(49, 77, 121);  // the solid clear colour

    // World to view space: looking along +Z with +Y up, left-handed.
    glm::mat4 ViewMatrix() const;
    // View to clip space for a viewport of `aspect` (width / height), depth -1..1.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A world point as screen pixels (x right, y up from the bottom-left) on a screen of
    // `screenSizePixels`; z is its distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSizePixels) const;

    // The active and enabled cameras by increasing depth (ties in order of creation).
    static std::vector<Camera*> allCameras();
    // The first of allCameras tagged "MainCamera", or null.
    static Camera* main();

protected:
    void OnAttached() override;
    void OnDetaching() override;
};
