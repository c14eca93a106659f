/*
 * Builds a small playable setting in memory and draws single frames of it through the engine's own
 * renderer. Open resets the library, makes a window, device and surface, then StartRenderer has
 * FillLinks point the renderer's global variables at data held in this object. After a successful
 * Open, each Render moves the camera and draws into that surface, and SelectFrame or Present hands
 * the result on. Because the renderer's state is global and keeps pointers into the members, the
 * filled containers must not be resized while it is in use, and the destructor unhooks them.
 */
#include "tools/render_scene.h"

#include <algorithm>
#include <cstring>

#include "engine/loader/loader.h"
#include "engine/objects/spatial_grid.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/sky_clouds.h"
#include "pel/pel.h"
#include "platform/window.h"
#include "tools/formats/demo_palette.h"
#include "tools/formats/demo_shapes.h"
#include "tools/library_setup.h"

namespace qortool {

namespace {

// World coordinates carry the tile number in their upper 16 bits, so a coordinate >> 16 is its
// tile, as FillLinks uses it.
constexpr int32_t kTile = 65536;
constexpr int32_t kBuildings = 6;

// The demo palette's ramp (its brightest level) that shows each kind of
// ground while the land has no textures of its own.
constexpr uint32_t kGroundRamp[qorland::TILE_KINDS] = {2, 14, 15, 4, 7, 3};

// The palette's sky entries: below the horizon, then zenith to horizon.
constexpr int32_t kSkyFirst = 236, kSkyLast = 244;

// Nearest colours among palette entries 10 to 245, cached by 5-bit channels.
class NearestIn {
 public:
  // One slot for each of the 32 x 32 x 32 reduced colours, -1 meaning not searched yet. The
  // palette is held by reference and answers are kept, so its colours must be final before the
  // first lookup.
  explicit NearestIn(const pelPalette& palette) : palette_(palette), cache_(32768, -1) {}
  uint8_t operator()(int32_t r, int32_t g, int32_t b) {
    // Clamping keeps the 15-bit cache index in range. Each channel then drops to 5 bits: 167
    // becomes 20.
    r = std::clamp(r, 0, 255) >> 3, g = std::clamp(g, 0, 255) >> 3, b = std::clamp(b, 0, 255) >> 3;
    int16_t& hit = cache_[static_cast<size_t>(r << 10 | g << 5 | b)];
    if (hit >= 0) return static_cast<uint8_t>(hit);
    int64_t best = INT64_MAX;
    for (int32_t i = 10; i <= 245; ++i) {
      const pelPaletteEntry& e = palette_.entries[i];
      // Distances are measured from the middle of the reduced cell (20 gives 164), so the answer
      // doesn't depend on which colour of the cell was asked for first.
      const int64_t dr = e.red - (r * 8 + 4), dg = e.green - (g * 8 + 4), db = e.blue - (b * 8 + 4);
      const int64_t d = dr * dr + dg * dg + db * db;
      // Strictly less, so the lowest index wins a tie. The first entry always beats INT64_MAX, so
      // the slot is always filled.
      if (d < best) best = d, hit = static_cast<int16_t>(i);
    }
    return static_cast<uint8_t>(hit);
  }

