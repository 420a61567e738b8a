// The matches a RAR 1.5 or 2.0 code may refer back to: the last four distances, in a ring, and the
// last match as a whole.
#pragma once

#include <array>
#include <cstdint>

namespace zud::lz {

struct MatchHistory {
  // Records a match: its distance joins the ring and it becomes the last match.
  void remember(uint32_t distance, uint32_t length) {
    distances[next++ & 3] = distance;
    lastDistance = distance;
    lastLength = length;
  }
  // The distance `back` places before the newest one (0: the newest).
  uint32_t recent(unsigned back) const { return distances[(next - 1 - back) & 3]; }

  std::array<uint32_t, 4> distances{};
  unsigned next = 0;
  uint32_t lastDistance = 0;
  uint32_t lastLength = 0;
};

}  // namespace zud::lz
