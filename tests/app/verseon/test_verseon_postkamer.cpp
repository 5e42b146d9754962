// The mail room: the communication folder listed in the main window's
// layout, and an opened message that finds or makes its subject, starts the
// chosen process and case and links the case, all or nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <functional>

#include "VerseonTest.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

// Fixture for opening mail room messages. Open drives the dialog from inside its own event loop
// and leaves the results in the three out fields, so a test reads those after Open returns.
class VerseonPostkamerTest : public VerseonTest {
 protected:
  void SetUp() override {
    VerseonTest::SetUp();
    // Two start edges: one with a message, one of the exploitation type
    // without.
    Exec(QStringLiteral("insert into step (stepid, code, description) values (901, 's1', 'Aanvraag')"));
    // Offered as row 0 of the dialog. The spaces around the message are deliberate: the dialog
    // test expects the text without them.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep, copyproc) "
                        "values (801, 1, NULL, 901, 'edge_dh_start', '  Nieuwe drank- en horeca-aanvraag  ', 0, 0)"));
    // Offered as row 1. With no message of its own, the edge is listed under its end step's
    // description and its type, as "Aanvraag  (Exploitatie)".
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, dlmessage, groep, copyproc) "
                        "values (802, 3, NULL, 901, 'edge_ex_start', NULL, 0, 0)"));
  }

  // The folder's message with texts replaced.
  QString Bericht(const QString& Name, const QList<QPair<QString, QString>>& Vervang = {}) {
    // The pairs are applied in order and each replaces every occurrence, so a later pair also
    // works on text an earlier one put in. A text that does not occur changes nothing and gives no
    // error.
    QString text = QString::fromUtf8(Fixture(QStringLiteral("postkamer.xml")));
    for (const auto& [oud, nieuw] : Vervang) text.replace(oud, nieuw);
    return VerseonTest::Bericht(Name, text.toUtf8());
  }

  // Opens the message; Inside runs while the dialog shows, then the process
  // of that row is chosen and OK pressed (Kies -1: Cancel).
  int Open(const QString& File, int Kies, const std::function<void()>& Inside = {}) {
    // Queued before OpenZaak is called, because that call returns only once the dialog is closed;
    // the timer fires in the dialog's event loop. With the form as context, the call is dropped if
    // the form is gone.
    QTimer::singleShot(0, FForm.get(), [this, Kies, Inside] {
      if (Inside) Inside();
      // Inside may have closed the dialog itself, and then there is nothing left to press.
      if (!FForm->isVisible()) return;
      if (Kies < 0) {
        FForm->cmdAnnuleren->click();
        return;
      }
      FForm->lbxProcesses->setCurrentRow(Kies);
      FForm->cmdOK->click();
      // A failed OK leaves the dialog open: it is cancelled.
      if (FForm->isVisible()) {
        // Cancelling also ends in -1, so this flag is what tells a failed OK from a chosen Cancel.
        // Without the cancel the dialog would stay open and the test would hang.
        FOkMislukt = true;
        FForm->cmdAnnuleren->click();
      }
    });
    // -7 is neither a row id nor the -1 of a cancel, so a field that still holds it afterwards was
    // not written by OpenZaak.
    FSubjectOut = FProcesOut = FZaakOut = -7;
    return FForm->OpenZaak(File, FSubjectOut, FProcesOut, FZaakOut);
  }

  int FSubjectOut = -7;
  int FProcesOut = -7;
  int FZaakOut = -7;
  // Open sets this but does not clear it, so within one test it covers every message opened so
  // far.
  bool FOkMislukt = false;
};

// Five files go into the folder and two rows come out: the broken message and the one without NAW
// are logged and passed over, and the text file gives no row.
TEST_F(VerseonPostkamerTest, TheFolderIsListedInTheSubjectListsLayout) {
  const QString pad = Bericht(QStringLiteral("een.xml"));
  // Emptying the house number element leaves street and letter, which must read "Markt a" without
  // a double space.
  Bericht(QStringLiteral("twee.xml"), {{QStringLiteral("'t Hoenderpad"), QStringLiteral("Markt")},
                                       {QStringLiteral(">3<"), QStringLiteral("><")}});
  VerseonTest::Bericht(QStringLiteral("kapot.xml"), "<soapenv:Envelope");
  // The pattern ends in the bracket, so opening and closing tags are renamed together and the
  // message stays well-formed XML, only without its NAW.
  Bericht(QStringLiteral("zondernaw.xml"), {{QStringLiteral("ns:NAW>"), QStringLiteral("ns:Iets>")}});
  VerseonTest::Bericht(QStringLiteral("leesmij.txt"), "geen bericht");
  TSubjectListView lijst;
  // A row from before, to show that VulLijst replaces the contents of the list and does not add to
  // them.
  lijst.SetRows({TListRow{QStringLiteral("oud"), {}, -1, -1}});
  FForm->VulLijst(lijst, 1);
  ASSERT_EQ(lijst.Count(), 2);
  const TListRow* rij = nullptr;
  // The row is looked up by its file path in column 5, so the test does not depend on the order in
  // which the folder is read.
  for (const TListRow& r : lijst.Rows())
    if (r.SubItems.value(5) == pad) rij = &r;
  ASSERT_NE(rij, nullptr);
  EXPECT_EQ(rij->Caption, QStringLiteral("Bar & Grill 't Hoekje"));
  EXPECT_EQ(rij->ImageIndex, 18);
  EXPECT_EQ(rij->SubItems,
            (QStringList{QStringLiteral("'t Hoenderpad 3 a"), QString(), QString(), QString(), QStringLiteral("-1"), pad,
                         QStringLiteral("Uit Verseon"), QStringLiteral("Uit Verseon"), QString(), QStringLiteral("0")}));
  bool zonderNummer = false;
  for (const TListRow& r : lijst.Rows()) zonderNummer |= r.SubItems.value(0) == QStringLiteral("Markt a");
  EXPECT_TRUE(zonderNummer);
  EXPECT_EQ(FLog->Count(QStringLiteral("kapot.xml kan niet gelezen worden")), 1);
  EXPECT_EQ(FLog->Count(QStringLiteral("zondernaw.xml heeft geen NAW")), 1);

  // No folder: the error, an empty list.
  const QString weg = FDir.filePath(QStringLiteral("weg"));
  // This folder is never made. The list still holds two rows here, so the count of zero below
  // shows that it is emptied on the error too.
  SetSetting(QStringLiteral("verseon_comm_folder"), weg);
  FForm->VulLijst(lijst, 1);
  EXPECT_EQ(lijst.Count(), 0);
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("De Verseon Communicatie Folder is niet gevonden ('%1/')").arg(weg));
}

