/*
 * Keeps registry keys and values in one text file per root and holds no values in memory between
 * calls. Each operation takes the mutex, loads the whole file into a Hive, looks up or changes an
 * entry and, after a change, writes the whole file back. A key handle stands only for a root and a
 * path in g_keys, so a value set through one handle is seen through another at its next query.
 * Handles last until RegCloseKey.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/handles.h"

namespace {

struct Value {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

// One root's contents: key path -> value name -> value (all lower case).
using Hive = std::map<std::string, std::map<std::string, Value>>;

struct OpenKey {
  HKEY root;
  std::string path;
};

// Guards the globals below and also the load, change and save of a file as one step; without that,
// two writers could lose a value. The helpers in this namespace do not lock, so their callers must
// hold it.
std::mutex g_mutex;
std::map<uintptr_t, OpenKey> g_keys;
std::string g_testFolder;
std::string g_fileName;  // what RegistryFile last returned

// Folds ASCII letters only, whatever the locale. Null becomes the empty string, so a null and an
// empty value name mean the same value.
std::string Lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Hexadecimal keeps spaces and line breaks in a name from splitting a line: "a b" becomes 612062.
// The "-" for empty input keeps the word count of a line fixed.
std::string Hex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out.empty() ? "-" : out;
}
std::string Hex(const std::string& s) { return Hex(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// Takes just what Hex writes: an odd length or an upper-case digit is refused. For "6a" the value
// goes 6, then 6 * 16 + 10 = 106. On failure, out may hold the bytes read so far.
bool Unhex(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  if (text == "-") return true;
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = text[k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

std::string FolderOf(HKEY root) {
  if (!g_testFolder.empty()) return g_testFolder;
  if (root == HKEY_LOCAL_MACHINE) return plat::ProgramDir();
  // A variable that is set but empty counts as unset.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/qor";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/qor";
}

std::string FileOf(HKEY root) {
  // Under a test folder both roots share one place, so the machine's file needs a name of its own.
  return FolderOf(root) + (!g_testFolder.empty() && root == HKEY_LOCAL_MACHINE ? "/machine-registry" : "/registry");
}

// Lines: "K <path>" for a key, "V <path> <name> <type> <size> <data>" for a
// value, texts and data in hexadecimal ("-" when empty). The size tells a cut
// line from a shorter value.
Hive Load(HKEY root) {
  Hive hive;
  std::ifstream in(FileOf(root));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, path, name, data, rest;
    std::vector<uint8_t> p, n, d;
    DWORD type = 0;
    size_t size = 0;
    // A missing file reads as no lines at all, and so as an empty hive.
    if (!(words >> kind >> path) || !Unhex(path, &p)) continue;
    const std::string key(p.begin(), p.end());
    if (kind == "K" && !(words >> rest)) {
      // The bare lookup creates the key, which keeps a key without values alive.
      hive[key];
    } else if (kind == "V" && (words >> name >> type >> size >> data) && !(words >> rest) && Unhex(name, &n) &&
               Unhex(data, &d) && d.size() == size) {
      // Reached only with every word present, none left over and the length right. A later line
      // for the same name replaces the earlier one.
      hive[key][std::string(n.begin(), n.end())] = Value{type, d};
    }
  }
  return hive;
}

// Makes the folder and every missing folder above it: a user's first run
// may have no config folder at all.
void MakeFolders(const std::string& folder) {
  // Starts at 1 to pass over the leading slash: "/a/b/c" makes /a, then /a/b, then the whole path.
  // Results are ignored because a folder that exists also fails; one that could not be made shows
  // when the file is written.
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
    mkdir(folder.substr(0, at).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
}

bool Save(HKEY root, const Hive& hive) {
  MakeFolders(FolderOf(root));
  std::ostringstream out;
  for (const auto& [path, values] : hive) {
    out << "K " << Hex(path) << "\n";
    for (const auto& [name, value] : values)
      out << "V " << Hex(path) << ' ' << Hex(name) << ' ' << value.type << ' ' << value.data.size() << ' '
          << Hex(value.data.data(), value.data.size()) << "\n";
  }
  // Written beside the old file and renamed over it: a failed write leaves
  // the values as they were.
  const std::string text = out.str();
  return plat::WriteFileAtomically(FileOf(root).c_str(), text.data(), text.size(), 0644);
}

bool IsRoot(HKEY root) { return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE; }

HKEY NewKey(HKEY root, const std::string& path) {
  const uintptr_t handle = plat::NewHandleValue();
  g_keys[handle] = OpenKey{root, path};
  return plat::ToHandle<HKEY>(handle);
}

}  // namespace

LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
  if (!IsRoot(root) || !subKey || !result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  Hive hive = Load(root);
  const std::string path = Lower(subKey);
  const bool existed = hive.count(path) != 0;
  if (!existed) {
    hive[path];
    // Saved before a handle is made, so a failed write leaves no open key behind.
    if (!Save(root, hive)) return ERROR_ACCESS_DENIED;
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewKey(root, path);
  return 0;
}

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!IsRoot(root) || !subKey || !result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string path = Lower(subKey);
  if (!Load(root).count(path)) return ERROR_FILE_NOT_FOUND;
  *result = NewKey(root, path);
  return 0;
}

// A size of 0 may come with null data and stores an empty value. The file is loaded afresh, so
// values set since the key was opened are kept, and a key gone from the file is created again.
LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_keys.find(plat::HandleValue(key));
  if (it == g_keys.end() || (size && !data)) return ERROR_INVALID_PARAMETER;
  Hive hive = Load(it->second.root);
  hive[it->second.path][Lower(name)] = Value{type, std::vector<uint8_t>(data, data + size)};
  return Save(it->second.root, hive) ? 0 : ERROR_ACCESS_DENIED;
}

// The type is given even when the buffer is too small. With a value of 5 bytes and *size 4, *size
// becomes 5 and the data stays untouched; with null data the call succeeds and reports 5.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_keys.find(plat::HandleValue(key));
  if (it == g_keys.end() || (data && !size)) return ERROR_INVALID_PARAMETER;
  const Hive hive = Load(it->second.root);
  auto k = hive.find(it->second.path);
  if (k == hive.end()) return ERROR_FILE_NOT_FOUND;
  auto v = k->second.find(Lower(name));
  if (v == k->second.end()) return ERROR_FILE_NOT_FOUND;
  const auto bytes = static_cast<DWORD>(v->second.data.size());
  if (type) *type = v->second.type;
  if (data && *size < bytes) {
    *size = bytes;
    return ERROR_MORE_DATA;
  }
  if (data && bytes) std::memcpy(data, v->second.data.data(), bytes);
  if (size) *size = bytes;
  return 0;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_keys.erase(plat::HandleValue(key)) ? 0 : ERROR_INVALID_PARAMETER;
}

namespace plat {

const char* RegistryFile(HKEY root) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Held in a global so that the pointer outlives the call; the next call may invalidate it.
  g_fileName = FileOf(root);
  return g_fileName.c_str();
}

void SetRegistryFolderForTesting(const char* folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_testFolder = folder ? folder : "";
}

}  // namespace plat
