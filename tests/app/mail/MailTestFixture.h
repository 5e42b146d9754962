#pragma once
// The mail tests' base: a new database with the data modules, a clock
// fixed at 15-03-2024 09:00, a recorder answering dialogs, a folder of the
// test's own for the subjects' documents and the per-user data folder, and
// a loopback SMTP server that the area's settings point at.
#include <QDialog>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppDbTest.h"
#include "MailStubs.h"


#include "uZAVMail.h"


// Acts on a modal dialog each time it shows: the next queued action runs,
// after the shown count went up. With no action left the dialog is closed
// with Cancel, so a test never hangs on a dialog it did not expect.
class TDialogDriver : public QObject {
 public:
  explicit TDialogDriver(QDialog* dialog);
  void Then(std::function<void()> action) { FActions.append(std::move(action)); }
  int Shown = 0;
  int Unexpected = 0;

 private:
  void Poll();
  QDialog* FDialog;
  QTimer FTimer;
  bool FWasVisible = false;
  QList<std::function<void()>> FActions;
};

class MailTest : public AppDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the test's folder with the content; returns its path.
  QString WriteFile(const QString& relative, const QByteArray& content);
  QByteArray ReadFile(const QString& path);
  // A DOCUMENT row of the subject for a file; returns its id.
  int AddDocument(int subject, const QString& naam, const QString& pad, int zaak = 0,
                  const QString& externID = QString(), const QString& md5 = QString());

  QTemporaryDir FDir;
  QString FDocs;
  mailstub::TSmtpStub FSmtp;
  std::unique_ptr<TfrmZAVMail> FForm;
  int FSubject = 0;
  // The target of the mail being sent: the subject's "doclistmail.txt".
  QString FTarget;
};
