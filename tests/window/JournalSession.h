// Sessions of commands for the tests of the journal of unsaved changes, written as words: "e3"
// edits row 3, "i3" inserts above row 3, "d3" deletes row 3 (each with texts of its own, longer
// than their fields, that hold every byte of the code page over a session), "n", "g" and "k"
// sort by demo name, group and disk ID, "f" switches a filter on and "u" all filters off.
#pragma once

#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {

std::vector<std::string> SessionWords(const std::string& session);
// Runs the step-th word of a session on the window, as the user would.
void RunSessionStep(Tmainform& form, const std::string& word, int step);
// Lines whose texts hold every byte of the code page between them.
std::vector<Line> EveryByteLines(int count);

// The child role "journal-session" <list file> <session>: runs the session's words one by one;
// after each, once its journal entry is on disk, it says "done" and waits for a line on its
// input before the next. It says "end" after the last.
int RunJournalSession(const std::string& list_file, const std::string& session);

// The child role "restore-question" <list file>: a copy of Discat as main() makes it, with the
// signals handled and the real boxes; it says "asking" once a box is open at start-up, and "end"
// when the window is gone.
int RunRestoreQuestion(const std::string& list_file);

}  // namespace discat::testing
