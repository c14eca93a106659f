// make_datafile_content <folder>: writes the data library's resources and
// their description into the folder.
#include <cstdio>
#include <filesystem>

#include "tools/datafile/datafile_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_datafile_content <folder>\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  if (!qordata::WriteDataContent(argv[1])) {
    std::fprintf(stderr, "%s: cannot write the data library's content\n", argv[1]);
    return 1;
  }
  return 0;
}
