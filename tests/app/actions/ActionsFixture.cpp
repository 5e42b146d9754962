/*
 * Drives the main window for the action tests and reads back what an action left behind. Rows are
 * chosen through the window's own list, so the program must have been started first. A second
 * connection, kept in FB until teardown, supplies the competing lock, and the holders are read
 * from the database.
 */
#include "ActionsFixture.h"

#include <QAction>
#include <QApplication>

#include "uMain.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

TWhenModal::TWhenModal(std::function<void(QWidget*)> Action) {
  FTimer.setInterval(5);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this, Action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before Action runs, since Action may spin the event loop and a further tick would
    // run it again.
    FTimer.stop();
    FDone = true;
    Action(modal);
  });
  FTimer.start();
}

void ActionsTest::TearDown() {
  FB.reset();
  ShellTest::TearDown();
}

bool ActionsTest::SelectRow(const QString& caption, int list) {
  frmMain->ShowList(list);
  for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
    if (frmMain->lstvBak->Item(i).Caption == caption) {
      frmMain->lstvBak->SetSelected(i);
      return true;
    }
  return false;
}

QStringList ActionsTest::Captions() const {
  QStringList names;
  for (int i = 0; i < frmMain->lstvBak->Count(); ++i) names << frmMain->lstvBak->Item(i).Caption;
  return names;
}

void ActionsTest::HeldElsewhere(int subject) {
  if (Int(QStringLiteral("select count(*) from gebruiker where gebruikerid = 2")) == 0)
    AddUser(2, QStringLiteral("Jan D'Hondt"), QStringLiteral("jan"));
  FB = std::make_unique<TOtherWorkstation>(*FDb, 2);
  QString andere;
  ASSERT_TRUE(FB->Data().LockSubject(subject, andere));
}

QList<int> ActionsTest::Holders(int subject) {
  QList<int> holders;
  FDb->Db().Refresh();
  TDataSetPtr q = FDb->Db().OpenQuery(
      QStringLiteral("select coalesce(locked_by, -1) from proces where subjectnr = %1 order by procesid").arg(subject));
  for (; !q->Eof(); q->Next()) {
    const int token = q->Fields(0).AsInteger();
    // The user is the token's last three digits, so 5002 gives 2; a null lock arrives as -1.
    holders.append(token < 0 ? -1 : token % 1000);
  }
  return holders;
}

QString ActionsTest::RaisedBy(QAction* action) {
  // Messages from before the trigger are skipped; a disabled action emits nothing and also gives
  // an empty text.
  const int before = FNotes->Messages.size();
  action->trigger();
  for (int i = before; i < FNotes->Messages.size(); ++i)
    if (FNotes->Messages.at(i).Type == mtError) return FNotes->Messages.at(i).Text;
  return QString();
}
