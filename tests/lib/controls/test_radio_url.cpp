/*
 * Tests the radio-button grid TMultiRadioGroupList and the clickable TURLLabel and TURLImage. The
 * grid tests share a fixture with three rows and compare the stored values, the buttons that are
 * checked and the click events raised. The URL tests share a temporary folder with two files and a
 * TOpenerRecorder, whose lists show what a click would have opened. Simulated mouse clicks drive
 * both groups, and the event handlers note their senders for comparison.
 */
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "uExceptions.h"
#include "uMultiRadioGroupList.h"
#include "uOpener.h"
#include "uURLImage.h"
#include "uURLLabel.h"

namespace {

// --- Multi radio-group list ----------------------------------------------------

class MultiRadio : public ::testing::Test {
 protected:
  // The rows start with the values 0, -1 and 2, so that a first column, no choice and a last
  // column are all covered. Draw is left to the tests, since one of them sets a value before it.
  void SetUp() override {
    list.resize(400, 150);
    list.SetCheckList({"Ja", "Nee", "Onbekend"});
    list.AddItem("Terras", 0);
    list.AddItem("Muziek", -1);
    list.AddItem("Speelautomaat", 2);
    list.OnRadioButtonClick = [this](QObject* sender) {
      clicked << qobject_cast<QRadioButton*>(sender);
    };
  }

  QList<int> Values() const {
    QList<int> values;
    for (int i = 0; i < list.Count(); ++i) values << list.Values(i);
    return values;
  }

  // Reads the buttons themselves instead of the stored value, so it shows whether the two agree.
  // Needs a Draw first; the 3 matches the check list of SetUp, and -1 means that no button in the
  // row is checked.
  int CheckedColumn(int row) const {
    for (int column = 0; column < 3; ++column)
      if (list.RowButton(row, column)->isChecked()) return column;
    return -1;
  }

  TMultiRadioGroupList list;
  QList<QRadioButton*> clicked;
};

TEST_F(MultiRadio, DrawShowsEachRowsValueAndNothingForMinusOne) {
  list.Draw();
  EXPECT_EQ(CheckedColumn(0), 0);
  EXPECT_EQ(CheckedColumn(1), -1);
  EXPECT_EQ(CheckedColumn(2), 2);
  EXPECT_EQ(list.ClickAllButton(1)->text(), "Nee");
  EXPECT_FALSE(list.ClickAllButton(1)->isChecked());
  // Drawing checks the buttons of rows 0 and 2, yet this must not count as a click.
  EXPECT_TRUE(clicked.isEmpty());
  // Columns share the right half: 200 / 3 = 66 pixels each.
  EXPECT_EQ(list.RowButton(2, 1)->x(), 266);
  // The list is 400 wide, so the right half starts at 200: 200 + 2 * 66 = 332.
  EXPECT_EQ(list.ClickAllButton(2)->x(), 332);

  // A row added without a value gets 0, the first column, not -1.
  list.AddItem("Zonder waarde");
  EXPECT_EQ(list.Values(3), 0);
}

TEST_F(MultiRadio, ClickingAButtonStoresTheColumnAndRaisesTheClick) {
  list.Draw();
  QRadioButton* button = list.RowButton(1, 1);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Values(), (QList<int>{0, 1, 2}));
  EXPECT_EQ(clicked, (QList<QRadioButton*>{button}));
  EXPECT_EQ(list.CurrentRadioButton(), button);
}

TEST_F(MultiRadio, ClickAllSetsEveryRowAndRaisesOncePerRow) {
  list.Draw();
  QTest::mouseClick(list.ClickAllButton(2), Qt::LeftButton);
  EXPECT_EQ(Values(), (QList<int>{2, 2, 2}));
  // The senders are the row buttons from top to bottom, not the click-all button. Row 2 already
  // had column 2 and is reported all the same.
  EXPECT_EQ(clicked, (QList<QRadioButton*>{list.RowButton(0, 2), list.RowButton(1, 2),
                                           list.RowButton(2, 2)}));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(CheckedColumn(row), 2);
}

