// The clean-up of the temporary files that saves of the list file killed before their rename
// left behind.
#pragma once

#include <string>

#include "catalogue/FileCalls.h"

namespace discat {

// Removes what saves of the list file at list_path left behind when they were killed before
// their rename: files with Discat's own temporary names (".discat.lst." and the six letters or
// digits that mkostemp makes) in the list file's folder, regular files only, never what a
// symbolic link points to. Only while no other copy holds the folder's lock, since a copy that
// is saving holds it; never fails. Returns the number of files removed.
int RemoveLeftoverTemporaryFiles(const std::string& list_path,
                                 const FileCalls& calls = FileCalls::System());

}  // namespace discat
