// The Plane class: its set-up from a block, the type and loadout tables, the
// energy and climb files, contrails and landing gear.
#include <filesystem>

#include "engine/ai/plane_fixture.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"

namespace {

using aitest::PlaneTest;

TEST_F(PlaneTest, ClassIsRegisteredWithItsInstanceSize) {
  const uint16_t id = _OM_GetClassId("Plane");
  // The id indexes OM_ClassTable in the checks below, so an unregistered name has to end the test
  // here instead of reading past the table.
  ASSERT_NE(id, 0xFFFF);
  EXPECT_EQ(id, planeClassId);
  EXPECT_EQ(OM_ClassTable[id]->size, sizeof(PlaneData));
  EXPECT_EQ(OM_ClassTable[id]->flags, uint32_t{OCF_COLLIDABLE | OCF_GRID_TRACKED});
  // The angle is in radians: 0.2617994 is 15 degrees. The sensor sweep drops a hit that lies
  // further off the nose than its sensor's searchAngle.
  EXPECT_FLOAT_EQ(planeSensorTable[0].searchAngle, 0.2617994f);
}

// The block's skill gives the g tolerance and the tracking interval; a
// skill the block may not give flies as the normal 100.
TEST_F(PlaneTest, SkillSetsGReserveAndTrackInterval) {
  struct Case {
    uint32_t blockSkill;
    uint16_t skill;
    int32_t gReserve;
    uint16_t trackInterval;
  };
  // The rows fit gReserve = 15000 + 100 * skill and trackInterval = 102400 / skill: skill 50 gives
  // 20000 and 2048. Block values 0, 30 and 201 all end as 100. The stored skill must not be 0,
  // because the avoidance turn divides 204800 by it.
  for (const Case& c : {Case{0, 100, 25000, 1024}, Case{50, 50, 20000, 2048}, Case{200, 200, 35000, 512},
                        Case{30, 100, 25000, 1024}, Case{201, 100, 25000, 1024}}) {
    PlaneSetupBlock b = Block();
    b.skill = c.blockSkill;
    const PlaneData* d = Data(Create(b));
    EXPECT_EQ(d->skill, c.skill) << c.blockSkill;
    EXPECT_EQ(d->gReserve, c.gReserve) << c.blockSkill;
    EXPECT_EQ(d->trackInterval, c.trackInterval) << c.blockSkill;
  }
}

TEST_F(PlaneTest, SetUpFromTheBlock) {
  PlaneSetupBlock b = Block();
  b.position[0] = 1000000;
  b.position[1] = -300000;
  b.position[2] = 2000000;
  b.angles[0] = 0x1FF00;  // only the low 16 bits count
  b.angles[1] = 0x3000;
  // The bit above the low byte must not reach the object: 0x105 comes out as side 5.
  b.side = 0x105;
  b.restraint = 3;
  const ObjectId id = Create(b);
  const PlaneData* d = Data(id);
  const GameObject3D* o = d->object3D;
  EXPECT_EQ(o->object.x, 1000000);
  EXPECT_EQ(o->object.y, -300000);
  EXPECT_EQ(o->object.pitch, 0xFF00);
  EXPECT_EQ(o->object.yaw, 0x3000);
  // Pitch is held unsigned in the object but signed in the wanted angle, so the same bits 0xFF00
  // read here as -256. Without the cast the comparison would be with 65280 and fail.
  EXPECT_EQ(d->wantPitch, static_cast<int16_t>(0xFF00));
  EXPECT_EQ(d->wantHeading, 0x3000);
  EXPECT_EQ(o->side, 5);
  EXPECT_EQ(o->kind, 0x14);
  EXPECT_EQ(o->hitPoints, 100);
  EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);
  EXPECT_EQ(d->restraint, 3);
  EXPECT_EQ(d->planeType, &planeTypeTable[0]);
  EXPECT_EQ(d->sensor, &planeSensorTable[3]);
  EXPECT_EQ(d->airspeed, 240000) << "an airborne start flies 1.5 times the cruise speed";
  EXPECT_EQ(d->wantSpeed, 240000);
  EXPECT_EQ(d->behaviourTimer, -1);
  EXPECT_EQ(d->turnLimit, 1024);
  // With this flag set the collision look-ahead returns at once, so a new plane starts no
  // avoidance turn until the flag is cleared.
  EXPECT_EQ(d->steerFlags, PLANE_STEER_NO_LOOKAHEAD);
  // The lock record lives inside the plane's instance data and names the plane as owner;
  // planeRemove_ releases it before that data goes.
  EXPECT_EQ(d->radarLock.owner, id);
  EXPECT_EQ(d->radarLock.target, OM_NO_OBJECT);
  EXPECT_EQ(d->radarLock.kind, 1) << "the type's sensor looks down";
  EXPECT_EQ(d->tracker.target, OM_NO_OBJECT);
  EXPECT_EQ(d->parkingSpot, OM_NO_OBJECT);
  EXPECT_EQ(d->energyTable, &planeEnergyTable);
}

