/*
 * Drives the application's real Qt window, offscreen by default, inside a temporary working folder
 * that holds a copy of the example inputs. Before each test the fixture copies the assets, removes
 * any existing output, makes the folder current and waits until the window is exposed; teardown
 * destroys the window before restoring the previous directory. The tests grab pixels to check the
 * title, the single button and its colours. They also check that every click runs a full merge
 * reported on standard output, that a missing input is reported on standard error while the button
 * stays usable, and that the window can be saved as a PNG.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "app/src/my_app.h"
#include "pkg_core_ui/pkg_core_ui.h"
#include "platform/ui/ui_qt.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBoxCounts = "assets/Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
constexpr const char* kOutput = "assets/output_Sheet1.tsv";

// The application's window in a working folder holding a copy of the example inputs.
class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(QV_EXAMPLE_DIR) / "assets", dir_.path() / "assets", fs::copy_options::recursive);
    // Removing any copied output means the tests see only the file that a click writes.
    fs::remove(dir_.path() / kOutput);
    previous_ = fs::current_path();
    // The relative paths kBoxCounts and kOutput used by the tests resolve inside the temporary
    // folder only after this change.
    fs::current_path(dir_.path());
    window_ = std::make_unique<ui::Window>(MyApp::instance());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    fs::current_path(previous_);
  }

  QAbstractButton* button() const {
    const auto buttons = window_->findChildren<QAbstractButton*>();
    // Returns null unless there is exactly one button, so every check that the pointer is non-null
    // also checks there is only one.
    return buttons.size() == 1 ? buttons.front() : nullptr;
  }
  // Clicks the button; returns what the press printed on standard output and standard error.
  std::pair<std::string, std::string> click() {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    QTest::mouseClick(button(), Qt::LeftButton);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {out, ::testing::internal::GetCapturedStderr()};
  }

  test::TempDir dir_;
  fs::path previous_;
  std::unique_ptr<ui::Window> window_;
};

TEST_F(AppWindowTest, ShowsTheTitleAndOneButtonLabelledMerge) {
  EXPECT_EQ(window_->windowTitle(), "QUARLO - adreslijst merge");
  ASSERT_NE(button(), nullptr);
  const auto labels = button()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "MERGE");
  EXPECT_TRUE(labels[0]->isVisible());
  EXPECT_GE(labels[0]->width(), labels[0]->sizeHint().width());
  // Drawn in the contrast colour of the primary colour, which the button is filled with.
  const QColor primary = ui::toQColor(ui::Theme::fallback().colorScheme.primary);
  const QColor contrast =
      ui::toQColor(ColorExtension::mostContrastingBlackOrWhite(ui::Theme::fallback().colorScheme.primary));
  const QImage shot = button()->grab().toImage();
  // Two pixels below the top edge at mid-width should lie in the fill, not in the label, so it
  // must show the primary colour.
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2), primary);
  int contrastPixels = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) contrastPixels += shot.pixelColor(x, y) == contrast;
  }
  // More than 20 pixels of exactly the contrast colour show that the label was drawn in it.
  EXPECT_GT(contrastPixels, 20);
  // The title also stands in the app bar.
  bool titleShown = false;
  for (QLabel* l : window_->findChildren<QLabel*>()) titleShown |= l->text() == "QUARLO - adreslijst merge";
  EXPECT_TRUE(titleShown);
}

TEST_F(AppWindowTest, EachClickRunsACompleteMerge) {
  ASSERT_NE(button(), nullptr);
  auto [out, err] = click();
  EXPECT_EQ(err, "");
  ASSERT_GE(out.size(), 6u);
  // A successful merge ends its console output with the line "ready".
  EXPECT_EQ(out.substr(out.size() - 6), "ready\n");
  ASSERT_TRUE(fs::exists(kOutput));
  const std::string first = test::readFile(kOutput);
  EXPECT_FALSE(first.empty());

  // The second press reads the inputs again and writes the same file anew.
  fs::remove(kOutput);
  auto [out2, err2] = click();
  EXPECT_EQ(err2, "");
  // Identical console output on the second press shows that nothing from the first merge carries
  // over.
  EXPECT_EQ(out2, out);
  EXPECT_EQ(test::readFile(kOutput), first);
}

TEST_F(AppWindowTest, FailingMergeIsReportedAndLeavesTheWindowUsable) {
  ASSERT_NE(button(), nullptr);
  const fs::path aside = dir_.path() / "aside.xlsx";
  // Moving the box-count workbook away makes the next merge fail on a missing input.
  fs::rename(kBoxCounts, aside);
  auto [out, err] = click();
  EXPECT_NE(err, "");
  // The first newline being the last character means the error was printed as exactly one line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line: the error's text form
  EXPECT_FALSE(fs::exists(kOutput));

  fs::rename(aside, kBoxCounts);
  ASSERT_NE(button(), nullptr);
  // After the failure the button must still be enabled, and the next click, with the file
  // restored, must succeed.
  EXPECT_TRUE(button()->isEnabled());
  auto [out2, err2] = click();
  EXPECT_EQ(err2, "");
  EXPECT_TRUE(fs::exists(kOutput));
}

TEST_F(AppWindowTest, WindowRendersToAPng) {
  const fs::path png = dir_.path() / "window.png";
  ASSERT_TRUE(window_->grab().save(QString::fromStdString(png.string()), "PNG"));
  QImage image(QString::fromStdString(png.string()));
  // Reloading the saved file and comparing sizes shows the PNG holds the whole window.
  EXPECT_EQ(image.size(), window_->size());
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // Uses the offscreen platform unless the environment chooses another, so the tests need no
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qv::test::useTestHome();  // before the first merge resolves the standard folders
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
