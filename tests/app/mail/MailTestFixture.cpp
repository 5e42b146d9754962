/*
 * Gives each mail test its own folder, settings and running SMTP stub, and steers modal dialogs
 * from a timer. The base fixture goes first, because the settings and the user row need its
 * database. The stub is started before its port is stored, and the form comes last, once the
 * settings it works with are in place.
 */
#include "MailTestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dmDataParent.h"
#include "uNotify.h"
#include "uZAVMail.h"
#include "uZavDatabase.h"

using apptest::Lit;

// exec() blocks the test but keeps handling events, so this timer is what lets a queued action run
// while the dialog is open.
TDialogDriver::TDialogDriver(QDialog* dialog) : FDialog(dialog) {
  FTimer.setInterval(5);
  connect(&FTimer, &QTimer::timeout, this, &TDialogDriver::Poll);
  FTimer.start();
}

void TDialogDriver::Poll() {
  const bool visible = FDialog->isVisible();
  // Counts only the change from hidden to visible, so a dialog that stays open after an action is
  // not counted again at the next tick.
  if (visible && !FWasVisible) ++Shown;
  FWasVisible = visible;
  if (!visible) return;
  if (FActions.isEmpty()) {
    ++Unexpected;
    FDialog->done(mrCancel);
    return;
  }
  FActions.takeFirst()();
}

void MailTest::SetUp() {
  AppDbTest::SetUp();
  ASSERT_TRUE(FDir.isValid());
  // The variable holds for the whole process, which is why TearDown unsets it.
  qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("share"))));
  FDocs = FDir.filePath(QStringLiteral("docs")) + QLatin1Char('/');
  QDir().mkpath(FDocs);
  SetSetting(QStringLiteral("doelbestanden"), FDocs);
  FSmtp.Start();
  SetSetting(QStringLiteral("usesmtp"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("smtp-host"), QStringLiteral("127.0.0.1"));
  SetSetting(QStringLiteral("smtp-port"), QString::number(FSmtp.Port()));
  SetSetting(QStringLiteral("afzender"), QStringLiteral("vergunningen@gemeente.example"));
  Exec(QStringLiteral("update gebruiker set emailadres = 'p.jansen@gemeente.example' where gebruikerid = 1"));
  FParent->SetGebruikernummer(1);
  FSubject = AddSubject(QStringLiteral("Cafe de Hoek"));
  QDir().mkpath(FParent->GetSubjectPath(FSubject));
  FTarget = FParent->GetSubjectPath(FSubject) + QStringLiteral("doclistmail.txt");
  FForm = std::make_unique<TfrmZAVMail>();
  FForm->SetHuidigGebied(1);
}

void MailTest::TearDown() {
  FForm.reset();
  FSmtp.Stop();
  qunsetenv("XDG_DATA_HOME");
  AppDbTest::TearDown();
}

QString MailTest::WriteFile(const QString& relative, const QByteArray& content) {
  const QString path = FDir.filePath(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return path;
}

QByteArray MailTest::ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int MailTest::AddDocument(int subject, const QString& naam, const QString& pad, int zaak, const QString& externID,
                          const QString& md5) {
  const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
  // The four texts go in through one arg call, so a "%1" inside a name is not taken for a
  // placeholder. An empty externID or md5 becomes null.
  Exec(QStringLiteral("insert into document (documentid, subjectnr, zaaknr, produkttypenr, naam, pad, datum, "
                      "externid, md5checksum) values (%1, %2, %3, 1, %4, %5, '2024-03-01', %6, %7)")
           .arg(id)
           .arg(subject)
           .arg(zaak)
           .arg(Lit(naam), Lit(pad), externID.isEmpty() ? QStringLiteral("null") : Lit(externID),
                md5.isEmpty() ? QStringLiteral("null") : Lit(md5)));
  return id;
}
