/*
 * Tests how the jet's model parts are found and posed, on small shape files that SetUp writes and
 * loads into the view object. Each test sets inputs or state in jet_, runs QorPlayer_AnimateModel_
 * and reads the angles, data words and parents of the pel objects. A part counts as shown when it
 * has a parent. The last test repeats the run with a shape that has no parts.
 */
#include "engine/player/glass/model_parts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/objects.h"
#include "pel/fill/fill_methods.h"
#include "pel/io/io_test_fixture.h"
#include "tools/formats/jet_parts.h"

namespace {

// A jet model with every moving part, loaded into a PlayerData's view object
// from files written in the test's folder.
class ModelPartsTest : public iotest::IoTest {
 protected:
  // The files must exist before the shape is loaded, and the shape must be loaded before its parts
  // can be found. The CANNON point is added by hand because the muzzle flash attaches there.
  void SetUp() override {
    IoTest::SetUp();
    qorfmt::ShapeFile jet;
    qorfmt::AddJetPartItems(jet);
    jet.Point("CANNON", {{40, -20, 600}});
    jet.Level(100000).Box({-60, -60, -700}, {60, 60, 700}, {qorfmt::kMethodFlatLit, 0x10101010, {}});
    Put("JET.3DW", jet.Write());
    for (const auto& [name, bytes] : qorfmt::JetPartFiles()) Put(name, bytes);
    Put(qorfmt::kMuzzleFlashFile, qorfmt::MuzzleFlash());
    std::memset(static_cast<void*>(&jet_), 0, sizeof jet_);
    ASSERT_TRUE(OM_bSetObjectShape_(&jet_.view.object, "JET.3DW"));
    QorPlayer_FindModelParts_(&jet_);
  }
  void TearDown() override {
    // The override is a global that one test sets to 1; clearing it keeps that from reaching the
    // next test.
    _PolygonHardwareOverride = 0;
    IoTest::TearDown();
  }
  static bool Attached(const pelObject* part) { return part && part->parent; }
  // Read as signed 16 bits, so that turns to either side compare as plain positive and negative
  // numbers.
  static int16_t RollOf(const pelObject* part) { return static_cast<int16_t>(part->roll); }

