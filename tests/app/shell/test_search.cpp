// The running program's search window (F3) and status letter (Alt+P).
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ShellTestFixture.h"
#include "fmZoekScherm.h"
#include "uMain.h"
#include "uOpener.h"
#include "uPrintStatus.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZoeken.h"

namespace {

// Two tests drive the started program on a database with two companies, each with one process. One
// searches by part of a name and opens the company found, which must leave its process locked in
// the database. The other selects the same company in a main window list and prints a status
// letter from a template in a temporary folder, then checks the file written and the file opened.
class SearchWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddBedrijf(100, QStringLiteral("Cafe 't Hoekje"));
    AddBedrijf(101, QStringLiteral("Bakkerij De Kroon"));
    // No where clause, so it must follow both inserts to cover both subjects.
    Exec(QStringLiteral("update subject set org_naam = naam, org_subjectsoort = subjectsoort"));
    AddProces(200, 100, 1);
    AddProces(201, 101, 1);
  }
};

}  // namespace

TEST_F(SearchWindowTest, F3SearchesTheDatabaseAndOpensTheChosenSubject) {
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_EQ(frmMain->acZoeken->shortcut(), QKeySequence(Qt::Key_F3));
  frmMain->acZoeken->trigger();
  ASSERT_TRUE(frmZoeken->isVisible());
  EXPECT_TRUE(frmZoeken->Zoeken());
  EXPECT_EQ(frmZoeken->windowTitle(), QStringLiteral("Zoekscherm"));

  // Lower case, from the middle of the name and with an apostrophe: it must still match "Cafe 't
  // Hoekje" and leave the bakery out.
  frmZoeken->sfmZoekScherm1->txtNaam->setText(QStringLiteral("'t hoek"));
  frmZoeken->cmdZoek->click();
  ASSERT_EQ(frmZoeken->lstvBak->Count(), 1);
  EXPECT_EQ(frmZoeken->lstvBak->Item(0).Caption, QStringLiteral("Cafe 't Hoekje"));

  frmZoeken->lstvBak->SetSelected(0);
  frmZoeken->lstvBakDblClick();
  ASSERT_EQ(frmMain->SubjectFormCount(), 1);
  EXPECT_EQ(frmMain->SubjectForm(0)->SubjectID(), 100);
  // Only the remainder is compared, so 1 and 1001 both pass.
  EXPECT_EQ(Int(QStringLiteral("select mod(locked_by, 1000) from proces where procesid = 200")), 1);
}

TEST_F(SearchWindowTest, AfdrukkenStatusProducesTheStatusLetter) {
  QTemporaryDir folders;
  const QString bron = folders.filePath(QStringLiteral("bron"));
  const QString doel = folders.filePath(QStringLiteral("doel"));
  QDir().mkpath(bron);
  QDir().mkpath(doel);
  {
    // The block closes the file, so the template is flushed to disk before a letter is made from
    // it.
    QFile status(QDir(bron).filePath(QStringLiteral("Status.txt")));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("Status van <bedrijf.naam>\n");
  }
  SetSetting(QStringLiteral("bronbestanden"), bron);
  SetSetting(QStringLiteral("doelbestanden"), doel);
  SetSetting(QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"));
  TOpenerRecorder opener;
  StartProgram();
  frmMain->ShowList(991);
  int row = -1;
  for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
    if (frmMain->lstvBak->Item(i).SubItem(4) == QStringLiteral("100")) row = i;
  // A missing subject leaves row at -1, which must not reach SetSelected.
  ASSERT_GE(row, 0);
  frmMain->lstvBak->SetSelected(row);

  ASSERT_EQ(frmMain->AcAfdrukkenStatus->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
  ASSERT_TRUE(AfdrukkenStatusMetNaw());
  EXPECT_EQ(frmPrintStatus->SubjectID, 100);
  EXPECT_EQ(frmPrintStatus->ProcesID, -1);

  QStringList letters;
  // Subfolders are searched too, so the letter may land at any depth under doel, but a second one
  // fails the count.
  QDirIterator it(doel, {QStringLiteral("Status*.txt")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) letters.append(it.next());
  ASSERT_EQ(letters.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  QFile letter(letters.first());
  ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(letter.readAll()), QStringLiteral("Status van Cafe 't Hoekje\n"));
  // Equal lists mean that this one letter was opened, once, under the same path.
  EXPECT_EQ(opener.Opened, letters);
}
