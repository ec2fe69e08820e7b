/*
 * Pins the arithmetic that carries pixel sizes from a design DPI to a screen DPI, first for a bare
 * number, then for a form with its children, then for one control alone.
 */
#include "framework/ui/uScaleForm.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_scale_form {

TEST(ScaleForm, ScalesByLogicalDpiRoundingHalfUp) {
  const struct {
    // 75 at 144 over 96 is 112.5 and must give 113, which truncation would miss, while 1 at 120
    // over 96 is 1.25 and stays 1.
    int value, screen, design, expected;
  } cases[] = {{100, 120, 96, 125}, {75, 144, 96, 113}, {1, 120, 96, 1}, {247, 96, 96, 247}};
  for (const auto& c : cases)
    EXPECT_EQ(qdl::scaleToDpi(c.value, c.screen, c.design), c.expected)
        << c.value << "@" << c.screen;
}

TEST(ScaleForm, ScalesTheFormAndItsFixedPositionControlsOnly) {
  TestApplication();
  QWidget form;
  form.resize(300, 200);
  auto* label = new QLabel(QStringLiteral("Name"), &form);
  label->setGeometry(10, 20, 60, 30);
  auto* edit = new QLineEdit(&form);
  edit->setGeometry(80, 20, 100, 21);
  auto* panel = new QWidget(&form);
  panel->setGeometry(0, 100, 300, 100);
  auto* inLayout = new QLabel(QStringLiteral("im Layout"), panel);
  (new QVBoxLayout(panel))->addWidget(inLayout);

  qdl::scaleFormToDpi(&form, 96, 96);
  EXPECT_EQ(form.size(), QSize(300, 200));

  // The design DPI comes first here, the reverse of scaleToDpi, so the factor is 144 / 96 = 1.5.
  qdl::scaleFormToDpi(&form, 96, 144);
  EXPECT_EQ(form.size(), QSize(450, 300));
  EXPECT_EQ(label->geometry(), QRect(15, 30, 90, 45));
  EXPECT_EQ(edit->geometry(), QRect(120, 30, 150, 21));  // a single-line edit keeps its height
  EXPECT_EQ(panel->geometry(), QRect(0, 150, 450, 150));
}

TEST(ScaleForm, ControlGrowsByItsDpiPercent) {
  TestApplication();
  QWidget control;
  control.resize(200, 100);
  qdl::scaleControlToDpi(&control, 96);
  EXPECT_EQ(control.size(), QSize(200, 100));
  // The call for 96 left the size alone, so this one starts from 200 x 100.
  qdl::scaleControlToDpi(&control, 120);  // 25 %
  EXPECT_EQ(control.size(), QSize(250, 125));
}

}  // namespace test_scale_form
