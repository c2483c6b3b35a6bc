#pragma once

#include <string>
#include <vector>

namespace kavrin {

// Files that the player names in KAVRIN_RECORD, KAVRIN_REPLAY and
// KAVRIN_SCREENSHOTS are meant from the folder the game was started from,
// also when an installed game then runs in a folder of its own. Made
// absolute here, in the environment, from the folder the system says the
// program is in; PWD, which whoever started it may have left stale, does not
// count, and is set to that folder, where screenshots go when nothing else
// is named. Called first, before anything changes folder. When that folder
// is gone, a relative name is dropped, and so is PWD. The messages (English,
// for standard error) say what was dropped.
std::vector<std::string> anchor_to_start_folder();

}  // namespace kavrin
