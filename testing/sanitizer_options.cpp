// Built into every program of a sanitized build (the tests, the tools and
// drivers the tests start, the fuzz targets, the programs the build runs), so
// that each runs with the settings below however it is started: by test.sh,
// by ctest, or by hand. The runtime reads these strings first and the
// environment (ASAN_OPTIONS, UBSAN_OPTIONS, TSAN_OPTIONS, LSAN_OPTIONS)
// after them, so a setting given there still wins.
//
// The runtime calls these before it has set itself up: they are left
// uninstrumented, and exported so that gcc's shared runtime finds them.
#define QOR_SANITIZER_HOOK                                                              \
  extern "C" __attribute__((no_sanitize("address", "undefined", "thread"), used, \
                            visibility("default")))

// gcc's AddressSanitizer runtime (gcc 12; clang 14's too) watches the blocks
// of thread-local storage that the C library hands out for modules loaded at
// run time, and misreads a block that happens to start 16 bytes past a page
// boundary: the leak check at the program's exit then dies scanning a
// made-up range (testing/leak_check_test.cpp). It is told not to watch those
// blocks; watching fewer can only make the leak check report more, never
// hide a leak.
QOR_SANITIZER_HOOK const char* __asan_default_options() {
  return "detect_leaks=1:intercept_tls_get_addr=0";
}

// The machine's OpenGL driver (Mesa) keeps references to the textures of the
// last frame it drew until it draws again. The GL context lives as long as
// the process, so a test that ends on a textured frame leaves the driver's
// record of such a texture behind at exit, with no pointer to it in memory
// the leak checker reads. Allocations made inside the driver are therefore
// not reported; every allocation made by the project's own code still is.
QOR_SANITIZER_HOOK const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n";
}

// A check of the undefined-behaviour sanitizer stops the program, with the
// stack that led to it. With gcc it ends the program with an abort rather
// than a bare exit, so that the test main's signal handler names the case it
// stopped in: gcc's runtime of that sanitizer keeps its own list of death
// callbacks, which the test main cannot reach. clang's runtime shares one
// list (and one abort setting) with AddressSanitizer's, so it keeps the
// bare exit there.
QOR_SANITIZER_HOOK const char* __ubsan_default_options() {
#if defined(__clang__)
  return "print_stacktrace=1:halt_on_error=1";
#else
  return "print_stacktrace=1:halt_on_error=1:abort_on_error=1";
#endif
}

// A data race ends the program at its first report.
QOR_SANITIZER_HOOK const char* __tsan_default_options() {
  return "halt_on_error=1";
}
