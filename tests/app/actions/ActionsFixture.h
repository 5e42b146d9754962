#pragma once
// The shell's fixture with what the action tests share: choosing a row of
// the main window's list, a second workstation holding a subject, the lock
// holders of a subject, and answering the modal window the program opens.
#include <QAction>
#include <QTimer>
#include <functional>
#include <memory>

#include "OtherWorkstation.h"
#include "ShellTestFixture.h"
#include "dmData.h"
#include "uFbBaseDatabase.h"

// Runs Action on the next modal window that shows (once); Done tells
// whether it did.
class TWhenModal : public QObject {
 public:
  explicit TWhenModal(std::function<void(QWidget*)> Action);
  bool Done() const { return FDone; }

 private:
  QTimer FTimer;
  bool FDone = false;
};

class ActionsTest : public ShellTest {
 protected:
  void TearDown() override;

  // Shows the list (991 companies without permit by default) and selects
  // the row with the caption; false when it is not listed.
  bool SelectRow(const QString& caption, int list = 991);
  // The captions of the main window's list.
  QStringList Captions() const;
  // A second workstation on a connection of its own, where user 2 ("Jan
  // D'Hondt", made here) holds the subject.
  void HeldElsewhere(int subject);
  // The users holding the subject's process locks (-1 when free), as
  // committed.
  QList<int> Holders(int subject);
  // The message of the error the action's handler raised (shown through
  // the error dialog), or empty.
  QString RaisedBy(QAction* action);

  std::unique_ptr<TOtherWorkstation> FB;
};
