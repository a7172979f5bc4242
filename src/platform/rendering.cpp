/*
 * Holds the data that drawing reads (textures, meshes, materials, lines) and the camera's matrices
 * and projection; nothing here draws. Renderers and cameras enter a file-wide list when attached
 * and leave it when detaching, and the lookups such as Renderer::All and Camera::main walk those
 * lists. Space is left-handed throughout: the built-in meshes wind clockwise seen from their
 * front, and the quad faces -Z, toward a camera looking along +Z. Texture edits raise a revision
 * number, so a holder of an older copy can tell that it is stale.
 */
#include "platform/rendering.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/debug.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Clamping comes first so that a channel outside 0 to 1 saturates instead of wrapping in the byte.
// 0.5 becomes 127.5, which rounds to 128.
uint8_t ToByte(float channel) { return uint8_t(std::lround(Clamp(channel, 0.f, 1.f) * 255.f)); }

// The pointers are not owned; they stay valid because OnDetaching removes them. Being a local
// static, the list exists as soon as the first renderer needs it.
std::vector<Renderer*>& Renderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Below this a point sits in the camera's own plane and has no screen position.
constexpr float kMinViewDepth = 1e-6f;

}  // namespace

// ---- Texture ----

Texture::Texture(std::string name_, int width, int height, Color fill)
    : name(std::move(name_)), width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // Uses the members, already raised to at least 1, not the parameters, so there is at least one
    // pixel.
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color fill) {
    return std::make_shared<Texture>(std::move(name), width, height, fill);
}

void Texture::SetPixel(int x, int y, Color c) {
    // Writes outside the picture are dropped and leave the revision as it was.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Rows lie one after another, four bytes a pixel: in a texture 4 wide, pixel (1, 2) starts at
    // (2 * 4 + 1) * 4 = 36.
    size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    pixels_[at] = ToByte(c.r);
    pixels_[at + 1] = ToByte(c.g);
    pixels_[at + 2] = ToByte(c.b);
    pixels_[at + 3] = ToByte(c.a);
    ++revision_;
}

Color Texture::GetPixel(int x, int y) const {
    // Outside the picture reads as transparent black, the same answer as a pixel that really holds
    // it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return Color::FromBytes(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]);
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    // The size of a texture is fixed at construction, so only a buffer of exactly that size fits;
    // any other leaves pixels and revision untouched.
    if (rgba.size() != pixels_.size()) {
        Debug::LogError("texture \"" + name + "\": " + std::to_string(rgba.size()) +
                        " bytes given for " + std::to_string(pixels_.size()));
        return;
    }
    pixels_ = std::move(rgba);
    ++revision_;
}

// ---- Mesh ----

