// A temporary folder that the test works in (its working directory until the test ends), with the
// folders and files that command lines name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace discat::launch::testing {

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates an empty file at path (relative to the folder), with the folders above it.
  void MakeFile(const std::string& path) const;
  void MakeFolder(const std::string& path) const;
  // Every entry under the folder, as sorted relative paths: what a command line created.
  std::string Listing() const;

  std::filesystem::path folder_;

 private:
  std::filesystem::path previous_directory_;
};

}  // namespace discat::launch::testing
