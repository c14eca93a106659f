#include "tools/datafile/datafile_content.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/view/overlay/overlay_text.h"
#include "tools/datafile/briefing_pictures.h"
#include "tools/datafile/loadout_pictures.h"
#include "tools/datafile/mission_texts.h"
#include "tools/datafile/widget_pictures.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/front_pictures.h"
#include "tools/formats/sound_writer.h"

namespace qordata {

namespace {

using Picture = std::vector<uint32_t>;

struct PictureKind {
  std::vector<std::string> names;
  int width, height;
};

const std::vector<PictureKind>& Pictures() {
  static const std::vector<PictureKind> kinds = [] {
    std::vector<PictureKind> k = {
        {{"BACKGROUND.TGA", "BACKGROUNDT.TGA", "BACKGROUNDL.TGA", "FOREGROUND.TGA", "FOREGROUNDT.TGA",
          "FOREGROUNDL.TGA", "END.TGA", "INSTALL.TGA"},
         640, 480},
        {{}, 180, 80},
        {{"1BOMB.TGA", "2BOMB.TGA", "3BOMB.TGA", "1MISSILE.TGA", "2MISSILE.TGA", "3MISSILE.TGA", "1POD.TGA",
          "2POD.TGA", "3POD.TGA", "1FUEL.TGA"},
         28, 23},
        {{"Qor&LINES.TGA"}, 361, 194},
        {{"TAKEOFF.TGA", "LANDING.TGA", "NAVIGATION.TGA", "ESCORT.TGA", "TARGET.TGA"}, 269, 269},
        {{"WINGMAN.TGA", "WINGMANM.TGA", "MEGABOMB.TGA", "MEGABOMBM.TGA"}, 27, 36},
        {{"TICK.TGA", "TICKM.TGA", "CROSS.TGA", "CROSSM.TGA"}, 16, 16},
        {{"CLIPART1.TGA"}, 201, 125},
        {{"CLIPART2.TGA"}, 250, 280},
        {{"CHECKBOXOFF.TGA", "CHECKBOXON.TGA"}, 14, 14},
        {{"RADIOBUTTONOFF.TGA", "RADIOBUTTONON.TGA", "RADIOBUTTONMASK.TGA"}, 15, 15},
        {{"SCROLLBARUP.TGA", "SCROLLBARDOWN.TGA", "SCROLLBARLEFT.TGA", "SCROLLBARRIGHT.TGA"}, 12, 12},
        {{"LISTBOXARROW.TGA"}, 12, 18},
        {{"ROCKERSWITCHDECREMENT.TGA", "ROCKERSWITCHOFF.TGA", "ROCKERSWITCHINCREMENT.TGA"}, 40, 20},
    };
    for (const char* w : {"AGM-119", "AGM-45", "AGM-65A", "AGM-84", "AGM-88", "AIM-120", "AIM-7", "AIM-9J", "AIM-9L",
                          "CBU-72", "CBU-87", "DURANDAL", "FUELPOD", "FUELPODC", "GBU-10", "GBU-12", "GBU-16",
                          "MK-82", "MK-83", "MK-84", "R_POD"}) {
      k[1].names.push_back(std::string(w) + ".TGA");
      k[1].names.push_back(std::string(w) + "M.TGA");
    }
    return k;
  }();
  return kinds;
}

const char* const kCompletePictures[] = {"COMPLETE.TGA", "COMPLETE2.TGA"};

}  // namespace

// The large overlay font's art, generated into this library (front_fonts.cpp).
extern "C" const GVFont GVFont_FrontNormal;

namespace {

struct FontKind {
  const char* name;
  int cellWidth, cellHeight, glyphs;
  int scaleX, scaleY;  // design pixels to font pixels
  uint32_t bytes;
  const GVFont* art;  // glyph art to draw from, or none for the scaled 5 x 7 design
};
// The large font, for titles and the big buttons, is the design three times
// as tall but only twice as wide: the text drawing puts 4 pixels between
// words and 1 between letters, and letters three times as wide would swallow
// the word space ("Airfield Strike" read as one word).
const FontKind kFonts[] = {
    {"ZURICHLARGE.TGA", 20, 22, 223, 2, 3, 392480, nullptr},
    {"ZURICH.TGA", 16, 15, 223, 2, 2, 214080, &GVFont_FrontNormal},
    {"ZURICHSMALL.TGA", 20, 13, 225, 1, 1, 234000, nullptr},
    {"ZURICHTINY.TGA", 14, 8, 112, 1, 1, 50400, nullptr},
};

const char* const kSounds[] = {"MILITARYINTRADIO.WAV",      "MILITARYINTSCREEN.WAV",     "MILITARYINTSELECTDOWN.WAV",
                               "MILITARYINTSELECTUP.WAV",   "MILITARYINTTAB.WAV",        "MILITARYINTXBUTTON.WAV",
                               "MILITARYINTZOOMSTART.WAV",  "MILITARYINTZOOMMIDDLE.WAV", "MILITARYINTZOOMEND.WAV"};

const char* const kMissionTexts[] = {"INSTANTACTIONINFO.TXT", "MULTIPLAYERINFO.TXT", "SINGLEPLAYERINFO.TXT",
                                     "TRAININGINFO.TXT"};

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// A small deterministic hash of a position and a seed, 0..255.
int Noise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

uint32_t Seed(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// The glyphs of the 5 x 7 design, one pixel per design pixel, from the demo
// font; each then scaled without a soft edge, scaleX across and scaleY down.
std::vector<qorfmt::FrontGlyph> Glyphs(int count, int scaleX, int scaleY) {
  const int cw = 8, ch = 8;
  const Picture font = qorfmt::DemoFrontFont(cw, ch, count, 1);
  std::vector<qorfmt::FrontGlyph> glyphs;
  for (int i = 0; i < count; ++i) {
    const uint32_t* cell = font.data() + static_cast<size_t>(i) * cw * ch;
    int width = 0;
    while (width < cw && cell[width] != qorfmt::kFontMarker) ++width;
    qorfmt::FrontGlyph g;
    g.width = width * scaleX;
    const int rows = 7 * scaleY;
    g.pixels.assign(static_cast<size_t>(g.width) * rows, 0xFF000000u);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < g.width; ++x)
        g.pixels[static_cast<size_t>(y) * g.width + x] = cell[(y / scaleY) * cw + x / scaleX];
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// The glyphs of codes 33 on from glyph art of the font's own height: ink
// white, the rest black. A code the art has no glyph for gets an empty one.
std::vector<qorfmt::FrontGlyph> ArtGlyphs(const GVFont& art, int count) {
  std::vector<qorfmt::FrontGlyph> glyphs;
  for (int code = 33; code < 33 + count; ++code) {
    const uint8_t* g = code < 256 ? art.glyphs[code] : nullptr;
    qorfmt::FrontGlyph glyph;
    glyph.width = g ? g[0] : 0;
    glyph.pixels.assign(static_cast<size_t>(glyph.width) * art.height, 0xFF000000u);
    for (size_t i = 0; i < glyph.pixels.size(); ++i)
      if (g[1 + i]) glyph.pixels[i] = 0xFFFFFFFFu;
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

Picture Font(const FontKind& f) {
  if (f.art && f.art->height != f.cellHeight - 1) throw std::logic_error("font art of the wrong height");
  auto glyphs = f.art ? ArtGlyphs(*f.art, f.glyphs) : Glyphs(f.glyphs, f.scaleX, f.scaleY);
  // Cells taller than the glyphs: the glyphs' rows are padded with black.
  for (auto& g : glyphs) g.pixels.resize(static_cast<size_t>(g.width) * (f.cellHeight - 1), 0xFF000000u);
  Picture p = qorfmt::WriteFrontFont(f.cellWidth, f.cellHeight, glyphs);
  p.resize(f.bytes / 4, 0xFF000000u);  // the tiny font's picture is a little longer than its glyphs
  return p;
}

// Text in the design's letters, scale x scale per pixel, onto a picture.
void DrawTitle(Picture& p, int width, int height, int x, int y, const std::string& text, int scale, uint32_t colour) {
  const auto glyphs = Glyphs(94, 1, 1);
  for (char c : text) {
    if (c == ' ' || c < 33 || c > 126) {
      x += 4 * scale;
      continue;
    }
    const auto& g = glyphs[static_cast<size_t>(c - 33)];
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        if ((g.pixels[static_cast<size_t>(gy) * g.width + gx] & 0xFF) < 128) continue;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) {
            const int px = x + gx * scale + dx, py = y + gy * scale + dy;
            if (px >= 0 && py >= 0 && px < width && py < height) p[static_cast<size_t>(py) * width + px] = colour;
          }
      }
    x += (g.width + 1) * scale;
  }
}

int TitleWidth(const std::string& text, int scale) {
  const auto glyphs = Glyphs(94, 1, 1);
  int w = 0;
  for (char c : text) w += (c < 33 || c > 126) ? 4 * scale : (glyphs[static_cast<size_t>(c - 33)].width + 1) * scale;
  return w;
}

// The generic picture every name had before it was drawn as itself: a
// pale hexagon on dark noise (its mask the white hexagon). Kept so that the
// tests can tell that no picture of the library is still this.
Picture Placeholder(const std::string& name, int width, int height) {
  Picture p(static_cast<size_t>(width) * height);
  const uint32_t seed = Seed(name);
  const bool mask = name.size() > 5 && name.compare(name.size() - 5, 5, "M.TGA") == 0 && width <= 180;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int n = Noise(x / 4, y / 4, seed) / 16;
      const int cx = x - width / 2, cy = y - height / 2;
      const bool inside =
          std::abs(cx) * height * 4 < width * height * 2 - std::abs(cy) * width && std::abs(cy) * 3 < height;
      uint32_t c;
      if (mask)
        c = inside ? 0xFFFFFFFFu : 0xFF000000u;
      else
        c = inside ? Rgb(150 + n, 150 + n, 140 + n) : Rgb(30 + n, 34 + n, 40 + n);
      p[static_cast<size_t>(y) * width + x] = c;
    }
  return p;
}

// The backdrop of the menus: a dusk sky over dark ground, tinted per picture.
// The sky fades into a haze band over the ground rather than meeting it in a
// hard line: the screens' translucent panels show a quarter of the backdrop
// through them, and an edge there would cross every panel.
uint32_t Backdrop(int x, int y, int width, int height, uint32_t seed) {
  const int n = Noise(x / 4, y / 4, seed) / 16;
  const int t = y * 255 / height;
  const int shade = static_cast<int>(seed % 40);
  const int skyR = 20 + t / 4 + shade / 2, skyG = 30 + t / 3, skyB = 70 + t / 3 + n;
  const int groundR = 40 + n, groundG = 36 + n, groundB = 24 + shade / 4;
  const int horizon = height * 2 / 3, haze = height / 6;
  const int k = std::clamp((y - (horizon - haze)) * 256 / (2 * haze), 0, 256);
  auto mix = [k](int sky, int ground) { return (sky * (256 - k) + ground * k) / 256; };
  (void)width;
  return Rgb(mix(skyR, groundR), mix(skyG, groundG), mix(skyB, groundB));
}

Picture MakePicture(const std::string& name, int language, int width, int height) {
  if (Picture widget = WidgetPicture(name, width, height); !widget.empty()) return widget;
  if (Picture loadout = LoadoutPicture(name, width, height); !loadout.empty()) return loadout;
  if (Picture briefing = BriefingPicture(name, width, height); !briefing.empty()) return briefing;
  if (width != 640) return Placeholder(name, width, height);
  Picture p(static_cast<size_t>(width) * height);
  const uint32_t seed = Seed(name) + static_cast<uint32_t>(language);
  const bool fore = name.rfind("FOREGROUND", 0) == 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c;
      if (fore) {
        // Bright brushed metal for the panels.
        const int v = 120 + (x + 2 * y) % 48 + Noise(x / 4, y / 4, seed) / 16;
        c = Rgb(v, v + 6, v + 14);
      } else {
        c = Backdrop(x, y, width, height, seed);
      }
      p[static_cast<size_t>(y) * width + x] = c;
    }
  if (name == "INSTALL.TGA" || name == "END.TGA" || name.rfind("COMPLETE", 0) == 0) {
    std::string title = name == "END.TGA" ? "THE END" : "QOR HALVANE";
    if (name.rfind("COMPLETE", 0) == 0)
      title = language == 7 ? "FELDZUG BEENDET" : language == 12 ? "CAMPAGNE FINIE" : "CAMPAIGN COMPLETE";
    // The campaign pages draw these over themselves with black transparent:
    // only the stamp shows.
    if (name.rfind("COMPLETE", 0) == 0) std::fill(p.begin(), p.end(), 0xFF000000u);
    const int scale = title.size() > 12 ? 5 : 8;
    DrawTitle(p, width, height, (width - TitleWidth(title, scale)) / 2 + 3, 163, title, scale, 0xFF101010u);
    DrawTitle(p, width, height, (width - TitleWidth(title, scale)) / 2, 160, title, scale, 0xFFE8E0C0u);
  }
  return p;
}

std::vector<uint8_t> Sound(const std::string& name) {
  const qorfmt::WaveSpec form{44100, 16, 1};
  const uint32_t seed = Seed(name);
  const double seconds = 0.08 + (seed % 5) * 0.04;
  const double f0 = 400.0 + (seed % 900), f1 = 300.0 + ((seed >> 10) % 1500);
  const int frames = static_cast<int>(seconds * form.rate);
  std::vector<float> v(static_cast<size_t>(frames));
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    phase += 2 * 3.141592653589793 * (f0 + (f1 - f0) * t) / form.rate;
    const double envelope = std::min(1.0, 20 * t) * (1 - t);
    v[static_cast<size_t>(i)] = static_cast<float>(0.5 * envelope * std::sin(phase));
  }
  return qorfmt::WaveImage(form, qorfmt::QuantiseSamples(form, v));
}

// UTF-8 text in the ANSI code page the front end reads (the Latin-1 range).
std::vector<uint8_t> Ansi(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      const uint32_t code = ((c & 0x1Fu) << 6) | (static_cast<uint8_t>(text[++i]) & 0x3Fu);
      out.push_back(code < 0x100 ? static_cast<uint8_t>(code) : '?');
    } else {
      out.push_back('?');
      while (i + 1 < text.size() && (static_cast<uint8_t>(text[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) { return qorfmt::SaveBytes(path, bytes); }

// A text as a quoted text of the resource description.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::vector<FileEntry> FileEntries() {
  std::vector<FileEntry> out;
  for (const PictureKind& k : Pictures())
    for (const std::string& n : k.names) out.push_back({n, static_cast<uint32_t>(k.width * k.height * 4), false});
  for (const char* n : kCompletePictures) out.push_back({n, 640 * 480 * 4, true});
  for (const FontKind& f : kFonts) out.push_back({f.name, f.bytes, false});
  for (const char* n : kSounds) out.push_back({n, 0, false});
  for (const char* n : kMissionTexts) out.push_back({n, 0, true});
  return out;
}

std::vector<PictureEntry> PictureEntries() {
  std::vector<PictureEntry> out;
  for (const PictureKind& k : Pictures())
    for (const std::string& n : k.names) out.push_back({n, k.width, k.height});
  for (const char* n : kCompletePictures) out.push_back({n, 640, 480});
  return out;
}

std::vector<uint8_t> PlaceholderBytes(const std::string& name, int width, int height) {
  return qorfmt::WritePicture(Placeholder(name, width, height));
}

std::vector<uint8_t> FileBytes(const std::string& name, int language) {
  for (const PictureKind& k : Pictures())
    for (const std::string& n : k.names)
      if (n == name) return qorfmt::WritePicture(MakePicture(name, 0, k.width, k.height));
  for (const char* n : kCompletePictures)
    if (name == n) return qorfmt::WritePicture(MakePicture(name, language, 640, 480));
  for (const FontKind& f : kFonts)
    if (name == f.name) return qorfmt::WritePicture(Font(f));
  for (const char* n : kSounds)
    if (name == n) return Sound(name);
  for (const char* n : kMissionTexts)
    if (name == n) {
      // Texts end with a zero byte: a reader that gets no size stops there.
      std::vector<uint8_t> text = Ansi(MissionText(name, language));
      text.push_back(0);
      return text;
    }
  throw std::invalid_argument("no resource " + name);
}

bool WriteDataContent(const std::string& folder) {
  std::string description = "# The front end's data library; written by make_datafile_content.\n";
  int index = 0;
  auto add = [&](const FileEntry& e, int language) {
    const std::string file = "r" + std::to_string(index++) + ".bin";
    if (!Save(folder + "/" + file, FileBytes(e.name, language))) return false;
    description += "resource FILE " + Quoted(e.name) + " file " + Quoted(file) + "\n";
    return true;
  };
  description += "language 0\n";
  for (const FileEntry& e : FileEntries())
    if (!e.perLanguage && !add(e, 0)) return false;
  for (int language : kLanguages) {
    description += "language " + std::to_string(language) + "\n";
    for (const FileEntry& e : FileEntries())
      if (e.perLanguage && !add(e, language)) return false;
    for (int id = 0; id < kStringCount; ++id) description += "string " + std::to_string(id) + " " + Quoted(DataString(language, id)) + "\n";
  }
  return qorfmt::SaveBytes(folder + "/datafile_qor.qrc", qorfmt::Bytes(description.begin(), description.end()));
}

}  // namespace qordata