bool Mesh::IsValid() const {
    // Normals, uvs and colours may each be missing, but when present need one entry per position.
    // A mesh with no data at all passes.
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    // An index equal to n is already out of range.
    return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float hx = width * 0.5f, hy = height * 0.5f;
    m->positions = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
    // One flat normal toward -Z; unlike Diamond, the quad has no back face.
    m->normals.assign(4, {0, 0, -1});
    m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Seen from -Z (x right, y up) bottom-left, top-left, top-right is clockwise.
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // Each face: its outward normal and two in-face axes (u, v) with u x v = -normal,
    // which makes (-u-v, -u+v, +u+v) clockwise seen from outside in a left-handed frame.
    struct Face {
        Vector3 normal, u, v;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (toward a default camera)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
    };
    for (const Face& f : faces) {
        // Faces share no corners, since each needs its own normal and uvs: 24 vertices and 36
        // indices in all. `base` shifts the face's indices to its own four.
        uint32_t base = uint32_t(m->positions.size());
        // The products are per component, so each axis picks its own half size. For size (2, 4, 6)
        // the top face has c = (0, 2, 0), u = (1, 0, 0), v = (0, 0, 3), and its first corner is
        // (-1, 2, -3).
        Vector3 c = f.normal * h;
        Vector3 u = f.u * h, v = f.v * h;
        m->positions.insert(m->positions.end(), {c - u - v, c - u + v, c + u + v, c + u - v});
        m->normals.insert(m->normals.end(), 4, f.normal);
        m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Diamond(float width, float height, float crossFraction) {
    auto m = std::make_shared<Mesh>();
    m->name = "Diamond";
    float hx = width * 0.5f, top = height * 0.5f;
    // The fraction is measured down from the top tip: height 10 and fraction 0.3 put the side
    // corners at 5 - 3 = 2. Their v of 1 - 0.3 = 0.7 is the same height within the picture.
    float crossY = top - height * Clamp(crossFraction, 0.f, 1.f);
    // Front face (toward -Z) then the same four points again for the back face, so the
    // kite shows its colours from behind as well with correct normals.
    const Vector3 outline[4] = {{0, top, 0}, {hx, crossY, 0}, {0, -top, 0}, {-hx, crossY, 0}};
    const Vector2 uv[4] = {{0.5f, 1}, {1, 1 - Clamp(crossFraction, 0.f, 1.f)}, {0.5f, 0},
                           {0, 1 - Clamp(crossFraction, 0.f, 1.f)}};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i) {
            m->positions.push_back(outline[i]);
            m->uvs.push_back(uv[i]);
            m->normals.push_back({0, 0, side == 0 ? -1.f : 1.f});
        }
    }
    // Seen from -Z: tip, right, tail is clockwise; the back face runs the other way.
    m->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    return m;
}

// ---- Material ----

Material::Material(ShaderKind shader_, std::string name_) : name(std::move(name_)), shader(shader_) {}

std::shared_ptr<Material> Material::Create(ShaderKind shader, std::string name) {
    return std::make_shared<Material>(shader, std::move(name));
}

std::shared_ptr<Material> Material::Create(ShaderKind shader, std::string name, Color color) {
    auto material = Create(shader, std::move(name));
    material->color = color;
    return material;
}

// Copies field by field, so a new field of Material must be added here too or instances will lose
// it. Later SetFloat and SetTextureOffset calls on the copy do not reach the original.
std::shared_ptr<Material> Material::Instantiate(const Material& original) {
    auto copy = std::make_shared<Material>(original.shader, original.name);
    copy->color = original.color;
    copy->mainTexture = original.mainTexture;
    copy->mainTextureOffset = original.mainTextureOffset;
    copy->mainTextureScale = original.mainTextureScale;
    copy->floats_ = original.floats_;
    copy->offsets_ = original.offsets_;
    return copy;
}

void Material::SetFloat(std::string_view property, float value) {
    // Looks up by view first, so a string for the key is built only when the property is new.
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    // An unset property reads as 0; HasFloat tells that apart from a stored 0.
    return it == floats_.end() ? 0.f : it->second;
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    // The main texture's offset lives in the public field and not in the map, so setting it by
    // name or directly gives one value. GetTextureOffset makes the same exception.
    if (property == kMainTextureProperty) {
        mainTextureOffset = offset;
        return;
    }
    auto it = offsets_.find(property);
    if (it != offsets_.end())
        it->second = offset;
    else
        offsets_.emplace(std::string(property), offset);
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    if (property == kMainTextureProperty) return mainTextureOffset;
    auto it = offsets_.find(property);
    return it == offsets_.end() ? Vector2{0, 0} : it->second;
}

// ---- Renderers ----

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // Only the first slot is replaced; further materials stay in place.
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

bool Renderer::isVisible() const {
    // An object waiting to be destroyed is still in the list, so it has to be ruled out here.
    return enabled && gameObject().activeInHierarchy() && !gameObject().destroyPending();
}

// This is the live list, not a copy: attaching or detaching a renderer while looping over it
// invalidates the loop.
const std::vector<Renderer*>& Renderer::All() { return Renderers(); }

float VertexWave::PhaseAt(double seconds) const {
    // Whole turns are removed while still in double, so the sine's argument stays small and
    // precise however long the run. At 0.5 cycles per second and 3 seconds, 1.5 turns leave 0.5,
    // and half a turn is subtracted from `phase`.
    double turns = double(cyclesPerSecond) * seconds;
    return phase - kTwoPi * float(turns - std::floor(turns));
}

