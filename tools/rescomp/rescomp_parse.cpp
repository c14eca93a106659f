/*
 * Turns the text of a description into a sorted list of resources. Parse splits each line into
 * tokens and builds keys and item bytes at once, while string entries are held back per language
 * until the whole text is read. They are then packed into blocks that join the other resources, so
 * one sort and one duplicate check cover both. The helpers report trouble by throwing Failure;
 * Parse catches it and adds the line number, which is known only there.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#include "tools/rescomp/rescomp.h"

namespace rescomp {

namespace {

constexpr uint32_t kStringType = 6;

struct Token {
  std::string text;
  // Keeps "12" in quotes apart from a bare 12: the first is a name, the second an id. Directives
  // and item kinds must be bare.
  bool quoted = false;
};

struct Failure {
  std::string reason;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks the line once, and each branch moves i forward or leaves. No blank is needed between a
// word and a quoted text: data"x" gives two tokens.
std::vector<Token> Tokenise(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t;
      t.quoted = true;
      for (++i;; ++i) {
        if (i >= line.size()) throw Failure{"unterminated text"};
        char d = line[i];
        if (d == '"') break;
        if (d != '\\') {
          t.text += d;
          continue;
        }
        // Steps onto the escaped character, so that an escaped quote does not end the text and a
        // backslash at the end of the line is an error.
        if (++i >= line.size()) throw Failure{"unterminated text"};
        switch (line[i]) {
          case '\\': t.text += '\\'; break;
          case '"': t.text += '"'; break;
          case 'n': t.text += '\n'; break;
          case 'r': t.text += '\r'; break;
          case 't': t.text += '\t'; break;
          case '0': t.text += '\0'; break;
          case 'x': {
            int hi = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            int lo = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
            if (hi < 0 || lo < 0) throw Failure{"\\x needs two hexadecimal digits"};
            t.text += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit, as the loop itself steps past it.
            i += 2;
            break;
          }
          default: throw Failure{std::string("unknown escape \\") + line[i]};
        }
      }
      ++i;
      tokens.push_back(t);
    } else {
      size_t end = line.find_first_of(" \t\r\"#", i);
      if (end == std::string::npos) end = line.size();
      tokens.push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return tokens;
}

bool IsNumber(const Token& t) {
  if (t.quoted || t.text.empty()) return false;
  // A bare 0x has no digits and fails both tests, so it is a name rather than a number.
  if (t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X'))
    return std::all_of(t.text.begin() + 2, t.text.end(), [](char c) { return HexDigit(c) >= 0; });
  return std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t Number(const Token& t, uint64_t max, const char* what) {
  if (!IsNumber(t)) throw Failure{std::string(what) + " must be a number: " + t.text};
  bool hex = t.text.size() > 2 && (t.text[1] == 'x' || t.text[1] == 'X');
  if (t.text.size() > (hex ? 18u : 20u)) throw Failure{std::string(what) + " is too large: " + t.text};
  // The base is given outright, so a leading zero does not mean octal: 010 is ten.
  uint64_t v = std::stoull(t.text, nullptr, hex ? 16 : 10);
  if (v > max) throw Failure{std::string(what) + " is too large: " + t.text};
  return static_cast<uint32_t>(v);
}

// Type ids run from 1; name ids from 0, as message tables number their
// messages from 0.
Key MakeKey(const Token& t, const char* what, uint32_t lowestId) {
  Key k;
  if (IsNumber(t)) {
    k.isId = true;
    k.id = Number(t, 0xFFFF, what);
    if (k.id < lowestId)
      throw Failure{std::string(what) + " ids run from " + std::to_string(lowestId) + " to 65535"};
  } else {
    // Only a quoted text can be empty here, as Tokenise makes no empty words.
    if (t.text.empty()) throw Failure{std::string(what) + " must not be empty"};
    // Names are kept in capitals, as they are compared without regard to case.
    for (char c : t.text) k.name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return k;
}

const Token& At(const std::vector<Token>& tokens, size_t i, const char* what) {
  if (i >= tokens.size()) throw Failure{std::string("missing ") + what};
  return tokens[i];
}

const Token& Quoted(const std::vector<Token>& tokens, size_t i, const char* what) {
  const Token& t = At(tokens, i, what);
  if (!t.quoted) throw Failure{std::string(what) + " must be a quoted text"};
  return t;
}

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. The count must not exceed 4, since shifting
// a 32-bit value by 32 or more is undefined.
void PutLittle(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

// UTF-8 to UTF-16 code units.
std::vector<uint16_t> Utf16(const std::string& s) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<uint8_t>(s[i]);
    // Number of continuation bytes the lead byte announces, or -1 when it cannot start a
    // character, as with 0x81.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) throw Failure{"text is not valid UTF-8"};
    // The mask keeps the lead byte's share of the value: 5 bits before one continuation byte, 4
    // before two, 3 before three. The text C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) throw Failure{"text is not valid UTF-8"};
      cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x110000 || (cp >= 0xD800 && cp < 0xE000)) throw Failure{"text is not valid UTF-8"};
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  return units;
}

// UTF-8 to Windows-1252 bytes, the code page of the game's own texts.
// Characters the code page lacks are refused rather than replaced.
std::string Ansi(const std::string& s) {
  // The code page's characters at 0x80 to 0x9F (0: the byte is unassigned).
  static constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string bytes;
  // Going through UTF-16 checks the UTF-8 as well. A character beyond 16 bits arrives as two
  // surrogates, which the table does not hold, so it is refused.
  for (uint16_t unit : Utf16(s)) {
    // These ranges have the same values in both sets. Zero leaves here too, so it never matches
    // the zeros that mark unassigned bytes in the table.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      bytes += static_cast<char>(unit);
      continue;
    }
    const uint16_t* hit = std::find(std::begin(kHigh), std::end(kHigh), unit);
    if (hit == std::end(kHigh)) throw Failure{"text has a character outside Windows-1252"};
    // The place in the table is the distance from 0x80: 0x0153 stands at 28 and becomes 0x9C.
    bytes += static_cast<char>(0x80 + (hit - std::begin(kHigh)));
  }
  return bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{"cannot read " + path};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads pairs of kind and value from token i to the end of the line and joins their bytes.
// soleFile stays empty unless the line holds a single file item.
std::vector<uint8_t> Items(const std::vector<Token>& tokens, size_t i, const std::string& baseDir,
                           Description* out, std::string* soleFile) {
  std::vector<uint8_t> data;
  const size_t first = i;
  soleFile->clear();
  if (i >= tokens.size()) throw Failure{"a resource needs at least one item"};
  while (i < tokens.size()) {
    const std::string& kind = tokens[i].text;
    if (tokens[i].quoted) throw Failure{"expected an item, found a quoted text"};
    if (kind == "file") {
      std::string path = Quoted(tokens, i + 1, "file path").text;
      if (path.empty() || path[0] != '/') path = baseDir + "/" + path;
      std::vector<uint8_t> bytes = ReadFile(path);
      data.insert(data.end(), bytes.begin(), bytes.end());
      out->files.push_back(path);
      // Holds only when this pair is both the first and the last. With file "a" u8 1 the data is
      // more than the file, so the path must not stand for it.
      if (i == first && i + 2 >= tokens.size()) *soleFile = path;
    } else if (kind == "text" || kind == "data") {
      const std::string& s = Quoted(tokens, i + 1, "text").text;
      data.insert(data.end(), s.begin(), s.end());
      if (kind == "text") data.push_back(0);
    } else if (kind == "ansi") {
      const std::string s = Ansi(Quoted(tokens, i + 1, "text").text);
      data.insert(data.end(), s.begin(), s.end());
      data.push_back(0);
    } else if (kind == "u8" || kind == "u16" || kind == "u32") {
      int bytes = kind == "u8" ? 1 : kind == "u16" ? 2 : 4;
      // The limit follows from the width: 255 for u8, 65535 for u16. The shift is done in 64 bits
      // because u32 shifts by 32.
      PutLittle(data, Number(At(tokens, i + 1, "number"), (uint64_t{1} << (8 * bytes)) - 1, kind.c_str()), bytes);
    } else {
      throw Failure{"unknown item " + kind};
    }
    i += 2;
  }
  return data;
}

// False sorts before true, so !isId puts ids ahead of names. The field a key does not use keeps
// its default and does not affect the order.
auto SortKey(const Key& k) { return std::make_tuple(!k.isId, k.id, k.name); }

}  // namespace

// On failure out keeps what was read up to then, so callers must look at the result first.
bool Parse(const std::string& text, const std::string& baseDir, Description* out, std::string* error) {
  *out = Description();
  uint32_t language = 0;
  // Texts of each language's string table, by id.
  std::map<uint32_t, std::map<uint32_t, std::vector<uint16_t>>> strings;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNumber;
      std::vector<Token> tokens = Tokenise(line);
      if (tokens.empty()) continue;
      const std::string& directive = tokens[0].text;
      if (tokens[0].quoted) throw Failure{"a line starts with a directive"};
      if (directive == "language") {
        language = Number(At(tokens, 1, "language"), 0xFFFF, "language");
        if (tokens.size() > 2) throw Failure{"unexpected " + tokens[2].text};
      } else if (directive == "resource") {
        Resource r;
        r.type = MakeKey(At(tokens, 1, "type"), "type", 1);
        r.name = MakeKey(At(tokens, 2, "name"), "name", 0);
        r.language = language;
        r.data = Items(tokens, 3, baseDir, out, &r.sourceFile);
        out->resources.push_back(std::move(r));
      } else if (directive == "string") {
        uint32_t id = Number(At(tokens, 1, "string id"), 0xFFFF, "string id");
        std::vector<uint16_t> units = Utf16(Quoted(tokens, 2, "string text").text);
        // The length is stored in 16 bits and counts units, so a surrogate pair counts twice.
        if (units.size() > 0xFFFF) throw Failure{"string text is too long"};
        if (tokens.size() > 3) throw Failure{"unexpected " + tokens[3].text};
        if (!strings[language].emplace(id, std::move(units)).second)
          throw Failure{"string " + std::to_string(id) + " is given twice"};
      } else {
        throw Failure{"unknown directive " + directive};
      }
    }
    // What follows belongs to no single line; zero makes the handler leave out the line prefix.
    lineNumber = 0;
    for (auto& [lang, table] : strings) {
      std::map<uint32_t, std::vector<std::vector<uint16_t>>> blocks;
      for (auto& [id, units] : table) {
        // Id 17 goes to block 17 / 16 + 1 = 2, slot 1; id 32 goes to block 3, slot 0.
        auto& block = blocks[id / 16 + 1];
        // A block needs all 16 slots, as an entry is found by its position; those without a string
        // stay empty and are written as a zero length.
        block.resize(16);
        block[id % 16] = units;
      }
      for (auto& [blockId, entries] : blocks) {
        Resource r;
        r.type.isId = true;
        r.type.id = kStringType;
        r.name.isId = true;
        r.name.id = blockId;
        r.language = lang;
        for (const auto& units : entries) {
          PutLittle(r.data, static_cast<uint32_t>(units.size()), 2);
          for (uint16_t u : units) PutLittle(r.data, u, 2);
        }
        out->resources.push_back(std::move(r));
      }
    }
    auto less = [](const Resource& a, const Resource& b) {
      return std::make_tuple(SortKey(a.type), SortKey(a.name), a.language) <
             std::make_tuple(SortKey(b.type), SortKey(b.name), b.language);
    };
    // Sorting brings equal keys together, so comparing neighbours is enough to find duplicates.
    std::stable_sort(out->resources.begin(), out->resources.end(), less);
    for (size_t i = 1; i < out->resources.size(); ++i)
      if (!less(out->resources[i - 1], out->resources[i])) {
        const Resource& r = out->resources[i];
        auto show = [](const Key& k) { return k.isId ? std::to_string(k.id) : k.name; };
        throw Failure{"resource " + show(r.type) + " " + show(r.name) + " is given twice for language " +
                      std::to_string(r.language)};
      }
  } catch (const Failure& f) {
    *error = lineNumber ? "line " + std::to_string(lineNumber) + ": " + f.reason : f.reason;
    return false;
  }
  return true;
}

}  // namespace rescomp
