// Built into every test program.
//
// The machine's OpenGL driver (Mesa) keeps references to the textures of the
// last frame it drew until it draws again. The GL context lives as long as
// the process, so a test that ends on a textured frame leaves the driver's
// record of such a texture behind at exit, with no pointer to it in memory
// the leak checker reads. Allocations made inside the driver are therefore
// not reported; every allocation made by the project's own code still is.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n";
}

// A check of the undefined-behaviour sanitizer that stops the program ends it
// with an abort rather than a bare exit, so that the test main's signal
// handler names the case it stopped in (with gcc, that sanitizer's runtime
// keeps its own list of death callbacks, which the test main cannot reach).
extern "C" const char* __ubsan_default_options() {
  return "abort_on_error=1";
}
