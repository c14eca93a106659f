/*
 * Answers the library's file callbacks for named slices of one container and passes other requests
 * to the callbacks saved at construction. The callbacks are plain functions, so they reach their
 * state through g_active, which allows one active SliceFiles at a time. Open hands out a Slice
 * pointer as the handle, and the other handle callbacks look it up in the open set to decide whose
 * it is.
 */
#include "testing/slice_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

#include "pel/pel.h"

namespace qortest {

namespace {

constexpr uint32_t kLeftOutSize = 32;

struct Slice {
  // Points into Impl::entries, so that vector must stay unchanged while slices are open.
  const SliceFiles::Entry* entry;
  uint32_t length;
  uint32_t position;
};

std::string Upper(const char* s) {
  std::string u(s ? s : "");
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The ending alone does not decide: a name that passes here but is missing from the table still
// goes to the previous callbacks.
bool ServedFromSlices(const std::string& upperName) {
  size_t dot = upperName.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = upperName.substr(dot);
  return ext == ".T32" || ext == ".TM" || ext == ".3DW";
}

}  // namespace

struct SliceFiles::Impl {
  int fd = -1;
  std::vector<Entry> entries;
  pelFileFunctions previous{};
  std::set<Slice*> open;
};

namespace {

SliceFiles::Impl* g_active = nullptr;

Slice* SliceOf(pelHandle h) {
  auto* s = reinterpret_cast<Slice*>(h);
  // A foreign handle is only compared as a pointer, and not dereferenced unless the set holds it.
  return g_active->open.count(s) ? s : nullptr;
}

pelHandle Open(const char* name, int32_t mode) {
  // Other modes fail here even for names the previous callbacks would serve.
  if (mode != 0 && mode != 2) return 0;
  std::string upper = Upper(name);
  if (ServedFromSlices(upper)) {
    for (const SliceFiles::Entry& e : g_active->entries) {
      if (Upper(e.name.c_str()) != upper) continue;
      auto* s = new Slice{&e, e.leftOut ? kLeftOutSize : e.length, 0};
      g_active->open.insert(s);
      return reinterpret_cast<pelHandle>(s);
    }
  }
  return g_active->previous.open(name, mode);
}

int32_t Close(pelHandle h) {
  if (Slice* s = SliceOf(h)) {
    g_active->open.erase(s);
    delete s;
    return 0;
  }
  return g_active->previous.close(h);
}

pelHandle Create(const char* name) { return g_active->previous.create(name); }

int32_t Read(pelHandle h, void* buffer, uint32_t count) {
  Slice* s = SliceOf(h);
  if (!s) return g_active->previous.read(h, buffer, count);
  // Seek and Read keep position at or below length, so the subtraction cannot wrap. With length
  // 100 and position 90, a request for 32 yields 10.
  uint32_t n = std::min(count, s->length - s->position);
  if (!s->entry->leftOut) {
    // pread takes an explicit offset, so slices open together share the descriptor without
    // disturbing each other's position.
    ssize_t got = ::pread(g_active->fd, buffer, n, off_t{s->entry->offset} + s->position);
    n = got < 0 ? 0 : static_cast<uint32_t>(got);
  }
  s->position += n;
  return static_cast<int32_t>(n);
}

int32_t Write(pelHandle h, const void* buffer, uint32_t count) {
  return SliceOf(h) ? 0 : g_active->previous.write(h, buffer, count);
}

int32_t Seek(pelHandle h, int32_t offset, int32_t origin) {
  Slice* s = SliceOf(h);
  if (!s) return g_active->previous.seek(h, offset, origin);
  int64_t to;
  switch (origin) {
    case 0: to = offset; break;
    case 1: to = int64_t{s->position} + offset; break;
    // With length 100, an offset of 10 gives 90; a negative offset lands past the end and is
    // refused below.
    case 2: to = int64_t{s->length} - offset; break;  // counts back from the end
    default: return -1;
  }
  if (to < 0 || to > s->length) return -1;
  s->position = static_cast<uint32_t>(to);
  return static_cast<int32_t>(to);
}

int32_t Size(pelHandle h) {
  Slice* s = SliceOf(h);
  if (!s) return g_active->previous.size(h);
  // Asking for the size also rewinds the slice, so a caller in mid-read must seek again.
  s->position = 0;
  return static_cast<int32_t>(s->length);
}

int32_t Exists(const char* name) {
  pelHandle h = Open(name, 0);
  if (!h) return 0;
  Close(h);
  return 1;
}

}  // namespace

SliceFiles::SliceFiles(const std::string& container, std::vector<Entry> entries) : impl_(new Impl) {
  impl_->fd = ::open(container.c_str(), O_RDONLY);
  if (impl_->fd < 0) {
    // A throwing constructor never runs the destructor, so impl_ is freed by hand.
    delete impl_;
    throw std::runtime_error("cannot open container " + container);
  }
  impl_->entries = std::move(entries);
  // The previous callbacks are saved before being replaced, and g_active is set before the new
  // ones can be called.
  PELGETFILEFUNCTIONS(reinterpret_cast<void**>(&impl_->previous));
  g_active = impl_;
  _pelSetFileFunctions(Open, Close, Create, Read, Write, Seek, Size, Exists);
}

SliceFiles::~SliceFiles() {
  const pelFileFunctions& p = impl_->previous;
  _pelSetFileFunctions(p.open, p.close, p.create, p.read, p.write, p.seek, p.size, p.exists);
  for (Slice* s : impl_->open) delete s;
  ::close(impl_->fd);
  g_active = nullptr;
  delete impl_;
}

size_t SliceFiles::openSlices() const { return impl_->open.size(); }

}  // namespace qortest
