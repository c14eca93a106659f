// Libraries loaded as data. The library's file is read into memory and its
// resource directory located without running any of its code: the exported
// alias of the directory gives its address in the library's address space,
// the loaded segments map such addresses to the file, and the relative
// relocations (or, without one, the word stored in the file) give the value
// of each pointer. Every offset and size is checked against the file; a file
// that does not hold a whole directory is refused.
#include "platform/data_module.h"

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Larger files are not libraries of resources the game loads.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

struct DataModule {
  std::vector<uint8_t> bytes;
  std::vector<platResourceEntry> entries;
  platResourceDirectory directory{};
};

std::mutex g_mutex;
std::set<DataModule*> g_modules;

template <typename T>
bool Read(const std::vector<uint8_t>& bytes, uint64_t offset, T* out) {
  if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return false;
  std::memcpy(out, bytes.data() + offset, sizeof(T));
  return true;
}

// The parts of an ELF file that locate the directory.
class Image {
 public:
  explicit Image(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Parse() {
    Elf64_Ehdr h;
    if (!Read(bytes_, 0, &h) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != ELFCLASS64 ||
        h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_phentsize != sizeof(Elf64_Phdr) ||
        h.e_shentsize != sizeof(Elf64_Shdr))
      return false;
    for (uint16_t i = 0; i < h.e_phnum; ++i) {
      Elf64_Phdr p;
      if (!Read(bytes_, h.e_phoff + uint64_t{i} * sizeof p, &p)) return false;
      if (p.p_type == PT_LOAD) loads_.push_back(p);
    }
    for (uint16_t i = 0; i < h.e_shnum; ++i) {
      Elf64_Shdr s;
      if (!Read(bytes_, h.e_shoff + uint64_t{i} * sizeof s, &s)) return false;
      sections_.push_back(s);
    }
    for (const Elf64_Shdr& s : sections_) {
      if (s.sh_type != SHT_RELA || s.sh_entsize != sizeof(Elf64_Rela)) continue;
      for (uint64_t at = 0; at + sizeof(Elf64_Rela) <= s.sh_size; at += sizeof(Elf64_Rela)) {
        Elf64_Rela r;
        if (!Read(bytes_, s.sh_offset + at, &r)) return false;
        if (ELF64_R_TYPE(r.r_info) == R_X86_64_RELATIVE) relative_[r.r_offset] = static_cast<uint64_t>(r.r_addend);
      }
    }
    return true;
  }

  // The address of an exported symbol, or 0.
  uint64_t Symbol(const char* name) const {
    for (const Elf64_Shdr& s : sections_) {
      if (s.sh_type != SHT_DYNSYM || s.sh_entsize != sizeof(Elf64_Sym) || s.sh_link >= sections_.size()) continue;
      const Elf64_Shdr& strings = sections_[s.sh_link];
      for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= s.sh_size; at += sizeof(Elf64_Sym)) {
        Elf64_Sym sym;
        if (!Read(bytes_, s.sh_offset + at, &sym) || sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.sh_size)
          continue;
        const char* text = String(strings.sh_offset + sym.st_name, strings.sh_offset + strings.sh_size);
        if (text && std::strcmp(text, name) == 0) return sym.st_value;
      }
    }
    return 0;
  }

  // The file offset of size bytes at an address of a loaded segment.
  bool Offset(uint64_t address, uint64_t size, uint64_t* out) const {
    for (const Elf64_Phdr& p : loads_) {
      if (address < p.p_vaddr || address - p.p_vaddr > p.p_filesz || size > p.p_filesz - (address - p.p_vaddr))
        continue;
      const uint64_t offset = p.p_offset + (address - p.p_vaddr);
      if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
      *out = offset;
      return true;
    }
    return false;
  }

  // The pointer stored at an address: its relative relocation's value, else
  // the word in the file (0 for a null pointer).
  bool Pointer(uint64_t address, uint64_t* out) const {
    uint64_t offset;
    if (!Offset(address, 8, &offset)) return false;
    const auto r = relative_.find(address);
    if (r != relative_.end()) {
      *out = r->second;
      return true;
    }
    return Read(bytes_, offset, out);
  }

  template <typename T>
  bool Value(uint64_t address, T* out) const {
    uint64_t offset;
    return Offset(address, sizeof(T), &offset) && Read(bytes_, offset, out);
  }

