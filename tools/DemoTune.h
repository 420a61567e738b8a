// The demo release's music: a little four-channel tracker tune made here, note by note (a lead, a bass,
// a hi-hat and a kick drum over four patterns), so that the demo plays a song of the project's own.
#pragma once

#include <cstdint>
#include <vector>

namespace zud::demo {

// A ProTracker module ("M.K."): 31 instrument records, the order list and the patterns, then the
// instruments' 8-bit samples.
std::vector<std::uint8_t> makeDemoTune();

}  // namespace zud::demo
