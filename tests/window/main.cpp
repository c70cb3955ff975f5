// Window tests run the real widgets on Qt's offscreen platform. Run with kPlaceWindowOption, the
// program instead opens one window on the screen its environment describes and prints where the
// window's parts lie (the placement tests run it so as a child, since a screen is fixed when the
// application starts). Started with "--child", it plays another copy of Discat for a test
// instead (ChildProcess.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "support/TestFiles.h"
#include "window/ChildProcess.h"
#include "window/PlacementChild.h"

int main(int argc, char* argv[]) {
  if (argc == 3 && std::strcmp(argv[1], discat::testing::kPlaceWindowOption) == 0) {
    return discat::testing::PlaceWindowAndTell(argc, argv);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  if (discat::testing::IsChild(argc, argv)) return discat::testing::RunChild(argc, argv);
  // The journals of unsaved changes that the tests' windows write go to a folder of this run's
  // own, which the children started by the tests share.
  const discat::test::TempFolder state("discat-test-state");
  setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