TEST_F(VerseonPostkamerTest, TheDialogShowsTheStartProcessesThePartyAndTheDocuments) {
  // One of the two documents loses its code. Its place in the code list must stay, as an empty
  // string, so that the codes keep step with the documents in the combo box.
  const QString pad = Bericht(QStringLiteral("een.xml"),
                              {{QStringLiteral("<ns:DocKenmerkProduct>VD-502</ns:DocKenmerkProduct>"), QString()}});
  QStringList items;
  // Both flags start at the opposite of what is expected, so the checks fail if the code inside
  // the dialog never ran.
  bool okAan = true;
  bool okNaKeuze = false;
  const int result = Open(pad, -1, [&] {
    for (int i = 0; i < FForm->lbxProcesses->count(); ++i) items << FForm->lbxProcesses->item(i)->text();
    okAan = FForm->cmdOK->isEnabled();
    EXPECT_EQ(FForm->pnlBedrijfsnaam->text(), QStringLiteral("Bar & Grill 't Hoekje"));
    EXPECT_EQ(FForm->pnlAdres->text(), QStringLiteral("'t Hoenderpad 3a"));
    EXPECT_EQ(FForm->cbxGeselecteerdDocument->count(), 2);
    EXPECT_EQ(FForm->RegistratieCodeLijst(), (QStringList{QStringLiteral("VD-501"), QString()}));
    FForm->lbxProcesses->setCurrentRow(1);
    okNaKeuze = FForm->cmdOK->isEnabled();
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Nieuwe drank- en horeca-aanvraag"), QStringLiteral("Aanvraag  (Exploitatie)")}));
  EXPECT_FALSE(okAan);
  EXPECT_TRUE(okNaKeuze);
  EXPECT_EQ(FLog->Count(QStringLiteral("//ns:RolDocumenten/ns:Document/ns:DocKenmerkProduct niet gevonden!")), 1);
  EXPECT_EQ(FForm->CurrentXMLFileName(), pad);
  // Cancel writes nothing.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces")), 0);
}

TEST_F(VerseonPostkamerTest, OkMakesTheSubjectAndCompanyProcessAndLinkedCase) {
  // 49 characters, longer than either column that takes it: registratienummer keeps the first 30
  // and verseonzaaksleutel the first 40. The quote shows that the id reaches the database whole
  // when it holds an SQL delimiter.
  const QString id = QStringLiteral("VZ-'") + QString(45, QLatin1Char('x'));
  const QString pad = Bericht(QStringLiteral("een.xml"), {{QStringLiteral("VZ-2024-000123"), id}});
  // A different area beforehand, so that the 1 checked near the end must have been set while the
  // message was opened.
  FForm->SetHuidigGebied(7);
  // OpenZaak returns the id of the chosen edge, here 802 for row 1; the ids of the new process and
  // case come through the out fields.
  EXPECT_EQ(Open(pad, 1), 802);
  EXPECT_FALSE(FOkMislukt);
  const int subject = FSubjectOut;
  ASSERT_GT(subject, 0);
  // In SQL one NULL makes the whole concatenation NULL, so this comparison also proves that each
  // listed column was filled.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || straat || '|' || plaats || '|' || subjecttypenr || '|' || subjecttype || "
                                "'|' || rolgelijk || '|' || org_naam || '|' || org_subjectsoortnr || '|' || org_subjectsoort || "
                                "'|' || deleted || '|' || verseonsleutel from subject where subjectid = %1")
                     .arg(subject)),
            QStringLiteral("Bar & Grill 't Hoekje|'t Hoenderpad 3 a|'s-Hertogenbosch|6|Overig|1|Bar & Grill 't Hoekje|6|"
                           "Overig|0|REL-881"));
  // The notice "Uit Verseon" it was made with is recomputed when its process
  // starts.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || handelsnaam || '|' || straatnaam || '|' || straatnummer || '|' || "
                                "straatletter || '|' || straat || '|' || postcodecijfer || '|' || postcodeletter || '|' || "
                                "postcode || '|' || plaats || '|' || ondernemingsvormnr || '|' || ondernemingstypenr || '|' || "
                                "rechtsvormnr from bedrijf where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("Bar & Grill 't Hoekje|Bar & Grill 't Hoekje|'t Hoenderpad|3|a|'t Hoenderpad 3 a|1234|AB|1234AB|"
                           "'s-Hertogenbosch|6|4|1"));
  // The process of the edge's product type, its case with the Verseon id.
  EXPECT_EQ(Int(QStringLiteral("select produkttypenr from proces where procesid = %1").arg(FProcesOut)), 3);
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(FProcesOut)), FZaakOut);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(FZaakOut)), id.left(30));
  EXPECT_EQ(Text(QStringLiteral("select verseonzaaksleutel from zaak where zaakid = %1").arg(FZaakOut)), id.left(40));
  // The term is 1344 hours, 56 days, so 80640 minutes. Counting in minutes also catches an end
  // that falls on the right day at the wrong time.
  EXPECT_EQ(Text(QStringLiteral("select cast(cast(starttermijn as date) as varchar(10)) || '|' || "
                                "datediff(minute from starttermijn to eindtermijn) from zaak where zaakid = %1")
                     .arg(FZaakOut)),
            QStringLiteral("2024-03-05|%1").arg(1344 * 60));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), 1);
  EXPECT_EQ(FForm->HuidigGebied(), 1);
  // Committed: another connection sees it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where verseonzaaksleutel = %1").arg(Lit(id.left(40)))), 1);
  // The message stays for the main window to delete.
  EXPECT_TRUE(QFileInfo::exists(pad));
}

