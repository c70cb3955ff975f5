// The child side of the placement tests: opens the window over a catalogue in the folder argv[2]
// on the screen that the environment gives Qt, opens the edit bar, and prints one line per part
// of the window: its name and its rectangle on the screen (x y width height), the screen's
// available area first.
#pragma once

namespace discat::testing {

inline constexpr char kPlaceWindowOption[] = "--place-window";

int PlaceWindowAndTell(int argc, char* argv[]);

}  // namespace discat::testing