 private:
  const pelPalette& palette_;
  std::vector<int16_t> cache_;
};

}  // namespace

// Also runs after an Open that failed part way, hence the checks on the device and window. The
// static objects live inside statics_, so they are destroyed before the vector frees its memory.
FrameRenderer::~FrameRenderer() {
  for (GameObject3D& s : statics_) _pelDestroyObject(&s.object);
  RendererModuleLinks links{};
  // The call fills links with the addresses of the renderer's own variables; writing through them
  // clears the renderer's pointers into this object's vectors.
  rendererExternModuleInit_(&links);
  *links.heightData = nullptr;
  *links.heightTable = nullptr;
  *links.tileTypes = nullptr;
  *links.landTiles = nullptr;
  *links.landTileTypeCount = 0;
  *links.intensityMap = nullptr;
  *links.palette = nullptr;
  *links.sunLight = nullptr;
  *links.staticObjects = nullptr;
  *links.staticObjectCount = 0;
  *links.objectBuckets = nullptr;
  *links.objectEntries = nullptr;
  *links.objectBucketCount = 0;
  // The patch bits are the renderer's own storage rather than a pointer to ours, so they are
  // zeroed in place.
  std::memset(links.staticPatchBits, 0, RENDERER_PATCH_BITS_BYTES);
  *links.sunTable = nullptr;
  *links.nightFlag = 0;
  cloudMap = cloudTopCover = cloudBaseCover = nullptr;
  cloudMapWidth = cloudMapHeight = 1;
  keshCloudBlend8 = nullptr;
  rendererDetail.clouds = 0;
  // The device was opened for the window, so it is closed first.
  if (device_) pelCloseDevice(device_);
  if (window_) DestroyWindow(window_);
}

// On failure, whatever was already made stays in the members for the destructor to release.
bool FrameRenderer::Open(const std::string& theatre, int32_t bitsPerPixel, int32_t width, int32_t height,
                         std::string* error, const FrameTarget& target) {
  // A freshly loaded library each time, so that one frame renderer leaves
  // nothing behind for the next.
  _pelRestoreAll();
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  // A 16-bit hardware frame is drawn by a library set up for true colour.
  SetUpLibrary(bitsPerPixel == 16 ? 32 : bitsPerPixel);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QorRenderFrame";
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, "QorRenderFrame", "render frame", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            width, height, nullptr, nullptr, nullptr, nullptr);
  if (!window_) {
    *error = "no window can be made";
    return false;
  }
  device_ = OpenDevice(target.device, window_, "render_frame");
  if (!device_) {
    *error = "no " + target.device + " render device in the program's folder";
    return false;
  }
  // The demo files must exist before LoadDemoScene reads them. The folder is a member, so it
  // outlasts this call.
  content_ = std::make_unique<DemoContentFolder>();
  if (!LoadDemoScene(&scene_)) {
    *error = "the demo content cannot be loaded";
    return false;
  }
  if (target.fullScreen) return OpenFullScreen(theatre, bitsPerPixel, width, height, error);
  // The pointer argument carries flag bits here, not an address; OpenFullScreen passes null
  // instead to get the frame surface.
  surface_ = device_->getScreenSurface(device_, reinterpret_cast<void*>(DEV_MEMORY_SURFACE_BITS | 1));
  if (!surface_) {
    *error = "no memory surface";
    return false;
  }
  pelDisplayMode& f = *surface_->header.modes;
  f.width = static_cast<uint32_t>(width);
  f.height = static_cast<uint32_t>(height);
  f.depth = static_cast<uint32_t>(bitsPerPixel);
  // Bytes per row: 320 pixels at 32 bits give 1280, at 8 bits 320.
  f.pitch = width * bitsPerPixel / 8;
  f.pixelFormatFlags = bitsPerPixel == 8 ? 0x20 : 0x40;
  if (bitsPerPixel == 32) {
    f.redMask = 0xFF0000;
    f.greenMask = 0xFF00;
    f.blueMask = 0xFF;
  }
  // The surface draws straight into this buffer, so it must keep its size and place for as long as
  // the surface is used.
  pixels_.assign(static_cast<size_t>(f.pitch) * static_cast<size_t>(height), 0);
  surface_->pixels = pixels_.data();
  return StartRenderer(theatre, bitsPerPixel);
}

bool FrameRenderer::OpenFullScreen(const std::string& theatre, int32_t bitsPerPixel, int32_t width, int32_t height,
                                   std::string* error) {
  // Modes are found by exact name, for example "640x480 (16 Bit)", so spacing and capitals matter.
  // If none matches, the search ends with a null mode and the call fails.
  const std::string name = std::to_string(width) + "x" + std::to_string(height) + " (" +
                           std::to_string(bitsPerPixel) + " Bit)";
  pelDisplayMode* mode = device_->header.modes;
  while (mode && name != mode->name) mode = mode->next;
  if (!mode || !device_->setDisplayMode(device_, mode, scene_.palette)) {
    *error = "the device has no display mode " + name;
    return false;
  }
  surface_ = device_->getScreenSurface(device_, nullptr);
  if (!surface_ || !surface_->header.modes) {
    *error = "no frame surface";
    return false;
  }
  return StartRenderer(theatre, bitsPerPixel);
}

