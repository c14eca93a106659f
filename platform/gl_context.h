// The layer's one OpenGL context: made without a window through EGL on the
// surfaceless platform (Mesa's llvmpipe, or a GPU's driver), probed once per
// process and kept for its whole life.
//
// SDL's renderer may use GL on the same thread, so the layer makes its
// context current before each piece of its own GL work (MakeCurrent), and
// SDL makes its own current again when it next draws.
#pragma once

#include <string>

namespace plat::gl {

// Probes on the first call; false when no context can be had.
bool Available();
// GL's renderer string ("" without a context).
const std::string& Renderer();
// Makes the context current on the calling thread; false without one.
bool MakeCurrent();

}  // namespace plat::gl
