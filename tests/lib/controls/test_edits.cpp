/*
 * Tests the number field, the integer field and the edit with a button, by typing, clicking and
 * setting values from the program. The number field keeps text and value apart: typing filters
 * characters, while the bounds are applied when a value is set, stepped, rechecked or the field is
 * left. The integer field cleans its text after each change instead. A notification recorder
 * counts the beeps where refusal matters, and it is made before the keys are sent.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "QvEditPlus.h"
#include "QvIntegerEdit.h"
#include "uNotify.h"
#include "uNumEdit.h"

namespace {

// One way to fill a number field and the text it must show; equal Min and Max mean no bounds.
struct ShownValue {
  double Min, Max;
  int Precision;
  double Value;
  const char* Shown;
};

TEST(NumEdit, ShowsValueBoundedWithPrecisionAndWidth) {
  const ShownValue cases[] = {
      {0, 10, 2, 12.5, "10.00"},        // above the maximum
      {0, 10, 2, -3, "0.00"},           // below the minimum
      {0, 0, 2, 12345.678, "12345.68"}, // Min = Max: not bounded
      {5, 5, 2, -7, "-7.00"},
      {0, 0, 0, 3.6, " 4"},             // at least two characters, rounded
      {0, 0, 0, 2.5, " 3"},             // half away from zero
      {0, 0, 3, 1.5, "1.500"},
      {0, 0, 1, -0.25, "-0.3"},
  };
  for (const ShownValue& c : cases) {
    TQvNumEdit edit;
    edit.SetMinValue(c.Min);
    edit.SetMaxValue(c.Max);
    // Precision goes in before the value, so the value is rounded once, to the decimals wanted:
    // -0.25 with one decimal becomes -0.3.
    edit.SetPrecision(c.Precision);
    edit.SetValue(c.Value);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.Shown)) << c.Value << " in " << c.Min << ".." << c.Max;
  }
}

TEST(NumEdit, StartsAtZeroAndReadsNonNumbersAsMinValue) {
  TQvNumEdit edit;
  // A new field shows a bare "0"; the decimals appear once a value has been set.
  EXPECT_EQ(edit.text(), "0");
  EXPECT_EQ(edit.Value(), 0);
  edit.SetMinValue(2);
  edit.SetMaxValue(8);
  // A comma is turned into a point only when typed. Put in through setText it stays, and "1,5" is
  // then not a number, so the minimum is read.
  for (const char* text : {"abc", "", "1,5", "1.2.3"}) {
    edit.setText(QString::fromLatin1(text));
    EXPECT_EQ(edit.Value(), 2) << text;
  }
  // The leading blank must be accepted, since the field itself shows small whole numbers that way.
  edit.setText(" 4");
  EXPECT_EQ(edit.Value(), 4);
}

TEST(NumEdit, PrecisionShowsAgainUnboundedAndRecheckBounds) {
  TQvNumEdit edit;
  edit.SetMinValue(0);
  edit.SetMaxValue(10);
  edit.setText("12.54");
  edit.SetPrecision(1);
  // Changing the precision only formats again: 12.54 becomes 12.5, though the maximum is 10. The
  // bound is applied by RecheckValue below.
  EXPECT_EQ(edit.text(), "12.5");
  edit.RecheckValue();
  EXPECT_EQ(edit.text(), "10.0");
}

TEST(NumEdit, TypingTakesCommaAsPointAndRefusesWithBeep) {
  TNotificationRecorder rec;
  TQvNumEdit edit;
  edit.clear();
  QTest::keyClicks(&edit, "-1,5");
  EXPECT_EQ(edit.text(), "-1.5");
  EXPECT_EQ(rec.Beeps, 0);

  // A second decimal separator, a letter and a blank are dropped with a beep.
  QTest::keyClicks(&edit, ",.a ");
  EXPECT_EQ(edit.text(), "-1.5");
  // One beep for each refused key: comma, point, letter and blank.
  EXPECT_EQ(rec.Beeps, 4);

  // Control keys stay: Backspace, and Delete after moving left.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);
  // From "-1.5" Backspace took the 5 and Delete at the start took the minus sign.
  EXPECT_EQ(edit.text(), "1.");
  EXPECT_EQ(rec.Beeps, 4);
  // The separator may come back once the old one is gone.
  edit.setText("15");
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, ',');
  EXPECT_EQ(edit.text(), "1.5");
  EXPECT_TRUE(edit.CharAllowed(QLatin1Char('+')));
  EXPECT_FALSE(edit.CharAllowed(QChar(13)));
}

TEST(NumEdit, ArrowsAndUpDownKeysStepByIncrement) {
  TNotificationRecorder rec;
  TQvNumEdit edit;
  edit.SetIncrement(2);
  edit.SetValue(1);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "3.00");
  QTest::keyClick(&edit, Qt::Key_Down);
  QTest::keyClick(&edit, Qt::Key_Down);
  // 1 + 2 = 3, and two steps down give -1.
  EXPECT_EQ(edit.text(), "-1.00");  // no bounds: Min = Max

  edit.SetMinValue(0);
  edit.SetMaxValue(4);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.text(), "0.00");
  QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
  QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
  QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
  // From 0 the clicks give 2 and 4; the third would give 6 and is held at the maximum, without a
  // beep.
  EXPECT_EQ(edit.text(), "4.00");
  QTest::mouseClick(edit.DownButton(), Qt::LeftButton);
  EXPECT_EQ(edit.text(), "2.00");
  EXPECT_EQ(rec.Beeps, 0);
  // The arrows take no focus, so a click on one does not count as leaving the field.
  EXPECT_EQ(edit.UpButton()->focusPolicy(), Qt::NoFocus);
}

TEST(NumEdit, ReadOnlyBeepsOnEveryStepAndKeepsTheNumber) {
  TNotificationRecorder rec;
  TQvNumEdit edit;
  edit.SetValue(5);
  edit.SetReadOnly(true);
  QTest::keyClick(&edit, Qt::Key_Up);
  QTest::mouseClick(edit.DownButton(), Qt::LeftButton);
  QTest::keyClicks(&edit, "7");
  EXPECT_EQ(edit.text(), "5.00");
  // The step by key and the step by arrow each beep; the typed 7 is dropped silently.
  EXPECT_EQ(rec.Beeps, 2);
  edit.SetValue(6);  // the program still sets it
  EXPECT_EQ(edit.text(), "6.00");
}

TEST(NumEdit, WithoutEditorOnlyTheArrowsChangeTheNumber) {
  TNotificationRecorder rec;
  TQvNumEdit edit;
  edit.SetEditorEnabled(false);
  edit.SetValue(5);
  // With the caret behind the 5, Backspace and Delete both have a character they could remove.
  edit.setCursorPosition(1);
  QTest::keyClicks(&edit, "7");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(rec.Beeps, 2);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QApplication::clipboard()->setText("99");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  // Typing, deleting, pasting and cutting have all left the text alone.
  EXPECT_EQ(edit.text(), "5.00");

  QTest::keyClick(&edit, Qt::Key_Up);
  QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
  EXPECT_EQ(edit.text(), "7.00");

  // A disabled control takes its arrows with it.
  edit.setEnabled(false);
  EXPECT_FALSE(edit.UpButton()->isEnabled());
  EXPECT_FALSE(edit.DownButton()->isEnabled());
}

TEST(NumEdit, LeavingShowsTheValueBoundedAndKeyboardEntrySelectsAll) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new TQvNumEdit(&form);
  auto* other = new QLineEdit(&form);
  layout->addWidget(edit);
  layout->addWidget(other);
  edit->SetMinValue(0);
  edit->SetMaxValue(10);
  // Focus events come only in an active window, and the checks on entering and leaving rest on
  // them.
  ASSERT_TRUE(controlstest::ShowActive(&form));

  // The other field gets the focus first, so that the number field is really entered by keyboard
  // next.
  other->setFocus(Qt::TabFocusReason);
  edit->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(edit->selectedText(), "0");
  edit->clear();
  QTest::keyClicks(edit, "15");
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(edit->text(), "10.00");

  // Inside the bounds: left as typed.
  edit->setText("7");
  edit->setFocus(Qt::TabFocusReason);
  other->setFocus(Qt::TabFocusReason);
  // A value within the bounds is not formatted on leaving: "7" does not become "7.00".
  EXPECT_EQ(edit->text(), "7");

  edit->SetAutoSelect(false);
  edit->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST(NumEdit, OnChangeIsRaisedForEveryChange) {
  TQvNumEdit edit;
  QStringList seen;
  edit.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &edit);
    seen << edit.text();
  };
  edit.SetValue(1);
  QTest::keyClick(&edit, Qt::Key_Up);
  // Each setting or step gives a single event, raised when the new text is already in place.
  EXPECT_EQ(seen, (QStringList{"1.00", "2.00"}));
}

TEST(IntegerEdit, StripsNonDigitsWithChangeBeforeAndAfterCleaning) {
  TQvIntegerEdit edit;
  QStringList seen;
  edit.OnChange = [&](QObject*) { seen << edit.text(); };
  QTest::keyClicks(&edit, "12a3");
  EXPECT_EQ(edit.text(), "123");
  // The refused letter is seen twice over: once with the raw text "12a" and once after cleaning. A
  // handler must therefore cope with text that is not a number.
  EXPECT_EQ(seen, (QStringList{"1", "12", "12a", "12", "123"}));
  EXPECT_EQ(edit.Value(), 123);

  seen.clear();
  edit.setText("-5");
  EXPECT_EQ(edit.text(), "5");
  EXPECT_EQ(seen, (QStringList{"-5", "5"}));
}

TEST(IntegerEdit, KeepsTheCaretAfterTheSameDigits) {
  TQvIntegerEdit edit;
  edit.setText("1234");
  edit.setCursorPosition(2);
  QTest::keyClicks(&edit, "x");
  EXPECT_EQ(edit.text(), "1234");
  // The x made it "12x34" for a moment; the caret returns to behind the same two digits, so the 9
  // lands between 2 and 3.
  EXPECT_EQ(edit.cursorPosition(), 2);
  QTest::keyClicks(&edit, "9");
  EXPECT_EQ(edit.text(), "12934");
}

TEST(IntegerEdit, ValueReadsMinusOneForEmptyOrTooLarge) {
  TQvIntegerEdit edit;
  EXPECT_EQ(edit.Value(), -1);
  // More than a 32-bit integer can hold, so it reads as -1, the same as an empty field.
  edit.setText("99999999999");
  EXPECT_EQ(edit.Value(), -1);
  edit.SetValue(42);
  EXPECT_EQ(edit.text(), "42");
  // -1 is how an empty field is stored: it must come back empty, not as 1.
  edit.SetValue(-1);
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(edit.Value(), -1);
}

TEST(EditPlus, RaisesItsEventsAndEnablesItsParts) {
  // Made with new and without a parent, because the test itself frees it at the end.
  auto* edit = new TQvEditPlus;
  edit->resize(200, 24);
  edit->show();
  int buttonClicks = 0;
  QStringList changes;
  edit->OnButtonClick = [&](QObject* sender) {
    EXPECT_EQ(sender, edit);
    ++buttonClicks;
  };
  edit->OnChange = [&](QObject*) { changes << edit->Text(); };
  // The key-down handler may swallow a key by setting it to 0.
  edit->OnKeyDown = [](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_X) key = 0;
  };

  QTest::keyClicks(edit->Edit(), "axb");
  EXPECT_EQ(edit->Text(), "ab");
  // The swallowed x changes nothing, so it raises no change event either.
  EXPECT_EQ(changes, (QStringList{"a", "ab"}));
  EXPECT_EQ(edit->CaretPosX(), 2);
  QTest::mouseClick(edit->Button(), Qt::LeftButton);
  EXPECT_EQ(buttonClicks, 1);

  EXPECT_EQ(edit->Button()->geometry(), QRect(181, 1, 20, 22));
  // Of the 200 pixels the field takes 180; the button starts one pixel further on.
  EXPECT_EQ(edit->Edit()->geometry(), QRect(0, 0, 180, 24));

  edit->setEnabled(false);
  EXPECT_FALSE(edit->Edit()->isEnabled());
  EXPECT_FALSE(edit->Button()->isEnabled());
  edit->SetTabStopp(false);
  EXPECT_EQ(edit->Button()->focusPolicy(), Qt::NoFocus);

  // Freeing it with its handlers set raises none of them any more.
  delete edit;
  // Still the two changes from typing; the list outlives the control, so a late event would have
  // shown up here.
  EXPECT_EQ(changes.size(), 2);
}

}  // namespace
