/*
 * Turns the values of a description into the text of its files, and writes such texts to disk as a
 * separate step. DescriptionFiles first settles every file name, then has one helper build each
 * file; the main, engine and propeller files receive the names they must refer to. The helpers
 * chain calls on Text for values with remarks, or use Table for bare numbers. The formats are
 * positional, so the order of the calls is the file format: a value moved, added or dropped shifts
 * the meaning of those after it.
 */
#include "tools/flightmodel/fm_writer.h"

#include <cstdio>
#include <filesystem>

#include "platform/atomic_write.h"

namespace fmw {
namespace {

// A value as the files hold it: nine significant digits, enough to give back
// every float exactly.
std::string Number(double v) {
  // Floats arrive widened to double, so 0.1f becomes "0.100000001", while 3 is just "3". Sign,
  // point, nine digits and exponent fit easily in the buffer.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Text of a description file: each value followed by its remark.
class Text {
 public:
  // Returning the object lets calls be chained in file order. Value(31, "span ft") adds the line
  // "31 (span ft)".
  Text& Value(double v, const char* remark = nullptr) {
    out_ += Number(v);
    if (remark) out_ += std::string(" (") + remark + ")";
    out_ += '\n';
    return *this;
  }
  Text& Name(const std::string& name, const char* remark) {
    out_ += name + " (" + remark + ")\n";
    return *this;
  }
  // Puts a whole range on one line with a single remark at its end: 0.5 and 1 give "0.5 1
  // (remark)".
  template <class C>
  Text& Values(const C& values, const char* remark) {
    for (float v : values) out_ += Number(v) + ' ';
    out_ += std::string("(") + remark + ")\n";
    return *this;
  }
  Text& Line(const std::string& text) {
    out_ += text + "\n";
    return *this;
  }
  std::string str() const { return out_; }

 private:
  std::string out_;
};

// A plain table file: values only, a row per line.
std::string Table(const float* values, size_t count, size_t perLine) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += Number(values[i]);
    // The last value always ends its line, even in a short row: seven values at three a line give
    // rows of 3, 3 and 1. perLine must not be 0 unless the table is empty.
    out += (i + 1) % perLine == 0 || i + 1 == count ? '\n' : ' ';
  }
  return out;
}

// The tokens up to the temperature B rise are common to all engines; what follows depends on the
// type. A type outside 0 to 3 gets only the common part and the end mark.
std::string EngineFile(const Engine& e, const std::string& curves, const std::string& thrust) {
  Text t;
  t.Name(e.name, "engine name").Value(e.type, "engine type");
  t.Value(e.fuelWeight, "lb per fuel unit").Value(e.consumption, "fuel per unit of thrust or power per hour");
  t.Value(e.fixedFlow, "fixed fuel flow per hour").Value(e.timeConstant, "spool time constant s");
  t.Value(e.fullThrottleSpeed, "full-throttle speed").Value(e.maxSpeed, "maximum speed");
  t.Value(e.idleSpeed, "idle speed").Value(e.pressureC, "pressure C per rpm");
  t.Value(e.temperatureARise, "temperature A rise").Value(e.pressureA, "pressure A");
  t.Value(e.pressureB, "pressure B").Value(e.temperatureBRise, "temperature B rise");
  if (e.type >= 0 && e.type <= 2) {
    // Fourteen common tokens, numbered from 0, come first, so these 21 values are tokens 14 to 34
    // and a second stage takes 35 to 43.
    t.Values(e.piston, "piston engine values");
    if (e.type == 2) t.Values(e.secondStage, "second supercharger stage");
    t.Name(curves, "engine curves");
  } else if (e.type == 3) {
    t.Name(thrust, "thrust tables");
    t.Value(e.maxMach, "highest Mach").Value(e.maxAltitude, "highest altitude ft");
    t.Value(e.machStep, "Mach step").Value(e.altitudeStep, "altitude step ft");
  }
  t.Value(-999, "end");
  return t.str();
}

// Each of the 101 lines starts with its percent, followed by the five curves at that percent, so
// the curves stand as columns 1 to 5.
std::string CurveFile(const std::array<Curve, 5>& c) {
  std::string out;
  for (int i = 0; i <= 100; ++i) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %.9g %.9g %.9g %.9g %.9g\n", i, c[0][i], c[1][i], c[2][i], c[3][i], c[4][i]);
    out += buf;
  }
  return out;
}

