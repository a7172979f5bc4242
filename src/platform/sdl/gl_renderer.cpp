/*
 * Draws a whole frame into an off-screen buffer, then copies it to the window, so a capture can
 * read the picture back after the swap. Render goes from the sky through solid models, transparent
 * ones, lines and particles to the interface, each layer over the one before. Meshes and textures
 * are uploaded on first use and kept in caches that follow the sources' revisions; everything else
 * is rebuilt each time in one shared CPU batch. GL state is shared too, so each step sets what it
 * depends on. Init, drawing and Shutdown need the GL context current on the calling thread.
 */
#include "platform/sdl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/debug.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/sdl/gl_api.h"
#include "platform/sdl/text_layout.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

using namespace gl;

namespace {

// Chosen: one fixed sun, high and behind the player's left shoulder, so the kites facing
// the player are lit and boxes show their shape.
constexpr Vector3 kSunDirection{-0.3f, -0.8f, 0.5f};
// The interface's look of a pressed and of a disabled button's picture: a disabled one
// also loses most of its colour.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.f};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kDisabledGreyShare = 0.8f;
constexpr float kTurnEpsilonRadians = 1e-4f;  // turns below this draw straight
constexpr float kCaretWidthPixels = 2.f;
constexpr double kCaretBlinkSeconds = 0.5;
// The dome has 32 x 24 = 768 quads, so 4608 indices.
constexpr int kSkyDomeColumns = 32;   // around the viewer
constexpr int kSkyDomeRows = 24;      // from straight down to straight up
// A step is 360 / 64 = 5.625 degrees.
constexpr int kRadialSteps = 64;        // segments of a full radial fill
// Counted in rendered frames: about two seconds at 60 frames a second.
constexpr int kCachePurgeFrames = 120;  // how often unused GPU copies are looked for
constexpr int kFirstAtlasRows = 256;     // the GL glyph atlas's first height

// Twelve floats without padding, 48 bytes. SetupVertexLayout describes this layout to GL and
// MakeVertex fills it by position, so a field added or moved here has to be changed in both.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

// Link binds these numbers to the attribute names in each program, so one vertex array layout
// serves both the mesh and the sky program.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColor = 3 };

// There is no version line here, since Link puts the right one in front. The wave moves a point
// along the sway axis by an amount that grows with its share `s` of the length: the root, at s =
// 0, stays put while the far end swings most. Normals are not bent with it, so lighting follows
// the resting shape. Texture coordinates are scaled first, then shifted.
const char* kMeshVertex = R"(
precision highp float;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uMvp;
uniform mat4 uNormalMatrix;
uniform vec4 uUvTransform;
// The renderer's VertexWave: the along axis over the length, the sway axis times the
// amplitude (zero: no wave), and 2 pi waves along, the phase now, the growth power.
uniform vec3 uWaveAlong;
uniform vec3 uWaveSway;
uniform vec3 uWave;
out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
void main() {
    float s = clamp(dot(aPosition, uWaveAlong), 0.0, 1.0);
    vec3 p = aPosition + uWaveSway * (pow(s, uWave.z) * sin(uWave.x * s + uWave.y));
    gl_Position = uMvp * vec4(p, 1.0);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vNormal = mat3(uNormalMatrix) * aNormal;
}
)";

// A vertex without a normal carries a zero one; the length test gives it full light instead of
// dividing by zero. Light fills the gap the ambient leaves: ambient 0.4 with the sun at half
// strength gives 0.4 + 0.6 * 0.5 = 0.7, and the sum cannot pass 1 while the ambient is within 0 to
// 1.
const char* kMeshFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uSunDirection;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    if (uLit == 1) {
        float len = length(vNormal);
        float light = len < 1e-4 ? 1.0 : max(dot(vNormal / len, -uSunDirection), 0.0);
        c.rgb *= uAmbient + (vec3(1.0) - uAmbient) * light;
    }
    fragColor = c;
}
)";

// The sky: a dome of longitude/latitude points (radians) around the viewer, turned with the
// camera but never moved. Everything that needs a sine or an arc is worked out per point of
// the dome, so a pixel costs one texture read: a gradient from a pale horizon up to the
// material's colour, or the material's texture wrapped around the viewer, turned by the
// rotation about the vertical.
const char* kSkyVertex = R"(
precision highp float;
in vec3 aPosition;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform float uRotationRadians;
uniform vec4 uUvTransform;
out vec2 vUv;
out vec3 vColor;
void main() {
    float lon = aPosition.x;
    float lat = aPosition.y;
    vec3 dir = vec3(cos(lat) * sin(lon), sin(lat), cos(lat) * cos(lon));
    gl_Position = (uViewProjection * vec4(dir, 0.0)).xyww;
    vec2 uv = vec2((lon - uRotationRadians) / 6.2831853 + 0.5, lat / 3.1415927 + 0.5);
    vUv = uv * uUvTransform.xy + uUvTransform.zw;
    float elevation = dir.y;
    vec3 horizon = mix(uColor.rgb, vec3(1.0), 0.45);
    vec3 sky = mix(horizon, uColor.rgb, pow(max(elevation, 0.0), 0.6));
    if (elevation < 0.0) sky = mix(horizon, uColor.rgb * 0.8, min(-elevation * 4.0, 1.0));
    vColor = sky;
}
)";

// The gradient is opaque whatever the material's alpha is; the textured sky is tinted by the
// material's colour.
const char* kSkyFragment = R"(
precision highp float;
in vec2 vUv;
in vec3 vColor;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = uTextured == 1 ? uColor * texture(uTexture, vUv) : vec4(vColor, 1.0);
}
)";

