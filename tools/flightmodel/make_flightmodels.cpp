// Writes the game's flight-model descriptions into a folder (the program's
// output folder at build time): usage make_flightmodels <folder>.
#include <cstdio>

#include "tools/flightmodel/qor_flightmodel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const auto files = fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(), fmw::QorStandingConditions());
  if (!fmw::WriteFiles(argv[1], files)) {
    std::fprintf(stderr, "%s: cannot write the flight models into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
