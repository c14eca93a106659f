// The debug trace: host allocations, frees and file loads, indented by nesting
// depth, appended line by line to "peldebug.dat".
#include <cstdarg>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"

namespace {

constexpr int kMaxIndent = 64;
constexpr size_t kLineSize = 4096;
// The line buffer, with the indentation spaces directly in front of it: one
// array, so that a line written with its indentation starts inside it.
struct TraceBuffer {
  char text[kMaxIndent + kLineSize] = {};
  // Being constexpr, this fills the spaces at compile time, so the buffer is ready even for a
  // trace line written during static initialisation.
  constexpr TraceBuffer() {
    for (int i = 0; i < kMaxIndent; ++i) text[i] = ' ';
  }
  char* Line() { return text + kMaxIndent; }
};
// The single buffer is shared by all formatting, so a returned text lasts only until the next call
// that formats.
constinit TraceBuffer g_trace;
// Set only once a create succeeds, so a failed attempt is repeated with the next line; later lines
// open the existing file and add to its end.
bool g_traceCreated = false;

// Room for the carriage return, line feed and terminator after the text.
constexpr size_t kTextLimit = kLineSize - 3;

// Writes what the buffer holds at the moment, so formatting must come first. If the file cannot be
// had, the line is dropped silently.
void WriteLine() {
  pelFileFunctions& f = pelHooks.file;
  pelHandle file = 0;
  if (!g_traceCreated) {
    if (f.create) file = f.create("peldebug.dat");
    if (file) g_traceCreated = true;
  } else if (f.open) {
    file = f.open("peldebug.dat", 2);
    if (file && f.seek) f.seek(file, 0, 2);
  }
  if (!file) return;
  char* line = g_trace.Line();
  size_t len = std::strlen(line);
  line[len] = '\r';
  line[len + 1] = '\n';
  line[len + 2] = '\0';
  // The level counts downwards, so -1 means one space. The write then starts one byte before the
  // text: 18 characters give 18 + 2 + 1 = 21 bytes, without the terminator.
  int indent = pelState.traceLevel < 0 ? -pelState.traceLevel : 0;
  // A deeper indentation would start in front of the array.
  if (indent > kMaxIndent) indent = kMaxIndent;
  if (f.write) f.write(file, line - indent, static_cast<uint32_t>(len + 2 + indent));
  if (f.close) f.close(file);
}

void TraceLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  pelFormatDebugV(format, args);
  va_end(args);
  WriteLine();
}

// The formatter takes 32-bit words, so a 64-bit address is traced by its low half.
uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Calls the saved host function, as pelHooks.allocate is this function while the trace is on. The
// pointer line is written before the level goes back, so it stands one space inside the request,
// while ERROR lines up with it.
void* TracingAllocate(size_t hostSize) {
  TraceLine("MEMORY ALLOC : Allocate 0x%x Bytes (0x%x) ->", static_cast<uint32_t>(hostSize),
            pelState.hostBytes);
  pelState.traceLevel--;
  void* p = pelHooks.savedAllocate ? pelHooks.savedAllocate(hostSize) : nullptr;
  TraceLine("Pointer 0x%x", Word(p));
  pelState.traceLevel++;
  if (!p) TraceLine("ERROR");
  return p;
}

void TracingFree(void* host) {
  if (!host) {
    TraceLine("MEMORY FREE : Trying To Free NULL Pointer");
    return;
  }
  // The host pointer carries no name or size, so both come from the block noted in the state, and
  // the line is written before the host releases that memory.
  auto* freed = static_cast<pelMemHeader*>(pelState.freedBlock);
  uint32_t size = freed ? freed->hostSize : 0;
  const char* name = freed && freed->name ? freed->name : "VOID";
  TraceLine("MEMORY FREE : Free 0x%x Bytes At 0x%x With Name \"%s\" (0x%x) ->", size, Word(host), name,
            pelState.hostBytes);
  pelState.traceLevel--;
  if (pelHooks.savedFree) pelHooks.savedFree(host);
  pelState.traceLevel++;
}