// Returns 0 after logging when the source is rejected, with the shader object already freed. On
// success the caller owns the shader.
GLuint Compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer message to fit and ends it with a null character.
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Debug::LogError(std::string("OpenGL: shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds one program from two sources that share `header`, the version line that must come first
// in a shader. Returns 0 on any failure, which Init takes as a reason to give up.
GLuint Link(const std::string& header, const char* vertex, const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    if (!vs || !fs) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so they are bound before it. A name the program does not
    // have, such as aNormal in the sky's, is ignored.
    glBindAttribLocation(program, kPosition, "aPosition");
    glBindAttribLocation(program, kNormal, "aNormal");
    glBindAttribLocation(program, kUv, "aUv");
    glBindAttribLocation(program, kColor, "aColor");
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Debug::LogError(std::string("OpenGL: program does not link: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Records the layout in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now. Both must be bound before the call, or the attributes end up pointing at
// some other buffer.
void SetupVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The default zero normal marks geometry that has no facing; the mesh shader lights it fully.
Vertex MakeVertex(Vector3 p, Vector2 uv, Color c, Vector3 n = {0, 0, 0}) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

// Geometry built on the CPU each frame (lines, particles, the interface).
struct Batch {
    // Indices count from the start of `vertices`, not from the start of a shape, so shapes can be
    // appended freely and a draw may begin at any point of the index list.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Clearing keeps the vectors' memory, so a reused batch soon stops allocating.
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    // A quad from four corners in order around it.
    void Quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
        // With four vertices already in the batch, the new quad gets indices 4, 5, 6 and 4, 6, 7:
        // two triangles split along the a-c diagonal. The corners must go around the outline, or
        // the two halves overlap.
        auto base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
        auto base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    // A screen rectangle with the texture part `uv`.
    void Rectangle(Rect r, Rect uv, Color c) {
        // Corners go bottom left, top left, top right, bottom right with y up, which is clockwise
        // and so front-facing under GL_CW.
        Quad(MakeVertex({r.x, r.y, 0}, {uv.x, uv.y}, c),
             MakeVertex({r.x, r.y + r.height, 0}, {uv.x, uv.y + uv.height}, c),
             MakeVertex({r.x + r.width, r.y + r.height, 0}, {uv.x + uv.width, uv.y + uv.height}, c),
             MakeVertex({r.x + r.width, r.y, 0}, {uv.x + uv.width, uv.y}, c));
    }
};

// The GL copy of one mesh. The weak pointer tells whether the copy still belongs to the mesh asked
// for: the cache is keyed by address, and a new mesh may land where a freed one was. It also
// leaves the mesh's lifetime to its owners.
struct GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Like GpuMesh, with the wrap mode remembered as well, so a change of that alone also leads to a
// new upload.
struct GpuTexture {
    std::weak_ptr<Texture> source;
    uint64_t revision = 0;
    TextureWrap wrap = TextureWrap::Repeat;
    GLuint id = 0;
};

// A run of interface geometry drawn with one texture inside one clip rectangle.
struct UiDraw {
    GLuint texture;
    bool clipped;
    Rect clip;
    // Counted in indices; SubmitInterface turns it into a byte offset.
    size_t firstIndex;
    size_t indexCount;
};

// The clip rectangle a graphic is drawn inside, when a scroll strip above it clips.
struct UiClip {
    bool clipped = false;
    Rect rect;
};

// Adds the batch's indices from `firstIndex` on as a draw, run on from the last draw when
// they share its texture and clip and follow its indices.
void AddUiDraw(std::vector<UiDraw>& draws, const Batch& batch, GLuint texture, const UiClip& clip,
               size_t firstIndex) {
    // `firstIndex` is the batch's size noted before the shape was added, so the difference is what
    // the shape added; a shape that added nothing makes no draw.
    size_t count = batch.indices.size() - firstIndex;
    if (count == 0) return;
    if (!draws.empty()) {
        UiDraw& last = draws.back();
        // Only the latest draw may grow, since joining an earlier one would change what covers
        // what. Two neighbouring images with one texture and clip, indices 0 to 5 and 6 to 11,
        // become one draw of 12.
        if (last.texture == texture && last.clipped == clip.clipped &&
            (!clip.clipped || last.clip == clip.rect) &&
            last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    draws.push_back({texture, clip.clipped, clip.rect, firstIndex, count});
}

}  // namespace

// The GL objects, caches and scratch data behind the public class. The GL names are valid between
// a successful Init and Shutdown; `ready` says whether that is so.
struct GlRenderer::Impl {
    bool ready = false;
    GLuint meshProgram = 0, skyProgram = 0;
    struct {
        GLint mvp, normalMatrix, uvTransform, texture, color, lit, sun, ambient;
        GLint waveAlong, waveSway, wave;
    } mesh{};
    struct {
        GLint viewProjection, color, rotation, textured, texture, uvTransform;
    } sky{};
    GLuint whiteTexture = 0, atlasTexture = 0;
    // The text layout's revision that the GL atlas was last brought up to.
    uint64_t atlasRevision = 0;
    int atlasRows = 0;  // the GL atlas's height: the text layout's top rows, the rest unused
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint framebuffer = 0, colorTexture = 0, depthBuffer = 0;
    // Size of the off-screen frame, which line widening and the interface's projection also work
    // from.
    int width = 0, height = 0;
    // Whether the off-screen buffer holds a finished picture. ReadFrame returns an empty frame
    // while this is false, as after a change of size or a warm-up.
    bool drawn = false;
    long frame = 0;
    GlRenderer::FrameStats stats;
    glm::mat4 viewOffset{1.f};  // applied after every camera's view matrix (the camera shake)
    // Keyed by address, which alone does not prove identity; each entry's weak pointer has to
    // match too.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    TextLayout text;
    // Scratch shared by the sky, lines, particles, interface and window copy. Each clears it
    // before filling it, so its contents have to be drawn before the next step begins.
    Batch batch;

    // A failure is only a warning: the rest of the picture does not depend on fonts.
    void FindFonts() {
        if (!text.Init()) Debug::LogWarning("text: the interface's texts will not show");
    }

    // Builds the programs, the shared textures and the streaming buffers. On failure `ready` stays
    // false, and Render, WarmUp and Shutdown then return without touching GL. With `findFonts`
    // false the caller has to call FindFonts itself before texts are laid out.
    bool Init(bool gles, bool findFonts) {
        // Comes first because each GL call below goes through a pointer this fills.
        if (!gl::Load()) return false;
        std::string header = gles ? "#version 300 es\n" : "#version 330 core\n";
        meshProgram = Link(header, kMeshVertex, kMeshFragment);
        skyProgram = Link(header, kSkyVertex, kSkyFragment);
        if (!meshProgram || !skyProgram) return false;
        // A uniform the compiler dropped as unused gets location -1, which the glUniform calls
        // silently ignore.
        mesh.mvp = glGetUniformLocation(meshProgram, "uMvp");
        mesh.normalMatrix = glGetUniformLocation(meshProgram, "uNormalMatrix");
        mesh.uvTransform = glGetUniformLocation(meshProgram, "uUvTransform");
        mesh.texture = glGetUniformLocation(meshProgram, "uTexture");
        mesh.color = glGetUniformLocation(meshProgram, "uColor");
        mesh.lit = glGetUniformLocation(meshProgram, "uLit");
        mesh.sun = glGetUniformLocation(meshProgram, "uSunDirection");
        mesh.ambient = glGetUniformLocation(meshProgram, "uAmbient");
        mesh.waveAlong = glGetUniformLocation(meshProgram, "uWaveAlong");
        mesh.waveSway = glGetUniformLocation(meshProgram, "uWaveSway");
        mesh.wave = glGetUniformLocation(meshProgram, "uWave");
        sky.viewProjection = glGetUniformLocation(skyProgram, "uViewProjection");
        sky.color = glGetUniformLocation(skyProgram, "uColor");
        sky.rotation = glGetUniformLocation(skyProgram, "uRotationRadians");
        sky.textured = glGetUniformLocation(skyProgram, "uTextured");
        sky.texture = glGetUniformLocation(skyProgram, "uTexture");
        sky.uvTransform = glGetUniformLocation(skyProgram, "uUvTransform");

        const uint8_t white[4] = {255, 255, 255, 255};
        // Stands in where there is no texture: multiplying by white changes nothing, so untextured
        // shapes need no shader of their own.
        whiteTexture = MakeTexture(1, 1, white, TextureWrap::Clamp);
        glGenTextures(1, &atlasTexture);  // its storage grows with the rows the glyphs reach

        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glGenBuffers(1, &streamIbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        // The vertex array remembers this index buffer binding, so it is made while streamVao is
        // bound, and streamVao is unbound before anything else binds an index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        SetupVertexLayout();
        glBindVertexArray(0);

        if (findFonts) FindFonts();
        ready = true;
        return true;
    }

    // The caller owns the returned texture, which is left bound.
    GLuint MakeTexture(int w, int h, const uint8_t* pixels, TextureWrap wrap) {
        GLuint id = 0;
        glGenTextures(1, &id);
        Upload(id, w, h, pixels, wrap);
        return id;
    }

    // Replaces the whole storage of texture `id` and leaves it bound. With `pixels` null the
    // storage is made but its contents are undefined, which is how the glyph atlas grows.
    void Upload(GLuint id, int w, int h, const uint8_t* pixels, TextureWrap wrap) {
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
        // GL's default minifying filter expects mipmaps; none are made here, so without this line
        // the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    // The GL copy of `texture`, uploaded again when its pixels or wrap mode changed.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture) {
        if (!texture) return whiteTexture;
        // A texture not seen before gets an empty entry, whose source and zero id fail the test
        // below and lead to the first upload.
        GpuTexture& gpu = textures[texture.get()];
        if (gpu.source.lock() != texture || gpu.revision != texture->revision() ||
            gpu.wrap != texture->wrapMode) {
            // An entry left by a freed texture at the same address already has a GL name, which is
            // used again.
            if (!gpu.id) glGenTextures(1, &gpu.id);
            Upload(gpu.id, texture->width(), texture->height(), texture->pixels().data(),
                   texture->wrapMode);
            gpu.source = texture;
            gpu.revision = texture->revision();
            gpu.wrap = texture->wrapMode;
        }
        return gpu.id;
    }

    // Returns the mesh's GL copy, uploading it when it is new or changed, or null when the mesh is
    // not valid. The pointer stays good while other meshes are added, since an unordered_map does
    // not move its elements, and ends when PurgeCaches or Shutdown erases the entry.
    const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& m) {
        GpuMesh& gpu = meshes[m.get()];
        if (gpu.source.lock() == m && gpu.revision == m->revision()) return &gpu;
        if (!m->IsValid()) return nullptr;
        std::vector<Vertex> vertices(m->positions.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            // Missing arrays get neutral values: a zero normal for full light, a zero texture
            // coordinate and white.
            Vector3 n = m->normals.empty() ? Vector3{0, 0, 0} : m->normals[i];
            Vector2 uv = m->uvs.empty() ? Vector2{0, 0} : m->uvs[i];
            Color c = m->colors.empty() ? Color{1, 1, 1, 1} : m->colors[i];
            vertices[i] = MakeVertex(m->positions[i], uv, c, n);
        }
        if (!gpu.vao) {
            glGenVertexArrays(1, &gpu.vao);
            glGenBuffers(1, &gpu.vbo);
            glGenBuffers(1, &gpu.ibo);
        }
        // Bound before the buffers, so the index buffer below is recorded in this mesh's vertex
        // array and not in another's.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(uint32_t)),
                     m->indices.data(), GL_STATIC_DRAW);
        SetupVertexLayout();
        glBindVertexArray(0);
        gpu.source = m;
        gpu.revision = m->revision();
        gpu.indexCount = GLsizei(m->indices.size());
        return &gpu;
    }

    // Drops the GL copies of meshes and textures nobody holds any more.
    void PurgeCaches() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                // A mesh that was never valid has zeros here, and GL ignores deleting the name 0.
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes the off-screen buffer on first use and gives it new storage when the size changes,
    // under the same GL names. It returns early when the size fits, without binding anything, so
    // callers bind the buffer themselves.
    void EnsureFramebuffer(int w, int h) {
        if (framebuffer && w == width && h == height) return;
        if (!framebuffer) {
            glGenFramebuffers(1, &framebuffer);
            glGenTextures(1, &colorTexture);
            glGenRenderbuffers(1, &depthBuffer);
        }
        // A texture, so the copy to the window is one of this renderer's own draws.
        glBindTexture(GL_TEXTURE_2D, colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Nearest, because the copy to the window maps one texel to one pixel and must not blur.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("OpenGL: the frame buffer is incomplete");
        width = w;
        height = h;
        // The new storage holds no picture until the next Render.
        drawn = false;
    }

    // Sets every uniform of the mesh program, so a draw inherits nothing from the one before. That
    // includes the wave, which is switched off here: a caller that wants one calls UseWave
    // afterwards.
    void UseMeshProgram(const glm::mat4& mvp, const glm::mat4& normalMatrix, Color color,
                        GLuint texture, bool lit, Vector2 uvScale = {1, 1},
                        Vector2 uvOffset = {0, 0}) {
        glUseProgram(meshProgram);
        glUniformMatrix4fv(mesh.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(mesh.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(mesh.uvTransform, uvScale.x, uvScale.y, uvOffset.x, uvOffset.y);
        glUniform4f(mesh.color, color.r, color.g, color.b, color.a);
        glUniform1i(mesh.lit, lit ? 1 : 0);
        // The constant's length is about 0.99, and the shader's dot product needs a unit vector.
        Vector3 sun = glm::normalize(kSunDirection);
        glUniform3f(mesh.sun, sun.x, sun.y, sun.z);
        Color ambient = RenderSettings::ambientLight;
        glUniform3f(mesh.ambient, ambient.r, ambient.g, ambient.b);
        UseWave(VertexWave{});
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(mesh.texture, 0);
    }

    // Bends the mesh program's next draws by `wave` at the game time (an inactive wave: none).
    void UseWave(const VertexWave& wave) {
        if (!wave.active()) {
            // Zero axes give s = 0 and no sway, so points stay where they are. The growth power is
            // passed even so, as GLSL leaves pow(0, 0) undefined.
            glUniform3f(mesh.waveAlong, 0, 0, 0);
            glUniform3f(mesh.waveSway, 0, 0, 0);
            glUniform3f(mesh.wave, 0, 0, VertexWave::kGrowthPower);
            return;
        }
        // Dividing by the length makes the shader's dot product a share of it: with a unit axis
        // and a length of 4, a point 1 unit along gets 0.25.
        Vector3 along = wave.alongAxis / wave.lengthUnits;
        Vector3 sway = wave.swayAxis * wave.amplitudeUnits;
        glUniform3f(mesh.waveAlong, along.x, along.y, along.z);
        glUniform3f(mesh.waveSway, sway.x, sway.y, sway.z);
        glUniform3f(mesh.wave, glm::two_pi<float>() * wave.wavesAlong, wave.PhaseAt(Time::timeAsDouble),
                    VertexWave::kGrowthPower);
    }

    // Uploads the batch and leaves the streaming vertex array bound, so the caller can draw at
    // once. Replacing the whole storage lets the driver hand out fresh memory instead of waiting
    // for draws that still read the old data.
    void StreamBatch(const Batch& b) {
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(Vertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indices.size() * sizeof(uint32_t)),
                     b.indices.data(), GL_STREAM_DRAW);
    }

    void SetBlending(bool blend) {
        if (blend) {
            glEnable(GL_BLEND);
            // Colour mixes by the source's alpha, but alpha itself is added at full weight so that
            // it builds up properly: half-clear over opaque gives 0.5 + 1 * 0.5 = 1, where a
            // source factor of alpha would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }

    // Draws the off-screen frame onto the window's `w` x `h` pixels, texel for pixel. Chosen:
    // a textured quad rather than a framebuffer blit, since a software driver makes a shader
    // of its own for the blit on first use, which took longer than the rest of the first frame.
    void CopyToWindow(int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        SetBlending(false);
        batch.Clear();
        // The quad spans -1 to 1 on both axes, the whole of clip space, so identity matrices are
        // enough.
        batch.Rectangle({-1, -1, 2, 2}, {0, 0, 1, 1}, {1, 1, 1, 1});
        StreamBatch(batch);
        UseMeshProgram(glm::mat4(1), glm::mat4(1), {1, 1, 1, 1}, colorTexture, false);
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        // Left off, the depth mask would also stop glClear from clearing the depth buffer.
        glDepthMask(GL_TRUE);
    }

    void Render(int w, int h);
    void WarmUp(int w, int h);
    void DrawSky(const Camera& camera, const Material& material, float aspect);
    void DrawScene(const Camera& camera, float aspect);
    void DrawLines(const Camera& camera, const glm::mat4& viewProjection);
    void DrawParticles(const Camera& camera, const glm::mat4& viewProjection);
    void DrawInterface();
    void BatchGraphic(Graphic& graphic, const InputField* focused, std::vector<UiDraw>& draws);
    GLuint BatchImage(const Image& image, const RectTransform& rt, Rect rect);
    GLuint BatchRawImage(const RawImage& raw, const RectTransform& rt, Rect rect);
    void BatchText(const Text& label, const RectTransform& rt, Rect rect, const InputField* focused,
                   const UiClip& clip, std::vector<UiDraw>& draws);
    void UploadAtlasIfChanged();
    void SubmitInterface(const std::vector<UiDraw>& draws);
};

void GlRenderer::Impl::Render(int w, int h) {
    if (!ready) return;
    // A size of zero would make the aspect ratio divide by zero and the buffer's storage empty.
    w = std::max(1, w);
    h = std::max(1, h);
    EnsureFramebuffer(w, h);
    // Done before any mesh is looked up, so the GpuMesh pointers DrawScene collects stay valid for
    // the frame.
    if (++frame % kCachePurgeFrames == 0) PurgeCaches();

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    // glClear obeys both the scissor box and the depth mask, so these two are set before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // front faces are clockwise in this engine's left-handed space
    glCullFace(GL_BACK);
    // Or equal, so of two surfaces at the same depth the later one shows.
    glDepthFunc(GL_LEQUAL);

    float aspect = float(w) / float(h);
    stats = {};
    // Every camera clears the whole screen before it draws, so only the last one drawn,
    // the one on top, can be seen.
    const std::vector<Camera*> cameras = Camera::allCameras();
    // Without a camera the frame stays black, and the interface is still drawn over it.
    if (!cameras.empty()) {
        const Camera& camera = *cameras.back();
        Material* sky = RenderSettings::skybox.get();
        // A camera that asks for the sky while no skybox material is set falls through to its
        // background colour.
        if (camera.clearFlags == CameraClear::Skybox && sky) {
            DrawSky(camera, *sky, aspect);
            ++stats.skies;
        } else {
            Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            // Colour only: the depth buffer was cleared above and nothing has written to it since.
            glClear(GL_COLOR_BUFFER_BIT);
        }
        DrawScene(camera, aspect);
        ++stats.cameras;
    }
    DrawInterface();

    CopyToWindow(w, h);
    drawn = true;
}

// Draws throwaway shapes in the states the real frames use, then waits for them, so that the cost
// falls here. Needs Init to have succeeded.
void GlRenderer::Impl::WarmUp(int w, int h) {
    if (!ready) return;
    EnsureFramebuffer(std::max(1, w), std::max(1, h));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    // One tiny triangle in each state a frame draws in, with both wrap modes, so the
    // driver's per-state shader variants are made now rather than during the first picture.
    const uint8_t white[4] = {255, 255, 255, 255};
    const GLuint repeating = MakeTexture(1, 1, white, TextureWrap::Repeat);
    batch.Clear();
    const Color c{1, 1, 1, 1};
    // Wound clockwise, so it counts as front-facing and the states that cull still draw it.
    batch.Triangle(MakeVertex({-1, -1, 0}, {0, 0}, c), MakeVertex({-1, -0.99f, 0}, {0, 1}, c),
                   MakeVertex({-0.99f, -1, 0}, {1, 0}, c));
    StreamBatch(batch);
    glBindVertexArray(streamVao);
    struct State {
        bool depth, depthWrite, cull, blend, scissor;
    };
    // In field order: depth test, depth write, culling, blending, scissor. The first row is how
    // DrawScene draws solid models, the third its transparent ones with hidden backs, and the last
    // how SubmitInterface draws a clipped run. A new combination in the drawing code belongs here
    // too.
    const State states[] = {{true, true, true, false, false},    {true, true, false, false, false},
                            {true, false, true, true, false},    {true, false, false, true, false},
                            {false, false, false, true, false},  {false, false, false, true, true}};
    auto enable = [](GLenum capability, bool on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    };
    glScissor(0, 0, 1, 1);
    for (const State& state : states) {
        for (GLuint texture : {whiteTexture, repeating}) {
            enable(GL_DEPTH_TEST, state.depth);
            glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
            enable(GL_CULL_FACE, state.cull);
            enable(GL_SCISSOR_TEST, state.scissor);
            SetBlending(state.blend);
            UseMeshProgram(glm::mat4(1), glm::mat4(1), c, texture, false);
            glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
    }
    // From here on the state is the one DrawSky sets up.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlending(false);
    glUseProgram(skyProgram);
    for (GLuint texture : {whiteTexture, repeating}) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(sky.texture, 0);
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    CopyToWindow(1, 1);  // into one pixel of the window, to be drawn over
    uint8_t pixel[4];  // reading a pixel waits until the draws are done
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Only the repeating texture was made for this; whiteTexture is kept for the renderer's life.
    glDeleteTextures(1, &repeating);
    drawn = false;  // nothing of the game is in the frame yet
}

// Fills the background before the scene. The view offset sits between projection and view, so a
// shake turns the sky together with the scene.
void GlRenderer::Impl::DrawSky(const Camera& camera, const Material& material, float aspect) {
    // The sky turns with the camera but never moves with it.
    // Directions (w = 0) ignore the camera's position.
    glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * viewOffset * camera.ViewMatrix();
    // Depth is neither tested nor written: the sky is drawn first, and the cleared depth has to
    // remain for the models to be drawn over it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlending(false);
    glUseProgram(skyProgram);
    glUniformMatrix4fv(sky.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Color c = material.color;
    glUniform4f(sky.color, c.r, c.g, c.b, c.a);
    glUniform1f(sky.rotation, glm::radians(material.GetFloat("_Rotation")));
    // Without a texture TextureFor still binds the white one, so the sampler has something valid
    // while the shader takes the gradient.
    glUniform1i(sky.textured, material.mainTexture ? 1 : 0);
    glUniform4f(sky.uvTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                material.mainTextureOffset.x, material.mainTextureOffset.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(material.mainTexture));
    glUniform1i(sky.texture, 0);
    batch.Clear();
    Color white{1, 1, 1, 1};
    // The position holds angles, not a place: x is the longitude from -pi to pi and y the latitude
    // from -pi/2 to pi/2. Column 16 and row 12 give 0, 0, straight along +z on the horizon.
    auto point = [&white](int column, int row) {
        float lon = -glm::pi<float>() + glm::two_pi<float>() * float(column) / kSkyDomeColumns;
        float lat = -glm::half_pi<float>() + glm::pi<float>() * float(row) / kSkyDomeRows;
        return MakeVertex({lon, lat, 0}, {0, 0}, white);
    };
    // The last column ends at +pi with a point of its own and does not reuse column 0. The texture
    // coordinate can so run on from 0 to 1; shared points would squeeze the whole texture
    // backwards into the last strip.
    for (int row = 0; row < kSkyDomeRows; ++row)
        for (int column = 0; column < kSkyDomeColumns; ++column)
            batch.Quad(point(column, row), point(column, row + 1), point(column + 1, row + 1),
                       point(column + 1, row));
    StreamBatch(batch);
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
}

// Sorts the visible meshes into solid and transparent ones, draws the solid ones first with depth
// writes, then the transparent ones from far to near, and last the lines and particles.
void GlRenderer::Impl::DrawScene(const Camera& camera, float aspect) {
    glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * viewOffset * camera.ViewMatrix();
    Vector3 eye = camera.transform().position();

    // Points at renderers and cache entries for the length of this call only.
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* gpu;
        float distance;
    };
    std::vector<Item> opaque, blended;
    for (Renderer* renderer : Renderer::All()) {
        auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
        if (!meshRenderer || !meshRenderer->isVisible() || !meshRenderer->mesh ||
            !meshRenderer->material())
            continue;
        const GpuMesh* gpu = MeshFor(meshRenderer->mesh);
        if (!gpu || gpu->indexCount == 0) continue;
        const Material& m = *meshRenderer->material();
        // Measured to the object's origin, not its nearest point, so that is what orders large
        // transparent objects.
        float distance = Distance(eye, meshRenderer->transform().position());
        // A sprite blends even at full colour alpha, since its texture may have clear parts. For
        // the other shaders the material's colour alpha decides, not the texture's.
        bool blend = m.shader == ShaderKind::UnlitSprite || m.color.a < 1.f;
        (blend ? blended : opaque).push_back({meshRenderer, gpu, distance});
    }
    // Far to near, as blending needs what lies behind to be there already. The stable sort keeps
    // the listed order for equal distances.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    auto draw = [&](const Item& item) {
        const Material& m = *item.renderer->material();
        glm::mat4 model = item.renderer->transform().localToWorldMatrix();
        // The inverse transpose keeps normals at right angles to a surface under uneven scale:
        // stretched by 2 along x, a normal's x part is halved. The shader brings the length back
        // to 1.
        glm::mat4 normalMatrix = glm::mat4(glm::inverseTranspose(glm::mat3(model)));
        UseMeshProgram(viewProjection * model, normalMatrix, m.color, TextureFor(m.mainTexture),
                       m.shader == ShaderKind::Lit, m.mainTextureScale, m.mainTextureOffset);
        // Has to come after UseMeshProgram, which resets the wave.
        UseWave(item.renderer->wave);
        // A sprite is seen from either side; solid models hide their back faces.
        if (m.shader == ShaderKind::UnlitSprite)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glBindVertexArray(item.gpu->vao);
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    };
    SetBlending(false);
    glDepthMask(GL_TRUE);
    for (const Item& item : opaque) draw(item);
    SetBlending(true);
    // Transparent things are still tested against the solid ones, but do not write depth, so they
    // cannot hide each other.
    glDepthMask(GL_FALSE);
    for (const Item& item : blended) draw(item);
    // Lines and particles carry on with this blending and depth state. Their flat quads may be
    // wound either way, so culling is off for them.
    glDisable(GL_CULL_FACE);
    DrawLines(camera, viewProjection);
    DrawParticles(camera, viewProjection);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::Impl::DrawLines(const Camera& camera, const glm::mat4& viewProjection) {
    // Lines are widened on the screen: the quad of each segment is built in normalised
    // device coordinates, at least kMinLineWidthPixels wide, with the ends' depths kept.
    float pixelsPerUnitAtDepth1 =
        camera.ProjectionMatrix(float(width) / float(height))[1][1] * float(height) * 0.5f;
    // Uses the off-screen frame's size, so EnsureFramebuffer must have run for this frame.
    Vector2 viewport{float(width), float(height)};
    for (Renderer* renderer : Renderer::All()) {
        auto* line = dynamic_cast<LineRenderer*>(renderer);
        if (!line || !line->isVisible() || line->positionCount() < 2) continue;
        Material* material = line->material();
        Color tint = material ? material->color : Color{1, 1, 1, 1};
        std::vector<Vector3> points = line->WorldPositions();
        batch.Clear();
        // Positions along the line go by point number, not by length: five points make four
        // segments with ends at 0, 0.25, 0.5, 0.75 and 1, however far apart they are.
        int segments = int(points.size()) - 1;
        for (int s = 0; s < segments; ++s) {
            float t0 = float(s) / float(segments), t1 = float(s + 1) / float(segments);
            glm::vec4 a = viewProjection * glm::vec4(points[size_t(s)], 1);
            glm::vec4 b = viewProjection * glm::vec4(points[size_t(s) + 1], 1);
            // Clip against the near plane (z = -w) before dividing.
            float da = a.z + a.w, db = b.z + b.w;
            if (da < 0 && db < 0) continue;
            if (da < 0) {
                // The share of the way to `b` where the near plane is crossed: da = -1 and db = 3
                // give 0.25. The end moves there, and its place on the line moves by the same
                // share, so width and colour are not shifted by the cut.
                float k = da / (da - db);
                a = a + (b - a) * k;
                t0 = t0 + (t1 - t0) * k;
            } else if (db < 0) {
                float k = db / (db - da);
                b = b + (a - b) * k;
                t1 = t1 + (t0 - t1) * k;
            }
            // Guards the division below against ends at or behind the eye.
            if (a.w <= 1e-6f || b.w <= 1e-6f) continue;
            Vector3 na = Vector3(a) / a.w, nb = Vector3(b) / b.w;
            Vector2 sa = (Vector2(na) * 0.5f + 0.5f) * viewport,
                    sb = (Vector2(nb) * 0.5f + 0.5f) * viewport;
            // Taken in pixels, since normalised coordinates are stretched by the aspect ratio and
            // a right angle there would look skewed on the screen.
            Vector2 dir = sb - sa;
            float length = glm::length(dir);
            // A segment seen end on has no direction; any axis will do for its dot.
            dir = length > 1e-4f ? dir / length : Vector2{1, 0};
            Vector2 normal{-dir.y, dir.x};
            // Half the width in pixels, shrinking with depth. With 720 pixels per unit at depth 1,
            // a width of 0.1 at w = 10 is 7.2 pixels, so 3.6 to each side; a thinner result is
            // raised to the minimum first.
            auto halfWidth = [&](float t, float w) {
                return std::max(line->WidthAt(t) * pixelsPerUnitAtDepth1 / w, kMinLineWidthPixels) *
                       0.5f;
            };
            // Pixels to NDC: 2 / viewport on each axis.
            Vector2 oa = normal * halfWidth(t0, a.w) * 2.f / viewport;
            Vector2 ob = normal * halfWidth(t1, b.w) * 2.f / viewport;
            Color ca = Multiply(tint, line->ColorAt(t0)), cb = Multiply(tint, line->ColorAt(t1));
            batch.Quad(MakeVertex({na.x - oa.x, na.y - oa.y, na.z}, {t0, 0}, ca),
                       MakeVertex({na.x + oa.x, na.y + oa.y, na.z}, {t0, 1}, ca),
                       MakeVertex({nb.x + ob.x, nb.y + ob.y, nb.z}, {t1, 1}, cb),
                       MakeVertex({nb.x - ob.x, nb.y - ob.y, nb.z}, {t1, 0}, cb));
        }
        if (batch.empty()) continue;
        GLuint texture = material ? TextureFor(material->mainTexture) : whiteTexture;
        // The vertices are already projected and carry the tint, so the matrices are identity and
        // the colour white.
        UseMeshProgram(glm::mat4(1), glm::mat4(1), {1, 1, 1, 1}, texture, false);
        SetBlending(true);
        StreamBatch(batch);
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
}

// Draws each system as one batch of squares spanned by the camera's right and up axes, so they
// face the viewer. Particles are blended in the order the system lists them, without sorting by
// depth.
void GlRenderer::Impl::DrawParticles(const Camera& camera, const glm::mat4& viewProjection) {
    Vector3 right = camera.transform().right(), up = camera.transform().up();
    for (ParticleSystem* system : ParticleSystem::All()) {
        if (!system->gameObject().activeInHierarchy() || system->particles().empty()) continue;
        Material* material = system->material.get();
        Color tint = material ? material->color : Color{1, 1, 1, 1};
        batch.Clear();
        for (const Particle& p : system->particles()) {
            // The size is the whole edge, so half of it goes to each side of the centre.
            Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            Color c = Multiply(tint, p.color);
            batch.Quad(MakeVertex(p.position - r - u, {0, 0}, c),
                       MakeVertex(p.position - r + u, {0, 1}, c),
                       MakeVertex(p.position + r + u, {1, 1}, c),
                       MakeVertex(p.position + r - u, {1, 0}, c));
        }
        GLuint texture = material ? TextureFor(material->mainTexture) : whiteTexture;
        UseMeshProgram(viewProjection, glm::mat4(1), {1, 1, 1, 1}, texture, false);
        SetBlending(true);
        StreamBatch(batch);
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
}

namespace {

// The clip rectangle of the scroll strips above `graphic`, if any clips.
bool ClipOf(const Graphic& graphic, Rect& clip) {
    bool clipped = false;
    // Starts at the parent: a strip clips what is below it, not a graphic on its own object.
    for (const Transform* t = graphic.transform().parent(); t; t = t->parent()) {
        auto* strip = t->gameObject().GetComponent<ScrollStrip>();
        auto* rect = dynamic_cast<const RectTransform*>(t);
        if (!strip || !strip->clipsContent || !strip->isActiveAndEnabled() || !rect) continue;
        Rect r = rect->ScreenRect();
        if (!clipped) {
            clip = r;
            clipped = true;
        } else {
            float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
            float x1 = std::min(clip.x + clip.width, r.x + r.width),
                  y1 = std::min(clip.y + clip.height, r.y + r.height);
            // Nested strips leave their overlap: 0 to 100 inside 50 to 200 gives 50 to 100.
            // Without an overlap the size becomes 0, not negative, which glScissor would refuse.
            clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
    }
    return clipped;
}

// A point of the rectangle's outline seen from its centre at `angle` radians clockwise from up.
Vector2 OutlinePoint(Rect r, float angle) {
    // Follows the direction until it meets the nearer pair of sides. On a 200 x 100 rectangle at
    // 45 degrees the sides are 141 and the top 70.7 away, so the point is 50 right of and 50 above
    // the centre. The huge value means a side running along the direction is not met.
    Vector2 d{std::sin(angle), std::cos(angle)};
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

// Chosen: a radial fill starts at the top and runs clockwise, like a clock's hand.
void RadialFill(Batch& batch, Rect r, Rect uv, Color c, float amount) {
    // The texture coordinate comes from the point's share of the rectangle, so the picture is
    // uncovered and does not turn with the fill.
    auto vertexAt = [&](Vector2 p) {
        Vector2 f{r.width > 0 ? (p.x - r.x) / r.width : 0.f,
                  r.height > 0 ? (p.y - r.y) / r.height : 0.f};
        return MakeVertex({p.x, p.y, 0}, {uv.x + f.x * uv.width, uv.y + f.y * uv.height}, c);
    };
    const float kTwoPi = 6.2831853f;
    float end = amount * kTwoPi;
    std::vector<float> angles;
    for (int i = 0; i <= kRadialSteps; ++i) angles.push_back(kTwoPi * float(i) / kRadialSteps);
    // The corners, so the outline follows the rectangle exactly.
    float cornerAngle = std::atan2(r.width, r.height);
    // Angles count from up, hence atan2(width, height). For a square they are 45, 135, 225 and 315
    // degrees.
    for (float a :
         {cornerAngle, 3.1415927f - cornerAngle, 3.1415927f + cornerAngle, kTwoPi - cornerAngle})
        angles.push_back(a);
    std::sort(angles.begin(), angles.end());
    Vertex centre = vertexAt(r.center());
    float previous = 0.f;
    for (float a : angles) {
        // Skips the angle 0 and repeated ones: a square's corner at 45 degrees may equal step 8,
        // and would add a triangle without area.
        if (a <= previous) continue;
        // Cuts the last triangle at the end of the fill: an amount of 0.25 stops at 90 degrees.
        float next = std::min(a, end);
        batch.Triangle(centre, vertexAt(OutlinePoint(r, previous)),
                       vertexAt(OutlinePoint(r, next)));
        previous = next;
        if (next >= end) break;
    }
}

// The button whose look a graphic follows: its own, or for a caption or icon without one,
// its parent's.
const Button* ButtonOf(const Graphic& graphic) {
    if (auto* own = graphic.gameObject().GetComponent<Button>()) return own;
    const Transform* parent = graphic.transform().parent();
    // Looks one level up only; a graphic deeper below the button keeps its own colours.
    return parent ? parent->gameObject().GetComponent<Button>() : nullptr;
}

// `c` as a pressed button shows it (darker) or a disabled one (greyed and faded).
Color ButtonTint(const Graphic& graphic, Color c) {
    const Button* button = ButtonOf(graphic);
    if (!button || !button->isActiveAndEnabled()) return c;
    // Tested before the press, so a disabled button does not also darken.
    if (button->disabled()) {
        // Perceived brightness. Pure red gives 0.30, so the greyed colour is 0.44, 0.24, 0.24; the
        // tint then takes it to about 0.34, 0.19, 0.19 at half the alpha.
        float grey = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
        Color greyed{c.r + (grey - c.r) * kDisabledGreyShare,
                     c.g + (grey - c.g) * kDisabledGreyShare,
                     c.b + (grey - c.b) * kDisabledGreyShare, c.a};
        return Multiply(greyed, kDisabledTint);
    }
    if (button->pressed()) return Multiply(c, kPressedTint);
    return c;
}

// The angle (radians, counter-clockwise) an element is turned by on the screen.
float ScreenTurnRadians(const RectTransform& rt) {
    // Follows where the element's right axis points: turned by 30 degrees about z it becomes (cos
    // 30, sin 30), and atan2 gives 30 degrees back.
    Vector3 right = rt.rotation() * Vectors::right;
    return std::atan2(right.y, right.x);
}

// `rect` turned by `radians` about `pivot`.
void TurnedRectangle(Batch& batch, Rect r, Rect uv, Color c, Vector2 pivot, float radians) {
    // Each corner is turned on the CPU and keeps its texture coordinate, so the picture turns
    // along. At 90 degrees an offset of (1, 0) from the pivot becomes (0, 1).
    float cs = std::cos(radians), sn = std::sin(radians);
    auto at = [&](float x, float y, float u, float v) {
        Vector2 d{x - pivot.x, y - pivot.y};
        return MakeVertex({pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs, 0}, {u, v},
                          c);
    };
    batch.Quad(at(r.x, r.y, uv.x, uv.y), at(r.x, r.y + r.height, uv.x, uv.y + uv.height),
               at(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height),
               at(r.x + r.width, r.y, uv.x + uv.width, uv.y));
}

// A bordered sprite's nine parts, only where they fall inside `visible` (a partial fill).
void SlicedRectangle(Batch& batch, Rect rect, const Sprite& sprite, float pixelScale, Color c,
                     Rect visible) {
    int w = sprite.texture ? sprite.texture->width() : 1,
        h = sprite.texture ? sprite.texture->height() : 1;
    for (const SlicePart& part : NineSlice(rect, sprite.uvRect, w, h, sprite.border, pixelScale)) {
        const Rect& s = part.screen;
        // Leaves out a part without area, which also keeps the divisions below from dividing by
        // zero.
        if (s.width <= 0 || s.height <= 0) continue;
        float x0 = std::max(s.x, visible.x), y0 = std::max(s.y, visible.y);
        float x1 = std::min(s.x + s.width, visible.x + visible.width);
        float y1 = std::min(s.y + s.height, visible.y + visible.height);
        if (x1 <= x0 || y1 <= y0) continue;
        const Rect& uv = part.uv;
        // The texture is cut in the same proportion as the part: if only the left half of a part
        // is visible, only the left half of its texture range is used.
        float u0 = uv.x + (x0 - s.x) / s.width * uv.width,
              u1 = uv.x + (x1 - s.x) / s.width * uv.width;
        float v0 = uv.y + (y0 - s.y) / s.height * uv.height,
              v1 = uv.y + (y1 - s.y) / s.height * uv.height;
        batch.Rectangle({x0, y0, x1 - x0, y1 - y0}, {u0, v0, u1 - u0, v1 - v0}, c);
    }
}

}  // namespace

// Gathers the whole interface into one batch, then uploads and draws it. The canvases are
// refreshed before any rectangle is read.
void GlRenderer::Impl::DrawInterface() {
    batch.Clear();
    std::vector<UiDraw> draws;
    Canvas::RefreshAll();
    const InputField* focused = InputField::focused();
    for (Graphic* graphic : GraphicsInDrawOrder()) BatchGraphic(*graphic, focused, draws);
    // After the last text is laid out, as a layout may add glyphs, and before the draws that
    // sample them.
    UploadAtlasIfChanged();
    if (!draws.empty()) SubmitInterface(draws);
    stats.interfaceDraws = int(draws.size());
}

void GlRenderer::Impl::BatchGraphic(Graphic& graphic, const InputField* focused,
                                    std::vector<UiDraw>& draws) {
    RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    Rect rect = rt->ScreenRect();
    UiClip clip;
    clip.clipped = ClipOf(graphic, clip.rect);
    // Remembers where this graphic's indices begin, for AddUiDraw.
    size_t first = batch.indices.size();
    if (auto* image = dynamic_cast<Image*>(&graphic)) {
        GLuint texture = BatchImage(*image, *rt, rect);
        AddUiDraw(draws, batch, texture, clip, first);
    } else if (auto* raw = dynamic_cast<RawImage*>(&graphic)) {
        GLuint texture = BatchRawImage(*raw, *rt, rect);
        AddUiDraw(draws, batch, texture, clip, first);
    } else if (auto* label = dynamic_cast<Text*>(&graphic)) {
        BatchText(*label, *rt, rect, focused, clip, draws);
    }
}

// Adds the image's geometry (none when it is filled to nothing or wholly clear: a clear
// face that only catches touches would cost a blended pass over its area); returns its texture.
GLuint GlRenderer::Impl::BatchImage(const Image& image, const RectTransform& rt, Rect rect) {
    Color c = ButtonTint(image, image.color);
    const Sprite* sprite = image.sprite.get();
    Rect uv = sprite ? sprite->uvRect : Rect{0, 0, 1, 1};
    GLuint texture = sprite ? TextureFor(sprite->texture) : whiteTexture;
    float amount = image.filled ? image.fillAmount() : 1.f;
    if (amount <= 0.f || c.a <= 0.f) return texture;
    bool whole = !image.filled || amount >= 1.f;
    float turn = ScreenTurnRadians(rt);
    // A mirrored element (negative size) stretches whole: its sides would swap.
    bool sliced = sprite && !sprite->border.empty() && rect.width > 0 && rect.height > 0;
    if (sliced && image.fillMethod != ImageFillMethod::Radial360) {
        // The nine parts are laid out for the full rectangle and then cut, so a partial fill does
        // not squash the borders: 200 pixels at 0.25 show the left 50.
        Rect visible = rect;
        if (!whole && image.fillMethod == ImageFillMethod::Horizontal) visible.width *= amount;
        if (!whole && image.fillMethod == ImageFillMethod::Vertical) visible.height *= amount;
        SlicedRectangle(batch, rect, *sprite, rt.ScreenScale().y, c, visible);
    } else if (whole && std::fabs(turn) > kTurnEpsilonRadians) {
        Vector3 pivot = rt.position();
        TurnedRectangle(batch, rect, uv, c, {pivot.x, pivot.y}, turn);
    } else if (whole) {
        batch.Rectangle(rect, uv, c);
    } else if (image.fillMethod == ImageFillMethod::Horizontal) {
        // Screen and texture shrink by the same share, so the picture is uncovered and not
        // squeezed.
        batch.Rectangle({rect.x, rect.y, rect.width * amount, rect.height},
                        {uv.x, uv.y, uv.width * amount, uv.height}, c);
    } else if (image.fillMethod == ImageFillMethod::Vertical) {
        batch.Rectangle({rect.x, rect.y, rect.width, rect.height * amount},
                        {uv.x, uv.y, uv.width, uv.height * amount}, c);
    } else {
        RadialFill(batch, rect, uv, c, amount);
    }
    return texture;
}

// Adds the raw image's geometry, its own uv part taken of the sprite's; returns its texture.
GLuint GlRenderer::Impl::BatchRawImage(const RawImage& raw, const RectTransform& rt, Rect rect) {
    const Sprite* sprite = raw.texture.get();
    Rect base = sprite ? sprite->uvRect : Rect{0, 0, 1, 1};
    // The raw image's part is relative to the sprite's. With the sprite on the right half (x 0.5,
    // width 0.5) and the raw part also the right half, the result starts at 0.5 + 0.5 * 0.5 = 0.75
    // and is 0.25 wide.
    Rect uv{base.x + raw.uvRect.x * base.width, base.y + raw.uvRect.y * base.height,
            raw.uvRect.width * base.width, raw.uvRect.height * base.height};
    const GLuint texture = sprite ? TextureFor(sprite->texture) : whiteTexture;
    const Color c = ButtonTint(raw, raw.color);
    if (c.a <= 0.f) return texture;
    float turn = ScreenTurnRadians(rt);
    if (std::fabs(turn) > kTurnEpsilonRadians) {
        Vector3 pivot = rt.position();
        TurnedRectangle(batch, rect, uv, c, {pivot.x, pivot.y}, turn);
    } else {
        batch.Rectangle(rect, uv, c);
    }
    return texture;
}

// Adds the text's glyphs and, in the focused field while it blinks on, the caret after them.
void GlRenderer::Impl::BatchText(const Text& label, const RectTransform& rt, Rect rect,
                                 const InputField* focused, const UiClip& clip,
                                 std::vector<UiDraw>& draws) {
    size_t first = batch.indices.size();
    float scale = rt.ScreenScale().y;
    TextLayoutResult laid = text.Layout(label.Runs(), scale, rect, label.alignment);
    for (const GlyphQuad& g : laid.glyphs) {
        const Color c = ButtonTint(label, g.color);
        if (c.a > 0.f) batch.Rectangle(g.screen, g.atlasUv, c);
    }
    AddUiDraw(draws, batch, atlasTexture, clip, first);
    // On for the first half of each second: shown at 3.2 seconds, hidden at 3.7.
    bool caretShown =
        std::fmod(Time::realtimeSinceStartup, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (!focused || focused->textComponent.Get() != &label || !caretShown) return;
    // At least the font's scaled size, so the caret keeps a sensible height when the layout
    // reports a small line height.
    float caretHeight = std::max(laid.lineHeight, float(label.fontSize) * scale);
    float descent = caretHeight * 0.2f;
    size_t caretFirst = batch.indices.size();
    batch.Rectangle({laid.penEnd.x + 1, laid.penEnd.y - descent, kCaretWidthPixels, caretHeight},
                    {0, 0, 1, 1}, label.color);
    // A draw of its own, since the caret uses the white texture and the glyphs the atlas.
    AddUiDraw(draws, batch, whiteTexture, clip, caretFirst);
}

// Brings the GL atlas up to the text layout's pixels, sending just the changed rows when the
// storage is tall enough and everything so far when it has to grow.
void GlRenderer::Impl::UploadAtlasIfChanged() {
    if (text.atlasRevision() == atlasRevision) return;
    atlasRevision = text.atlasRevision();
    TextLayout::RowSpan rows = text.TakeChangedAtlasRows();
    if (rows.count == 0) return;
    // One past the last changed row: the height the GL copy must have at least.
    const int needed = rows.first + rows.count;
    if (needed > atlasRows) {
        // Chosen: doubling from kFirstAtlasRows, since storage for the whole atlas took the
        // software driver longer to make than the rest of the renderer's start.
        int grown = std::max(atlasRows, kFirstAtlasRows);
        while (grown < needed) grown *= 2;
        // Needing 600 rows goes from 256 over 512 to 1024, held to the atlas's own height.
        atlasRows = std::min(grown, TextLayout::kAtlasSizePixels);
        Upload(atlasTexture, TextLayout::kAtlasSizePixels, atlasRows, nullptr, TextureWrap::Clamp);
        rows = {0, needed};  // the new storage holds nothing yet
    }
    const size_t rowBytes = size_t(TextLayout::kAtlasSizePixels) * 4;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rows span the full width, so the source starts at a plain byte offset of four bytes a
    // texel.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, TextLayout::kAtlasSizePixels, rows.count, GL_RGBA,
                    GL_UNSIGNED_BYTE, text.atlasPixels() + size_t(rows.first) * rowBytes);
}

// Draws the batch over everything, a draw at a time, each inside its clip.
void GlRenderer::Impl::SubmitInterface(const std::vector<UiDraw>& draws) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlending(true);
    // One unit is one pixel, with the origin at the bottom left and y up. GL's scissor box counts
    // the same way, so clip rectangles need no flipping.
    glm::mat4 ortho = glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f);
    // Uploaded once for all the draws, which then pick their ranges of indices.
    StreamBatch(batch);
    for (const UiDraw& d : draws) {
        if (d.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor box takes whole pixels: a clip from 10.4, 20.2 wide, becomes 10 and 21.
            glScissor(GLint(std::floor(d.clip.x)), GLint(std::floor(d.clip.y)),
                      GLsizei(std::ceil(d.clip.width)), GLsizei(std::ceil(d.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Glyphs are placed in the whole atlas's coordinates; the GL copy holds its top rows.
        const float atlasV = d.texture == atlasTexture ? float(TextLayout::kAtlasSizePixels) / float(atlasRows) : 1.f;
        // The v scale makes up for the shorter GL copy. With an atlas of 2048 rows and a copy of
        // 512 it is 4, so v = 0.1 becomes 0.4, which is the same row in both.
        UseMeshProgram(ortho, glm::mat4(1), {1, 1, 1, 1}, d.texture, false, {1.f, atlasV});
        glBindVertexArray(streamVao);
        // With an index buffer bound, the last argument is a byte offset into it, passed as a
        // pointer.
        glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(d.firstIndex * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it. It frees no GL objects:
// Shutdown has to run before, while the context is current.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(bool gles, bool findFonts) {
    return impl_->Init(gles, findFonts);
}

void GlRenderer::FindFonts() {
    impl_->FindFonts();
}

// Lays the texts out with the same arguments BatchText uses and drops the results, so that their
// glyphs exist before the first frame. It makes no GL call itself; the atlas is uploaded by the
// next DrawInterface.
void GlRenderer::LayOutTexts() {
    Canvas::RefreshAll();
    for (Graphic* graphic : GraphicsInDrawOrder()) {
        auto* label = dynamic_cast<Text*>(graphic);
        RectTransform* rt = graphic->rectTransform();
        if (label && rt) impl_->text.Layout(label->Runs(), rt->ScreenScale().y, rt->ScreenRect(), label->alignment);
    }
}

// Frees the GL objects and leaves the renderer ready for another Init. A second call does nothing.
// The context must still be current.
void GlRenderer::Shutdown() {
    Impl& im = *impl_;
    if (!im.ready) return;
    for (auto& [key, gpu] : im.meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    for (auto& [key, gpu] : im.textures) glDeleteTextures(1, &gpu.id);
    // Kept entries would hand out names of deleted objects after a later Init.
    im.meshes.clear();
    im.textures.clear();
    glDeleteTextures(1, &im.whiteTexture);
    glDeleteTextures(1, &im.atlasTexture);
    im.atlasRevision = 0;
    im.atlasRows = 0;
    im.text.MarkAtlasChanged();  // a context made later starts with an empty copy
    glDeleteVertexArrays(1, &im.streamVao);
    glDeleteBuffers(1, &im.streamVbo);
    glDeleteBuffers(1, &im.streamIbo);
    if (im.framebuffer) {
        glDeleteFramebuffers(1, &im.framebuffer);
        glDeleteTextures(1, &im.colorTexture);
        glDeleteRenderbuffers(1, &im.depthBuffer);
    }
    glDeleteProgram(im.meshProgram);
    glDeleteProgram(im.skyProgram);
    // Zero makes EnsureFramebuffer create new objects next time, even at an unchanged size.
    im.framebuffer = 0;
    im.ready = false;
}

void GlRenderer::Render(int width, int height) {
    impl_->Render(width, height);
}

void GlRenderer::WarmUp(int width, int height) {
    impl_->WarmUp(width, height);
}

// Stays in force for later frames until it is replaced; the identity matrix means no offset.
void GlRenderer::SetViewOffset(const glm::mat4& viewSpaceOffset) {
    impl_->viewOffset = viewSpaceOffset;
}

// Copies the last finished picture out of the off-screen buffer as four bytes a pixel, top row
// first. The frame is empty when nothing has been drawn.
CapturedFrame GlRenderer::ReadFrame() const {
    const Impl& im = *impl_;
    CapturedFrame frame;
    if (!im.ready || !im.drawn) return frame;
    frame.width = im.width;
    frame.height = im.height;
    std::vector<uint8_t> bottomUp(size_t(im.width) * size_t(im.height) * 4);
    // Bound for drawing too: through the read binding alone, the software driver gave back
    // a stale picture once the frame had been copied to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frame.rgba.resize(bottomUp.size());
    size_t row = size_t(im.width) * 4;
    // GL hands the rows over from the bottom up, so they are turned around: at a height of 720,
    // row 0 of the result comes from row 719.
    for (int y = 0; y < im.height; ++y)
        std::copy_n(&bottomUp[size_t(im.height - 1 - y) * row], row, &frame.rgba[size_t(y) * row]);
    // A screen shows no transparency.
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    return frame;
}

// A copy of the counts, which Render starts again from zero.
GlRenderer::FrameStats GlRenderer::lastFrame() const {
    return impl_->stats;
}

TextLayout& GlRenderer::text() {
    return impl_->text;
}
