// The status letter on a new database: the program makes the database at its
// first start with a template folder holding the status letter and a
// documents folder, and "Afdrukken status..." writes the letter into the
// subject's folder.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "ShellTestFixture.h"
#include "TestSupport.h"
#include "uLetterDocument.h"
#include "uMain.h"
#include "uOpener.h"
#include "uPrintStatus.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

namespace {

class StatusLetterTest : public ShellTest {};

TEST_F(StatusLetterTest, ANewDatabaseWritesTheStatusLetterIntoTheSubjectsFolder) {
  const QString status = testsupport::BuildDir() + QStringLiteral("/app/templates/Status.docx");
  if (!QFile::exists(status)) GTEST_SKIP() << "the status template is not built: " << status.toStdString();
  const QDir program(FProgramFolder.path());
  // What the first start reads beside the program, the status letter among it.
  ASSERT_TRUE(testsupport::CopyProgramFolder(program.path(), false));
  ASSERT_TRUE(program.exists(QStringLiteral("templates/Status.docx")));
  const QString database = program.filePath(QStringLiteral("data/calvane.fdb"));
  // A first start: no ini file yet.
  ASSERT_TRUE(QFile::remove(program.filePath(QStringLiteral("ktrw.ini"))));
  TOpenerRecorder opener;
  StartProgram();
  ASSERT_TRUE(QFile::exists(database));
  ASSERT_FALSE(frmMain->Closing()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  for (const QString& sql :
       {QStringLiteral("insert into subject (subjectid, gebiednr, naam, subjecttypenr, subjectsoort, deleted) values "
                       "(100, 1, 'Cafe Hoekje', 1, 'Horeca', 0)"),
        QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam, plaats, hercontrole) values (100, 100, "
                       "'Cafe Hoekje', 'Dorp', 0)"),
        QStringLiteral("insert into proces (procesid, subjectnr, produkttypenr, gebruikernr, locked_by) values (200, 100, "
                       "1, 1, -1)")})
    ZavDatabase->ExecuteSQLStatement(sql);
  ZavDatabase->CommitRetaining();
  frmMain->ShowList(991);
  int row = -1;
  for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
    if (frmMain->lstvBak->Item(i).SubItem(4) == QStringLiteral("100")) row = i;
  ASSERT_GE(row, 0);
  frmMain->lstvBak->SetSelected(row);

  ASSERT_TRUE(AfdrukkenStatusMetNaw());

  const QString folder = program.filePath(QStringLiteral("data/doelbestanden/100"));
  QStringList letters;
  QDirIterator it(folder, {QStringLiteral("Status_*.docx")}, QDir::Files);
  while (it.hasNext()) letters.append(it.next());
  ASSERT_EQ(letters.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(TLetterDocument::Open(letters[0])->Text().startsWith(QStringLiteral("Status van Cafe Hoekje\r")));
  EXPECT_EQ(opener.Opened, letters);
}

}  // namespace