TEST_F(MultiRadio, ValuesFromCodeSelectLikeAClickOrShowNone) {
  list.SetValues(1, 2);  // not drawn yet: only stored
  EXPECT_TRUE(clicked.isEmpty());
  list.Draw();
  EXPECT_EQ(CheckedColumn(1), 2);

  list.SetValues(1, 1);
  EXPECT_EQ(CheckedColumn(1), 1);
  // Only the change made after Draw is reported: neither storing 2 beforehand nor drawing it
  // raised a click.
  EXPECT_EQ(clicked, (QList<QRadioButton*>{list.RowButton(1, 1)}));
  // -1 unchecks the whole row and raises nothing, so the count of clicks stays at 1.
  list.SetValues(0, -1);
  EXPECT_EQ(CheckedColumn(0), -1);
  EXPECT_EQ(list.Values(0), -1);
  EXPECT_EQ(clicked.size(), 1);
}

TEST(MultiRadioGroupList, BadRowsRaiseTheirMessage) {
  TMultiRadioGroupList five;
  five.SetItems({"1", "2", "3", "4", "5"});
  EXPECT_EQ(five.Values(4), 0);
  // Turns the exception into its message; a call that does not throw gives "no error", which then
  // fails the comparison.
  const auto message = [&](auto call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString("no error");
  };
  // Five rows have the indexes 0 to 4, so 5 is the first one too high, and the message names the
  // highest valid index.
  EXPECT_EQ(message([&] { five.Values(5); }), "Index out of bounds (5 > 4)");
  EXPECT_EQ(message([&] { five.Values(-1); }), "Index out of bounds (-1 < 0)");
  EXPECT_EQ(message([&] { five.SetValues(7, 1); }), "Index out of bounds (7 > 4)");
  EXPECT_EQ(message([&] { five.SetValues(-2, 1); }), "Index out of bounds (-2 < 0)");
}

TEST_F(MultiRadio, ClickAllColourAndForwardedMouseEvents) {
  EXPECT_EQ(list.ClickAllPanelColor(), QColor(Qt::white));
  list.Draw();
  const QColor colour(245, 228, 156);
  list.SetClickAllPanelColor(colour);
  EXPECT_EQ(list.ClickAllPanelColor(), colour);
  EXPECT_TRUE(list.ClickAllPanel()->autoFillBackground());
  list.Draw();  // a new row in the parent's colour
  EXPECT_FALSE(list.ClickAllPanel()->autoFillBackground());

  QList<QObject*> downs, ups;
  list.OnMyMouseDown = [&](QObject* sender, QMouseEvent*) { downs << sender; };
  list.OnMyMouseUp = [&](QObject* sender, QMouseEvent*) { ups << sender; };
  list.show();
  // A point near the left edge keeps the click on the panel itself. Without one QTest clicks the
  // centre, where the right half with the buttons begins.
  QTest::mouseClick(list.RowPanel(1), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(list.RowButton(2, 0), Qt::LeftButton);
  EXPECT_EQ(downs, (QList<QObject*>{list.RowPanel(1), list.RowButton(2, 0)}));
  EXPECT_EQ(ups, downs);
}

// --- URL label and image -------------------------------------------------------

class UrlOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("sub");
    // The folder "sub" has to exist by now, as opening a QFile creates no folders. The files stay
    // empty because the tests compare only paths.
    for (const char* name : {"manual.pdf", "sub/brief.docx"}) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  QTemporaryDir dir;
  TOpenerRecorder opener;
};

