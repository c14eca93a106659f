// The layer's one OpenGL context: made without a window through EGL on the
// surfaceless platform (Mesa's llvmpipe, or a GPU's driver), probed once per
// process and kept for its whole life; the display is terminated as the
// process exits, ending the driver's threads (its libraries stay loaded).
//
// SDL's renderer may use GL on the same thread, and a thread has one current
// context across GLX and EGL: the layer makes its context current for each
// piece of its own GL work (a Scope) and lets it go afterwards, and SDL makes
// its own current again when it next draws.
#pragma once

#include <string>

namespace plat::gl {

// Probes on the first call; false when no context can be had.
bool Available();
// GL's renderer string ("" without a context).
const std::string& Renderer();
// The context current on the calling thread while the scope lives (scopes
// nest); false without a context.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  explicit operator bool() const { return current_; }

 private:
  bool current_;
};

}  // namespace plat::gl
