// The AI aircraft's test flight: generated terrain (flat, with one ridge
// running east-west), a waypoint object beyond the ridge, and a Plane in
// transit (mode 7) set up from a 76-byte block and made active, as a theatre
// library creates one. Shared by ai_fly and the Plane's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/objects.h"

namespace qorai {

constexpr int32_t kCell = 65536;
constexpr int32_t kFlatLevel = 5;
constexpr int32_t kRidgeLevel = 60;
constexpr int32_t kHeightStep = 1000;  // world units per height level
constexpr int32_t kRidgeRow = 196;
constexpr int32_t kRidgeHalfWidth = 6;  // rows on each side of the crest
constexpr int32_t kFlatY = -kFlatLevel * kHeightStep;
constexpr int32_t kRidgeY = -kRidgeLevel * kHeightStep;

// Installs the height map for its lifetime.
class RidgeLand {
 public:
  RidgeLand();
  ~RidgeLand();
  RidgeLand(const RidgeLand&) = delete;
  RidgeLand& operator=(const RidgeLand&) = delete;

 private:
  std::vector<uint8_t> grid_;
  std::vector<int32_t> heights_;
};

// Where the flight starts and where it goes: south of the ridge, heading
// east, with the waypoint on the ground north of the ridge.
constexpr int32_t kStart[3] = {256 * kCell, kFlatY - 100000, 180 * kCell};
constexpr uint16_t kStartHeading = 0x4000;
constexpr int32_t kDestination[3] = {262 * kCell, kFlatY, 214 * kCell};

// Registers the waypoint class (once per object manager start) and creates
// a waypoint at a position; 0xFFFF when it cannot.
ObjectId CreateWaypoint(const int32_t* position);

// The Plane's set-up block for the flight: mode 7 to the destination, the
// fighter shape, skill 100, loadout group 0.
void TransitBlock(ObjectId destination, uint8_t* bytes76);

// Creates a Plane by class name, runs its set-up with the block (built in
// code: flag 0), adds it to the collision lists and makes it active.
ObjectId CreatePlane(uint8_t* bytes76);

// The helicopter's flight: from the ground south of the ridge, heading
// north, to a waypoint on the ground north of it.
constexpr int32_t kHelicopterStart[3] = {256 * kCell, kFlatY, 186 * kCell};
constexpr int32_t kHelicopterDestination[3] = {256 * kCell, kFlatY, 206 * kCell};
constexpr uint32_t kHelicopterPeriod = 500;     // ms between evaluations
constexpr uint32_t kHelicopterMaxSpeed = 160;   // times 510
constexpr uint32_t kHelicopterFlares = 20;

// The Helicopter's set-up block for the flight: enemy side 1, standing on
// the ground (state 0), gun enabled, to the destination, home and
// controller as given, with the helicopter shape.
void HelicopterBlockFor(ObjectId destination, ObjectId home, ObjectId controller, uint8_t* bytes76);
// Creates a Helicopter by class name, runs its set-up with the block (built
// in code), adds it to the collision lists and makes it active; 0xFFFF when
// it cannot.
ObjectId CreateHelicopter(const uint8_t* bytes76);

// The transport helicopter's flight: from the same start to the same
// waypoint as the helicopter's, twice a second running its state.
constexpr uint32_t kTranheliPeriod = 500;
constexpr uint32_t kTranheliMaxSpeed = 140;  // times 510

// The Tranheli's placement for the flight: enemy side 1, standing on the
// ground (start state 0), to the target, with the destination and
// controller as given, the transport shape, its tail rotor turning in pitch.
void TranheliPlacementFor(ObjectId target, ObjectId destination, ObjectId controller, uint8_t* bytes60);
// Creates a Tranheli by class name, runs its set-up with the block (built in
// code), adds it to the collision lists and makes it active; 0xFFFF when it
// cannot.
ObjectId CreateTranheli(const uint8_t* bytes60);

}  // namespace qorai
