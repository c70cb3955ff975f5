// Where the window opens: at 321,232 with a client area of 640 x 565 where that fits the
// screen's available area, frame included; otherwise moved into it and, when larger, shrunk to
// it, so that the grid and the edit bar can always be reached. Each case runs this test program
// again as a child on a screen of its own (the offscreen platform's screen from a configuration
// file, and Qt's scale factor), since a screen is fixed when the application starts.
#include <stdio.h>

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "window/PlacementChild.h"
#include "window/WindowFixture.h"

namespace discat::testing {

namespace {

QRect OnScreen(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void Tell(const char* name, const QRect& place) {
  std::printf("%s %d %d %d %d\n", name, place.x(), place.y(), place.width(), place.height());
}

}  // namespace

int PlaceWindowAndTell(int argc, char* argv[]) {
  QApplication application(argc, argv);
  toolkit::SetApplicationTitle(messages::kApplicationTitle);
  const std::string list_file = (std::filesystem::path(argv[2]) / "discat.lst").string();
  {
    std::ofstream file(list_file, std::ios::binary);
    file << RecordBytes(SampleLines(40));
  }
  ScriptedBoxes boxes;
  Tmainform form(boxes, list_file);
  RunCommand(form, &Tmainform::Loadlist1Click);
  QApplication::processEvents();
  Tell("screen", WindowOf(form.Window()).screen()->availableGeometry());
  Tell("frame", WindowOf(form.Window()).frameGeometry());
  Tell("client", WindowOf(form.Window()).geometry());
  Tell("grid", OnScreen(ViewOf(*form.discat)));
  Tell("editbar", OnScreen(WidgetOf(*form.edit_bar.CoolBar3)));
  Tell("ok", OnScreen(WidgetOf(*form.edit_bar.Button3)));
  Tell("cancel", OnScreen(WidgetOf(*form.edit_bar.Button4)));
  return boxes.shown.empty() && form.edit_bar.CoolBar3->Visible() ? 0 : 1;
}

namespace {

struct Screen {
  int x;
  int y;
  int width;
  int height;
};

struct PlacementCase {
  const char* name;
  Screen screen;
  const char* scale_factor;  // nullptr: none
  QRect frame;               // where the whole window lies, frame included
  // The client area keeps its 640 x 565 pixels (otherwise it shrinks).
  bool keeps_size;
  // The screen is at least as wide as the edit bar's layout, so its buttons show too (the bars
  // cut off what does not fit rather than widen the window).
  bool edit_buttons_shown;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

std::string ProgramPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {
 protected:
  // Runs the child on the case's screen; the rectangles it told, by name.
  std::map<std::string, QRect> PlaceWindow() {
    const PlacementCase& c = GetParam();
    const std::filesystem::path config = temporary_.Path() / "screen.json";
    std::ofstream(config) << "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"Screen\", "
                          << "\"x\": " << c.screen.x << ", \"y\": " << c.screen.y
                          << ", \"width\": " << c.screen.width
                          << ", \"height\": " << c.screen.height
                          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    std::string command =
        "env -u QT_SCALE_FACTOR QT_QPA_PLATFORM='offscreen:configfile=" + config.string() + "'";
    if (c.scale_factor != nullptr) command += std::string(" QT_SCALE_FACTOR=") + c.scale_factor;
    command += " '" + ProgramPath() + "' " + kPlaceWindowOption + " '" +
               temporary_.Path().string() + "' 2>/dev/null";
    std::map<std::string, QRect> told;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
      ADD_FAILURE() << "could not run " << command;
      return told;
    }
    char line[256];
    while (std::fgets(line, sizeof line, child) != nullptr) {
      std::istringstream words(line);
      std::string name;
      int x = 0, y = 0, width = 0, height = 0;
      if (words >> name >> x >> y >> width >> height) told[name] = QRect(x, y, width, height);
    }
    EXPECT_EQ(pclose(child), 0) << command;
    return told;
  }

  TemporaryFolder temporary_;
};

TEST_P(PlacementTest, TheWholeWindowLiesInTheScreensAvailableArea) {
  const PlacementCase& c = GetParam();
  std::map<std::string, QRect> told = PlaceWindow();
  const QRect screen = told["screen"];
  ASSERT_FALSE(screen.isEmpty());
  EXPECT_EQ(told["frame"], c.frame);
  if (c.keeps_size) {
    EXPECT_EQ(told["client"].size(), QSize(640, 565));
  } else {
    EXPECT_LT(told["client"].height(), 565);
  }
  std::vector<std::string> parts = {"frame", "client", "grid", "editbar"};
  if (c.edit_buttons_shown) parts.insert(parts.end(), {"ok", "cancel"});
  for (const std::string& part : parts) {
    ASSERT_FALSE(told[part].isEmpty()) << part;
    EXPECT_TRUE(screen.contains(told[part])) << part << " lies off the screen";
  }
  EXPECT_GT(told["grid"].height(), 100);
}

// The offscreen platform draws a frame of 2 pixels on each side (1 at the doubled scale).
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(
        PlacementCase{
            "FitsAndStays", {0, 0, 1280, 1024}, nullptr, {321, 232, 644, 569}, true, true},
        PlacementCase{
            "TooFarRightAndDown", {0, 0, 900, 700}, nullptr, {256, 131, 644, 569}, true, true},
        PlacementCase{"TooBig", {0, 0, 600, 400}, nullptr, {0, 0, 600, 400}, false, false},
        PlacementCase{"TooBigOnAScreenOffTheOrigin",
                      {200, 100, 600, 400},
                      nullptr,
                      {200, 100, 600, 400},
                      false,
                      false},
        // 640 x 512 pixels as the program counts them: the window is too tall by 57.
        PlacementCase{
            "DoubledOn1280x1024", {0, 0, 1280, 1024}, "2", {0, 0, 640, 512}, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

// A window manager on X11 frames the window some time after it is shown, which can push its
// bottom off the screen; the window looks again during its first second, and then leaves the
// user's own moves alone.
class LateFrameTest : public WindowTest {};

TEST_F(LateFrameTest, AWindowPushedOffTheScreenJustAfterItShowsComesBack) {
  Tmainform& form = OpenWith(SampleLines(10));
  const QRect screen = WindowOf(form.Window()).screen()->availableGeometry();
  WindowOf(form.Window()).move(screen.right() - 100, screen.bottom() - 100);
  QTest::qWait(400);
  EXPECT_TRUE(screen.contains(WindowOf(form.Window()).frameGeometry()))
      << "the window did not come back";

  QTest::qWait(1000);
  WindowOf(form.Window()).move(screen.right() - 100, screen.bottom() - 100);
  QTest::qWait(400);
  EXPECT_FALSE(screen.contains(WindowOf(form.Window()).frameGeometry()))
      << "the user's move was undone";
}

}  // namespace
}  // namespace discat::testing
