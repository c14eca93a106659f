// The PlaneFormation's order handler and its radio chatter. Member 0's
// orders reshape the flight or send sections after a target; the other
// members' reports (missile away, locked on, shot down) are only voiced, and
// only in a flight a player leads. A chatter line is a message of the table
// with the speaker's call sign joined to it, shown and spoken to member 0:
// only a player's jet does anything with it.
#include <cstring>

#include "engine/ai/plane_formation.h"
#include "engine/objects/message_table.h"
#include "pel/pel.h"

namespace {

// Call signs of members 1 to 3.
constexpr int32_t kCallSigns[4] = {-1, 45, 46, 47};

enum : int32_t {
  kWilco = 48,
  kRoger = 49,
  kBreakAndEngage = 57,
  kEngaging = 58,
  kNoJoy = 59,
  kLoosen = 60,
  kTighten = 61,
  kAbort = 62,
  kBreaking = 164,
};

constexpr int16_t kTightest = 50;
constexpr int16_t kLoosest = 500;

PlaneFormationData* Me() { return static_cast<PlaneFormationData*>(OM_MyData); }

void Order(ObjectId member, int32_t code, OM_Word value) { OM_Send(member, OMSlot::FormationOrder, code, value); }

bool PlayerLed() { return Me()->task == PLANE_FORM_TASK_PLAYER; }

// A line the leader says to nobody in particular, in a player's flight only.
void Voiced(int32_t messageId) {
  if (PlayerLed()) planeFormChatter_(1, OM_NO_OBJECT, messageId);
}

void Answer(ObjectId member, int32_t messageId) { planeFormChatter_(0, member, messageId); }

// Codes 9, 10, 12, 13, 14: the order is voiced even when the shape and
// spacing in force already match it.
void NewShape(int32_t voice, int8_t shape, int16_t spacing) {
  PlaneFormationData* f = Me();
  Voiced(voice);
  if (f->shape == shape && f->spacing == spacing) return;
  f->shape = shape;
  f->spacing = spacing;
  planeFormSetShape_(shape, spacing);
}

int32_t EngageAnswer() { return (PELRND() & 1) ? kEngaging : kBreaking; }

// Member 1 breaks off after the target.
void SectionOne(ObjectId t) {
  PlaneFormationData* f = Me();
  const ObjectId wing = f->members[1];
  if (!OM_IsLive(wing)) return;
  if (!OM_IsLive(t)) {
    Answer(wing, kNoJoy);
    return;
  }
  f->inFormation[1] = 0;
  Answer(wing, EngageAnswer());
  Order(wing, 5, 0);
  Order(wing, 16, 0);
  OM_Send(wing, OMSlot::SetSecondaryTarget, t);
}

// Member 2 goes after the target with member 3 on its wing.
void SectionTwo(ObjectId t) {
  PlaneFormationData* f = Me();
  const ObjectId lead = f->members[2];
  if (!OM_IsLive(lead)) return;
  if (!OM_IsLive(t)) {
    Answer(lead, kNoJoy);
    return;
  }
  f->inFormation[2] = f->inFormation[3] = 0;
  Answer(lead, EngageAnswer());
  Order(lead, 5, 0);
  OM_Send(lead, OMSlot::SetSecondaryTarget, t);
  OM_Send(f->members[3], OMSlot::BecomeWingman, f->members[2]);
}

void LeaderOrder(int32_t code, int16_t argument) {
  PlaneFormationData* f = Me();
  const ObjectId t = static_cast<ObjectId>(static_cast<int32_t>(argument));
  switch (code) {
    case 5: planeFormSetShape_(f->shape, argument); break;
    case 6:
      Voiced(kTighten);
      f->spacing = static_cast<int16_t>(4 * f->spacing / 6);
      if (f->spacing < kTightest) f->spacing = kTightest;
      planeFormSetShape_(f->shape, f->spacing);
      break;
    case 7:
      Voiced(kLoosen);
      f->spacing = static_cast<int16_t>(6 * f->spacing / 4);
      if (f->spacing > kLoosest) f->spacing = kLoosest;
      planeFormSetShape_(f->shape, f->spacing);
      break;
    case 9: NewShape(66, PLANE_FORM_ABREAST_STARBOARD, argument); break;
    case 10: NewShape(67, PLANE_FORM_ABREAST_PORT, argument); break;
    case 11:
      f->shape = PLANE_FORM_VIC;
      f->spacing = argument;
      planeFormSetShape_(f->shape, f->spacing);
      break;
    case 12: NewShape(63, PLANE_FORM_ASTERN, argument); break;
    case 13: NewShape(64, PLANE_FORM_ECHELON_STARBOARD, argument); break;
    case 14: NewShape(65, PLANE_FORM_ECHELON_PORT, argument); break;
    case 15:
      f->shape = PLANE_FORM_FREE;
      f->spacing = argument;
      planeFormSetShape_(f->shape, f->spacing);
      break;
    case 17:
      if (PlayerLed()) {
        Voiced(kAbort);
        if (OM_IsLive(f->members[1])) {
          Answer(f->members[1], kWilco);
          f->inFormation[1] = 1;
        }
        if (OM_IsLive(f->members[2])) {
          Answer(f->members[2], kRoger);
          f->inFormation[2] = 1;
        }
        if (OM_IsLive(f->members[3])) f->inFormation[3] = 1;
      }
      planeFormSetShape_(f->shape, argument);
      break;
    case 18:
      // Split attack: the leader and section 2's leader go for the target,
      // each with a wingman.
      f->inFormation[0] = 0;
      Order(f->members[0], 5, 0);
      OM_Send(f->members[0], OMSlot::SetSecondaryTarget, t);
      OM_Send(f->members[1], OMSlot::BecomeWingman, f->members[0]);
      Order(f->members[2], 5, 0);
      OM_Send(f->members[2], OMSlot::SetSecondaryTarget, t);
      OM_Send(f->members[3], OMSlot::BecomeWingman, f->members[2]);
      break;
    case 19:
      if (PlayerLed()) planeFormChatter_(1, OM_NO_OBJECT, kBreakAndEngage);
      SectionOne(t);
      SectionTwo(t);
      break;
    case 20:
      if (PlayerLed()) planeFormChatter_(1, f->members[2], kBreakAndEngage);
      SectionTwo(t);
      break;
    case 21:
      if (PlayerLed()) planeFormChatter_(1, f->members[1], kBreakAndEngage);
      SectionOne(t);
      break;
    default: break;  // 8, 16, 22, 23
  }
}

// The line a member says for a report; 0 for none.
int32_t ReportLine(int32_t code) {
  switch (code) {
    case 25: return 68;
    case 26: return 69;
    case 27: return 80;
    case 28: return 51;
    case 29: return 52;
    case 30: return 53;
    case 31: return 50;
    case 33: return 54;
    case 35: return 55;
    case 36: return 56;
    case 43: {
      // A death cry, or silence.
      const uint32_t r = PELRND() & 15;
      if (r & 1) return 81;
      if (r & 2) return 161;
      if (r & 4) return 162;
      if (r & 8) return 163;
      return 0;
    }
    default: return 0;
  }
}

const char* TextOf(int32_t messageId) {
  const char* text = stGetMessageString_(messageId);
  return text ? text : "";
}

}  // namespace

