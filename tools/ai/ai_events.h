// What a person watching an AI flight wants to read: a line per second for
// each aircraft, and a line for each event as it happens (mode changes,
// locks, launches and releases, gun bursts, countermeasures, hits, kills,
// ejections, removal). The log compares each aircraft with what it was a tick before,
// so the engine carries nothing for it. Every line also goes into a digest,
// by which two runs (a Debug and a Release build) show they flew alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/objects.h"

namespace qorai {

class FlightLog {
 public:
  // Lines go to standard output unless quiet.
  explicit FlightLog(bool quiet = false) : quiet_(quiet) {}

  // Watches a Plane under a short name.
  void Watch(ObjectId plane, const std::string& name);
  // A free line, kept in the digest like the others.
  void Note(int32_t ms, const std::string& text);
  // Compares every watched aircraft with the last tick and writes the events.
  void Tick(int32_t ms);
  // The once-a-second lines.
  void Positions(int32_t ms);
  void Header();

  // Counts of what happened, for the scenarios' verdicts.
  int32_t kills() const { return kills_; }
  int32_t launches() const { return launches_; }
  int32_t ejections() const { return ejections_; }
  // The live Plane watched under a name, else 0xFFFF.
  ObjectId Find(const std::string& name) const;
  uint32_t digest() const { return digest_; }

 private:
  struct Watched {
    ObjectId id;
    std::string name;
    bool gone = false;
    int8_t mode = 0;
    int8_t lock = 0;
    ObjectId lockTarget = OM_NO_OBJECT;
    uint8_t stores[4] = {};
    uint8_t flares = 0, chaff = 0;
    int16_t hitPoints = 0;
    int16_t gunRounds = 0;
    bool firing = false;
    std::vector<ObjectId> seats;  // the ejection seats already told of
  };

  void Line(int32_t ms, const std::string& text);
  void Snapshot(Watched& w);
  std::string NameOf(ObjectId id) const;

  bool quiet_;
  std::vector<Watched> watched_;
  int32_t kills_ = 0, launches_ = 0, ejections_ = 0;
  uint32_t digest_ = 2166136261u;
};

}  // namespace qorai