TEST_F(UrlOpening, LabelOpensFileInDefaultDirElseTheUrlAsItIs) {
  // InDir tells whether the default folder is expected in front of Opened. "sub\brief.docx" exists
  // there and becomes the folder plus "/sub/brief.docx", with the backslash turned; "missing.pdf"
  // does not exist and is passed on unchanged.
  const struct {
    const char* Url;
    bool InDir;
    const char* Opened;
  } cases[] = {
      {"manual.pdf", true, "manual.pdf"},
      {"sub\\brief.docx", true, "sub/brief.docx"},
      {"missing.pdf", false, "missing.pdf"},
      {"http://example.org/manual.pdf", false, "http://example.org/manual.pdf"},
      {"https://example.org", false, "https://example.org"},
  };
  for (const auto& c : cases) {
    // One recorder serves all the cases, so the previous entry has to go before the list is
    // compared with a single path.
    opener.Opened.clear();
    TURLLabel label;
    label.setText("Handleiding");
    label.SetURL(c.Url);
    label.SetDefaultDir(dir.path());  // without a trailing separator
    QTest::mouseClick(&label, Qt::LeftButton);
    const QString expected = c.InDir ? dir.path() + "/" + c.Opened : QString(c.Opened);
    EXPECT_EQ(opener.Opened, QStringList{expected}) << c.Url;
  }
  // Nothing is started and waited for: the desktop's program opens it.
  EXPECT_TRUE(opener.Programs.isEmpty());

  // A file next to an http address does not count.
  QFile(dir.filePath("http")).open(QIODevice::WriteOnly);
  opener.Opened.clear();
  // The folder is given with its trailing separator here and holds a file named "http", yet the
  // text comes back without the folder.
  EXPECT_EQ(OpenURL("http", dir.path() + "/"), "http");
}

TEST_F(UrlOpening, LabelEventReplacesOpeningAndOnlyTheLeftButtonCounts) {
  TURLLabel label;
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  label.SetURL("manual.pdf");
  label.SetDefaultDir(dir.path());
  QTest::mouseClick(&label, Qt::RightButton);
  EXPECT_TRUE(opener.Opened.isEmpty());

  int events = 0;
  // The URL still names an existing file, so an empty recorder below shows that the handler took
  // the place of opening.
  label.OnLeftMouseClick = [&](QObject* sender) {
    EXPECT_EQ(sender, &label);
    ++events;
  };
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(opener.Opened.isEmpty());
}

TEST_F(UrlOpening, ImageOpensOnlyANonEmptyUrl) {
  TURLImage image;
  image.resize(40, 30);
  QPixmap picture(20, 10);
  picture.fill(Qt::red);
  image.SetPicture(picture);
  EXPECT_EQ(image.Picture().size(), QSize(20, 10));
  image.show();

  int events = 0;
  image.OnLeftMouseClick = [&](QObject*) { ++events; };
  // A URL of spaces alone counts as empty: no hand cursor, and a click does not even reach the
  // handler.
  image.SetURL("   ");
  EXPECT_NE(image.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(image.Image(), Qt::LeftButton);
  EXPECT_EQ(events, 0);

  image.SetURL("manual.pdf");
  EXPECT_EQ(image.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(image.Image(), Qt::LeftButton);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(opener.Opened.isEmpty());

  // Without a handler the same click opens the URL set above, now found in the default folder.
  image.OnLeftMouseClick = nullptr;
  image.SetDefaultDir(dir.path());
  QTest::mouseClick(image.Image(), Qt::LeftButton);
  EXPECT_EQ(opener.Opened, QStringList{dir.path() + "/manual.pdf"});
  EXPECT_TRUE(opener.Programs.isEmpty());
}

TEST_F(UrlOpening, ImageBorderAndForwardedMouseEvents) {
  TURLImage image;
  image.resize(40, 30);
  // The border is off until asked for, and switching it off again must restore this same state.
  EXPECT_EQ(image.frameShape(), QFrame::NoFrame);
  image.SetDrawBorder(true);
  EXPECT_NE(image.frameShape(), QFrame::NoFrame);
  image.SetDrawBorder(false);
  EXPECT_EQ(image.frameShape(), QFrame::NoFrame);

  QList<QObject*> downs, ups;
  image.OnMyMouseDown = [&](QObject* sender, QMouseEvent*) { downs << sender; };
  image.OnMyMouseUp = [&](QObject* sender, QMouseEvent*) { ups << sender; };
  image.show();
  QTest::mouseClick(image.Image(), Qt::LeftButton);
  EXPECT_EQ(downs, (QList<QObject*>{image.Image()}));  // once, not again from the panel
  EXPECT_EQ(ups, downs);
}

}  // namespace
