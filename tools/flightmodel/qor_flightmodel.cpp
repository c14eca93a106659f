// The Qor's flight model: a single-seat jet fighter of about 24000 lb with one
// afterburning turbofan and a flight-control system. The figures are our own,
// chosen to be plausible for the class: 300 ft² of lifting area, 31 ft span,
// 15500 lb dry and 25500 lb afterburning thrust at sea level, about Mach 2 at
// altitude.
#include "tools/flightmodel/qor_flightmodel.h"

#include <algorithm>
#include <cmath>

namespace fmw {
namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// Lift coefficient of every panel: linear up to 23.7° (the stall angle of the
// description), still rising to its peak of 1.6 at 34° (so that the control
// laws' search up to 32° meets a rising curve), then down to the flat plate's
// 1.05·sin 2α.
double Lift(double a) {
  auto plate = [](double x) { return 1.05 * std::sin(2.0 * Rad(x)); };
  const double cl0 = 0.02, slope = 0.06, stall = 1.42 / 0.06;
  if (a >= -20.0 && a <= stall) return cl0 + slope * a;
  if (a > stall && a <= 34.0) return 1.44 + 0.16 * std::sin((a - stall) / (34.0 - stall) * kPi / 2.0);
  if (a > 34.0 && a < 50.0) return 1.6 + (plate(50.0) - 1.6) * (a - 34.0) / 16.0;
  if (a < -20.0 && a > -30.0) return -1.18 + (plate(-30.0) + 1.18) * (a + 20.0) / -10.0;
  return plate(a);
}

// Profile drag of a panel: small in the normal range, the flat plate's past
// the stall.
double Drag(double a) {
  const double s = std::sin(Rad(a));
  const double w = std::clamp((std::fabs(a) - 15.0) / 20.0, 0.0, 1.0);
  return 0.006 + 0.15 * s * s + 1.15 * s * s * w * w * (3.0 - 2.0 * w);
}

// Density ratio of the standard atmosphere.
double Sigma(double h) {
  if (h <= 36089.0) return std::pow(1.0 - 6.87559e-6 * h, 4.25602188);
  return 0.29708 * std::exp(-4.807993e-05 * (h - 36089.0));
}

double MachDrag(double m) {
  if (m <= 0.8) return 0.018;
  if (m <= 1.05) return 0.018 + 0.024 * std::pow((m - 0.8) / 0.25, 2.0);
  if (m <= 1.6) return 0.042 - 0.008 * (m - 1.05) / 0.55;
  return std::max(0.030, 0.034 - 0.004 * (m - 1.6));
}

Surface Panel(float area, float chord, float x, float y, float z, float aileron) {
  Surface s;
  s.area = area;
  s.chord = chord;
  s.x = x;
  s.y = y;
  s.z = z;
  s.aileron = aileron;
  return s;
}

GearLeg Leg(std::array<float, 3> attachment, std::array<float, 3> axis, float retraction, float spring,
            float damping, float steering, float rolling, float lateral) {
  GearLeg g;
  g.strutLength = 3.0f;
  g.attachment = attachment;
  g.retractionAxis = axis;
  g.strutVector = {0.0f, 0.0f, -(attachment[2] + 4.0f)};  // every wheel 4 ft below the reference point
  g.retractionAngle = retraction;
  g.springRate = spring;
  g.damping = damping;
  g.steeringLimit = steering;
  g.rollingResistance = rolling;
  g.staticFriction = 0.8f;
  g.slidingFriction = 0.5f;
  g.lateralStiffness = lateral;
  return g;
}

}  // namespace

