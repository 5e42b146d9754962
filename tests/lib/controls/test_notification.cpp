/*
 * Checks the message boxes and the wait cursor that TQtNotification provides. Each test installs a
 * local object with SetUserNotification and takes it out again at the end, so that no later test
 * reaches a destroyed one. The handler given to WhenModal is set before the call that shows the
 * box; it copies what the box displays into locals and then answers it, and the test compares
 * those locals after the call has returned.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "uQtNotification.h"

using controlstest::WhenModal;

namespace {

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  // Sorting makes the comparison independent of the order in which the box lays out its buttons.
  // Expected lists must therefore be sorted too: "&Opnieuw" comes before "Annuleren", because '&'
  // sorts before the letters.
  texts.sort();
  return texts;
}

// The text must match exactly, '&' included; nullptr when no button has it.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(QtNotification, ShowsDutchButtonsAndAnswersWithTheirResults) {
  QGuiApplication::setApplicationDisplayName("Calvane test");
  TQtNotification notification;
  SetUserNotification(&notification);

  const struct {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    QStringList Texts;
    QMessageBox::Icon Icon;
    const char* Press;  // a button's text, or "Esc"
    int Result;
  } cases[] = {
      {mtConfirmation, MsgButtons({mbYes, mbNo}), {"&Ja", "&Nee"}, QMessageBox::Question, "&Nee", mrNo},
      {mtConfirmation, MsgButtons({mbYes, mbNo}), {"&Ja", "&Nee"}, QMessageBox::Question, "Esc", mrNo},
      {mtError, MsgButtons({mbRetry, mbCancel}), {"&Opnieuw", "Annuleren"}, QMessageBox::Critical,
       "&Opnieuw", mrRetry},
      {mtWarning, MsgButtons({mbOK, mbCancel}), {"Annuleren", "OK"}, QMessageBox::Warning, "Esc",
       mrCancel},
      {mtInformation, MsgButtons({mbOK}), {"OK"}, QMessageBox::Information, "Esc", mrOk},
      {mtCustom, MsgButtons({mbAbort, mbIgnore}), {"&Afbreken", "&Negeren"}, QMessageBox::NoIcon,
       "&Negeren", mrIgnore},
  };
  for (const auto& c : cases) {
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      texts = ButtonTexts(box);
      icon = box->icon();
      title = box->windowTitle();
      if (QString(c.Press) == "Esc")
        QTest::keyClick(box, Qt::Key_Escape);
      else
        ButtonWithText(box, c.Press)->click();
    });
    EXPECT_EQ(MessageDlg("Doorgaan?", c.Type, c.Buttons), c.Result) << c.Press;
    EXPECT_EQ(texts, c.Texts);
    EXPECT_EQ(icon, c.Icon);
    EXPECT_EQ(title, "Calvane test");  // the application's title by default
  }

  QString title;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    EXPECT_EQ(box->defaultButton()->text(), "&Ja");
    QTest::keyClick(box, Qt::Key_Return);
  });
  // Return presses the default button "&Ja", hence true; the title passed here replaces the
  // application's display name.
  EXPECT_TRUE(ConfirmYesNo("Verwijderen?", "Bevestig"));
  EXPECT_EQ(title, "Bevestig");
  SetUserNotification(nullptr);
}

TEST(QtNotification, HourglassSetsAndRestoresTheWaitCursor) {
  TQtNotification notification;
  SetUserNotification(&notification);
  {
    THourglass outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Two hourglasses are alive here. Both end at the brace, the inner one first, and a cursor
    // left behind by either would still be found below.
    THourglass inner;
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetUserNotification(nullptr);
}

}  // namespace
