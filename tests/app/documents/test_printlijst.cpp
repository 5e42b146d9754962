// The list-letter dialog: its template list, the records it writes for the
// listed companies and persons, and "Annuleren" between two lines.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "MotorFixture.h"
#include "uPrintLijst.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

namespace {

// The program's data motor writes the records.
class PrintLijstTest : public MotorTest {
 protected:
  // Tests call the dialog's handlers directly, so everything a caller would supply is set here:
  // the motor through the global pointer, the list, the column indexes and the two container nodes
  // that receive the records.
  void SetUp() override {
    MotorTest::SetUp();
    modXmlMotorImportExport = FMotor.get();
    FXml = TXmlDocument::create();
    FXml.loadXML(QStringLiteral("<prints><bedrijf></bedrijf><subpersoon></subpersoon></prints>"));
    FDialog = std::make_unique<TfrmPrintLijst>();
    FDialog->ListView = &FList;
    // Both indexes count sub-items from zero and must agree with Line, which puts the subject id
    // in sub[4] and leaves sub[5] empty.
    FDialog->IndexBedrijfID = 4;
    FDialog->IndexProcesID = 5;
    FDialog->BedrijfNode = FXml.selectSingleNode(QStringLiteral("//prints/bedrijf"));
    FDialog->SubPersoonNode = FXml.selectSingleNode(QStringLiteral("//prints/subpersoon"));
  }
  // The dialog goes first because it holds a pointer to FList; the global is cleared before the
  // base fixture ends, so it never outlives the motor it points to.
  void TearDown() override {
    FDialog.reset();
    modXmlMotorImportExport = nullptr;
    MotorTest::TearDown();
  }
  // A line of the list as the search screen fills it: the subject id in
  // sub-item 4, the step deadline in 7 and the notice in 9.
  void Line(const QString& caption, int subject, const QString& melding) {
    // Ten empty strings make indexes 0 to 9 valid for the assignments below.
    QStringList sub(10);
    sub[4] = QString::number(subject);
    sub[7] = QStringLiteral("01-04-2024");
    sub[9] = melding;
    // Rows accumulate and the whole set is handed over again on each call, so the list keeps the
    // lines in call order.
    FRows.push_back(TListRow{caption, sub});
    FList.SetRows(FRows);
  }
  int Company(const QString& naam, const QString& registratie, int oppervlakte) {
    const int subject = AddSubject(naam);
    const int bedrijf = AddBedrijf(subject, naam);
    // The case and the process refer to each other: the case id is drawn first so that AddProces
    // can take it, and the case row then stores the process number that came back.
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    const int proces = AddProces(subject, 1, 0, zaak);
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, registratienummer) values "
                        "(%1, %2, %3, 1, '%4')")
             .arg(zaak)
             .arg(subject)
             .arg(proces)
             .arg(registratie));
    // Two premises of equal size, so the expected total is twice the argument: 40 gives 80 and 15
    // gives 30.
    for (int i = 0; i < 2; ++i)
      Exec(QStringLiteral("insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, oppervlakte) values (%1, %2, %3, %4)")
               .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_LOKALITEITID")))
               .arg(bedrijf)
               .arg(i + 1)
               .arg(oppervlakte));
    return subject;
  }
  // Adds a subpersoon row and no bedrijf row for the subject, so its line belongs under the
  // subpersoon node.
  int Person(const QString& achternaam) {
    const int subject = AddSubject(achternaam);
    Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam) values (%1, %2, '%3')")
             .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID")))
             .arg(subject)
             .arg(achternaam));
    return subject;
  }
  // Joins one value per matching record in document order. An empty value keeps its place, so
  // "melding A|" means two records of which the second has no text; no records at all gives an
  // empty string.
  QString Records(const QString& xpath, const QString& child) {
    QStringList values;
    const TXmlNodeList nodes = FXml.selectNodes(xpath);
    for (int i = 0; i < nodes.length(); ++i) values << nodes.item(i).selectSingleNode(child).text();
    return values.join(QLatin1Char('|'));
  }

  TXmlDocument FXml;
  TSubjectListView FList;
  std::vector<TListRow> FRows;
  std::unique_ptr<TfrmPrintLijst> FDialog;
};

TEST_F(PrintLijstTest, TheTemplateListComesFromTheAreaOneFolder) {
  // Without the setting: no list, the standard template.
  FDialog->VulDocumentLijst();
  EXPECT_EQ(FDialog->lbxDocumentNaam->count(), 0);
  FDialog->btnStartenClick();
  EXPECT_EQ(FDialog->DocumentNaam, QStringLiteral("printen"));

  QTemporaryDir bron;
  // Only the names matter, so the files stay empty. Two of the three carry the "printen_" prefix;
  // with the standard entry that makes three items, and brief.docx is left out.
  for (const char* name : {"printen_brief_aan_eigenaar.docx", "brief.docx", "printen_x.rtf"})
    QFile(bron.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
  SetSetting(QStringLiteral("bronbestanden"), bron.path());
  FDialog->VulDocumentLijst();
  QStringList items;
  for (int i = 0; i < FDialog->lbxDocumentNaam->count(); ++i) items << FDialog->lbxDocumentNaam->item(i)->text();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0], QStringLiteral("printen (standaard document)"));
  EXPECT_TRUE(items.contains(QStringLiteral("brief aan eigenaar")) && items.contains(QStringLiteral("x")));
  EXPECT_EQ(FDialog->lbxDocumentNaam->currentRow(), 0);
  // The row is looked up by its text because the order after the standard entry is not fixed by
  // this test.
  FDialog->lbxDocumentNaam->setCurrentRow(static_cast<int>(items.indexOf(QStringLiteral("brief aan eigenaar"))));
  FDialog->btnStartenClick();
  // The shown text has lost its prefix and underscores, but the result must be the template's base
  // name again.
  EXPECT_EQ(FDialog->DocumentNaam, QStringLiteral("printen_brief_aan_eigenaar"));
  EXPECT_EQ(FDialog->result(), QDialog::Accepted);
}

