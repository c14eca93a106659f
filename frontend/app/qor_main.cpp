// The qor program: its arguments become the command line of the front end.
#include <string>

#include "frontend/app/go_program.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.data(), 5 /* SW_SHOW */);
}
