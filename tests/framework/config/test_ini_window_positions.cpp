// Window placement from the stored entries, against a fake desktop of two monitors.

#include "framework/config/uIniFiles.h"
#include "framework/config/uIniWindowPositions.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_ini_window_positions {

// Checks how window entries are parsed, applied to a window and saved, with TFakeWindow and
// TFakeScreens standing in for real windows and monitors. LoadPositions writes the entries to a
// settings file, opens the INI files and loads the layout, which creates the position list.
// RestoreWindowPosition then takes a window's entry from that list and acts on the fake, whose
// fields the tests compare. Saving goes the other way: the window's state enters the list, and
// SaveLayoutSettings with CloseIniFiles ends the session before a second one reads it back.
class TFakeWindow : public qdl::PlaceableWindow {
 public:
  QString name = QStringLiteral("TfmTest");
  QRect geometry{100, 100, 400, 300};
  bool sizeable = true;
  bool maximizeButton = true;
  bool showing = true;
  bool maximized = false;
  bool ownTaskbarButton = false;
  // Saving a maximised window takes its position from this rectangle, not from geometry.
  QRect monitor{0, 0, 1920, 1080};

  QString WindowName() const override { return name; }
  QRect Geometry() const override { return geometry; }
  bool IsSizeable() const override { return sizeable; }
  bool HasMaximizeButton() const override { return maximizeButton; }
  bool IsShowing() const override { return showing; }
  bool IsMaximized() const override { return maximized; }
  bool IsNormalState() const override { return !maximized; }
  QRect MonitorGeometry() const override { return monitor; }
  // Moving keeps the size and ResizeTo keeps the top left corner, so the two calls give the same
  // result in either order.
  void MoveTo(const QPoint& topLeft) override { geometry.moveTopLeft(topLeft); }
  void ResizeTo(const QSize& size) override { geometry.setSize(size); }
  // Leaves geometry alone, which is why the maximised cases still expect 400 by 300.
  void Maximize() override { maximized = true; }
  void SetOwnTaskbarButton() override { ownTaskbarButton = true; }
};

// Two monitors side by side, 3840 by 1080; the main window sits on the right one.
class TFakeScreens : public qdl::ScreenLayout {
 public:
  QRect DesktopGeometry() const override { return {0, 0, 3840, 1080}; }
  QRect MainWindowMonitor() const override { return {1920, 0, 1920, 1080}; }
  QRect PrimaryMonitor() const override { return {0, 0, 1920, 1080}; }
};

struct TPlaceCase {
  const char* name;
  const char* entry;  // nullptr: no entry
  bool sizeable;
  bool showing;
  QRect expected;
  bool maximized;
};

TEST(WindowEntry, FieldsAreTakenInOrder) {
  const qdl::WindowEntry full = qdl::parseWindowEntry(QStringLiteral("10,20,800,600,5"));
  EXPECT_EQ(full.Left, 10);
  EXPECT_EQ(full.Top, 20);
  EXPECT_EQ(full.Width, 800);
  EXPECT_EQ(full.Height, 600);
  EXPECT_FALSE(full.Maximized);
  // A field that is no number stays without a value and does not stop the fields after it from
  // being read.
  const qdl::WindowEntry unknownLeft = qdl::parseWindowEntry(QStringLiteral("x,20"));
  EXPECT_FALSE(unknownLeft.Left.has_value());
  EXPECT_EQ(unknownLeft.Top, 20);
  // An M in the third place stands where the width would be, so the width remains unset.
  const qdl::WindowEntry maximized = qdl::parseWindowEntry(QStringLiteral("1920,0,M,5"));
  EXPECT_TRUE(maximized.Maximized);
  EXPECT_EQ(maximized.Left, 1920);
  EXPECT_FALSE(maximized.Width.has_value());
}

// Placement needs the position list that only the settings files create: the cases build one
// from a real Setting.Ini in a temporary configuration folder.
class WindowPlacementTest : public ::testing::Test {
 protected:
  // The folder and the screen layout are set before the INI files are initialised. TearDown
  // finalises those files first and then resets both, while the temporary folder still exists.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qdl::setIniConfigFolder(dir_.path());
    qdl::setScreenLayout(std::make_shared<TFakeScreens>());
    qdl::initializeIniFiles();
  }
  void TearDown() override {
    qdl::finalizeIniFiles();
    qdl::setScreenLayout(nullptr);
    qdl::setIniConfigFolder(QString());
  }
  void LoadPositions(const QByteArray& lines) {
    QFile setting(dir_.filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write("[Fensterpositionen]\n" + lines);
    // Closing flushes the text, so OpenIniFiles finds the complete file.
    setting.close();
    QFile global(dir_.filePath(GlobalIniFileName()));
    // Opening for writing is enough to create the global file, which stays empty.
    ASSERT_TRUE(global.open(QIODevice::WriteOnly));
    global.close();
    ASSERT_TRUE(OpenIniFiles());
    LoadLayoutSettings();
    ASSERT_NE(qdl::windowPositionList(), nullptr);
  }
  QTemporaryDir dir_;
};