TEST_F(PrintLijstTest, CompaniesAndPersonsOfTheLinesAreWritten) {
  const int a = Company(QStringLiteral("Cafe A"), QStringLiteral("2024.001"), 40);
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam, voornaam) values (501, 'Houder', 'Henk')"));
  // The holder is tied to the first company only, which is why the expected holders end in an
  // empty value: "Houder|".
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (501, %1, 1, 2)").arg(a));
  Line(QStringLiteral("Cafe A"), a, QStringLiteral("melding A"));
  // The person stands between the two companies to show that records are split by kind while the
  // companies keep their list order.
  Line(QStringLiteral("Jansen"), Person(QStringLiteral("Jansen")), QStringLiteral("melding J"));
  Line(QStringLiteral("Cafe B"), Company(QStringLiteral("Cafe B"), QStringLiteral("2024.002"), 15), QString());
  FDialog->btnStartenClick();
  EXPECT_EQ(FDialog->result(), QDialog::Accepted);
  // Progress counts lines of both kinds: two companies and one person.
  EXPECT_EQ(FDialog->ProgressBar->value(), 3);
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("handelsnaam")), QStringLiteral("Cafe A|Cafe B"));
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("totoppervlakte")), QStringLiteral("80|30"));
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("registratienummer")),
            QStringLiteral("2024.001|2024.002"));
  // The line's notice column, not its step deadline.
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("melding")), QStringLiteral("melding A|"));
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("vergunninghouders/vergunninghouder/achternaam")),
            QStringLiteral("Houder|"));
  EXPECT_EQ(Records(QStringLiteral("//prints/subpersoon/subpersoon"), QStringLiteral("achternaam")), QStringLiteral("Jansen"));
}

TEST_F(PrintLijstTest, AnnulerenStopsAfterTheCurrentLineAndClosesWithCancel) {
  for (const char* naam : {"Een", "Twee", "Drie"}) Line(QString::fromLatin1(naam), Company(QString::fromLatin1(naam), QStringLiteral("r"), 1), QString());
  // The click arrives while the first line is written; the dialog sees it
  // when it lets the window process its events after that line.
  TPrintLijstSchrijvers saved = PrintLijstSchrijvers();
  // This is a reference to the shared writer table, so the change reaches the dialog; the copy
  // taken above is what restores it.
  TPrintLijstSchrijvers& w = PrintLijstSchrijvers();
  // The original writer is captured by value, so the replacement calls it and not itself.
  w.XmlWriteBedrijf = [&, write = saved.XmlWriteBedrijf](int subject, int proces, const TXmlNode& node) {
    write(subject, proces, node);
    // A zero timer queues the click until events are next processed, so it cannot interrupt the
    // write in progress.
    QTimer::singleShot(0, FDialog->btnAnnuleren, &QPushButton::click);
  };
  FDialog->btnStartenClick();
  // Restored before the checks, since the replacement refers to this test's objects and must not
  // remain for later tests.
  PrintLijstSchrijvers() = saved;
  EXPECT_EQ(FDialog->result(), QDialog::Rejected);
  EXPECT_EQ(Records(QStringLiteral("//prints/bedrijf/bedrijf"), QStringLiteral("handelsnaam")), QStringLiteral("Een"));
  // The label already names the second line although only the first was written, so the run stops
  // between announcing a line and writing it.
  EXPECT_EQ(FDialog->lblMelding->text(), QStringLiteral("Bedrijf : Twee"));

  // Outside a run the button closes the dialog at once.
  FDialog->setResult(QDialog::Accepted);
  // The result was set to Accepted just before, so Rejected can only come from this click.
  FDialog->btnAnnulerenClick();
  EXPECT_EQ(FDialog->result(), QDialog::Rejected);
}

TEST_F(PrintLijstTest, AMissingListOrCompanyNodeRaises) {
  FDialog->ListView = nullptr;
  EXPECT_THROW(FDialog->btnStartenClick(), Exception);
  // With the list back in place, the empty company node is the only thing left to raise. The list
  // has no rows, so the check does not depend on a company being listed.
  FDialog->ListView = &FList;
  FDialog->BedrijfNode = TXmlNode();
  try {
    FDialog->btnStartenClick();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("uPrintLijst: Bedrijfnode not assigned!"));
  }
}

}  // namespace