// The links are filled before rendererInit_ runs, so the landscape is already in place when the
// renderer starts. A 16-bit frame counts as 32-bit here, as in Open's library set-up.
bool FrameRenderer::StartRenderer(const std::string& theatre, int32_t bitsPerPixel) {
  rendererSetBitsPerPixel_(bitsPerPixel == 16 ? 32 : bitsPerPixel);
  FillLinks(theatre);
  rendererInit_();
  gridInit_();

  // The game view's detail with every option on, at a middle viewing distance.
  RenderDetail& d = rendererDetail;
  // 4 << 18 is 1048576 world units, or 16 tiles.
  SetRenderDetail_(&d.viewingDistance, 4 << 18);
  SetRenderDetail_(&d.landTextureDetail8, 1);
  SetRenderDetail_(&d.landPerspective8, 1);
  SetRenderDetail_(&d.staticObjectsDistance, 16);
  SetRenderDetail_(&d.staticShadowsDistance, 16);
  SetRenderDetail_(&d.roadsDistance, 24);
  SetRenderDetail_(&d.shadowsDistance, 16);
  SetRenderDetail_(&d.movingObjectsDistance, 16);
  SetRenderDetail_(&d.lensFlare, 1);

  eye_ = _pelCreateCamera(0x400000, 100, 100);
  camera_.surface = surface_;
  // camera_ shares the eye_ object, so Render only has to move eye_.
  camera_.pelCamera = eye_;
  return true;
}

