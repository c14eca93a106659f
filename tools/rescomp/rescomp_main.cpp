// qor_rescomp <description> <output.cpp> [--depfile <file>]
//
// Compiles a resource description (the format is described in rescomp.h)
// into the C++ source of a resource directory. With --depfile it also writes
// the list of files the description reads, for the build system.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/atomic_write.h"
#include "tools/rescomp/rescomp.h"

namespace {

std::string Escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// The output replaced whole, or left as it was when it cannot be written.
bool WriteFile(const std::string& path, const std::string& text) {
  return plat::ReplaceFileAtomically(path, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--depfile") == 0)) {
    std::fprintf(stderr, "usage: qor_rescomp <description> <output.cpp> [--depfile <file>]\n");
    return 2;
  }
  std::string input = argv[1];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the description\n", input.c_str());
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t slash = input.rfind('/');
  std::string baseDir = slash == std::string::npos ? "." : input.substr(0, slash);

  rescomp::Description description;
  std::string error;
  if (!rescomp::Parse(text, baseDir, &description, &error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (!WriteFile(argv[2], rescomp::EmitSource(description, input.substr(slash + 1)))) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  if (argc == 5) {
    // The description itself leads the list, so that the list is never
    // empty: a build tool takes an empty list for a missing one and would
    // compile the resources again on every build.
    std::string deps = Escaped(argv[2]);
    deps += ": ";
    deps += Escaped(input);
    for (const std::string& f : description.files) {
      deps += ' ';
      deps += Escaped(f);
    }
    deps += '\n';
    if (!WriteFile(argv[4], deps)) {
      std::fprintf(stderr, "%s: cannot write\n", argv[4]);
      return 1;
    }
  }
  return 0;
}
