#pragma once
// The desktop renderer: draws the rendering model (the top camera, its sky, meshes,
// lines, particles) and then the interface model (canvases' images, raw images and
// texts) with OpenGL ES 3.0 features only. Needs a current GL context of ES 3.0 or
// desktop 3.3 core; every call must come from the thread that owns it.
//
// Each frame is drawn into an off-screen colour buffer that is then copied to the
// window, so the last drawn frame can be read back at any time (screen capture).

#include <cstdint>
#include <memory>

#include "platform/math.h"
#include "platform/screen_capture.h"

class TextLayout;

class GlRenderer {
  public:
    // Minimum on-screen width of a line, so a thin string far away still shows.
    // Chosen: 1.5 pixels, since a quad exactly one pixel wide can miss pixel centres on diagonals.
    static constexpr float kMinLineWidthPixels = 1.5f;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Loads the GL entry points, compiles the shaders and, unless told not to, finds the
    // fonts; `gles` picks the shader dialect. False (and logged) when the context cannot draw.
    bool Init(bool gles, bool findFonts = true);
    // Finds the fonts the texts use; needs no GL context, so it may run on a thread of its
    // own while Init runs, as long as nothing draws before both are done.
    void FindFonts();
    // Lays out every text of the interface as the next Render will, so the glyphs it needs
    // are made; needs no GL context (the fonts found), so the game thread may do it while
    // another thread holds the context.
    void LayOutTexts();
    // Frees every GL object; call while the context is still current.
    void Shutdown();

    // Draws the 3D scene and the interface at `width` x `height` pixels and copies it to
    // the default framebuffer (the caller swaps).
    void Render(int width, int height);
    // Draws nothing to be seen, but in every state a frame of `width` x `height` draws in,
    // so the driver prepares its shaders now (while the window opens) and not in the
    // first frame; ReadFrame stays empty.
    void WarmUp(int width, int height);
    // Applied after every camera's view matrix from the next Render on (a view-space nudge
    // such as the camera shake; the cameras' transforms are not touched); identity to stop.
    void SetViewOffset(const glm::mat4& viewSpaceOffset);
    // The last drawn frame, top row first, opaque; empty before the first Render.
    CapturedFrame ReadFrame() const;

    // What the last Render drew.
    struct FrameStats {
        int cameras = 0;         // views drawn: 1 when any camera is on, else 0
        int skies = 0;           // sky passes
        int interfaceDraws = 0;  // batched interface draw calls
        // Whether anything but the black clear reached the screen.
        bool hasPicture() const { return cameras > 0 || interfaceDraws > 0; }
    };
    FrameStats lastFrame() const;

    // The text engine the interface uses (tests read which fonts were found).
    TextLayout& text();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