// What the renderer is given by pointer must outlive this call, so it is kept in members. Data
// taken from the local day is copied for the same reason.
void FrameRenderer::FillLinks(const std::string& theatre) {
  const qorland::LandCharacter character = qorland::TheatreCharacter(theatre);
  land_ = qorland::GenerateLandscape(character);
  const qorfmt::MisMap& map = land_.map;
  RendererModuleLinks links{};
  rendererExternModuleInit_(&links);

  // Heights negated: higher ground has smaller y.
  heightTable_.resize(PEL_HEIGHT_LEVELS);
  for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) heightTable_[size_t(i)] = -map.heightTable[size_t(i)];
  *links.heightTable = heightTable_.data();
  *links.heightData = const_cast<uint8_t*>(map.heights.data());
  *links.tileTypes = const_cast<uint16_t*>(map.tileTypes.data());
  // The smaller size bounds the copy, so neither array is overrun.
  std::memcpy(links.seaCodes, map.seaCodes.data(), std::min<size_t>(map.seaCodes.size(), RENDERER_SEA_GRID_BYTES));

  // The tiles in their four orientations, without images until the land
  // textures are generated: each is drawn in its ground's colour.
  tiles_.assign(map.tiles.size() * LAND_TILE_ORIENTATIONS, LandTileRecord{});
  for (size_t t = 0; t < map.tiles.size(); ++t) {
    LandTileRecord* o = &tiles_[t * LAND_TILE_ORIENTATIONS];
    for (int j = 0; j < 4; ++j) {
      o[0].first[j] = map.tiles[t].first[size_t(j)];
      o[0].second[j] = map.tiles[t].second[size_t(j)];
    }
    // Kinds past the end of the ramp table are treated as its last kind, which keeps the lookup in
    // range.
    const uint32_t kind = std::min<uint32_t>(map.tiles[t].last, qorland::TILE_KINDS - 1);
    // The last entry of the chosen ramp: with L levels a ramp, kind 0 uses ramp 2 and gets 2L + L
    // - 1.
    o[0].last = kGroundRamp[kind] * qorfmt::kDemoRampLevels + qorfmt::kDemoRampLevels - 1;
    for (int k = 1; k < LAND_TILE_ORIENTATIONS; ++k) {
      o[k] = o[0];
      for (int j = 0; j < 4; ++j) {
        // Orientation k starts the corner list k places on: for k = 1 the order is 1, 2, 3, 0.
        o[k].first[j] = o[0].first[(k + j) % 4];
        o[k].second[j] = o[0].second[(k + j) % 4];
      }
    }
  }
  *links.landTiles = tiles_.data();
  *links.landTileTypeCount = static_cast<int32_t>(map.tiles.size());

  const qorfmt::MisTimeOfDay day = qorland::TimesOfDay(character, map)[0];
  intensity_ = day.intensity;
  *links.intensityMap = intensity_.data();
  // The demo palette with the day's sky.
  pelPalette& palette = *scene_.palette;
  // Must come before NearestIn and the shape remapping below, since both match against these
  // colours. Source colours take four bytes each, so entry 236 starts at byte 944.
  for (int32_t i = kSkyFirst; i <= kSkyLast; ++i) {
    pelPaletteEntry& e = palette.entries[i];
    e.red = day.palette[size_t(i) * 4];
    e.green = day.palette[size_t(i) * 4 + 1];
    e.blue = day.palette[size_t(i) * 4 + 2];
  }
  *links.palette = reinterpret_cast<uint8_t*>(scene_.palette);

  // The day's cloud layer as a theatre library loads it; the 8-bit tables
  // towards the clouds' and the sun's colours matched to this palette.
  clouds_ = day.clouds;
  CloudModuleLinks c{};
  cloudExternModuleInit_(&c);
  *c.cloudMap = clouds_.map.data();
  *c.width = *c.height = static_cast<uint32_t>(qorland::kCloudSize);
  *c.topCover = clouds_.topCover.data();
  *c.baseCover = clouds_.baseCover.data();
  *c.topHeight = -static_cast<int32_t>(clouds_.heights[0]);
  *c.baseHeight = -static_cast<int32_t>(clouds_.heights[1]);
  std::memcpy(pelLevelBlendTable, clouds_.blend32.data(), std::min(clouds_.blend32.size(), sizeof pelLevelBlendTable));
  NearestIn nearest(palette);
  // 33 levels, because 0 (the colour itself) and 32 (full cloud colour) are both included. A red
  // of 100 at level 16 becomes 100 + 135 * 16 / 32 = 167 before matching.
  cloudBlend8_.resize(33 * 256);
  sunTable8_.resize(256 * 256);
  for (int32_t c8 = 0; c8 < 256; ++c8) {
    const pelPaletteEntry& e = palette.entries[c8];
    for (int32_t level = 0; level <= 32; ++level)
      cloudBlend8_[size_t(level * 256 + c8)] =
          nearest(e.red + (235 - e.red) * level / 32, e.green + (235 - e.green) * level / 32,
                  e.blue + (240 - e.blue) * level / 32);
    // Here level 255 reaches the full sun colour, hence the division by 255.
    for (int32_t level = 0; level < 256; ++level)
      sunTable8_[size_t(level * 256 + c8)] =
          nearest(e.red + (255 - e.red) * level / 255, e.green + (240 - e.green) * level / 255,
                  e.blue + (200 - e.blue) * level / 255);
  }
  keshCloudBlend8 = cloudBlend8_.data();
  *links.sunTable = sunTable8_.data();

  // The sun: a vector light placed from the day's sun vector.
  pelObject* sun = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 255, 0);
  const std::array<int32_t, 3> v = day.sun.value_or(std::array<int32_t, 3>{0, -1000, 0});
  // Only x and z change sign: (300, -1000, 200) becomes (-300, -1000, -200). A day without a sun
  // vector gets one straight along y.
  const int32_t towards[3] = {-v[0], v[1], -v[2]};
  uint16_t angles[2];
  _pelAlign(angles, nullptr, towards);
  _pelMoveTo(sun, towards[0] * 4, towards[1] * 4, towards[2] * 4);
  _pelRotateTo(sun, angles[0], angles[1], 0);
  *links.sunLight = sun;

  // Without the mission's fog tables, fog leaves 8-bit colours as they are
  // and greys true colour towards the haze.
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) pelDepthCueTable8[l][c] = static_cast<uint8_t>(c);
  _pelCreateDepthCueTable32(180);
  // The same grey, 180, in all four bytes (0xB4B4B4B4), matching the depth cue table made above.
  rendererFogColour = 180u * 0x01010101u;

  // A row of buildings beside the strip, one patch entry per patch.
  const std::array<int32_t, 3> at = BuildingsAt();
  // Sized once, before any object is created, because the library objects are built inside the
  // elements and must not move.
  statics_ = std::vector<GameObject3D>(kBuildings);
  entries_.clear();
  for (int32_t i = 0; i < kBuildings; ++i) {
    GameObject3D& s = statics_[size_t(i)];
    _pelCreateObject(&s.object, PEL_KIND_SHAPE, qorfmt::kDemoBuildingFile);
    _pelSetRenderMethod(&s.object, kStandardRenderMethod);
    // Half a tile apart, starting a quarter tile in, so two buildings share each tile: offsets
    // 0.25 and 0.75, then 1.25 and 1.75.
    const int32_t z = at[2] + i * (kTile / 2);
    _pelMoveTo(&s.object, at[0], HeightAt(at[0], z), z);
    _pelRotateTo(&s.object, 0, 0x4000 * (i & 1), 0);
    s.kind = 3;
    const auto px = static_cast<int16_t>(at[0] >> 16), pz = static_cast<int16_t>(z >> 16);
    // Comparing with the last entry alone is enough because x is fixed and z only grows, so
    // buildings of one patch are consecutive.
    if (entries_.empty() || entries_.back().z != pz) {
      // The low half of value is the index of the patch's first building. The patch also gets its
      // bit in the map, highest bit first: px & 7 = 3 sets 0x10.
      entries_.push_back({static_cast<uint32_t>(i), px, pz, 0});
      links.staticPatchBits[(pz * RENDERER_MAP_PATCHES + px) >> 3] |= static_cast<uint8_t>(0x80 >> (px & 7));
    }
    // The high half counts the patch's buildings. The second patch starts at building 2 and holds
    // two, giving 0x00020002.
    entries_.back().value += 0x10000;
  }
  // Runs after the buildings are created, so that their shape is remapped too.
  _pelRemapAllShapes(scene_.palette);
  // A single bucket, starting at entry 0, holds every patch entry.
  bucket_ = {0, static_cast<int16_t>(entries_.size())};
  *links.staticObjects = statics_.data();
  *links.staticObjectCount = kBuildings;
  *links.objectBuckets = &bucket_;
  *links.objectEntries = entries_.data();
  *links.objectHashXMultiplier = 1;
  *links.objectHashZMultiplier = 1;
  *links.objectBucketCount = 1;
}