// Formation side 2 is rewritten to 1 inside the block and flies the left
// station; side 3 the right one.
TEST_F(PlaneTest, FormationSideAndStation) {
  struct Case {
    uint32_t side, written;
    int32_t x, y, z;
  };
  for (const Case& c : {Case{2, 1, -25000, 5000, -20000}, Case{3, 3, 25000, -5000, -20000},
                        Case{1, 1, -25000, 5000, -20000}}) {
    PlaneSetupBlock b = Block();
    b.mode = PLANE_MODE_FORMATION_LEFT;
    b.formationSide = c.side;
    const PlaneData* d = Data(Create(b));
    // Set-up changes the block's bytes in place, so the result is read back from the fixture's
    // byte copy, four bytes to a word; the local b still holds the old side.
    EXPECT_EQ(pelGet32(bytes_ + 4 * PLANE_SETUP_FORMATION_SIDE_WORD), c.written) << c.side;
    EXPECT_EQ(d->stationOffset[0], c.x) << c.side;
    EXPECT_EQ(d->stationOffset[1], c.y) << c.side;
    EXPECT_EQ(d->stationOffset[2], c.z) << c.side;
    // Spacing is half the 25000 sideways offset. It also shortens the collision look-ahead, to 3 *
    // 12500 / 4 = 9375 instead of 15000.
    EXPECT_EQ(d->formationSpacing, 12500);
  }
  // Zero also means "not in formation" to the sighting code, which then lets the plane take a
  // sighted enemy as its own target.
  EXPECT_EQ(Data(Create(Block()))->formationSpacing, 0) << "other modes keep no spacing";
}

// The shape's "type" point picks the entry; stores come from the entry of
// the type's family; each attached pylon counts one store.
TEST_F(PlaneTest, TypeEntryAndLoadout) {
  Put("T10.3DW", qorai::AiAircraft(10, false));
  Put("T11.3DW", qorai::AiAircraft(11, false));
  Put("T12.3DW", qorai::AiAircraft(12, false));
  struct Case {
    const char* shape;
    uint32_t group;
    int entry;
    uint8_t a, b, ground, bombs;
    int16_t gunRounds;
    uint8_t chaff;
    int32_t speed;
  };
  // Groups 0, 2 and 7 give the fighter shape the same stores. Type 11 has an entry of its own,
  // while types 10 and 12 fall back to entry 0. The counts are pylons: 2 + 0 + 4 + 4 makes the ten
  // that entry 0 fills. The speed is again 1.5 times the entry's cruise speed, so entry 10 starts
  // at 0.
  for (const Case& c : {Case{qorai::kFighterShape, 0, 0, 2, 0, 4, 4, 5000, 10, 240000},
                        Case{qorai::kFighterShape, 2, 0, 2, 0, 4, 4, 5000, 10, 240000},
                        Case{qorai::kFighterShape, 7, 0, 2, 0, 4, 4, 5000, 10, 240000},
                        Case{qorai::kGearedShape, 1, 2, 2, 0, 4, 2, 2000, 15, 270000},
                        Case{"T11.3DW", 0, 10, 0, 4, 0, 0, 2000, 0, 0},
                        Case{"T10.3DW", 0, 0, 2, 0, 4, 4, 5000, 10, 240000},
                        Case{"T12.3DW", 0, 0, 2, 0, 4, 4, 5000, 10, 240000}}) {
    PlaneSetupBlock b = Block();
    b.shape = planeShapeHandle_(c.shape);
    b.loadoutGroup = c.group;
    const PlaneData* d = Data(Create(b));
    const std::string at = std::string(c.shape) + " group " + std::to_string(c.group);
    EXPECT_EQ(d->planeType, &planeTypeTable[c.entry]) << at;
    EXPECT_EQ(d->airMissileA.count, c.a) << at;
    EXPECT_EQ(d->airMissileB.count, c.b) << at;
    EXPECT_EQ(d->groundMissile.count, c.ground) << at;
    EXPECT_EQ(d->bombStore.count, c.bombs) << at;
    EXPECT_EQ(d->gunRounds, c.gunRounds) << at;
    EXPECT_EQ(d->chaffCount, c.chaff) << at;
    EXPECT_EQ(d->airspeed, c.speed) << at;
  }
}

