/*
 * Keeps one list of GL functions and expands it with different macros, so declaring a pointer and
 * loading it cannot drift apart. The header declares the pointers as null in namespace gl, and
 * gl::Load fills them by looking up each listed name. Code that says `using namespace gl` then
 * calls them as if they were ordinary GL functions. Load must run after a context is made current
 * and before the first GL call, as a call through an unfilled pointer is a call through null. A
 * new function needs one more line in the list, nothing else.
 */
#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded through SDL at run time
// so one build runs on a desktop GL 3.3 core context or a GLES 3 context alike.
// Only functions and enums that OpenGL ES 3.0 has are listed here.

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

// X(name, type) for every function; the pointers live in namespace gl with the usual names.
#define KITE_GL_FUNCTIONS(X)                                       \
    X(glGetString, PFNGLGETSTRINGPROC)                             \
    X(glGetError, PFNGLGETERRORPROC)                               \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                         \
    X(glViewport, PFNGLVIEWPORTPROC)                               \
    X(glScissor, PFNGLSCISSORPROC)                                 \
    X(glEnable, PFNGLENABLEPROC)                                   \
    X(glDisable, PFNGLDISABLEPROC)                                 \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)             \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                             \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                             \
    X(glCullFace, PFNGLCULLFACEPROC)                               \
    X(glFrontFace, PFNGLFRONTFACEPROC)                             \
    X(glClearColor, PFNGLCLEARCOLORPROC)                           \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC)                         \
    X(glClear, PFNGLCLEARPROC)                                     \
    X(glCreateShader, PFNGLCREATESHADERPROC)                       \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                       \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                     \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                         \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)               \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                       \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                     \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                       \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)           \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                         \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                       \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)             \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                     \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                           \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)           \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                             \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                             \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                             \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                             \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)               \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                           \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                     \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                           \
    X(glBufferData, PFNGLBUFFERDATAPROC)                           \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                 \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)           \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                 \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)         \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                       \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                           \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                         \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                   \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                         \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                     \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                           \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                     \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                     \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                   \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                         \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                 \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)           \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                 \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)       \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)   \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)               \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)         \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)               \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)         \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                 \
    X(glReadPixels, PFNGLREADPIXELSPROC)

namespace gl {
// An inline variable has one definition shared by every source file that includes this header, so
// filling the pointers once serves the whole program. Prototypes are switched off before the GLES
// header is included because it would otherwise declare global functions of the same names, and an
// unqualified glClear under `using namespace gl` would be ambiguous. The type column is the
// header's own pointer type, so the compiler checks the arguments of each call.
#define KITE_GL_DECLARE(name, type) inline type name = nullptr;
// One entry, X(glClear, PFNGLCLEARPROC), becomes `inline PFNGLCLEARPROC glClear = nullptr;`. There
// is a single set of pointers for the process: running Load again for another context overwrites
// them, so two contexts whose entry points differ cannot be used side by side. The helper macro is
// undefined afterwards to keep it out of the files that include this one.
KITE_GL_FUNCTIONS(KITE_GL_DECLARE)
#undef KITE_GL_DECLARE

// Loads every entry point from the current context; false (and logged) if one is missing.
bool Load();
}  // namespace gl
