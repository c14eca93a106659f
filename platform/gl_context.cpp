#include "platform/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace plat::gl {

namespace {

struct Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string renderer;
};

bool Has(const char* list, const char* extension) {
  return list && std::string(" ").append(list).append(" ").find(std::string(" ") + extension + " ") != std::string::npos;
}

EGLDisplay SurfacelessDisplay() {
  if (!Has(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  return getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                            : EGL_NO_DISPLAY;
}

// A core context of GL 3.3 or later, which every piece of the layer's GL
// work is written for; null when the driver offers none.
EGLContext CoreContext(EGLDisplay display) {
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,       3,
                               EGL_CONTEXT_MINOR_VERSION,       3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
}

// A thread has one current context across GLX and EGL: SDL's goes first,
// and SDL sees that it is no longer current.
void ReleaseSdlContext() {
  if (SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
}

Context Probe() {
  Context c;
  ReleaseSdlContext();
  EGLDisplay display = SurfacelessDisplay();
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return c;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  EGLContext context = EGL_NO_CONTEXT;
  if (Has(extensions, "EGL_KHR_no_config_context") && Has(extensions, "EGL_KHR_surfaceless_context") &&
      eglBindAPI(EGL_OPENGL_API))
    context = CoreContext(display);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    return c;
  }
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  c.display = display;
  c.context = context;
  c.renderer = renderer ? renderer : "OpenGL";
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  return c;
}

// The shared objects loaded in the process.
std::set<std::string> LoadedObjects() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The driver's libraries stay loaded for the process's life, as they would
// had the display never been terminated: terminating it unloads them, and
// what they keep in their own globals would be lost from sight.
void KeepLoadedSince(const std::set<std::string>& before) {
  for (const std::string& name : LoadedObjects())
    if (!before.count(name)) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

std::once_flag g_probed;
Context g_context;

// The driver's display is let go when the process ends: the context is
// destroyed and the display terminated, which ends the threads the driver
// started for it (llvmpipe's rasterisers, its shader cache's writer) before
// the exit handlers that run after this one. The context is current on no
// thread by then (each Scope lets it go); the layer sees no context after.
void ReleaseAtExit() {
  Context& c = g_context;
  if (c.context == EGL_NO_CONTEXT) return;
  eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(c.display, c.context);
  eglTerminate(c.display);
  eglReleaseThread();
  c.context = EGL_NO_CONTEXT;
  c.display = EGL_NO_DISPLAY;
}

const Context& TheContext() {
  std::call_once(g_probed, [] {
    const std::set<std::string> before = LoadedObjects();
    g_context = Probe();
    if (g_context.context == EGL_NO_CONTEXT) return;
    KeepLoadedSince(before);
    std::atexit(ReleaseAtExit);
  });
  return g_context;
}

}  // namespace

bool Available() { return TheContext().context != EGL_NO_CONTEXT; }

const std::string& Renderer() { return TheContext().renderer; }

namespace {

thread_local int t_depth;

}  // namespace

Scope::Scope() : current_(false) {
  const Context& c = TheContext();
  if (c.context == EGL_NO_CONTEXT) return;
  if (t_depth == 0 || eglGetCurrentContext() != c.context) {
    ReleaseSdlContext();
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) return;
  }
  ++t_depth;
  current_ = true;
}

Scope::~Scope() {
  if (!current_ || --t_depth > 0) return;
  const Context& c = TheContext();
  eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace plat::gl
