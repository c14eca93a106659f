/*
 * Keeps one process-wide list of open streams, which opening adds to, closing removes from and the
 * bulk close empties; nothing here locks it.
 */
#include "engine/objects/engine_files.h"

#include <algorithm>
#include <vector>

namespace mv {

namespace {

std::vector<std::FILE*>& OpenFiles() {
  static std::vector<std::FILE*> files;
  return files;
}

}  // namespace

std::FILE* OpenEngineFile(const char* name, const char* mode) {
  std::FILE* file = std::fopen(name, mode);
  if (file) OpenFiles().push_back(file);
  return file;
}

int CloseEngineFile(std::FILE* file) {
  if (!file) return EOF;
  auto& files = OpenFiles();
  // The entry goes before fclose, after which the pointer is invalid and a later bulk close would
  // close it twice.
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
  return std::fclose(file);
}

void CloseAllEngineFiles() {
  auto& files = OpenFiles();
  for (std::FILE* file : files) std::fclose(file);
  files.clear();
}

std::size_t OpenEngineFileCount() { return OpenFiles().size(); }

}  // namespace mv