// The thrust values go into a separate file, named last. Rows times columns should equal the
// number of values there, since nothing here checks it. The zeros hold the places of tokens that
// carry no value.
std::string PropellerFile(const Propeller& p, const std::string& table) {
  Text t;
  t.Value(0, "not used").Value(p.diameter, "diameter ft").Value(p.inertia, "rotating inertia");
  t.Value(0, "not used").Value(p.normalForce, "normal force per radian").Value(p.windmill, "windmill factor");
  t.Value(p.maxAdvance, "highest advance ratio").Value(p.maxPower, "highest power coefficient");
  t.Value(p.rows, "rows").Value(p.columns, "columns");
  t.Value(p.advanceStep, "advance-ratio step").Value(p.powerStep, "power-coefficient step");
  t.Name(table, "thrust table");
  return t.str();
}

std::string WingFile(const Description& d) {
  Text t;
  // The flap increments have five values, for 10 to 50 degrees; the lift of least drag and the
  // span efficiency have six, because they include flaps up.
  t.Values(d.flapLift, "lift per 10 deg of flap").Values(d.flapMoment, "moment per 10 deg of flap");
  t.Values(d.flapDrag, "drag per 10 deg of flap").Values(d.minDragLift, "lift of least drag");
  t.Values(d.spanEfficiency, "span efficiency");
  for (const Surface& s : d.surfaces) {
    // The order in this array is the file's order. The unused member is written too, to keep nine
    // tokens per surface.
    const float v[9] = {s.area, s.chord, s.x, s.y, s.z, s.incidence, s.dihedral, s.aileron, s.unused};
    t.Values(v, "area chord x y z incidence dihedral aileron -");
  }
  return t.str();
}

std::string GearFile(const Description& d) {
  Text t;
  for (const GearLeg& g : d.gear) {
    // One strut length, three vectors of three and eight single values make 18 tokens per leg.
    const float v[18] = {g.strutLength,      g.attachment[0],     g.attachment[1],     g.attachment[2],
                         g.retractionAxis[0], g.retractionAxis[1], g.retractionAxis[2], g.strutVector[0],
                         g.strutVector[1],    g.strutVector[2],    g.retractionAngle,   g.springRate,
                         g.damping,           g.steeringLimit,     g.rollingResistance, g.staticFriction,
                         g.slidingFriction,   g.lateralStiffness};
    t.Values(v, "leg");
  }
  return t.str();
}

std::string ContactFile(const Description& d) {
  Text t;
  for (const ContactPoint& c : d.contacts) {
    const float v[6] = {c.position[0], c.position[1], c.position[2], c.springRate, c.damping, c.friction};
    t.Values(v, "x y z spring damping friction");
  }
  return t.str();
}