Description QorDescription() {
  Description d;
  d.name = "Qor";
  d.wingArea = 300.0f;
  d.sideAreaA = 140.0f;  // fuselage
  d.sideAreaB = 55.0f;   // fin
  d.sideArea2 = 20.0f;   // ventral fins
  d.span = 31.0f;
  d.tailOffset = -17.0f;
  d.finOffset = -16.0f;
  d.wingCentre = 0.0f;
  d.engines = {EngineMount{-18.0f, 0.0f, 0.0f, 1.0f}};

  d.tableA = d.tableB = MakeAngleTable(Lift);
  d.tableC = d.tableD = MakeAngleTable(Drag);
  d.tableE = MakeAngleTable([](int a) { return -0.02 * std::sin(Rad(a)); });
  // The pitch command passes the angle-of-attack error through unchanged up
  // to 3 rad and holds it there.
  d.tableF = MakeAngleTable([](int a) { return std::clamp(a, -3, 3); });
  d.tableG = MakeAngleTable([](int a) { return -0.06 * std::clamp(a, -20, 20) * 55.0 * 16.0; });
  d.tableH = MakeAngleTable([](int a) { return std::clamp(1.0 - (std::abs(a) - 20.0) * 0.032, 0.2, 1.0); });
  for (int i = 0; i < 300; ++i) d.machDrag[i] = static_cast<float>(MachDrag(i / 100.0));

  d.flapLift = {0.10f, 0.20f, 0.28f, 0.34f, 0.38f};
  d.flapMoment = {-0.01f, -0.02f, -0.028f, -0.034f, -0.038f};
  d.flapDrag = {0.006f, 0.015f, 0.028f, 0.045f, 0.065f};
  d.minDragLift = {0.05f, 0.15f, 0.25f, 0.33f, 0.39f, 0.43f};
  d.spanEfficiency = {0.80f, 0.79f, 0.78f, 0.77f, 0.76f, 0.75f};
  d.surfaces = {Panel(35, 6.5f, -3.0f, 11.5f, 0, 20),  Panel(55, 11, -1.0f, 6.5f, 0, 20),
                Panel(35, 14, 1.0f, 2.8f, 0, 0),       Panel(35, 6.5f, -3.0f, -11.5f, 0, 20),
                Panel(55, 11, -1.0f, -6.5f, 0, 20),    Panel(35, 14, 1.0f, -2.8f, 0, 0),
                Panel(25, 6, -17.0f, 5.5f, 0.6f, 6),   Panel(25, 6, -17.0f, -5.5f, 0.6f, 6)};

  d.gear = {Leg({13.0f, 0.0f, -1.0f}, {0, 1, 0}, 95.0f, 15000.0f, 1800.0f, 45.0f, 40.0f, 2000.0f),
            Leg({-2.5f, 4.2f, -1.2f}, {-1, 0, 0}, 90.0f, 40000.0f, 4500.0f, 0.0f, 120.0f, 6000.0f),
            Leg({-2.5f, -4.2f, -1.2f}, {1, 0, 0}, 90.0f, 40000.0f, 4500.0f, 0.0f, 120.0f, 6000.0f)};
  const std::array<std::array<float, 3>, 5> contacts = {
      {{-22.0f, 0.0f, -1.5f}, {-4.0f, 15.5f, 0.0f}, {-4.0f, -15.5f, 0.0f}, {21.0f, 0.0f, -0.5f}, {2.0f, 0.0f, -2.5f}}};
  for (size_t i = 0; i < contacts.size(); ++i) d.contacts[i] = {contacts[i], 30000.0f, 3000.0f, 8000.0f};

  Engine& e = d.engine;
  e.name = "QF-200";
  e.type = 3;
  e.fuelWeight = 1.0f;  // fuel is counted in pounds
  e.consumption = 0.8f;
  e.fixedFlow = 500.0f;
  e.timeConstant = 2.0f;
  e.maxMach = 2.4f;
  e.maxAltitude = 50000.0f;
  e.machStep = 0.4f;
  e.altitudeStep = 2500.0f;
  const double base[3] = {900.0, 15500.0, 25500.0}, ram[3] = {-0.4, 0.12, 0.32};
  for (int k = 0; k < 3; ++k)
    for (int row = 0; row <= 20; ++row)
      for (int column = 0; column <= 6; ++column)
        e.thrust[k].push_back(static_cast<float>(base[k] * std::pow(Sigma(row * 2500.0), 0.8) *
                                                 (1.0 + ram[k] * column * 0.4)));

  for (int k = 0; k < 6; ++k) {
    d.liftSlope[k] = 0.06f * 57.29578f;
    d.zeroLift[k] = 0.02f + (k ? d.flapLift[k - 1] : 0.0f);
    d.maxLift[k] = 1.44f + (k ? d.flapLift[k - 1] : 0.0f);
  }
  d.sideForce = 0.85f;
  d.sideslipDrag = 0.3f;
  d.gearDrag = 0.018f;
  d.groundEffectDrag = -0.004f;
  d.groundEffectLift = 0.08f;
  d.inducedExponent = 2.0f;
  d.speedBrakeDrag = 0.06f;
  d.tailDownwash = 0.35f;
  d.finSidewash = 0.1f;
  d.flapRate = 10.0f;
  d.pitchInertia = 55000.0f;
  d.rollInertia = 10500.0f;
  d.yawInertia = 62000.0f;
  d.productOfInertia = 300.0f;
  d.emptyWeight = 19000.0f;
  d.thrustLine = 0.02f;
  d.finDamping = 1.2f;
  d.pitchRateGain = 500.0f;
  d.criticalMach = 0.92f;
  d.machMoment = 20000.0f;
  d.rudderScale = 0.25f;
  d.aileronScale = 1.0e-6f;  // about 18.6° of panel deflection at full aileron
  d.elevatorScale = 0.25f;
  d.brakeForce = 2750.0f;
  d.flightControlSystem = true;
  // Fuselage, centre-line drop tank, wings, outer drop tanks.
  d.tanks = {Tank{3200, 0}, Tank{2000, 0}, Tank{1100, 6}, Tank{1100, -6}, Tank{2400, 10}, Tank{2400, -10}, Tank{0, 0}};
  d.gearTravel = {5.0f, 5.0f, 5.0f};
  d.pitchGain = 16500.0f;
  d.alphaRateGain = 11458.0f;
  d.sideslipGain = 20000.0f;
  d.sideslipRateGain = 15000.0f;
  d.rollRateGain = -40.0f;
  d.rollAccelerationGain = 0.3f;
  return d;
}

InitialConditions QorInitialConditions() {
  InitialConditions ic;
  ic.airspeed = 400.0f;
  ic.altitude = 10000.0f;
  ic.pitch = 3.05f;  // the angle of attack of level flight at that speed and height
  ic.fill = {1, 0, 1, 1, 0, 0, 0};
  return ic;
}

InitialConditions QorStandingConditions() {
  InitialConditions ic;
  ic.altitude = 6.5617f;  // the wheel height, 200 world units (truncated back to 200)
  ic.fill = {1, 0, 1, 1, 0, 0, 0};
  return ic;
}

}  // namespace fmw