  PlayerData jet_;
};

TEST_F(ModelPartsTest, FindsEveryPartAndTheFlash) {
  const JetModelParts& p = jet_.parts;
  pelObject* const all[] = {p.leftAileron, p.rightAileron, p.leftElevator, p.rightElevator, p.rudder,
                            p.leftTopBrake, p.leftBottomBrake, p.rightTopBrake, p.rightBottomBrake, p.head,
                            p.nozzle, p.leftDoor, p.rightDoor, p.noseDoor, p.leftLeg, p.rightLeg, p.noseLeg,
                            p.leftWheel, p.rightWheel, p.noseWheel, p.leftPiston, p.rightPiston, p.nosePiston,
                            p.leftGear, p.rightGear, p.noseGear, p.flame, p.muzzleFlash};
  for (size_t i = 0; i < std::size(all); ++i) EXPECT_NE(all[i], nullptr) << "part " << i;
  EXPECT_EQ(p.leftWheel->parent, p.leftLeg);
  EXPECT_EQ(p.flame->parent, p.nozzle);
  // The flash is loaded but belongs to no parent until the gun fires.
  EXPECT_EQ(p.muzzleFlash->parent, nullptr);
}

TEST_F(ModelPartsTest, SurfacesBrakesAndNozzle) {
  jet_.inputs.rollInput = 100;
  jet_.inputs.pitchInput = -100;
  jet_.inputs.rudderInput = 100;
  jet_.inputs.speedBrake = 100;
  jet_.afterburnerFlame = 0;
  jet_.state.engineSpeed[0] = 100;
  // Shifted right by 5, 160 gives 5, which is the flicker added to the glow.
  jet_.flightTime = 32 * 5;  // flicker 5
  QorPlayer_AnimateModel_(&jet_);
  const JetModelParts& p = jet_.parts;
  EXPECT_EQ(RollOf(p.leftAileron), 8192);
  EXPECT_EQ(RollOf(p.rightAileron), 8192);
  EXPECT_EQ(static_cast<int16_t>(p.leftElevator->pitch), -3000);
  EXPECT_EQ(RollOf(p.rudder), -3640);
  EXPECT_EQ(RollOf(p.leftTopBrake), -9101);
  EXPECT_EQ(RollOf(p.rightBottomBrake), 9101);
  // The low byte is the opening, 255 - 0. The next is the glow: 3 * (100 - 40) = 180, plus the
  // flicker of 5.
  EXPECT_EQ(p.nozzle->data, 255u | (180u + 5u) << 8);

  jet_.inputs.rollInput = -100;
  jet_.inputs.speedBrake = 50;
  jet_.afterburnerFlame = 255;
  jet_.state.engineSpeed[0] = 30;
  QorPlayer_AnimateModel_(&jet_);
  EXPECT_EQ(RollOf(p.leftAileron), -8192);
  // 50 * 9101 / 100 is 4550.5, cut to 4550 by the integer division.
  EXPECT_EQ(RollOf(p.leftBottomBrake), 4550);
  EXPECT_EQ(p.nozzle->data, 0u) << "opening 0, glow clamped to 0";

  // The flame shows above 250 only, carrying the hardware-override flag.
  jet_.afterburnerFlame = 250;
  QorPlayer_AnimateModel_(&jet_);
  EXPECT_FALSE(Attached(p.flame));
  jet_.afterburnerFlame = 251;
  _PolygonHardwareOverride = 1;
  QorPlayer_AnimateModel_(&jet_);
  EXPECT_TRUE(Attached(p.flame));
  EXPECT_EQ(p.flame->data, 1u);
}

TEST_F(ModelPartsTest, GearFoldsWithItsExtension) {
  const JetModelParts& p = jet_.parts;
  struct Case {
    float left, nose;
    bool gear, leg, piston;  // left gear's assembly, leg and piston shown
    int16_t door;
    bool noseLeg;
  };
  // The left door follows extension / 0.6 * 15473 with a minus sign: 0.3 gives -7736 and 0.5 gives
  // -12894, and from 0.6 on it stays at -15473. The nose leg has a limit of its own: at 0.2 it is
  // still hidden, at 0.5 it is out.
  const Case cases[] = {
      {0.0f, 0.0f, false, false, false, 0, false},
      {0.3f, 0.2f, true, false, false, -7736, false},
      {0.5f, 0.5f, true, false, false, -12894, true},  // leg angle 15473: hidden
      {0.6f, 0.5f, true, true, true, -15473, true},
      {1.0f, 1.0f, true, true, true, -15473, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    // Index 2 is the left gear, 1 the right and 0 the nose. Both main gears get the same
    // extension, so their doors must mirror each other.
    jet_.state.gearPosition[2] = c.left;
    jet_.state.gearPosition[1] = c.left;
    jet_.state.gearPosition[0] = c.nose;
    QorPlayer_AnimateModel_(&jet_);
    QorPlayer_AnimateModel_(&jet_);  // a re-attached part takes the computed angle on the next call
    EXPECT_EQ(Attached(p.leftGear), c.gear);
    EXPECT_EQ(Attached(p.noseGear), c.nose != 0.0f);
    // With the assembly hidden, posing stops early and the leg and piston keep their parent, so
    // checking them would say nothing about what is visible.
    if (!c.gear) continue;
    EXPECT_EQ(Attached(p.leftLeg), c.leg);
    EXPECT_EQ(Attached(p.leftPiston), c.piston);
    EXPECT_EQ(RollOf(p.leftDoor), c.door);
    EXPECT_EQ(RollOf(p.rightDoor), -c.door);
    EXPECT_EQ(Attached(p.noseLeg), c.noseLeg);
  }
  // Fully down: legs upright, pistons at their full angle, the nose leg at
  // -3094 and its piston at 2366.
  EXPECT_EQ(RollOf(p.leftLeg), 0);
  EXPECT_EQ(RollOf(p.leftPiston), 5461);
  EXPECT_EQ(RollOf(p.rightPiston), -5461);
  EXPECT_EQ(static_cast<int16_t>(p.noseLeg->pitch), -3094);
  EXPECT_EQ(static_cast<int16_t>(p.nosePiston->pitch), 2366);
  EXPECT_EQ(p.noseWheel->yaw, 0);
}

TEST_F(ModelPartsTest, MuzzleFlashSpinsWhileTheGunFires) {
  pelObject* flash = jet_.parts.muzzleFlash;
  jet_.controlWord = 1;
  QorPlayer_AnimateModel_(&jet_);
  ASSERT_TRUE(Attached(flash));
  // The first call attaches the flash, which gives it the CANNON point's angles. Later calls find
  // it attached and add 7827 each, so the spin is measured from here.
  const uint16_t first = flash->roll;
  QorPlayer_AnimateModel_(&jet_);
  EXPECT_EQ(flash->roll, static_cast<uint16_t>(first + 7827));
  QorPlayer_AnimateModel_(&jet_);
  EXPECT_EQ(flash->roll, static_cast<uint16_t>(first + 2 * 7827));
  jet_.controlWord = 0;
  QorPlayer_AnimateModel_(&jet_);
  // Clearing bit 0 of the control word detaches the flash on the very next call.
  EXPECT_FALSE(Attached(flash));
}

TEST_F(ModelPartsTest, AShapeWithoutPartsIsPosedSafely) {
  PlayerData bare;
  std::memset(static_cast<void*>(&bare), 0, sizeof bare);
  qorfmt::ShapeFile plain;
  plain.Level(100000).Box({-10, -10, -10}, {10, 10, 10}, {qorfmt::kMethodFlatLit, 0x10101010, {}});
  Put("PLAIN.3DW", plain.Write());
  ASSERT_TRUE(OM_bSetObjectShape_(&bare.view.object, "PLAIN.3DW"));
  QorPlayer_FindModelParts_(&bare);
  EXPECT_EQ(bare.parts.leftGear, nullptr);
  // Gear fully down, flame above 250 and the gun bit set take the code into the branches that show
  // parts, where each missing one has to be skipped.
  bare.state.gearPosition[0] = bare.state.gearPosition[1] = bare.state.gearPosition[2] = 1.0f;
  bare.afterburnerFlame = 255;
  bare.controlWord = 1;
  QorPlayer_AnimateModel_(&bare);  // no part to move, and no crash
  // The flash has its own file, so it loads even though the shape offers no parts.
  EXPECT_NE(bare.parts.muzzleFlash, nullptr);
}

}  // namespace