extern "C" {

OM_Word planeFormOrder_(OM_Word codeWord, OM_Word argumentWord, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  const int32_t code = static_cast<uint8_t>(codeWord);
  const auto argument = static_cast<int16_t>(argumentWord);
  if (OM_SenderId == f->members[0]) {
    if (!f->inFormation[0] || code < 5 || code > 23) return 0;
    LeaderOrder(code, argument);
    return 0;
  }
  if (f->task != PLANE_FORM_TASK_PLAYER || code < 24 || code > 43) return 0;
  if (const int32_t line = ReportLine(code)) planeFormChatter_(0, OM_SenderId, line);
  return 0;
}

int32_t planeFormSpeakerName_(ObjectId id) {
  if (id == OM_NO_OBJECT || !OM_IsLive(id)) return -1;
  const PlaneFormationData* f = Me();
  for (int i = 1; i < PLANE_FORM_MEMBERS; ++i)
    if (f->members[i] == id) return kCallSigns[i];
  return -1;
}

void planeFormJoin_(char* out, const char* first, const char* second) {
  std::memset(out, 0, PLANE_FORM_CHATTER_BYTES);
  std::strncat(out, first, PLANE_FORM_CHATTER_BYTES - 1);
  std::strncat(out, second, PLANE_FORM_CHATTER_BYTES - 1 - std::strlen(out));
}

void planeFormChatter_(int32_t addressed, ObjectId speaker, int32_t messageId) {
  const int32_t callSign = planeFormSpeakerName_(speaker);
  char buffer[PLANE_FORM_CHATTER_BYTES];
  const char* text = TextOf(messageId);
  if (callSign >= 0) {
    // The call sign's own speech file is not played: the line's is.
    if (addressed) planeFormJoin_(buffer, TextOf(callSign), text);
    else planeFormJoin_(buffer, text, TextOf(callSign));
    text = buffer;
  }
  const ObjectId leader = Me()->members[0];
  OM_Send(leader, OMSlot::ShowMessage, reinterpret_cast<OM_Word>(text));
  OM_Send(leader, OMSlot::SpeakMessage, reinterpret_cast<OM_Word>(ftGetWAVFileName_(messageId)));
}

}  // extern "C"