TEST_F(VerseonPostkamerTest, OkFindsTheSubjectByKeyOrByAddress) {
  const QString pad = Bericht(QStringLiteral("een.xml"));
  struct TGeval {
    const char* Naam;
    QString Sql;
  };
  // The three subjects stay for the whole test; each pass makes just one of them findable, by key,
  // by company address or by person address.
  const int bekend = AddSubject(QStringLiteral("Bekend"));
  const int bedrijf = AddSubject(QStringLiteral("Bedrijf"));
  const int persoon = AddSubject(QStringLiteral("Persoon"));
  // The stored addresses differ in case from each other, 'A' against 'a' and '1234AB' against
  // '1234ab', yet both must match the same message: the comparison ignores case.
  for (const auto& [naam, sql] : std::initializer_list<TGeval>{
           {"sleutel", QStringLiteral("update subject set verseonsleutel = 'REL-881' where subjectid = %1").arg(bekend)},
           {"bedrijf", QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, postcode, straatnummer, straatletter) "
                                      "values (9001, %1, '1234AB', 3, 'A')").arg(bedrijf)},
           {"persoon", QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, postcode, straatnummer, "
                                      "straatletter) values (9002, %1, '1234ab', 3, 'a')").arg(persoon)}}) {
    SCOPED_TRACE(naam);
    // Clearing all three traces first leaves only the one under test, so a match from an earlier
    // pass cannot answer for this one.
    Exec(QStringLiteral("delete from bedrijf"));
    Exec(QStringLiteral("delete from subpersoon"));
    Exec(QStringLiteral("update subject set verseonsleutel = NULL"));
    Exec(sql);
    EXPECT_EQ(Open(pad, 0), 801);
    const int verwacht = QString::fromLatin1(naam) == QLatin1String("sleutel") ? bekend
                         : QString::fromLatin1(naam) == QLatin1String("bedrijf") ? bedrijf
                                                                                  : persoon;
    EXPECT_EQ(FSubjectOut, verwacht);
    EXPECT_EQ(Int(QStringLiteral("select subjectnr from proces where procesid = %1").arg(FProcesOut)), verwacht);
  }
  // Still the three added above: no pass made a new subject beside the one it found.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject")), 3);
}

TEST_F(VerseonPostkamerTest, AFailedOkWritesNothingAndKeepsTheDialog) {
  // A street too long for the company row: the subject row went in first.
  const QString pad = Bericht(QStringLiteral("een.xml"), {{QStringLiteral("'t Hoenderpad"), QString(70, QLatin1Char('s'))}});
  // Committing first keeps the rows of the set-up out of reach of a rollback, so whatever is
  // undone afterwards belongs to the failed OK.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Open(pad, 0), -1);
  EXPECT_TRUE(FOkMislukt);
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Type, mtError);
  // The subject row had already been inserted when the company row failed, but its id must not
  // reach the caller.
  EXPECT_EQ(FSubjectOut, -7);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from subject")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces")), 0);
  // If the failed OK had left rows pending in the open transaction, this commit would make them
  // visible to the other connection that counts next.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), 0);
}

}  // namespace
