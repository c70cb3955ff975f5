// Window tests run the real widgets on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
