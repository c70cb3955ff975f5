// Window tests run the real widgets on Qt's offscreen platform. Started with "--child", the
// program plays another copy of Discat for a test instead (ChildProcess.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>

#include "window/ChildProcess.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  if (discat::testing::IsChild(argc, argv)) return discat::testing::RunChild(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