// The y is 0; FillLinks takes only x and z from here and asks HeightAt for the ground under each
// building.
std::array<int32_t, 3> FrameRenderer::BuildingsAt() const {
  const qorland::Strip& s = land_.strip;
  return {(s.x0 - 1) * kTile, 0, s.z0 * kTile + kTile / 4};
}

void FrameRenderer::Render(const RenderPose& pose) {
  _pelMoveTo(eye_, pose.x, pose.y, pose.z);
  _pelRotateTo(eye_, pose.pitch, pose.yaw, pose.roll);
  surface_->surfBegin(surface_);
  rendererApplyDetail_();
  const pelPaletteEntry& sky = scene_.palette->entries[qorfmt::kDemoSkyIndex];
  // The clear colour is passed as red, green and blue bytes at every depth, even when the surface
  // holds palette indices.
  surface_->surfClearRect(surface_, nullptr, uint32_t{sky.red} << 16 | uint32_t{sky.green} << 8 | sky.blue);
  surface_->surfBegin(surface_);
  RenderScene_(&camera_, 0);
  // Haze and flare are laid over the finished scene, so they have to follow RenderScene_.
  rendererDrawCloudHaze_(surface_, 1);
  if (!renderer_nightFlag) rendererDrawLensFlare_(surface_);
  surface_->surfEnd(surface_);
}

// Call between frames: Render applies the detail settings before it draws.
void FrameRenderer::SetClouds(bool on) { SetRenderDetail_(&rendererDetail.clouds, on ? 1 : 0); }

// This flag is global to the renderer, not kept per object; Render reads it to decide on the
// flare.
void FrameRenderer::SetNight(bool on) { renderer_nightFlag = on ? 1 : 0; }

std::array<uint16_t, 2> FrameRenderer::TowardsSun() const {
  // The light shines from the sun: the sun lies the other way.
  const pelObject* sun = renderer_sunLight;
  // Without a sun light, as before Open, the answer is zero angles.
  if (!sun) return {0, 0};
  // The opposite direction negates pitch and adds half a turn to yaw, both wrapping at 16 bits:
  // pitch 1000 gives 64536, yaw 0xC000 gives 0x4000.
  return {static_cast<uint16_t>(-sun->pitch), static_cast<uint16_t>(sun->yaw + 0x8000)};
}

void FrameRenderer::SelectFrame() {
  surface_->surfLock(surface_);
  surface_->surfUnlock(surface_);
}

void FrameRenderer::Present() {
  if (surface_->header.flags != DEV_SURFACE_MEMORY) surface_->surfPresent(surface_, 0);
}

}  // namespace qortool
