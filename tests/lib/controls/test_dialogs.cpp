/*
 * Drives the three dialogs (pick one item, select from a list, ask for a value) the way a user
 * does, with real key and mouse events, and checks result, returned values and what was visible. A
 * modal call blocks, so each such test first queues its actions with WhenModal and then opens the
 * dialog; the actions run inside its event loop and must end it. Checks on the returned values
 * therefore come after the call, while checks on visible parts sit inside the queued action. Tests
 * that need no result show the dialog without blocking.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "uKiesItem.h"
#include "uNotify.h"
#include "uQvInputQuery.h"
#include "uQvSelectFromList.h"

using controlstest::WhenModal;

namespace {

// The accented letters are given as UTF-8 bytes, so the expected caption does not depend on the
// encoding the compiler assumes for the source.
const QString KiesErEen = QString::fromUtf8("Kies er \xc3\xa9\xc3\xa9n");

// --- Pick-one dialog ---------------------------------------------------------

TEST(KiesItem, WritingItemsResetsCaptionAndAllowCancel) {
  TfrmKiesItem form;
  EXPECT_EQ(form.windowTitle(), KiesErEen);
  form.SetItemType("zaak");
  EXPECT_EQ(form.windowTitle(), "Kies een zaak");
  form.SetAllowCancel(true);
  // Both settings made above are expected to be lost by this call, so callers have to fill the
  // list first and set type and cancelling afterwards.
  form.SetItems({"a", "b"});
  EXPECT_EQ(form.windowTitle(), KiesErEen);
  EXPECT_FALSE(form.AllowCancel());
  EXPECT_EQ(form.Items(), (QStringList{"a", "b"}));
  form.SetItemType("ambtenaar");
  // An empty type gives the general caption back instead of a sentence with a gap in it.
  form.SetItemType("");
  EXPECT_EQ(form.windowTitle(), KiesErEen);
}

// OK with nothing picked must not end the dialog, whether or not cancelling is allowed: the user
// gets the caption as an information message and can still choose.
TEST(KiesItem, OKWithoutSelectionShowsTheCaptionAndStaysOpen) {
  for (bool allowCancel : {false, true}) {
    // Made before the click, so that the message raised by it lands in the recorder.
    TNotificationRecorder rec;
    TfrmKiesItem form;
    form.SetItems({"een", "twee"});
    form.SetItemType("lopende zaak");
    form.SetAllowCancel(allowCancel);
    form.show();
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    ASSERT_EQ(rec.Messages.size(), 1);
    EXPECT_EQ(rec.Messages[0].Text, "Kies een lopende zaak");
    EXPECT_EQ(rec.Messages[0].Type, mtInformation);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ItemIndex(), -1);
  }
}

// Without AllowCancel neither Esc nor close() may get rid of the dialog, so a caller can count on
// a pick; with it, Esc ends the dialog as a cancel.
TEST(KiesItem, AllowCancelDecidesWhetherItCanBeClosed) {
  TfrmKiesItem form;
  form.SetItems({"een"});
  form.show();
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  QTest::keyClick(form.lbxOverzicht, Qt::Key_Escape);
  form.close();
  EXPECT_TRUE(form.isVisible());

  // Hidden first, so that the new setting is tried on a fresh show, close button included.
  form.hide();
  form.SetAllowCancel(true);
  form.show();
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  QTest::keyClick(form.lbxOverzicht, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), mrCancel);
}

TEST(KiesItem, ShowModalGivesThePickedLineWithItsObject) {
  TfrmKiesItem form;
  form.SetItems({"Jansen", "De Vries", "Bakker"}, {11, 22, 33});
  form.SetItemType("aanvrager");
  form.SetAllowCancel(true);
  // Queued before ShowModal, which does not return until this has clicked OK.
  WhenModal<TfrmKiesItem>([](TfrmKiesItem* f) {
    f->lbxOverzicht->setCurrentRow(1);
    QTest::mouseClick(f->btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.ItemIndex(), 1);
  EXPECT_EQ(form.ItemString(), "De Vries");
  // The objects run parallel to the items: row 1 is "De Vries" and carries 22.
  EXPECT_EQ(form.ItemObject().toInt(), 22);

  // Refilling forgets the pick.
  form.SetItems({"x"});
  EXPECT_EQ(form.ItemIndex(), -1);
  EXPECT_FALSE(form.ItemObject().isValid());
}

// --- Select-from-list dialog -------------------------------------------------

struct SelectCase {
  const char* Name;
  // The line to preselect; -1 stands for none given, and then the first line is preselected.
  int StartIndex;
  bool ControlBar;
  // What the user does in the open dialog. It has to end the dialog, or WhenModal reports a
  // failure.
  std::function<void(TQvSelectFromList*)> Act;
  // What Select must return, and the index it must leave in the caller's variable: -1 after a
  // cancel.
  int Result, Index;
  const char* Text;
};

// Clicks in the middle of a row. The events go to the viewport, because that is the widget of an
// item view that receives the mouse, and visualItemRect gives its coordinates.
void ClickRow(TQvSelectFromList* f, int row, bool twice = false) {
  const QRect rect = f->lbxList->visualItemRect(f->lbxList->item(row));
  QTest::mouseClick(f->lbxList->viewport(), Qt::LeftButton, {}, rect.center());
  if (twice) {
    // A double click is a click followed by a double-click event.
    QTest::mouseDClick(f->lbxList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(f->lbxList->viewport(), Qt::LeftButton, {}, rect.center());
  }
}

// Each row runs in a fresh dialog, as opening one with the control bar changes how clicks work
// from then on. Without the bar a single click is a pick; with it the click selects, and OK or a
// double click picks.
TEST(SelectFromList, PicksByKeyClickAndDoubleClick) {
  const SelectCase cases[] = {
      {"Enter takes the preselected line", 2, false,
       [](TQvSelectFromList* f) { QTest::keyClick(f->lbxList, Qt::Key_Return); }, mrOk, 2, "c"},
      {"Enter takes the first line for -1", -1, false,
       [](TQvSelectFromList* f) { QTest::keyClick(f->lbxList, Qt::Key_Return); }, mrOk, 0, "a"},
      {"one click picks", -1, false, [](TQvSelectFromList* f) { ClickRow(f, 1); }, mrOk, 1, "b"},
      {"Esc cancels", 1, false,
       [](TQvSelectFromList* f) { QTest::keyClick(f->lbxList, Qt::Key_Escape); }, mrCancel, -1, ""},
      {"with the bar a click only selects", -1, true,
       [](TQvSelectFromList* f) {
         ClickRow(f, 2);
         EXPECT_TRUE(f->isVisible());
         QTest::mouseClick(f->btnOK, Qt::LeftButton);
       },
       mrOk, 2, "c"},
      {"double click picks", -1, true, [](TQvSelectFromList* f) { ClickRow(f, 1, true); }, mrOk, 1,
       "b"},
      {"Cancel gives -1 and no text", -1, true,
       [](TQvSelectFromList* f) {
         EXPECT_EQ(f->lbxList->currentRow(), 0);  // preselected, yet not picked
         QTest::mouseClick(f->btnCancel, Qt::LeftButton);
       },
       mrCancel, -1, ""},
  };
  for (const SelectCase& c : cases) {
    TQvSelectFromList form;
    form.SetItems({"a", "b", "c"});
    int index = c.StartIndex;
    // A text no item has, so the check below shows that Select overwrites it, also on cancel,
    // where it becomes empty.
    QString text = "vorige";
    WhenModal<TQvSelectFromList>(c.Act);
    EXPECT_EQ(form.Select(index, text, c.ControlBar), c.Result) << c.Name;
    EXPECT_EQ(index, c.Index) << c.Name;
    EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Name;
  }
}

TEST(SelectFromList, ShowsTheMessageOnlyWithTextAndTheBarOnRequest) {
  TQvSelectFromList form;
  form.SetItems({"a", "b"});
  EXPECT_EQ(form.windowTitle(), "Select");
  EXPECT_TRUE(form.SingleClick());
  for (const char* message : {"", "  \n ", "Kies een stap"}) {
    for (bool bar : {false, true}) {
      form.SetMessageText(QString::fromLatin1(message));
      // Noted while the dialog is open, since after Select has returned its parts are no longer
      // visible.
      bool memoShown = false, barShown = false;
      WhenModal<TQvSelectFromList>([&](TQvSelectFromList* f) {
        memoShown = f->memCaption->isVisible();
        barShown = f->pnlControl->isVisible();
        QTest::keyClick(f->lbxList, Qt::Key_Escape);
      });
      // Set anew for each round, because the Esc of the round before left its own variable at -1.
      int index = 0;
      QString text;
      form.Select(index, text, bar);
      // A message of only blanks and line ends counts as none: "  \n " trims to nothing, so the
      // memo stays hidden.
      EXPECT_EQ(memoShown, QString::fromLatin1(message).trimmed().size() > 0) << message;
      EXPECT_EQ(barShown, bar);
    }
  }
  // The control bar switched single-click picking off for good.
  EXPECT_FALSE(form.SingleClick());
}

// --- Input query ---------------------------------------------------------------

TEST(InputQuery, ValidateComponentNameMessages) {
  const struct {
    const char* Value;
    const char* Error;
    const char* After;
  } cases[] = {
      {"mijn_waarde", "", "mijn_waarde"},
      {"mijn waarde", "", "mijn_waarde"},
      {"If", "Value 'If' is a protected name", "If"},
      {"CALLINGNODE", "Value 'CALLINGNODE' is a protected name", "CALLINGNODE"},
      {"2e", "Value '2e' starts with a number, that is not allowed", "2e"},
      {"-x", "Value '-x' starts with a number, that is not allowed", "-x"},
      {"a-b", "Character '-' in value is not valid", "a-b"},
      {"caf\xc3\xa9", "Character '\xc3\xa9' in value is not valid", "caf\xc3\xa9"},
      {"", "Value is empty", ""},
      {"x2_Y", "", "x2_Y"},
  };
  // The value is changed in place, but only blanks become underscores: "mijn waarde" passes as
  // "mijn_waarde", while "a-b" keeps its hyphen and gets an error.
  for (const auto& c : cases) {
    QString value = QString::fromUtf8(c.Value);
    // Starts filled, so that a valid name is seen to clear an older error.
    QString error = "oud";
    ValidateComponentName(value, error);
    EXPECT_EQ(error, QString::fromUtf8(c.Error)) << c.Value;
    EXPECT_EQ(value, QString::fromUtf8(c.After)) << c.Value;
  }
}

// In name mode the field is corrected while typing. The correction rewrites the text, which could
// move the caret to the end, so the caret is checked both at the end and in the middle.
TEST(InputQuery, NameModeTurnsBlanksIntoUnderscoresKeepingTheCaret) {
  QString value = "oud";
  bool okEnabled = false;
  WhenModal<TfrmQvInputQuery>([&](TfrmQvInputQuery* f) {
    EXPECT_TRUE(f->btnOK->isEnabled());
    f->txtValue->clear();
    EXPECT_FALSE(f->btnOK->isEnabled());  // empty: no OK, no message
    EXPECT_EQ(f->lblPotentialError->text(), "");
    QTest::keyClicks(f->txtValue, "mijn waarde");
    EXPECT_EQ(f->txtValue->text(), "mijn_waarde");
    EXPECT_EQ(f->txtValue->cursorPosition(), 11);
    f->txtValue->setCursorPosition(2);
    QTest::keyClick(f->txtValue, Qt::Key_Space);
    // The caret stood at 2, behind "mi"; the blank went in there as an underscore, leaving the
    // caret at 3 and not behind the last letter.
    EXPECT_EQ(f->txtValue->text(), "mi_jn_waarde");
    EXPECT_EQ(f->txtValue->cursorPosition(), 3);
    EXPECT_FALSE(f->txtValue->hasSelectedText());
    okEnabled = f->btnOK->isEnabled();
    QTest::mouseClick(f->btnOK, Qt::LeftButton);
  });
  // The limit of 0 leaves the length free, as the memo and password calls below show with other
  // settings.
  EXPECT_TRUE(QvInputQuery("Naam", "Geef een naam", value, 0, false, false, true));
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(value, "mi_jn_waarde");
}

TEST(InputQuery, WrongNamesDisableOKWithTheirMessage) {
  const struct {
    const char* Typed;
    const char* Label;
  } cases[] = {
      {"If", "Error: Value 'If' is a protected name"},
      {"2e", "Error: Value '2e' starts with a number, that is not allowed"},
      {"a-b", "Error: Character '-' in value is not valid"},
      {"goed", ""},
  };
  QString value = "oud";
  WhenModal<TfrmQvInputQuery>([&](TfrmQvInputQuery* f) {
    for (const auto& c : cases) {
      // Clearing keeps the typed names apart; otherwise the second would be added to the first.
      f->txtValue->clear();
      QTest::keyClicks(f->txtValue, c.Typed);
      EXPECT_EQ(f->lblPotentialError->text(), QString::fromLatin1(c.Label)) << c.Typed;
      // An empty label in the table means a valid name, so OK is expected to be enabled exactly
      // then.
      EXPECT_EQ(f->btnOK->isEnabled(), *c.Label == 0) << c.Typed;
    }
    // Cancelled with a wrong name in the field: the caller's value must remain "oud".
    f->txtValue->setText("2e");
    QTest::mouseClick(f->btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(QvInputQuery("Naam", "Geef een naam", value, 0, false, false, true));
  EXPECT_EQ(value, "oud");
}

TEST(InputQuery, PlainModeMemoPasswordAndMaxLength) {
  // Plain mode accepts anything; MaxLength cuts the field.
  QString value = "Stap 1";
  WhenModal<TfrmQvInputQuery>([](TfrmQvInputQuery* f) {
    EXPECT_EQ(f->windowTitle(), "Beschrijving proces");
    EXPECT_EQ(f->Prompt(), "Geef een korte beschrijving (max 24 karakters)");
    EXPECT_TRUE(f->txtValue->isVisible());
    EXPECT_FALSE(f->memValue->isVisible());
    EXPECT_EQ(f->height(), 145);
    EXPECT_EQ(f->txtValue->echoMode(), QLineEdit::Normal);
    // Moves the caret behind the existing text, so that typing adds to it and does not replace a
    // selection.
    QTest::keyClick(f->txtValue, Qt::Key_End);
    QTest::keyClicks(f->txtValue, " en 2: if-then, heel lang verhaal");
    EXPECT_TRUE(f->btnOK->isEnabled());
    QTest::keyClick(f->txtValue, Qt::Key_Return);  // the default button
  });
  EXPECT_TRUE(QvInputQuery("Beschrijving proces", "Geef een korte beschrijving (max 24 karakters)",
                           value, 24, false, false, false));
  // "Stap 1" takes 6 of the 24 characters; the next 18 typed fit and the rest is dropped.
  EXPECT_EQ(value, "Stap 1 en 2: if-then, he");

  value = "regel 1";
  WhenModal<TfrmQvInputQuery>([](TfrmQvInputQuery* f) {
    EXPECT_FALSE(f->txtValue->isVisible());
    EXPECT_TRUE(f->memValue->isVisible());
    EXPECT_EQ(f->height(), 215);
    f->memValue->moveCursor(QTextCursor::End);
    // In the memo Return starts a new line, unlike in the single-line field, where it presses OK.
    QTest::keyClick(f->memValue, Qt::Key_Return);
    QTest::keyClicks(f->memValue, "regel 2");
    QTest::mouseClick(f->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(QvInputQuery("Memo", "Tekst", value, 12, true, false, false));
  // The line break counts towards the limit: 7 characters, the break and "rege" make 12.
  EXPECT_EQ(value, "regel 1\nrege");

  value = "geheim";
  WhenModal<TfrmQvInputQuery>([](TfrmQvInputQuery* f) {
    EXPECT_EQ(f->txtValue->echoMode(), QLineEdit::Password);
    QTest::keyClick(f->txtValue, Qt::Key_Escape);
  });
  // Esc gives false and, like Cancel, leaves the caller's value as it was.
  EXPECT_FALSE(QvInputQuery("Wachtwoord", "Wachtwoord", value, 0, false, true, false));
  EXPECT_EQ(value, "geheim");
}

}  // namespace