TEST_F(WindowPlacementTest, EntriesPlaceClampAndSizeTheWindow) {
  // Centring uses the 3840 by 1080 desktop for a coordinate outside it: (3840 - 400) / 2 = 1720
  // and (1080 - 300) / 2 = 390, while the other coordinate is kept. Without an entry the main
  // window's monitor counts, so left is 1920 + (1920 - 400) / 2 = 2680. A size is dropped as a
  // whole when one side does not fit: 3000 + 900 passes 3840, so the fitting height of 600 is not
  // taken either.
  const TPlaceCase cases[] = {
      {"position and size, fifth field ignored",
       "10,20,800,600,5",
       true,
       true,
       {10, 20, 800, 600},
       false},
      {"unknown left: not moved", "x,20", true, true, {100, 100, 400, 300}, false},
      {"left beyond the desktop is centred", "5000,20", true, true, {1720, 20, 400, 300}, false},
      {"top above the desktop is centred", "10,-50", true, true, {10, 390, 400, 300}, false},
      {"size reaching past the desktop is not taken",
       "3000,20,900,600",
       true,
       true,
       {3000, 20, 400, 300},
       false},
      {"fixed-size form keeps its size", "10,20,800,600", false, true, {10, 20, 400, 300}, false},
      {"maximised on the right monitor", "1920,0,M", true, true, {1920, 0, 400, 300}, true},
      {"maximised mark dropped before showing",
       "1920,0,M",
       true,
       false,
       {1920, 0, 400, 300},
       false},
      {"no entry: centred on the main window's monitor",
       nullptr,
       true,
       true,
       {2680, 390, 400, 300},
       false},
  };
  // The numbers follow the order of the table, so a case inserted there needs its line at the same
  // place here. The ninth case, TfmCase8, has no line and thereby tests the missing entry.
  LoadPositions(
      "TfmCase0=10,20,800,600,5\nTfmCase1=x,20\nTfmCase2=5000,20\nTfmCase3=10,-50\n"
      "TfmCase4=3000,20,900,600\nTfmCase5=10,20,800,600\nTfmCase6=1920,0,M\n"
      "TfmCase7=1920,0,M\n");
  int index = 0;
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case starts again at 100,100 with 400 by 300, so no placement carries
    // over.
    TFakeWindow window;
    window.name = QStringLiteral("TfmCase%1").arg(index++);
    window.sizeable = c.sizeable;
    window.showing = c.showing;
    RestoreWindowPosition(window);
    EXPECT_EQ(window.geometry, c.expected);
    EXPECT_EQ(window.maximized, c.maximized);
    EXPECT_FALSE(window.ownTaskbarButton);
  }
}

TEST_F(WindowPlacementTest, SavedEntriesSurviveARestart) {
  LoadPositions("TfmAlt=1,2\n");
  TFakeWindow normal;
  normal.name = QStringLiteral("TfmNormal");
  normal.geometry = {30, 40, 640, 480};
  SaveWindowBounds(normal);
  TFakeWindow maximized;
  maximized.name = QStringLiteral("TfmMax");
  maximized.maximized = true;
  maximized.monitor = {1920, 0, 1920, 1080};
  SaveWindowBounds(maximized);
  TFakeWindow positionOnly;
  positionOnly.name = QStringLiteral("TFMALT");  // names compare case-insensitively
  positionOnly.geometry = {7, 8, 10, 10};
  // Stores only left and top, and replaces the entry "1,2" loaded under TfmAlt even though the
  // name is in capitals.
  SaveWindowPosition(positionOnly);
  SaveLayoutSettings();
  // Saving the layout also gives up the list, so the values checked below must come from the
  // files.
  EXPECT_EQ(qdl::windowPositionList(), nullptr);
  ASSERT_TRUE(CloseIniFiles());

  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  const QStringList& list = *qdl::windowPositionList();
  EXPECT_EQ(qdl::iniListValue(list, QStringLiteral("TfmNormal")), u"30,40,640,480");
  EXPECT_EQ(qdl::iniListValue(list, QStringLiteral("TfmMax")), u"1920,0,M");
  EXPECT_EQ(qdl::iniListValue(list, QStringLiteral("TfmAlt")), u"7,8");
}

// SetUp has initialised the INI files, but LoadPositions was not called, so there is no position
// list. Restoring must leave the window where it is, and saving must not create a list.
TEST_F(WindowPlacementTest, NothingHappensBeforeTheListsAreLoaded) {
  TFakeWindow window;
  RestoreWindowPosition(window);
  SaveWindowBounds(window);
  EXPECT_EQ(window.geometry, QRect(100, 100, 400, 300));
  EXPECT_EQ(qdl::windowPositionList(), nullptr);
}

}  // namespace test_ini_window_positions
