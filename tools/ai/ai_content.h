// The AI aircraft's content: the energy and climb tables ("energy.dat",
// "climb.dat") from a small formula, and the AI aircraft shapes with the
// points the Plane's set-up reads (type, guns, contrails, pylons, wheel, and
// the landing-gear parts of the airframe family that lowers them). The
// content generator writes them into the output folder; the tests make their
// fixtures with the same functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorai {

inline const char kEnergyFile[] = "energy.dat";
inline const char kClimbFile[] = "climb.dat";
inline const char kFighterShape[] = "QOR_AI_1.3DW";
// A faster-turning fighter with a look-down radar and radar-guided missiles.
inline const char kInterceptorShape[] = "QOR_AI_2.3DW";
inline const char kGearedShape[] = "QOR_AI_3.3DW";
inline const char kGearShape[] = "AIGEAR.3DW";
// The ejection's pieces: the seat with the pilot, the empty chair, the pilot
// under his parachute and the jettisoned canopy.
inline const char kPilotInChairShape[] = "PILOTCHR.3DW";
inline const char kChairShape[] = "CHAIR.3DW";
inline const char kPilotShape[] = "PILOT.3DW";
inline const char kCanopyShape[] = "CANOPY.3DW";
// The combat helicopter: its body with the gun and wheel points, and its
// main and tail rotors as the child parts "ROTOR1" and "ROTOR2".
inline const char kHelicopterShape[] = "QOR_HEL1.3DW";
inline const char kMainRotorShape[] = "HROTOR1.3DW";
inline const char kTailRotorShape[] = "HROTOR2.3DW";
// The transport helicopter: its body with the wheel point, its main rotor
// "ROTOR1" and its tail rotor "ROTOR2" (the gunship's, turning in pitch).
inline const char kTransportShape[] = "QOR_TRN1.3DW";
inline const char kTransportRotorShape[] = "TROTOR1.3DW";
// The helicopter's flare; a stand-in of that name until the fragment and
// debris shapes are generated with their own content.
inline const char kStandinFlareShape[] = "debris_2.3dw";

// Nine levels (1 to 9 g) of 64 speed bands x 64 height bands of signed
// bytes: the excess energy falls with speed, height and load factor.
qorfmt::Bytes EnergyTable();
// 64 x 64 climb-pitch limits (negative, nose up; steeper when faster and
// lower) and 64 best-climb speed fractions, little-endian 16-bit values.
qorfmt::Bytes ClimbTable();
// An AI aircraft whose "type" point names type entry number typePoint - 1;
// with gear, it carries the three gear parts "RLGP", "LLGP" and "MLGP".
qorfmt::Bytes AiAircraft(int32_t typePoint, bool gear);
qorfmt::Bytes AiGear();
qorfmt::Bytes PilotInChair();
qorfmt::Bytes Chair();
qorfmt::Bytes Pilot();
qorfmt::Bytes Canopy();
qorfmt::Bytes Helicopter();
qorfmt::Bytes MainRotor();
qorfmt::Bytes TailRotor();
qorfmt::Bytes StandinFlare();
qorfmt::Bytes Transport();
qorfmt::Bytes TransportRotor();
// The helicopters' files: bodies, rotors and the flare.
std::vector<std::pair<std::string, qorfmt::Bytes>> HelicopterFiles();

// Every file of the AI content by name.
std::vector<std::pair<std::string, qorfmt::Bytes>> AiContentFiles();

}  // namespace qorai