  // A NUL-terminated text at a file offset, ending before limit; null when
  // it runs past it.
  const char* String(uint64_t offset, uint64_t limit) const {
    if (limit > bytes_.size()) limit = bytes_.size();
    for (uint64_t i = offset; i < limit; ++i)
      if (bytes_[i] == 0) return reinterpret_cast<const char*>(bytes_.data() + offset);
    return nullptr;
  }

  // A text at an address of a loaded segment; null for address 0 (a key
  // given by number); false when it does not lie whole in the file.
  bool Text(uint64_t address, const char** out) const {
    *out = nullptr;
    if (address == 0) return true;
    for (const Elf64_Phdr& p : loads_) {
      if (address < p.p_vaddr || address - p.p_vaddr >= p.p_filesz) continue;
      const uint64_t offset = p.p_offset + (address - p.p_vaddr);
      *out = String(offset, p.p_offset + p.p_filesz);
      return *out != nullptr;
    }
    return false;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  std::vector<Elf64_Phdr> loads_;
  std::vector<Elf64_Shdr> sections_;
  std::map<uint64_t, uint64_t> relative_;
};

bool ReadDirectory(DataModule& m) {
  Image image(m.bytes);
  if (!image.Parse()) return false;
  const uint64_t at = image.Symbol(PLAT_RESOURCE_DATA_SYMBOL);
  uint32_t version = 0, count = 0;
  uint64_t entries = 0;
  if (at == 0 || !image.Value(at + offsetof(platResourceDirectory, version), &version) ||
      version != PLAT_RESOURCE_VERSION || !image.Value(at + offsetof(platResourceDirectory, count), &count) ||
      !image.Pointer(at + offsetof(platResourceDirectory, entries), &entries) ||
      count > m.bytes.size() / sizeof(platResourceEntry))
    return false;
  m.entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t e = entries + uint64_t{i} * sizeof(platResourceEntry);
    platResourceEntry& out = m.entries[i];
    uint64_t typeName, name, data, offset = 0;
    if (!image.Pointer(e + offsetof(platResourceEntry, typeName), &typeName) ||
        !image.Value(e + offsetof(platResourceEntry, typeId), &out.typeId) ||
        !image.Pointer(e + offsetof(platResourceEntry, name), &name) ||
        !image.Value(e + offsetof(platResourceEntry, nameId), &out.nameId) ||
        !image.Value(e + offsetof(platResourceEntry, language), &out.language) ||
        !image.Pointer(e + offsetof(platResourceEntry, data), &data) ||
        !image.Value(e + offsetof(platResourceEntry, size), &out.size) || !image.Text(typeName, &out.typeName) ||
        !image.Text(name, &out.name) || !image.Offset(data, out.size, &offset))
      return false;
    out.data = m.bytes.data() + offset;
  }
  m.directory = {PLAT_RESOURCE_VERSION, count, m.entries.data()};
  return true;
}

DataModule* Find(HMODULE module) {
  auto* m = reinterpret_cast<DataModule*>(module);
  return g_modules.count(m) ? m : nullptr;
}

}  // namespace

namespace plat {

HMODULE LoadDataModule(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return nullptr;
  auto m = std::make_unique<DataModule>();
  m->bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(m->bytes.data()), size) || !ReadDirectory(*m)) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  DataModule* handle = m.release();
  g_modules.insert(handle);
  return reinterpret_cast<HMODULE>(handle);
}

bool IsDataModule(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Find(module) != nullptr;
}

const platResourceDirectory* DataModuleDirectory(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const DataModule* m = Find(module);
  return m ? &m->directory : nullptr;
}

bool FreeDataModule(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DataModule* m = Find(module);
  if (!m) return false;
  g_modules.erase(m);
  delete m;
  return true;
}

HMODULE DataModuleContaining(const void* address) {
  const auto p = reinterpret_cast<uintptr_t>(address);
  std::lock_guard<std::mutex> lock(g_mutex);
  for (DataModule* m : g_modules) {
    const auto first = reinterpret_cast<uintptr_t>(m->bytes.data());
    if (p >= first && p - first < m->bytes.size()) return reinterpret_cast<HMODULE>(m);
  }
  return nullptr;
}

}  // namespace plat
