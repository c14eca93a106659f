// The font generator: reads the glyph art of the overlay fonts and writes the
// constant glyph tables the engine is built with.
//
//   qor_fontgen <output.cpp> <Symbol>=<art file> ...
//
// Each art file becomes a GVFont named <Symbol>. The output depends on the
// art alone, so the same art always gives the same tables. Any fault in the
// art (a row of the wrong width, a missing or doubled glyph, an unknown base
// or mark) stops the build with the file and line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/atomic_write.h"

namespace {

using Rows = std::vector<std::string>;

struct Font {
  std::string symbol;
  int height = 0, gap = -1, space = -1;
  std::map<std::string, Rows> named;  // glyphs by name, with codes as "0xNN"
  std::map<std::string, Rows> marks;
  std::map<int, std::string> codes;   // code -> name of its glyph
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  std::exit(1);
}

// "A" names the character, "0x41" the code; anything longer is a name.
bool CodeOf(const std::string& word, int* code) {
  if (word.size() == 1) {
    *code = static_cast<unsigned char>(word[0]);
    return true;
  }
  if (word.size() == 4 && word[0] == '0' && word[1] == 'x') {
    *code = std::stoi(word.substr(2), nullptr, 16);
    return true;
  }
  return false;
}

std::string Key(const std::string& word) {
  int code;
  if (!CodeOf(word, &code)) return word;
  char key[8];
  std::snprintf(key, sizeof key, "0x%02X", code);
  return key;
}

bool IsRow(const std::string& line) { return !line.empty() && line.find_first_not_of(".#") == std::string::npos; }

Font Read(const std::string& symbol, const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, 0, "cannot be read");
  Font font;
  font.symbol = symbol;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    std::istringstream words(lines[i]);
    std::string word;
    if (!(words >> word) || word.rfind("--", 0) == 0) continue;
    if (word == "height" || word == "gap" || word == "space") {
      int value = -1;
      words >> value;
      if (value < 0 || value > 255) Fail(path, at, "bad " + word);
      (word == "height" ? font.height : word == "gap" ? font.gap : font.space) = value;
    } else if (word == "glyph") {
      std::string name;
      if (!(words >> name)) Fail(path, at, "glyph without a name");
      if (font.height <= 0) Fail(path, at, "glyph before the height");
      Rows rows;
      for (int r = 0; r < font.height; ++r) {
        if (i + 1 >= lines.size() || !IsRow(lines[i + 1])) Fail(path, at, "glyph " + name + " lacks rows");
        rows.push_back(lines[++i]);
        if (rows.back().size() != rows.front().size() || rows.back().size() > 255)
          Fail(path, static_cast<int>(i) + 1, "row width differs in glyph " + name);
      }
      const std::string key = Key(name);
      if (font.named.count(key)) Fail(path, at, "glyph " + name + " given twice");
      font.named[key] = rows;
      int code;
      if (CodeOf(name, &code)) font.codes[code] = key;
    } else if (word == "mark") {
      std::string name;
      words >> name;
      Rows rows;
      while (++i < lines.size() && lines[i] != "end") {
        if (!IsRow(lines[i])) Fail(path, static_cast<int>(i) + 1, "bad row in mark " + name);
        rows.push_back(lines[i]);
      }
      if (rows.empty()) Fail(path, at, "mark " + name + " is empty");
      font.marks[name] = rows;
    } else if (word == "compose") {
      std::string codeWord, base, mark;
      int row = 0, code;
      words >> codeWord >> base;
      if (!CodeOf(codeWord, &code)) Fail(path, at, "bad code " + codeWord);
      auto b = font.named.find(Key(base));
      if (b == font.named.end()) Fail(path, at, "unknown base " + base);
      Rows rows = b->second;
      if (words >> mark) {
        auto m = font.marks.find(mark);
        if (m == font.marks.end() || !(words >> row)) Fail(path, at, "unknown mark or row: " + mark);
        const int width = static_cast<int>(rows.front().size());
        const int left = (width - static_cast<int>(m->second.front().size())) / 2;
        for (size_t r = 0; r < m->second.size(); ++r)
          for (size_t c = 0; c < m->second[r].size(); ++c) {
            const int y = row + static_cast<int>(r), x = left + static_cast<int>(c);
            if (m->second[r][c] == '#' && y >= 0 && y < font.height && x >= 0 && x < width) rows[y][x] = '#';
          }
      }
      const std::string key = Key(codeWord);
      if (font.named.count(key)) Fail(path, at, "glyph " + codeWord + " given twice");
      font.named[key] = rows;
      font.codes[code] = key;
    } else {
      Fail(path, at, "unknown line: " + word);
    }
  }
  if (font.height <= 0 || font.gap < 0 || font.space < 0) Fail(path, 0, "height, gap or space missing");
  for (int code = 33; code < 256; ++code)
    if (!font.codes.count(code)) Fail(path, 0, "no glyph for code " + std::to_string(code));
  return font;
}

void Emit(std::ostream& out, const Font& font) {
  const std::string prefix = "k" + font.symbol;
  for (const auto& [code, key] : font.codes) {
    const Rows& rows = font.named.at(key);
    out << "constexpr uint8_t " << prefix << "_" << code << "[] = {" << rows.front().size();
    for (const std::string& row : rows)
      for (char c : row) out << (c == '#' ? ",1" : ",0");
    out << "};\n";
  }
  out << "constexpr const uint8_t* " << prefix << "Glyphs[256] = {\n";
  for (int code = 0; code < 256; ++code)
    out << "    " << (font.codes.count(code) ? prefix + "_" + std::to_string(code) : std::string("nullptr")) << ",\n";
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qor_fontgen <output.cpp> <Symbol>=<art file> ...\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) Fail(arg, 0, "expected <Symbol>=<art file>");
    fonts.push_back(Read(arg.substr(0, eq), arg.substr(eq + 1)));
  }
  std::ostringstream out;
  out << "// Generated by qor_fontgen from the glyph art in tools/fonts; do not edit.\n"
      << "#include \"engine/view/overlay/overlay_text.h\"\n\nnamespace {\n\n";
  for (const Font& font : fonts) Emit(out, font);
  out << "}  // namespace\n\nextern \"C\" {\n\n";
  // Declared extern first: a const object at namespace scope would otherwise
  // be local to the generated file.
  for (const Font& font : fonts)
    out << "extern const GVFont GVFont_" << font.symbol << ";\n"
        << "const GVFont GVFont_" << font.symbol << " = {" << font.height << ", " << font.gap << ", " << font.space
        << ", k" << font.symbol << "Glyphs};\n";
  out << "\n}  // extern \"C\"\n";
  // Replaced whole: a generator that fails leaves the old tables as they were.
  const std::string text = out.str();
  if (!plat::ReplaceFileAtomically(argv[1], text.data(), text.size())) Fail(argv[1], 0, "cannot be written");
  return 0;
}
