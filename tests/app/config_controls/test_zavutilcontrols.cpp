// Enabling and disabling the input controls of a panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "uNumEdit.h"
#include "uZavUtilControls.h"

namespace {

// Builds a panel with inputs at three depths and checks which widgets DisableAllControls and
// EnableAllControls change, also for a lone widget and for null.
TEST(ZavUtilControlsTest, InputControlsAtAnyDepthFollowAndOthersKeepTheirState) {
  QWidget panel;
  auto* group = new QGroupBox(&panel);
  auto* inner = new QWidget(group);
  QList<QWidget*> inputs{new QLineEdit(&panel),     new QLabel(group),      new QPushButton(inner),
                         new QComboBox(inner),      new QPlainTextEdit(inner), new QCheckBox(inner),
                         new TQvNumEdit(inner),     new QDateEdit(inner),   new QSpinBox(group)};
  auto* radio = new QRadioButton(inner);
  auto* tool = new QToolButton(group);

  DisableAllControls(&panel);
  for (QWidget* input : inputs) EXPECT_FALSE(input->isEnabled()) << input->metaObject()->className();
  // The containers must stay enabled: isEnabled() is false below a disabled parent, so a disabled
  // group would make the checks on its children pass by itself.
  EXPECT_TRUE(group->isEnabled());
  EXPECT_TRUE(inner->isEnabled());
  EXPECT_TRUE(radio->isEnabled());
  EXPECT_TRUE(tool->isEnabled());

  EnableAllControls(&panel);
  for (QWidget* input : inputs) EXPECT_TRUE(input->isEnabled()) << input->metaObject()->className();

  auto* single = new QLineEdit(&panel);
  // The widget passed in is itself switched, not just what lies below it.
  DisableAllControls(single);
  EXPECT_FALSE(single->isEnabled());
  // Null must be accepted; the check is that the call returns.
  DisableAllControls(nullptr);
}

}  // namespace
