/*
 * Builds two lookup tables and a set of box-built model shapes as bytes in memory and pairs them
 * with their file names; nothing here touches the disk. Each table is a formula run through nested
 * loops, so the loop order is the file layout. A shape gathers named points and child parts, fills
 * a single level with coloured boxes and becomes bytes through Write, directly or by way of
 * OneLevel. Children are linked by file name, so a name passed to Child must also stand in the
 * lists that AiContentFiles joins. The functions share no state and can be called in any order.
 */
#include "tools/ai/ai_content.h"

#include <cstdint>

#include "tools/formats/shape_writer.h"

namespace qorai {

namespace {

using qorfmt::Face;
using qorfmt::Placement;

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

Face Solid(uint8_t red, uint8_t green, uint8_t blue) {
  return {qorfmt::kMethodFlat, qorfmt::ShapeColour(0, red, green, blue), {}};
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

qorfmt::Bytes EnergyTable() {
  qorfmt::Bytes bytes;
  // An entry is one signed byte at level * 4096 + speed * 64 + height.
  bytes.reserve(9 * 64 * 64);
  for (int32_t level = 0; level < 9; ++level)
    for (int32_t speed = 0; speed < 64; ++speed)
      for (int32_t height = 0; height < 64; ++height) {
        // Multiplying before dividing by 9 keeps the integer result precise. Level 0 at speed 0,
        // height 0 gives 63; level 8 at speed 63, height 63 gives (0 - 31) * 1 / 9 - 48 = -51.
        // These are the extremes, so the clamp matters only if the formula grows.
        const int32_t e = ((63 - speed) - height / 2) * (9 - level) / 9 - 6 * level;
        bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(Clamp(e, -128, 127))));
      }
  return bytes;
}

qorfmt::Bytes ClimbTable() {
  qorfmt::Bytes bytes;
  // Stores two's complement, low byte first: -9450 becomes the bytes 16 DB in hex.
  auto put16 = [&](int32_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  // At speed 63 the limit shrinks from -9450 at height 0 to -147 at height 63; at speed 0 it is 0
  // throughout.
  for (int32_t speed = 0; speed < 64; ++speed)
    for (int32_t height = 0; height < 64; ++height) put16(-(speed * 150) * (64 - height) / 64);
  // This second part starts at byte 8192 and rises from 24 to 39.
  for (int32_t height = 0; height < 64; ++height) put16(24 + height / 4);
  return bytes;
}

// A small swept jet: fuselage, wings, tail; +z forward, -y up, +x right.
qorfmt::Bytes AiAircraft(int32_t typePoint, bool gear) {
  qorfmt::ShapeFile shape;
  // The type number travels as the x coordinate; it is not a place on the airframe.
  shape.Point("type", At(typePoint, 0, 0));
  shape.Point("F_GUN", At(0, -20, 650));
  shape.Point("L_CONT", At(-520, 0, -150));
  shape.Point("R_CONT", At(520, 0, -150));
  shape.Point("L_WHEEL", At(-150, 180, -50));
  shape.Point("C_PYL", At(0, 90, 0));
  for (int i = 1; i <= 6; ++i) {
    // Pylons run outward from 130 to 480, inside the wing tips at 520, and hang at y 40, below the
    // wing.
    const int32_t x = 60 + 70 * i;
    shape.Point("R_PYL" + std::to_string(i), At(x, 40, -60));
    shape.Point("L_PYL" + std::to_string(i), At(-x, 40, -60));
  }
  if (gear) {
    // The leg from AiGear is 100 long, so hung at y 80 it ends at 180, the height of the L_WHEEL
    // point. Change one and the other must follow.
    shape.Child(kGearShape, "RLGP", At(150, 80, -50));
    shape.Child(kGearShape, "LLGP", At(-150, 80, -50));
    shape.Child(kGearShape, "MLGP", At(0, 80, 350));
  }
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  const Face grey = Solid(130, 136, 140);
  level.Box({-60, -60, -650}, {60, 60, 700}, grey);
  level.Box({-520, -10, -250}, {520, 10, 50}, grey);
  level.Box({-200, -10, -650}, {200, 10, -550}, grey);
  level.Box({-10, -260, -650}, {10, -60, -500}, Solid(110, 116, 120));
  return shape.Write();
}

qorfmt::Bytes AiGear() {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  level.Box({-10, 0, -10}, {10, 100, 10}, Solid(40, 40, 40));
  return shape.Write();
}

namespace {

// Seat pan and back, the pilot's body and head, the parachute canopy; +z
// forward, -y up.
void ChairBoxes(qorfmt::ShapeLevel& level) {
  const Face olive = Solid(70, 80, 50);
  level.Box({-35, -10, -35}, {35, 10, 35}, olive);
  level.Box({-35, -110, -45}, {35, 0, -30}, olive);
}
void PilotBoxes(qorfmt::ShapeLevel& level) {
  // Uses the same origin as the chair, so PilotInChair can combine the two without offsets.
  level.Box({-20, -80, -15}, {20, 0, 20}, Solid(90, 100, 70));
  level.Box({-12, -105, -10}, {12, -80, 14}, Solid(200, 200, 190));
}

// Serves the shapes that have no points or children. The parameter is a plain function pointer, so
// a lambda passed here cannot capture anything.
qorfmt::Bytes OneLevel(void (*fill)(qorfmt::ShapeLevel&)) {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  fill(level);
  return shape.Write();
}

}  // namespace

qorfmt::Bytes PilotInChair() {
  return OneLevel([](qorfmt::ShapeLevel& level) {
    ChairBoxes(level);
    PilotBoxes(level);
  });
}

qorfmt::Bytes Chair() { return OneLevel(ChairBoxes); }

qorfmt::Bytes Pilot() {
  return OneLevel([](qorfmt::ShapeLevel& level) {
    PilotBoxes(level);
    level.Box({-300, -620, -300}, {300, -560, 300}, Solid(230, 230, 235));
    // Runs from the underside of the parachute at -560 to -100, just inside the head, whose top is
    // at -105, so no gap shows.
    level.Box({-4, -560, -4}, {4, -100, 4}, Solid(150, 150, 150));
  });
}

qorfmt::Bytes Canopy() {
  return OneLevel([](qorfmt::ShapeLevel& level) { level.Box({-45, -50, -120}, {45, 0, 120}, Solid(150, 170, 190)); });
}

// A gunship: cabin and nose, tail boom and fin, stub wings and skids; +z
// forward, -y up, +x right. The main rotor turns on the mast above the cabin,
// the tail rotor on the fin's right side.
qorfmt::Bytes Helicopter() {
  qorfmt::ShapeFile shape;
  shape.Point("F_GUN", At(0, 90, 420));
  shape.Point("M_WHEEL", At(0, 170, 0));
  // The hub sits on top of the mast box, which spans y -190 to -150 and is centred on z 20.
  shape.Child(kMainRotorShape, "ROTOR1", At(0, -190, 20));
  // At x 45 the blades reach in to 41 and clear the boom's side at 30; z -930 is the middle of the
  // fin.
  shape.Child(kTailRotorShape, "ROTOR2", At(45, -150, -930));
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  const Face olive = Solid(84, 96, 62);
  const Face dark = Solid(58, 66, 44);
  level.Box({-95, -150, -260}, {95, 80, 260}, olive);
  level.Box({-70, -90, 260}, {70, 70, 440}, olive);
  level.Box({-60, -120, 300}, {60, -40, 420}, Solid(120, 150, 170));
  level.Box({-30, -110, -960}, {30, -50, -260}, olive);
  level.Box({-8, -280, -980}, {8, -60, -880}, dark);
  level.Box({-260, -10, -60}, {260, 10, 60}, dark);
  level.Box({-30, -190, -20}, {30, -150, 60}, dark);
  for (int32_t side : {-1, 1}) {
    // Only the centre is mirrored and the half-width added afterwards, so the first corner stays
    // the smaller: side -1 gives -120 to -100, side 1 gives 100 to 120. The struts join the cabin
    // floor at y 80 to the skid top at 160.
    level.Box({side * 110 - 10, 160, -220}, {side * 110 + 10, 175, 240}, dark);
    level.Box({side * 100 - 8, 80, -120}, {side * 100 + 8, 160, -100}, dark);
    level.Box({side * 100 - 8, 80, 130}, {side * 100 + 8, 160, 150}, dark);
  }
  return shape.Write();
}

// Two crossed blades, level: the part turns in yaw.
qorfmt::Bytes MainRotor() {
  return OneLevel([](qorfmt::ShapeLevel& level) {
    const Face blade = Solid(40, 40, 40);
    level.Box({-720, -6, -35}, {720, 6, 35}, blade);
    level.Box({-35, -6, -720}, {35, 6, 720}, blade);
  });
}

// Two crossed blades upright along the boom: the part turns in pitch.
qorfmt::Bytes TailRotor() {
  return OneLevel([](qorfmt::ShapeLevel& level) {
    const Face blade = Solid(40, 40, 40);
    level.Box({-4, -150, -20}, {4, 150, 20}, blade);
    level.Box({-4, -20, -150}, {4, 20, 150}, blade);
  });
}

qorfmt::Bytes StandinFlare() {
  return OneLevel([](qorfmt::ShapeLevel& level) { level.Box({-12, -12, -12}, {12, 12, 12}, Solid(255, 240, 180)); });
}

// A troop carrier: a long cabin with a glazed nose, a tail boom with its fin,
// a mast and two wheel sponsons; +z forward, -y up, +x right.
qorfmt::Bytes Transport() {
  qorfmt::ShapeFile shape;
  // Level with the bottom of the three wheel boxes, which end at y 230.
  shape.Point("M_WHEEL", At(0, 230, 0));
  shape.Child(kTransportRotorShape, "ROTOR1", At(0, -260, 80));
  // Set further out than on the gunship, because this boom is 40 wide to each side.
  shape.Child(kTailRotorShape, "ROTOR2", At(55, -240, -1420));
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  const Face sand = Solid(150, 132, 96);
  const Face dark = Solid(70, 66, 56);
  level.Box({-140, -200, -420}, {140, 150, 520}, sand);
  level.Box({-110, -160, 520}, {110, 120, 700}, Solid(120, 150, 170));
  level.Box({-40, -200, -1460}, {40, -110, -420}, sand);
  level.Box({-10, -420, -1480}, {10, -110, -1360}, dark);
  level.Box({-180, -20, -1440}, {180, -5, -1360}, dark);
  level.Box({-40, -260, 40}, {40, -200, 130}, dark);
  for (int32_t side : {-1, 1}) {
    level.Box({side * 190 - 40, 60, -120}, {side * 190 + 40, 150, 200}, sand);
    level.Box({side * 190 - 15, 150, 20}, {side * 190 + 15, 230, 80}, dark);
  }
  level.Box({-15, 150, 560}, {15, 230, 600}, dark);
  return shape.Write();
}

// Three long blades, level: the part turns in yaw.
qorfmt::Bytes TransportRotor() {
  return OneLevel([](qorfmt::ShapeLevel& level) {
    const Face blade = Solid(35, 35, 35);
    // Each blade starts at the origin, the point the part is hung by, and the three overlap there.
    level.Box({-30, -6, 0}, {30, 6, 1000}, blade);
    level.Box({0, -6, -30}, {870, 6, 30}, blade);
    level.Box({-870, -6, -30}, {0, 6, 30}, blade);
  });
}

std::vector<std::pair<std::string, qorfmt::Bytes>> HelicopterFiles() {
  // The bodies refer to their rotors by these same constants. The tail rotor is listed once though
  // both bodies use it.
  return {{kHelicopterShape, Helicopter()},
          {kMainRotorShape, MainRotor()},
          {kTailRotorShape, TailRotor()},
          {kStandinFlareShape, StandinFlare()},
          {kTransportShape, Transport()},
          {kTransportRotorShape, TransportRotor()}};
}

std::vector<std::pair<std::string, qorfmt::Bytes>> AiContentFiles() {
  std::vector<std::pair<std::string, qorfmt::Bytes>> files = {{kEnergyFile, EnergyTable()},
          {kClimbFile, ClimbTable()},
          {kFighterShape, AiAircraft(1, false)},
          {kInterceptorShape, AiAircraft(2, false)},
          {kGearedShape, AiAircraft(3, true)},
          {kGearShape, AiGear()},
          {kPilotInChairShape, PilotInChair()},
          {kChairShape, Chair()},
          {kPilotShape, Pilot()},
          {kCanopyShape, Canopy()}};
  // The temporary list lives until the loop ends, so its elements can be moved out instead of
  // copied.
  for (auto& file : HelicopterFiles()) files.push_back(std::move(file));
  return files;
}

}  // namespace qorai