// Looks names up with at(), which throws if a key is missing, so the caller has to fill the map
// completely first.
std::string MainFile(const Description& d, const std::map<std::string, std::string>& names) {
  Text t;
  t.Name(d.name, "aircraft").Name(d.engine.name, "engine");
  t.Value(d.wingArea, "wing area ft2").Value(0, "not used");
  t.Value(d.sideAreaA, "side area").Value(d.sideAreaB, "side area").Value(0, "not used");
  t.Value(d.sideArea2, "side area 2").Value(d.span, "span ft");
  t.Value(d.tailOffset, "tail offset").Value(d.finOffset, "fin offset").Value(d.wingCentre, "wing centre");
  // The count comes before the mounts because their number varies and shifts all later tokens.
  t.Value(static_cast<double>(d.engines.size()), "engines");
  for (const EngineMount& e : d.engines) {
    const float v[4] = {e.x, e.y, e.z, e.rotation};
    t.Values(v, "thrust point and rotation");
  }
  // This is the order of the names in the file, not an alphabetical one. The key doubles as the
  // remark.
  for (const char* key : {"F", "G", "C", "D", "E", "A", "B", "wing", "gear", "contacts", "mach", "H", "engine"})
    t.Name(names.at(key), key);
  // A jet has no propeller token at all. The test must match the one in DescriptionFiles, or the
  // main file would name a file that is not made.
  if (d.engine.type != 3) t.Name(names.at("propeller"), "propeller");
  t.Name(names.at("ice"), "ice");
  t.Values(d.liftSlope, "lift-curve slope per radian").Value(d.sideForce, "side force");
  t.Values(d.maxLift, "maximum lift").Values(d.zeroLift, "lift at zero angle");
  t.Value(d.sideslipDrag, "sideslip drag").Value(d.gearDrag, "gear drag").Value(d.groundEffectDrag, "ground drag");
  t.Value(d.groundEffectLift, "ground lift").Value(d.inducedExponent, "induced-drag exponent");
  t.Value(d.speedBrakeDrag, "speed brake").Value(d.tailDownwash, "downwash").Value(d.finSidewash, "sidewash");
  // Angles are written in degrees, though the loaded record holds them in radians.
  t.Value(d.wingIncidence, "wing incidence deg").Value(d.tailIncidence, "tail incidence deg");
  t.Value(d.flapRate, "flap rate deg/s");
  t.Value(d.pitchInertia, "pitch inertia").Value(d.rollInertia, "roll inertia").Value(d.yawInertia, "yaw inertia");
  t.Value(d.productOfInertia, "roll-yaw product").Value(d.emptyWeight, "empty weight lb");
  t.Value(d.thrustLine, "thrust line").Value(0, "not used").Value(d.finDamping, "fin damping");
  t.Value(d.pitchRateGain, "pitch-rate gain").Value(0, "not used").Value(0, "not used");
  t.Value(d.criticalMach, "critical Mach").Value(d.machMoment, "Mach moment");
  t.Value(d.rudderScale, "rudder scale").Value(d.aileronScale, "aileron scale");
  t.Value(d.elevatorScale, "elevator scale").Value(0, "not used").Value(d.brakeForce, "brake force");
  // This flag announces whether the six gains follow the gear travel times.
  t.Value(d.flightControlSystem ? 1 : 0, "flight-control system");
  for (const Tank& k : d.tanks) {
    const float v[2] = {k.capacity, k.arm};
    t.Values(v, "tank capacity and arm");
  }
  t.Values(d.gearTravel, "gear travel s");
  if (d.flightControlSystem) {
    const float gains[6] = {d.pitchGain,        d.alphaRateGain, d.sideslipGain,
                            d.sideslipRateGain, d.rollRateGain,  d.rollAccelerationGain};
    t.Values(gains, "control-law gains");
  }
  t.Value(-999, "end");
  return t.str();
}

// Unlike the main and engine files, this one has no end mark; the seven tank fills close it.
std::string IcdFile(const InitialConditions& ic) {
  Text t;
  t.Value(ic.x, "north ft").Value(ic.y, "west ft").Value(0, "not used").Value(0, "not used");
  t.Value(ic.airspeed, "true airspeed kt").Value(ic.pitch, "pitch deg").Value(ic.bank, "bank deg");
  t.Value(ic.heading, "heading deg").Value(ic.altitude, "altitude ft");
  t.Value(ic.seaLevelTemperature, "sea-level temperature F").Value(ic.lapseRate, "lapse per ft");
  t.Value(ic.seaLevelPressure, "sea-level pressure inHg");
  t.Value(ic.windDirection, "wind from deg").Value(ic.windSpeed, "wind kt");
  t.Values(ic.fill, "tank fill");
  return t.str();
}

}  // namespace

