// Weapon stations, turret guns, damage tables and radar locks: the services
// every armed class of the world shares. Plain calls inside the engine
// library; the records come from weapon_records.h.
#pragma once

#include "engine/units/weapons/weapon_records.h"

extern "C" {

// Weapon stations. The owner's 3D object gives the owner id and side; the
// type value is the bomb type (kinds 4, 5), the missile type (7) or the
// projectile speed (guns). Stations start with unlimited rounds.
void weaponStationInit_(GameObject3D* owner, WeaponStation* station, uint8_t kind, const int32_t* position,
                        const uint16_t* angles, uint32_t damage, int32_t interval, uint8_t soundClass,
                        uint32_t typeValue);
// The same at a named point of the owner's shape (kinds 1 to 9).
void weaponStationAttachStore_(GameObject3D* owner, WeaponStation* station, uint8_t kind, const char* pointName,
                               uint32_t damage, int32_t interval, uint8_t soundClass, uint32_t typeValue);
// A rapid-fire gun of gun type 0 to 5.
void weaponStationInitGun_(GameObject3D* owner, WeaponStation* station, int32_t gunType, const int32_t* position,
                           const uint16_t* angles);
// A dummy weapon whose timer and rounds run.
void weaponStationInitKind9_(GameObject3D* owner, WeaponStation* station);
// One tick with the trigger held, from the owner's own tick. The launch value
// is the release speed of bombs and rockets, the launcher's speed for
// missiles and the bullet life of kind 3. Returns the id of a missile
// launched, else 0xFFFF.
ObjectId weaponStationUpdate_(WeaponStation* station, int32_t launchValue);
// One tick with the trigger released.
void weaponNotFire_(WeaponStation* station);
void weaponStationSetTarget_(WeaponStation* station, ObjectId target, uint32_t targetDetail);
void weaponStationSetRounds_(WeaponStation* station, int32_t rounds);
int32_t weaponStationRounds_(const WeaponStation* station);

// Damage tables: numbers 0 (static objects), 1 (vehicles), 2 (aircraft) and 5
// (helicopters). Each lookup gives a matching entry or a table's default;
// a table number without a table gives null.
const DamageEntry* damageLookupInTable_(const char* shapeName, int32_t table, int32_t report);
const DamageEntry* damageLookupByShape_(const char* shapeName);
PEL_API const char* TranslateKillType_(int8_t killType);
// Handlers that damage handlers share.
OM_Word classPassThird_(OM_Word a, OM_Word b, OM_Word c, OM_Word d);
OM_Word classNoOp_(OM_Word a, OM_Word b, OM_Word c, OM_Word d);

// Turret guns.
void gunInit_(GunRecord* gun, const GunSetup* setup);
void gunSetTarget_(GunRecord* gun, ObjectId target);
void gunSetTargetObject_(GunRecord* gun, GameObject3D* target);
void gunUpdate_(GunRecord* gun);
// Angle distances and the limited step of a turret angle (16-bit angle units).
uint16_t angleUpDistance_(uint16_t from, uint16_t to);
uint16_t angleDownDistance_(uint16_t from, uint16_t to);
int32_t angleLimitedStep_(uint16_t current, uint16_t wanted, uint16_t upper, uint16_t lower);

// Radar locks and threat lists. Null records and list pointers are ignored.
void prioNodeInit_(LockRecord* record, ObjectId owner, ObjectId target, int8_t priority, uint8_t kind);
void prioListInsert_(LockRecord** list, LockRecord* record);
void prioListRemove_(LockRecord** list, LockRecord* record);
int32_t prioListHighest_(LockRecord* const* list);
void lockSetTarget_(LockRecord* record, ObjectId target, int8_t priority);
void lockRelease_(LockRecord* record);

}  // extern "C"