TEST_F(PlaneTest, GunsAndPylonStationsAtTheShapePoints) {
  const PlaneData* d = Data(Create(Block()));
  EXPECT_EQ(d->gunStations[0].kind, WS_RAPID_GUN);
  EXPECT_EQ(d->gunStations[0].position[2], 650);
  EXPECT_EQ(d->gunStations[0].interval, 150);
  EXPECT_EQ(d->gunStations[0].damage, 30u);
  EXPECT_EQ(d->gunStations[0].projectileSpeed, 900000u);
  EXPECT_EQ(d->gunStations[1].kind, WS_NONE) << "a nose gun leaves the second station empty";
  // Entry 0, group 0: bombs on pylons 1-4, ground missiles on 5-8, A on 9-10.
  EXPECT_EQ(d->pylonStations[1].kind, WS_PYLON_BOMB);
  // Ground and air missiles share the rail kind, so the station's kind alone does not tell which
  // missile hangs there.
  EXPECT_EQ(d->pylonStations[5].kind, WS_RAIL_MISSILE);
  EXPECT_EQ(d->pylonStations[9].kind, WS_RAIL_MISSILE);
  // Pylons are numbered from 1, which leaves index 0 empty.
  EXPECT_EQ(d->pylonStations[0].kind, WS_NONE);
}

TEST_F(PlaneTest, ContrailsAtBothWingtips) {
  const PlaneData* d = Data(Create(Block()));
  for (ObjectId trail : d->contrails) {
    // The handle must be live before its heap index is used to look up the class.
    ASSERT_TRUE(OM_IsLive(trail));
    EXPECT_EQ(_OM_HandlerHeap[OM_HeapIndexOf(trail)].objectClass, &contrailClass);
  }
  Put("BARE.3DW", qorai::AiGear());
  PlaneSetupBlock b = Block();
  b.shape = planeShapeHandle_("BARE.3DW");
  const PlaneData* bare = Data(Create(b));
  // Without wingtip points no trail is made and the slots hold OM_NO_OBJECT, so planeRemove_ tests
  // each one before handing it on.
  EXPECT_EQ(bare->contrails[0], OM_NO_OBJECT);
  EXPECT_EQ(bare->contrails[1], OM_NO_OBJECT);
  EXPECT_EQ(bare->planeType, &planeTypeTable[0]) << "a shape without a type point flies as entry 0";
}

// Family 2 finds its gear parts; in the air they are detached (gear up), on
// the ground they stay and the aircraft stands on its wheel.
TEST_F(PlaneTest, LandingGearAndGroundStart) {
  qorai::RidgeLand land;
  PlaneSetupBlock b = Block();
  b.shape = planeShapeHandle_(qorai::kGearedShape);
  const PlaneData* air = Data(Create(b));
  for (pelObject* part : air->gearObjects) {
    ASSERT_NE(part, nullptr);
    // Raising the gear only unhooks the part from its parent; the plane keeps the pointer to it.
    EXPECT_EQ(part->parent, nullptr);
  }
  b.mode = PLANE_MODE_TAKE_OFF;
  // A nonzero pitch goes in so that the check for 0 below proves a ground start levels the
  // aircraft.
  b.angles[0] = 500;
  const ObjectId id = Create(b);
  const PlaneData* ground = Data(id);
  for (pelObject* part : ground->gearObjects) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->parent, &Object(id));
  }
  // Height grows towards negative y, so the aircraft's origin sits 180 units above the flat
  // ground.
  EXPECT_EQ(Object(id).y, qorai::kFlatY - 180) << "the wheel point stands on the ground";
  EXPECT_EQ(Object(id).data & 2u, 2u);
  EXPECT_EQ(Object(id).pitch, 0);
  // A plane killed at airspeed 0 is wrecked on the spot, without the burning dive.
  EXPECT_EQ(ground->airspeed, 0);
  EXPECT_EQ(ground->steerFlags, PLANE_STEER_NO_LOOKAHEAD | PLANE_STEER_WINGS_LEVEL | PLANE_STEER_NO_GROUND_CHECK);
}