std::map<std::string, std::string> DescriptionFiles(const std::string& base, const Description& d,
                                                    const InitialConditions& ic) {
  // The base is a plain prefix with no separator added: "FlightModels\Qor\Qor" gives
  // "FlightModels\Qor\QorWing.dat". Backslashes stay in the names, as the main file must hold them
  // that way.
  std::map<std::string, std::string> names = {
      {"A", base + "LiftA.tab"},   {"B", base + "LiftB.tab"},       {"C", base + "DragC.tab"},
      {"D", base + "DragD.tab"},   {"E", base + "MomentE.tab"},     {"F", base + "PitchF.tab"},
      {"G", base + "FinG.tab"},    {"H", base + "YawH.tab"},        {"wing", base + "Wing.dat"},
      {"gear", base + "Gear.dat"}, {"contacts", base + "Contact.dat"}, {"mach", base + "Mach.tab"},
      {"engine", base + "Engine.dat"}, {"curves", base + "Curves.tab"}, {"thrust", base + "Thrust.tab"},
      {"propeller", base + "Prop.dat"}, {"propTable", base + "PropThrust.tab"}, {"ice", base + "Ice.tab"}};

  std::map<std::string, std::string> files;
  files[base + ".dat"] = MainFile(d, names);
  files[base + ".icd"] = IcdFile(ic);
  const std::pair<const char*, const AngleTable*> tables[] = {{"A", &d.tableA}, {"B", &d.tableB}, {"C", &d.tableC},
                                                              {"D", &d.tableD}, {"E", &d.tableE}, {"F", &d.tableF},
                                                              {"G", &d.tableG}, {"H", &d.tableH}};
  // The 361 angles make 19 rows of 19. A table key missing from the names would silently insert an
  // empty file name here, so both lists must agree.
  for (const auto& [key, table] : tables) files[names[key]] = Table(table->data(), table->size(), 19);
  files[names["mach"]] = Table(d.machDrag.data(), d.machDrag.size(), 10);
  files[names["wing"]] = WingFile(d);
  files[names["gear"]] = GearFile(d);
  files[names["contacts"]] = ContactFile(d);
  files[names["ice"]] = Table(d.ice.data(), d.ice.size(), 1);
  files[names["engine"]] = EngineFile(d.engine, names["curves"], names["thrust"]);
  if (d.engine.type >= 0 && d.engine.type <= 2) files[names["curves"]] = CurveFile(d.engine.curves);
  if (d.engine.type == 3) {
    std::string thrust;
    // The division can land just under a whole number, and the cast would then lose a column; the
    // small addition prevents that. For Mach 2.4 by 0.4 it gives 6 + 1 = 7 columns, counting Mach
    // 0.
    const auto columns = static_cast<size_t>(d.engine.maxMach / d.engine.machStep + 0.001f) + 1;
    // The three tables follow one another in a single file, parted by a blank line.
    for (const auto& table : d.engine.thrust) thrust += Table(table.data(), table.size(), columns) + "\n";
    files[names["thrust"]] = thrust;
  } else {
    // Every type but 3 comes here, even one outside 0 to 2 that gets no curve file.
    files[names["propeller"]] = PropellerFile(d.propeller, names["propTable"]);
    files[names["propTable"]] =
        Table(d.propeller.thrust.data(), d.propeller.thrust.size(), static_cast<size_t>(d.propeller.columns));
  }
  return files;
}

// Stops at the first file that cannot be written; those written before it stay in place.
bool WriteFiles(const std::string& folder, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) {
    // Map keys are const, so the slashes are changed in a copy.
    std::string rel = name;
    for (char& c : rel)
      if (c == '\\') c = '/';
    const std::filesystem::path path = std::filesystem::path(folder) / rel;
    std::error_code ec;
    // The error code keeps this from throwing and is not examined: if the folder could not be
    // made, the write below fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!plat::ReplaceFileAtomically(path.string(), bytes.data(), bytes.size())) return false;
  }
  return true;
}

}  // namespace fmw
