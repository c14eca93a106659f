// The instant-action settings in words: the summary and objectives panels
// of the set-up, host and join screens.
#include <string>

#include "frontend/screens/go_launch.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"

namespace {

// Puts an instant-action block into words for two text panels. goFillInstantSummary sets the
// summary from goInstantSummaryText and the objectives from a string whose two %s marks Fill
// replaces. Fixed words come from the data module by number through S, where a missing string
// becomes empty.
std::string S(int32_t id) {
  const char* s = goGetString(goDataModule(), id);
  return s ? s : "";
}

std::string Fill(std::string format, const std::string& a, const std::string& b) {
  if (size_t at = format.find("%s"); at != std::string::npos) {
    format.replace(at, 2, a);
    // The search goes on behind the inserted text, so a %s inside a is left as it is. With fewer
    // than two marks the surplus words are dropped.
    if (size_t second = format.find("%s", at + a.size()); second != std::string::npos) format.replace(second, 2, b);
  }
  return format;
}

}  // namespace

std::string goInstantSummaryText(const InstantActionBlock* b) {
  if (!b) return {};
  const std::string on = S(142), off = S(141);
  std::string t = "[B" + S(149) + ":  " + (b->StartPosition ? S(135) : S(134)) + ".[B\n\n";
  t += S(137) + ": " + b->Area + "\n";
  t += S(151) + ": " + b->TimeOfDay + "\n";
  t += S(154) + ": " + b->WeatherConditions + "\n\n";
  // The two flags that begin with No are printed the other way round: a set flag reads off.
  // WeaponsAndFuel below is printed directly.
  t += S(131) + ": " + (b->NoCroundCollision ? off : on) + "\n";
  t += S(140) + ": " + (b->NoHits ? off : on) + "\n";
  t += S(146) + ": " + (b->WeaponsAndFuel ? on : off) + "\n\n";
  t += S(152) + ": " + (b->TimeLimit ? on + " (" + std::to_string(b->Time) + " " + S(138) + ")" : off) + "\n";
  t += S(130) + ": " + (b->FragLimit ? on + " (" + std::to_string(b->Frags) + " " + S(136) + ")" : off) + "\n\n";
  const struct {
    int32_t name, total, max;
  } rows[6] = {{144, b->TotalPlanes, b->NumberOfPlanes},
               {133, b->TotalHelicopters, b->NumberOfHelicopters},
               {150, b->TotalTanks, b->NumberOfTanks},
               {153, b->TotalTransports, b->NumberOfTransports},
               {132, b->TotalGroundVehicles, b->NumberOfGroundVehicles},
               {148, b->TotalShips, b->NumberOfShips}};
  // A kind is listed only when both its numbers are above zero, so a total of 12 with a maximum of
  // 0 adds no line.
  std::string forces;
  for (const auto& r : rows)
    if (r.total > 0 && r.max > 0)
      forces += "  " + S(r.name) + ": " + std::to_string(r.total) + " (" + std::to_string(r.max) + " " + S(143) + ")\n";
  if (!forces.empty())
    t += "[B[I" + S(129) + ":[B\n" + forces + "[I";
  else
    t += "[B[I" + S(139) + ".[I[B\n";
  return t;
}

int32_t goFillInstantSummary(HWND window, const InstantActionBlock* block, GoWidget* summary, GoWidget* objectives) {
  if (!block) return 0;
  if (summary) goTextPanelSetText(window, summary, goInstantSummaryText(block).c_str());
  if (objectives) goTextPanelSetText(window, objectives, Fill(S(223), S(145), S(147)).c_str());
  return 1;
}
