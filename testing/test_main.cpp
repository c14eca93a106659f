// The main of every unit-test program. Tests run headless wherever they are
// started (ctest, a build folder, a debugger): SDL's dummy video and audio
// drivers unless the caller chose others. The network's serial probe writes
// to the COM ports: unless the caller names ports (pseudo-terminals), they
// lead nowhere, so no test ever writes to a real serial device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (int port = 1; port <= 4; ++port)
    setenv(("QOR_COM" + std::to_string(port)).c_str(), "/nonexistent/tty", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
