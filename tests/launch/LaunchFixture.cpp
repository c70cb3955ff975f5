/*
 * Manages the temporary folder for launch tests. SetUp makes a unique folder, records the current
 * working directory and enters the new folder. TearDown returns to the recorded directory before
 * removing the folder, reopening any folder a test locked. MakeFile, MakeFolder and Listing work
 * on paths relative to the folder.
 */
#include "LaunchFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace discat::launch::testing {

void LaunchTest::SetUp() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "discat-launch-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable string.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  // Made canonical so that comparisons with current_path match even when the temporary directory
  // is reached through a link.
  folder_ = std::filesystem::canonical(pattern);
  previous_directory_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
}

void LaunchTest::TearDown() {
  // Leaves the folder before removing it, so the process is not left in a deleted directory.
  std::filesystem::current_path(previous_directory_);
  std::error_code ignored;
  // Folders a test made unenterable must be opened again to be removed.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder_, ignored);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    if (entry->is_directory(ignored)) {
      // Adds the owner's read, write and execute rights so that remove_all can enter and empty the
      // folder.
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(folder_, ignored);
}

void LaunchTest::MakeFile(const std::string& path) const {
  const std::filesystem::path file = folder_ / path;
  std::filesystem::create_directories(file.parent_path());
  // Opening and closing the stream creates the file empty, or truncates it if it exists.
  std::ofstream(file).close();
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

void LaunchTest::MakeFolder(const std::string& path) const {
  std::filesystem::create_directories(folder_ / path);
}

std::string LaunchTest::Listing() const {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    entries.push_back(std::filesystem::relative(entry.path(), folder_).string());
  }
  std::sort(entries.begin(), entries.end());
  std::string listing;
  for (const std::string& entry : entries) listing += entry + "\n";
  return listing;
}

}  // namespace discat::launch::testing
