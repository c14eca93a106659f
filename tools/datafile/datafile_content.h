// The front end's data library content: its pictures, fonts, interface
// sounds, mission description texts and string table, written into a folder
// with the resource description that the resource compiler turns into the
// library. Deterministic: the same bytes at every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qordata {

constexpr int kStringCount = 363;
// The languages that hold texts: German, English, French.
constexpr int kLanguages[3] = {7, 9, 12};

// A string-table text of the language (English where no translation exists).
const char* DataString(int language, int id);

// A FILE resource: its name, the byte count it has, and whether it exists in
// the three languages (else once, language-neutral).
struct FileEntry {
  std::string name;
  uint32_t bytes;  // 0: any size (sounds and texts)
  bool perLanguage;
};
// The 120 FILE resources.
std::vector<FileEntry> FileEntries();

// The resource bytes of a FILE resource in a language (0 for neutral ones).
std::vector<uint8_t> FileBytes(const std::string& name, int language);

// A picture resource and its size in pixels.
struct PictureEntry {
  std::string name;
  int width, height;
};
// Every picture among the FILE resources (fonts are not counted as pictures).
std::vector<PictureEntry> PictureEntries();

// The bytes of the generic stand-in picture of that name and size: the one
// a picture not yet drawn as itself would be.
std::vector<uint8_t> PlaceholderBytes(const std::string& name, int width, int height);

// Writes every resource and "datafile_qor.qrc" into the folder; false when a
// file cannot be written.
bool WriteDataContent(const std::string& folder);

}  // namespace qordata