// The class initialiser reads both tables from the current folder; a missing
// file leaves its table zero and a short one fills what it holds.
TEST_F(PlaneTest, EnergyAndClimbFiles) {
  const qorfmt::Bytes energy = qorai::EnergyTable();
  EXPECT_EQ(energy.size(), 36864u);
  EXPECT_EQ(qorai::ClimbTable().size(), 8320u);
  EXPECT_EQ(planeEnergyTable.values[100], static_cast<int8_t>(energy[100]));
  // This is the last value: 9 blocks of 64 * 64 single signed bytes make 36864, and 8 * 4096 + 63
  // * 64 + 63 = 36863.
  EXPECT_EQ(planeEnergyTable.values[8 * 4096 + 63 * 64 + 63], static_cast<int8_t>(energy[36863]));
  // The climb file holds 8320 / 2 = 4160 signed 16-bit values: a 64 * 64 grid, then 64 more that
  // start at index 4096.
  EXPECT_EQ(planeClimbTable.values[4096], 24);
  EXPECT_EQ(planeClimbTable.values[63 * 64], -9450);

  // The tables are read by the class initialiser, so the manager is shut down, the files changed,
  // and both are started again in that order.
  _OM_CleanUp(1);
  std::filesystem::remove(qorai::kEnergyFile);
  Put(qorai::kClimbFile, qorfmt::Bytes{0x34, 0x12, 0xFF});
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
  classInit_();
  for (int i : {0, 5000, 36863}) EXPECT_EQ(planeEnergyTable.values[i], 0);
  EXPECT_EQ(planeClimbTable.values[0], 0x1234);
  // The third byte, 0xFF, is only half a value and is dropped; the entry stays 0 and does not
  // become 0x00FF.
  EXPECT_EQ(planeClimbTable.values[1], 0);
}

// A block from a mission file names its objects and its shape by the
// mission's reference numbers.
TEST_F(PlaneTest, MissionBlockResolvesReferences) {
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kDestination);
  ASSERT_EQ(OM_bCreateObjectRef_(41, waypoint), 1);
  ASSERT_EQ(OM_bCreateStringRef_(7, qorai::kGearedShape), 1);
  PlaneSetupBlock b = Block();
  b.destination = 41;
  b.target = 42;  // bound to nothing
  // Here the shape word is the string's reference number, not a handle from planeShapeHandle_ as
  // in the other tests.
  b.shape = 7;
  uint8_t bytes[PLANE_SETUP_BYTES];
  planeWriteSetupBlock_(&b, bytes);
  const ObjectId id = _OM_idCreateObject(planeClassId);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 1);
  const PlaneData* d = Data(id);
  EXPECT_EQ(d->destination, waypoint);
  EXPECT_EQ(d->firstDestination, waypoint);
  // An unbound number must become OM_NO_OBJECT; kept as it is, 42 would pass for an object id.
  EXPECT_EQ(d->target, OM_NO_OBJECT);
  EXPECT_EQ(d->planeType, &planeTypeTable[2]) << "the shape came from the string reference";
  // The reference tables outlive the plane, so they are emptied to keep 41 and 7 from staying
  // bound in later tests.
  OM_CleanObjectRefs_();
  OM_CleanStringRefs_();
}

// A plane whose shape file is missing ends before its first tick, and the
// ticks run on without it.
TEST_F(PlaneTest, APlaneWhoseShapeDoesNotLoadEndsAtOnce) {
  PlaneSetupBlock b = Block();
  b.shape = planeShapeHandle_("NOSUCH.3DW");
  const ObjectId id = Create(b);
  // Creation still returns an id when the shape fails to load; the plane is gone only once the
  // ticks have run.
  ASSERT_NE(id, OM_NO_OBJECT);
  for (int tick = 0; tick < 3; ++tick) _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

TEST_F(PlaneTest, BlockWordsAreLittleEndian) {
  PlaneSetupBlock b = Block();
  b.position[1] = -2;
  uint8_t bytes[PLANE_SETUP_BYTES];
  planeWriteSetupBlock_(&b, bytes);
  // The second coordinate is word 7, so it starts at byte 28. -2 is 0xFFFFFFFE, whose low byte
  // 0xFE comes first and whose high byte 0xFF comes last.
  EXPECT_EQ(bytes[4 * 7], 0xFE);
  EXPECT_EQ(bytes[4 * 7 + 3], 0xFF);
  PlaneSetupBlock back;
  planeReadSetupBlock_(bytes, &back);
  EXPECT_EQ(std::memcmp(&back, &b, sizeof b), 0);
  EXPECT_EQ(planeShapeName_(b.shape), std::string(qorai::kFighterShape));
  EXPECT_EQ(planeShapeHandle_(qorai::kFighterShape), b.shape) << "one handle per name";
  // Handle 0 and a handle never given out both yield a null name, so callers must test the result
  // before using it.
  EXPECT_EQ(planeShapeName_(0), nullptr);
  EXPECT_EQ(planeShapeName_(0xFFFFFFu), nullptr);
}

}  // namespace