Vector3 VertexWave::Displace(Vector3 rest, double seconds) const {
    if (!active()) return rest;
    // How far along the length the point lies, for a unit alongAxis: 1 unit along a length of 4
    // gives 0.25. Points before the start count as 0 and points past the end as 1. It sets both
    // the wave's position and, through the power, its strength.
    float s = Clamp(glm::dot(rest, alongAxis) / lengthUnits, 0.f, 1.f);
    float wave = std::sin(kTwoPi * wavesAlong * s + PhaseAt(seconds));
    return rest + swayAxis * (amplitudeUnits * std::pow(s, kGrowthPower) * wave);
}

void Renderer::OnAttached() { Renderers().push_back(this); }
void Renderer::OnDetaching() { std::erase(Renderers(), this); }

// Growing keeps the existing points and adds new ones at the origin; shrinking drops the tail, and
// a negative count empties the line.
void LineRenderer::SetPositionCount(int count) { positions_.resize(size_t(std::max(count, 0)), Vector3{0, 0, 0}); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("line on \"" + gameObject().name + "\": point " + std::to_string(index) +
                        " set outside its " + std::to_string(positionCount()) + " points");
        return;
    }
    positions_[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("line on \"" + gameObject().name + "\": point " + std::to_string(index) +
                        " read outside its " + std::to_string(positionCount()) + " points");
        return {0, 0, 0};
    }
    return positions_[size_t(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // Local points are transformed afresh on each call, so the result follows the object as it
    // moves.
    if (useWorldSpace) return positions_;
    std::vector<Vector3> world;
    world.reserve(positions_.size());
    for (Vector3 p : positions_) world.push_back(transform().TransformPoint(p));
    return world;
}

Color LineRenderer::ColorAt(float t) const {
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
}

// ---- Camera ----

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    Vector3 eye = t.position();
    // Left-handed, so view z is positive in front of the camera; WorldToScreenPoint returns it as
    // the depth.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // The field of view is the vertical one, and `aspect` is width over height. Clip depth runs
    // from -1 to 1 after the divide.
    return glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSizePixels) const {
    // A screen without height would divide by zero, so it counts as square.
    float aspect = screenSizePixels.y > 0 ? screenSizePixels.x / screenSizePixels.y : 1.f;
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // Perspective w is the view depth; keep its sign so a point behind reads as behind.
    float w = std::fabs(clip.w) < kMinViewDepth ? std::copysign(kMinViewDepth, clip.w) : clip.w;
    Vector2 ndc{clip.x / w, clip.y / w};
    // Maps -1..1 to pixels with y growing upward from the bottom: on an 800 x 600 screen, (0, 0)
    // lands at (400, 300). A point behind the camera has a negative w, which mirrors x and y, so
    // check that z is positive before using them.
    return {(ndc.x + 1.f) * 0.5f * screenSizePixels.x, (ndc.y + 1.f) * 0.5f * screenSizePixels.y, view.z};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> active;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled()) active.push_back(c);
    // Lowest depth first; the stable sort keeps cameras of equal depth in the order they were
    // attached.
    std::stable_sort(active.begin(), active.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return active;
}

Camera* Camera::main() {
    // The same camera allCameras would put first, without building and sorting the list:
    // behaviours ask for it every frame.
    Camera* first = nullptr;
    // The strict comparison keeps the earliest attached of equal depths, matching the stable sort
    // above. The result is null when no active camera carries the tag.
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera") && (!first || c->depth < first->depth))
            first = c;
    return first;
}

void Camera::OnAttached() {
    Cameras().push_back(this);
    // This override replaces the base's, so the base must be called for its own bookkeeping;
    // OnDetaching does likewise.
    Behaviour::OnAttached();
}

void Camera::OnDetaching() {
    std::erase(Cameras(), this);
    Behaviour::OnDetaching();
}