void* TracingLoadFile(const char* name) {
  TraceLine("FILE LOAD : Load File \"%s\" ->", name ? name : "");
  // Allocations that the loader makes through the hooks are indented beneath this line.
  pelState.traceLevel--;
  void* block = pelHooks.savedLoadFile ? pelHooks.savedLoadFile(name) : nullptr;
  pelState.traceLevel++;
  if (!block) TraceLine("ERROR");
  return block;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

extern "C" {

// Knows just %s, %x, %X and %c, without widths or flags. Hex is always eight upper-case digits, so
// 0x1F prints as 0000001F.
char* pelFormatDebugV(const char* format, va_list args) {
  char* out = g_trace.Line();
  size_t n = 0;
  auto put = [&](char c) {
    if (n < kTextLimit) out[n++] = c;  // a line too long is cut, never overrun
  };
  for (const char* p = format ? format : ""; *p; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    char conv = *++p;
    if (!conv) break;  // a lone '%' at the end ends the line
    switch (conv) {
      case 's': {
        const char* s = va_arg(args, const char*);
        for (; s && *s; ++s) put(*s);
        break;
      }
      case 'x':
      case 'X': {
        uint32_t v = va_arg(args, uint32_t);
        for (int shift = 28; shift >= 0; shift -= 4) put(kHex[(v >> shift) & 15]);
        break;
      }
      case 'c': put(static_cast<char>(va_arg(args, uint32_t) & 0xFF)); break;
      // This keeps later arguments in step, though nothing is printed; %% falls here too and uses
      // up an argument.
      default: (void)va_arg(args, uint32_t); break;  // unknown letters still take their word
    }
  }
  out[n] = '\0';
  return out;
}

char* pelFormatDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* r = pelFormatDebugV(format, args);
  va_end(args);
  return r;
}

// Writes whether or not the trace is on, as the flag is not consulted.
void _pelDebugText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  pelFormatDebugV(format, args);
  va_end(args);
  WriteLine();
}

// Leaves the saved host functions alone, so a second call cannot make the wrappers call
// themselves.
void PELDEBUGON(void) {
  pelState.flags |= PEL_FLAG_TRACE_ON;
  pelHooks.loadFile = TracingLoadFile;
  pelHooks.free = TracingFree;
  pelHooks.allocate = TracingAllocate;
}
void _pelDebugOn(void) { PELDEBUGON(); }

void PELDEBUGOFF(void) {
  // Keeps the set-up bit and clears all others.
  pelState.flags &= PEL_FLAG_SYSTEM_SET_UP;
  pelHooks.loadFile = pelHooks.savedLoadFile;
  pelHooks.free = pelHooks.savedFree;
  pelHooks.allocate = pelHooks.savedAllocate;
}
void _pelDebugOff(void) { PELDEBUGOFF(); }

// The saved set is replaced in either case, but the live hooks only with the trace off, so a
// running trace goes on and calls the new host. The hooks must be in place before the table is
// allocated.
void _pelSetMemoryFunctions(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile) {
  pelHooks.savedAllocate = allocate;
  pelHooks.savedFree = free;
  pelHooks.savedLoadFile = loadFile;
  if (!(pelState.flags & PEL_FLAG_TRACE_ON)) {
    pelHooks.allocate = allocate;
    pelHooks.free = free;
    pelHooks.loadFile = loadFile;
  }
  // pelReciprocals64K: entry 0 is 0, entry 1 is 2^32 - 1, entry n is 2^32 / n.
  auto* table = static_cast<uint32_t*>(PELMEMALLOC(65536 * sizeof(uint32_t)));
  table[0] = 0;
  table[1] = 0xFFFFFFFFu;
  for (uint32_t n = 2; n < 65536; ++n) table[n] = static_cast<uint32_t>((uint64_t{1} << 32) / n);
  pelState.reciprocals = table;
}

}  // extern "C"
