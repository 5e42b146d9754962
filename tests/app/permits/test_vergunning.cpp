// The permit edit dialog and its frame: the kind and department lists,
// the annex box, the checks, the file copy and what each of the four
// operations writes.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "PermitsFixture.h"
#include "QvEditPlus.h"
#include "fmVergunning.h"
#include "uAddVergunning.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

namespace {

// Drives a TsfmVergunning frame directly, without its dialog, against a subject made in SetUp. A
// test brings the frame into a state with Start, fills its widgets, and lets Schrijf run the
// checks and the write. The result is then read back from the tables with Row or the base class's
// helpers, so the assertions cover what was stored and not just what the widgets show. Tests about
// the dialog itself build a TfrmAddVergunning of their own and leave FFrame uninitialised or
// unused.
class VergunningTest : public PermitsTest {
 protected:
  // The base class goes first: AddSubject inserts a row, so it needs what the base prepares. The
  // frame gets its subject here, but Initialize is left to Start because the edit state has to be
  // known by then.
  void SetUp() override {
    PermitsTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FFrame = std::make_unique<TsfmVergunning>();
    FFrame->SetSubjectID(FSubject);
  }
  // Runs in the reverse order of SetUp, so that the frame is finalised and destroyed while the
  // base class's surroundings still exist. Tests that work through the dialog alone do not call
  // Start, so Finalize also has to cope with a frame that was not initialised.
  void TearDown() override {
    FFrame->Finalize();
    FFrame.reset();
    PermitsTest::TearDown();
  }
  // Starts the frame in a state; loads the permit and annex when given.
  void Start(TEditState State, int Vergunning = -1, int Aanhangsel = -1) {
    // The order matters: the state is set before Initialize, and a permit is loaded into an
    // initialised frame. With a permit but no annex, LoadVergunning receives -1 as the annex,
    // which stands for none.
    FFrame->SetEditState(State);
    FFrame->Initialize();
    if (Vergunning != -1) FFrame->LoadVergunning(Vergunning, Aanhangsel);
  }
  // Chooses the kind as a user would.
  void KiesSoort(const QString& Tekst) {
    // findText returns -1 for an unknown text. The ASSERT then leaves this helper, but not the
    // calling test, which carries on with the kind unchanged.
    const int index = FFrame->cbxVergunning->findText(Tekst);
    ASSERT_GE(index, 0) << Tekst.toStdString();
    FFrame->cbxVergunning->setCurrentIndex(index);
    // Called by hand because setCurrentIndex emits no activated signal, and no signal at all when
    // the index stays the same. The frame's reaction to the kind therefore runs in either case.
    FFrame->cbxVergunningChange();
  }
  // Follows the order of Check first and write second. When Check refuses, the ASSERT returns
  // before SchrijfVergunning, so nothing is written, and the test continues with its own
  // assertions failing.
  void Schrijf() {
    ASSERT_TRUE(FFrame->Check());
    FFrame->SchrijfVergunning();
  }
  // Joins the cells of the row the query stands on with "|" and does not move on to a next row, so
  // the SQL has to select the row that is meant. A NULL gives an empty cell: "-1|DH-1-5|" is three
  // columns of which the last is empty. A single NULL column gives an empty string.
  QString Row(const QString& Sql) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
    QStringList cells;
    for (int i = 0; i < q->FieldCount(); ++i) cells << q->Fields(i).AsString();
    return cells.join(QLatin1Char('|'));
  }

  int FSubject = -1;
  std::unique_ptr<TsfmVergunning> FFrame;
};

TEST_F(VergunningTest, KindsDepartmentsAndCaptions) {
  // The two modules go in with Kermis first, yet the list must end with Braderie, Kermis. That
  // shows these kinds are ordered by name and not by id, and that they come after the fixed kinds.
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (4, 'Kermis')"));
  Exec(QStringLiteral("insert into apvmodule (apvmoduleid, naam) values (5, 'Braderie')"));
  // Of these three rows just 101 may reach the department list: 102 has no name in regio and 103
  // has another typeinst. Hence the count of 1 further down.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (101, 2, 'Vergunningen')"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (102, 2, NULL)"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (103, 1, 'Politie')"));
  Start(esNewVergunning);
  QStringList soorten;
  for (int i = 0; i < FFrame->cbxVergunning->count(); ++i) soorten << FFrame->cbxVergunning->itemText(i);
  EXPECT_EQ(soorten.first(), QStringLiteral("Geen vergunning"));
  EXPECT_EQ(soorten.mid(1, 3), (QStringList{QStringLiteral("Aanwezigheidsvergunning"), QStringLiteral("Drank en Horeca"),
                                           QStringLiteral("Escortbedrijf")}));
  EXPECT_EQ(soorten.mid(soorten.size() - 2), (QStringList{QStringLiteral("Braderie"), QStringLiteral("Kermis")}));
  EXPECT_FALSE(soorten.contains(QStringLiteral("Bibob")));
  EXPECT_EQ(FFrame->cbxVergunning->currentIndex(), 0);
  EXPECT_EQ(FFrame->cbxVakAfdelingNr->count(), 1);
  EXPECT_EQ(FFrame->cbxVakAfdelingNr->itemText(0), QStringLiteral("Vergunningen"));

  TfrmAddVergunning dialog;
  QString caption;
  int hoogte = 0;
  // The callback is set up before NieuweVergunning, because that call does not return until the
  // dialog closes. It copies what it needs into locals and then clicks Annuleren; without that
  // click the test would hang.
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    caption = d->windowTitle();
    hoogte = d->height();
    d->cmdAnnuleren->click();
  });
  EXPECT_EQ(dialog.NieuweVergunning(FSubject, 1), mrCancel);
  EXPECT_EQ(caption, QStringLiteral("Vergunning toevoegen"));
  // This is the height without the annex box. With the box the dialog is 293 high, 70 more, as the
  // next test shows.
  EXPECT_EQ(hoogte, 223);
  EXPECT_EQ(dialog.width(), 702);
}

TEST_F(VergunningTest, TheAnnexBoxShowsForItsKinds) {
  // One round of the test: the kind to choose, the value of the setting, and the expected height.
  // The height also tells whether the box must be visible, 293 meaning yes and 223 meaning no.
  struct Geval {
    const char* Soort;
    const char* Bijlage;
    int Hoogte;
  };
  // The drink permit shows the box even with the setting on "nee". Exploitatie follows the
  // setting, so it appears twice with different heights. The terrace permit stays without the box
  // even with "ja".
  const Geval gevallen[] = {{"Drank en Horeca", "nee", 293},
                            {"Exploitatie", "nee", 223},
                            {"Exploitatie", "ja", 293},
                            {"Terrasvergunning", "ja", 223}};
  for (const Geval& g : gevallen) {
    // Set before the dialog is built, and the dialog is new in each round, so neither the setting
    // nor the height of an earlier round can carry over.
    SetSetting(QStringLiteral("gebruik_bijlage_ex"), QString::fromLatin1(g.Bijlage));
    TfrmAddVergunning dialog;
    int hoogte = 0;
    bool zichtbaar = false;
    WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
      TsfmVergunning* f = d->sfmVergunning1;
      f->cbxVergunning->setCurrentIndex(f->cbxVergunning->findText(QString::fromLatin1(g.Soort)));
      f->cbxVergunningChange();
      // Height and visibility are read while the dialog is open. After the click on Annuleren
      // isVisible would be false for the box in each case, since its window is hidden.
      hoogte = d->height();
      zichtbaar = f->gbxAanhangsel->isVisible();
      d->cmdAnnuleren->click();
    });
    dialog.NieuweVergunning(FSubject, 1);
    EXPECT_EQ(hoogte, g.Hoogte) << g.Soort << g.Bijlage;
    EXPECT_EQ(zichtbaar, g.Hoogte == 293) << g.Soort << g.Bijlage;
  }
}

TEST_F(VergunningTest, ANewDrinkPermitWritesItsCasePermitAndFirstAnnex) {
  // With this process present the new case must carry its number, which is the second cell of the
  // expected case row. The annex test further down adds no process and expects -1 there.
  const int proces = AddProces(FSubject, 1);
  Start(esNewVergunning);
  KiesSoort(QStringLiteral("Drank en Horeca"));
  FFrame->txtRegistratienummer->setText(QStringLiteral("DH-1"));
  FFrame->txtDocumentnummer->setText(QStringLiteral("DOC-1"));
  FFrame->txtRedenAanvraag->setText(QStringLiteral("Nieuw"));
  FFrame->dtpVerleningsdatum->setDate(QDate(2024, 3, 1));
  FFrame->chkAanvraagDatum->setChecked(true);
  FFrame->dtpAanvraagDatum->setDate(QDate(2024, 1, 10));
  FFrame->chkOpschorting->setChecked(true);
  FFrame->numOpschorting->setValue(3);
  FFrame->txtDocumentnummerAanhangsel->setText(QStringLiteral("A-DOC"));
  Schrijf();

  // ZaakNr gives the case that the write has just made, so it can be asked for only after Schrijf.
  const int zaak = FFrame->ZaakNr();
  // One date fills several columns. The application date, 10 January, becomes both aanvraagdd and
  // starttermijn; the granting date, 1 March, becomes both eindtermijn and besluitdd. The decision
  // text is filled in by the write, while zaaktype stays empty.
  EXPECT_EQ(Row(QStringLiteral("select subjectnr, procesnr, produkttypenr, registratienummer, gebruikernr, zaaktype, "
                               "besluit, redenaanvraag, aanvraagdd, starttermijn, eindtermijn, besluitdd from zaak where "
                               "zaakid = %1")
                    .arg(zaak)),
            QStringLiteral("%1|%2|1|DH-1|1||Vergunning verleend|Nieuw|10-01-2024|10-01-2024|01-03-2024|01-03-2024")
                .arg(FSubject)
                .arg(proces));
  // The -1 is apvmodulenr, as a fixed kind belongs to no module. The expiry date is empty because
  // its box was not ticked, and instantienr is empty because no department was chosen.
  EXPECT_EQ(Row(QStringLiteral("select subjectnr, produkttypenr, apvmodulenr, zaaknr, verleningdatum, geldigheidsdatum, "
                               "aanvraagdatum, opschorting, documentnummer, redenaanvraag, instantienr from vergunning")),
            QStringLiteral("%1|1|-1|%2|01-03-2024||10-01-2024|3|DOC-1|Nieuw|").arg(FSubject).arg(zaak));
  // The first annex shares the permit's case, so zaaknr and verg_zaaknr are equal. Both places are
  // written as %1, which one arg call fills together.
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, verg_zaaknr, volgnummer, documentnummer from aanhangsel")),
            QStringLiteral("%1|%1|1|A-DOC").arg(zaak));
}

TEST_F(VergunningTest, ANewAnnexGetsItsOwnCaseAndTheNextNumber) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"), Dag(2023, 1, 2), 0);
  // Gives the permit a document number, a reason and an application date that the new annex must
  // not take over. The reason of the annex's case is expected to be empty, not "Oud".
  Exec(QStringLiteral("update vergunning set documentnummer = 'DOC-1', redenaanvraag = 'Oud', aanvraagdatum = %1 where "
                      "vergunningid = %2")
           .arg(Ts(Dag(2022, 12, 1)))
           .arg(v));
  // The numbers 1 and 4 leave a gap on purpose. The next number must be the highest plus one, 5;
  // counting the rows would give 3 and filling the gap would give 2.
  AddAanhangsel(-1, zaak, 1);
  AddAanhangsel(-1, zaak, 4);
  // The complete permit row is kept as text, so that the comparison after the write catches a
  // change in any column, including ones this test does not name.
  const QString voor = Row(QStringLiteral("select * from vergunning"));
  Start(esNewAanhangsel, v, -1);

  // Only the annex box can be changed.
  EXPECT_FALSE(FFrame->txtRegistratienummer->isEnabled());
  EXPECT_FALSE(FFrame->dtpVerleningsdatum->isEnabled());
  EXPECT_FALSE(FFrame->txtPad->isEnabled());
  EXPECT_FALSE(FFrame->cbxVakAfdelingNr->isEnabled());
  EXPECT_TRUE(FFrame->txtRegistratienummerAanhangsel->isEnabled());
  EXPECT_TRUE(FFrame->txtDocumentnummerAanhangsel->isEnabled());
  EXPECT_EQ(FFrame->gbxVergunning->title(), QStringLiteral("Drank en Horeca"));

  FFrame->txtRegistratienummerAanhangsel->setText(QStringLiteral("DH-1-5"));
  FFrame->txtDocumentnummerAanhangsel->setText(QStringLiteral("A'5"));
  Schrijf();
  const int annexZaak = FFrame->ZaakNr();
  EXPECT_NE(annexZaak, zaak);
  EXPECT_EQ(Row(QStringLiteral("select procesnr, registratienummer, redenaanvraag from zaak where zaakid = %1").arg(annexZaak)),
            QStringLiteral("-1|DH-1-5|"));
  // Here the two case numbers differ: zaaknr is the annex's own new case and verg_zaaknr is the
  // permit's, which ties the annex to it. The apostrophe in the document number comes back single.
  EXPECT_EQ(Row(QStringLiteral("select zaaknr, verg_zaaknr, volgnummer, documentnummer from aanhangsel where volgnummer = 5")),
            QStringLiteral("%1|%2|5|A'5").arg(annexZaak).arg(zaak));
  EXPECT_EQ(Row(QStringLiteral("select * from vergunning")), voor);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("DH-1"));
}

TEST_F(VergunningTest, EditingWritesThePermitAndItsAnnexOnly) {
  const int zaak = AddZaak(FSubject, QStringLiteral("T-1"), 4);
  const int v = AddVergunning(FSubject, 4, zaak, QStringLiteral("t.pdf"), Dag(2023, 1, 2), 0);
  // Stores 100 as the change date, the highest value that still counts as no date. The expiry date
  // was already given as 0, so both sides of "no date" are present beside one real date.
  Exec(QStringLiteral("update vergunning set wijzigingsdatum = %1, aanvraagdatum = %2 where vergunningid = %3")
           .arg(Ts(100))
           .arg(Ts(Dag(2023, 1, 1)))
           .arg(v));
  // An annex with -1 for both case numbers, which belongs to no permit. The permit is loaded with
  // annex -1 as well, so a write that looked for -1 instead of skipping the annex would hit this
  // row.
  const int annex = AddAanhangsel(-1, -1, 1, QStringLiteral("x.pdf"), QStringLiteral("X"));
  Start(esEditVergunning, v, -1);
  // 100 or less is no date: unticked, today shown.
  EXPECT_FALSE(FFrame->chkGeldigheidsdatum->isChecked());
  EXPECT_FALSE(FFrame->chkWijzigingsDatum->isChecked());
  EXPECT_EQ(FFrame->dtpWijzigingsDatum->date(), QDate(2024, 3, 15));
  EXPECT_TRUE(FFrame->chkAanvraagDatum->isChecked());
  // isVisibleTo is used because the frame is not shown on screen. isVisible would then be false
  // whatever the frame had decided about the box.
  EXPECT_FALSE(FFrame->gbxAanhangsel->isVisibleTo(FFrame.get()));
  EXPECT_EQ(FFrame->txtRegistratienummer->text(), QStringLiteral("T-1"));
  FFrame->txtRegistratienummer->setText(QStringLiteral("T-2"));
  Schrijf();
  // The unticked change date is written as NULL, so the stored 100 is gone after the edit. The
  // ticked application date and the path keep their values.
  EXPECT_EQ(Row(QStringLiteral("select wijzigingsdatum, geldigheidsdatum, aanvraagdatum, pad from vergunning")),
            QStringLiteral("||01-01-2023|t.pdf"));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("T-2"));
  EXPECT_EQ(Row(QStringLiteral("select documentnummer, pad from aanhangsel where aanhangselid = %1").arg(annex)),
            QStringLiteral("X|x.pdf"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from aanhangsel")), 1);
}

TEST_F(VergunningTest, EditingAnAnnexChangesItsCaseAndRow) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  // The annex has a case of its own beside the permit's. The edit must put the registration number
  // in this one, and the last assertion verifies that the permit's case still reads DH-1.
  const int annexZaak = AddZaak(FSubject, QStringLiteral("DH-1a"));
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"), Dag(2023, 1, 2), 0);
  const int annex = AddAanhangsel(annexZaak, zaak, 1, QStringLiteral("a.pdf"), QStringLiteral("A1"));
  Start(esEditAanhangsel, v, annex);
  EXPECT_EQ(FFrame->txtRegistratienummerAanhangsel->text(), QStringLiteral("DH-1a"));
  EXPECT_FALSE(FFrame->txtRegistratienummer->isEnabled());
  FFrame->txtRegistratienummerAanhangsel->setText(QStringLiteral("DH-1b"));
  FFrame->txtDocumentnummerAanhangsel->setText(QStringLiteral("A2"));
  Schrijf();
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(annexZaak)),
            QStringLiteral("DH-1b"));
  EXPECT_EQ(Text(QStringLiteral("select documentnummer from aanhangsel where aanhangselid = %1").arg(annex)),
            QStringLiteral("A2"));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(zaak)), QStringLiteral("DH-1"));
}

TEST_F(VergunningTest, ChecksShowTheLastFailureAndKeepTheDialogOpen) {
  Start(esNewVergunning);
  EXPECT_FALSE(FFrame->Check());
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Registratienummer is verplicht")});
  EXPECT_EQ(FNotes->Messages.last().Type, mtError);

  FNotes->Clear();
  // One character over the limit of 255. The registration number is still empty here, so two
  // checks fail at once, and the single expected message is the one about the path.
  const QString lang(256, QLatin1Char('p'));
  FFrame->txtPad->SetText(lang);
  EXPECT_FALSE(FFrame->Check());
  EXPECT_EQ(FNotes->Texts(),
            QStringList{QStringLiteral("Het pad van de vergunning mag maximaal 255 karakters zijn. Het is nu 256: \"%1\".")
                            .arg(lang)});

  FNotes->Clear();
  FFrame->txtRegistratienummer->setText(QStringLiteral("R"));
  // Exactly 255 characters is accepted. With the number filled in too, Check succeeds without
  // leaving a message.
  FFrame->txtPad->SetText(QString(255, QLatin1Char('p')));
  EXPECT_TRUE(FFrame->Check());
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  TfrmAddVergunning dialog;
  bool openNaOK = false;
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    // OK is clicked on an empty form, so the check refuses and the dialog must stay up. The
    // visibility is stored before Annuleren, since that click closes the dialog and ends the modal
    // call.
    d->cmdOK->click();
    openNaOK = d->isVisible();
    d->cmdAnnuleren->click();
  });
  dialog.NieuweVergunning(FSubject, 1);
  EXPECT_TRUE(openNaOK);
}

TEST_F(VergunningTest, AChosenFileIsCopiedIntoTheSubjectFolder) {
  const QString bron = FDir.filePath(QStringLiteral("bron/vergunning.pdf"));
  ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("bron"))));
  QFile f(bron);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("pdf");
  f.close();
  ASSERT_TRUE(QDir().mkpath(SubjectMap(FSubject)));
  // Takes the plain name in the subject's folder, so the first copy has to move on to "vergunning
  // (1).pdf". The folder must exist before this file can be made.
  QFile bezet(SubjectMap(FSubject) + QStringLiteral("/vergunning.pdf"));
  ASSERT_TRUE(bezet.open(QIODevice::WriteOnly));
  bezet.close();

  Start(esNewVergunning);
  // Each copy as the frame keeps it until its row is written.
  TKopieMetNotitie eerste, tweede, derde, vierde;
  // The result is the bare file name, not the full path; the copy itself is looked up in the
  // subject's folder on the next line.
  EXPECT_EQ(FFrame->GetPad(bron, eerste), QStringLiteral("vergunning (1).pdf"));
  EXPECT_TRUE(QFile::exists(SubjectMap(FSubject) + QStringLiteral("/vergunning (1).pdf")));
  // What stands under the next name, also what no look-up sees (a link to
  // nowhere, as a file another workstation creates in the same moment), is
  // left as it is.
  ASSERT_TRUE(QFile::link(SubjectMap(FSubject) + QStringLiteral("/elders.pdf"),
                          SubjectMap(FSubject) + QStringLiteral("/vergunning (2).pdf")));
  EXPECT_EQ(FFrame->GetPad(bron, tweede), QStringLiteral("vergunning (3).pdf"));
  // Had the copy been written through the link, its target elders.pdf would now exist. Its absence
  // proves that the link was skipped and not followed.
  EXPECT_FALSE(QFileInfo::exists(SubjectMap(FSubject) + QStringLiteral("/elders.pdf")));
  // A source that does not exist is not copied: its path comes back complete, with the apostrophe
  // doubled as in an SQL text.
  EXPECT_EQ(FFrame->GetPad(QStringLiteral("/nergens/d'n.pdf"), derde), QStringLiteral("/nergens/d''n.pdf"));
  // With the import switched off the chosen path is returned as given, although the file exists
  // and could be copied.
  SetSetting(QStringLiteral("importeer_toegevoegde_vergunning"), QStringLiteral("nee"));
  EXPECT_EQ(FFrame->GetPad(bron, vierde), bron);
}

TEST_F(VergunningTest, TextsWithApostrophesAreStoredAsTyped) {
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (101, 2, 'Bureau ''t Hof')"));
  // Two departments with the same name, so that the name alone cannot tell which id is meant. The
  // second half of the test relies on this.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (102, 2, 'Dubbel')"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (103, 2, 'Dubbel')"));
  Start(esNewVergunning);
  KiesSoort(QStringLiteral("Drank en Horeca"));
  FFrame->txtRegistratienummer->setText(QStringLiteral("R'1"));
  FFrame->txtDocumentnummer->setText(QStringLiteral("D'1"));
  FFrame->txtRedenAanvraag->setText(QStringLiteral("'s avonds"));
  // The first annex of a new permit uses the permit's case, so this number has no case to go to.
  // The case read back below carries R'1.
  FFrame->txtRegistratienummerAanhangsel->setText(QStringLiteral("ignored"));
  FFrame->txtDocumentnummerAanhangsel->setText(QStringLiteral("A'1"));
  FFrame->cbxVakAfdelingNr->setCurrentIndex(FFrame->cbxVakAfdelingNr->findText(QStringLiteral("Bureau 't Hof")));
  Schrijf();
  EXPECT_EQ(Row(QStringLiteral("select documentnummer, redenaanvraag, instantienr from vergunning")),
            QStringLiteral("D'1|'s avonds|101"));
  EXPECT_EQ(Row(QStringLiteral("select registratienummer, redenaanvraag from zaak")), QStringLiteral("R'1|'s avonds"));
  EXPECT_EQ(Text(QStringLiteral("select documentnummer from aanhangsel")), QStringLiteral("A'1"));

  const int v = Int(QStringLiteral("select vergunningid from vergunning"));
  // The same frame is used again for editing, so it is closed first and Start initialises it anew
  // in the other state.
  FFrame->Finalize();
  Start(esEditVergunning, v, -1);
  EXPECT_EQ(FFrame->cbxVakAfdelingNr->currentText(), QStringLiteral("Bureau 't Hof"));
  FFrame->cbxVakAfdelingNr->setCurrentIndex(FFrame->cbxVakAfdelingNr->findText(QStringLiteral("Dubbel")));
  Schrijf();
  // Choosing a name that two departments share stores no department. The 101 saved before is
  // replaced by NULL instead of one of the two ids being picked.
  EXPECT_EQ(Row(QStringLiteral("select instantienr from vergunning")), QString());
}

TEST_F(VergunningTest, GeenVergunningDeletesTheLoadedPermitWithAnnexesAndCase) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"));
  AddAanhangsel(-1, zaak, 1);
  // No kind is chosen, so the list stands on its first entry, "Geen vergunning". The registration
  // number is filled in just to get past Check.
  Start(esNewVergunning);
  FFrame->txtRegistratienummer->setText(QStringLiteral("X"));
  Schrijf();  // nothing loaded: nothing written
  EXPECT_EQ(Count(QStringLiteral("select count(*) from vergunning")), 1);
  // The id is set without loading the permit, which is enough for the write to know what to
  // delete. The counts that follow look at committed data, so the write must have committed by
  // itself.
  FFrame->SetVergunningID(v);
  FFrame->SchrijfVergunning();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from aanhangsel")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak")), 0);
}

// The permit goes; its case stays, undecided as it was, while a fee names it.
TEST_F(VergunningTest, GeenVergunningKeepsTheCaseWhileAFeeNamesIt) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-1"));
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("dh.pdf"));
  // The fee refers to the case by its number. That is the difference from the test before, where
  // nothing refers to the case and it is deleted with the permit.
  Exec(QStringLiteral("insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)").arg(zaak));
  ZavDatabase->CommitRetaining();
  Start(esNewVergunning);
  FFrame->SetVergunningID(v);
  FFrame->SchrijfVergunning();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from vergunning")), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1 and registratienummer = 'DH-1'")
                             .arg(zaak)),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where zaaknr = %1").arg(zaak)), 1);
}

TEST_F(VergunningTest, AnEditThatFailsPartWayKeepsTheOldRegistrationNumber) {
  const int zaak = AddZaak(FSubject, QStringLiteral("OUD"));
  const int v = AddVergunning(FSubject, 4, zaak, QStringLiteral("t.pdf"));
  // Committed first, so that the second connection can see the permit and lock it.
  ZavDatabase->CommitRetaining();
  Start(esEditVergunning, v, -1);
  FFrame->txtRegistratienummer->setText(QStringLiteral("NIEUW"));
  ASSERT_TRUE(FFrame->Check());

  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // The uncommitted update holds the permit's row, so the frame's own update of it runs into a
  // conflict and throws. The case is another row and is not locked, which is what makes a
  // half-done write possible.
  other->ExecuteSQLStatement(QStringLiteral("update vergunning set pad = 'x' where vergunningid = %1").arg(v));
  EXPECT_ANY_THROW(FFrame->SchrijfVergunning());
  other->RollbackRetaining();
  other->DisConnect();
  // Commits whatever the failed write may have left in this connection's transaction. If the new
  // number had not been undone, it would become visible here and the count of OUD would be 0.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where registratienummer = 'OUD'")), 1);
}

TEST_F(VergunningTest, Screenshot) {
  const int zaak = AddZaak(FSubject, QStringLiteral("DH-2024-001"));
  const int v = AddVergunning(FSubject, 1, zaak, QStringLiteral("vergunning.pdf"), Dag(2024, 1, 2), Dag(2029, 1, 1));
  const int annex = AddAanhangsel(AddZaak(FSubject, QStringLiteral("DH-2024-001a")), zaak, 1, QStringLiteral("bijlage.pdf"),
                                  QStringLiteral("B-1"));
  TfrmAddVergunning dialog;
  bool opgeslagen = false;
  WhenModal<TfrmAddVergunning>([&](TfrmAddVergunning* d) {
    // The picture is taken inside the callback, while the dialog is on screen. The result is kept
    // in a local and asserted after the modal call has returned.
    opgeslagen = SaveScreenshot(*d, QStringLiteral("permits-dialog.png"));
    d->cmdAnnuleren->click();
  });
  dialog.EditVergunning(v, 1, annex);
  EXPECT_TRUE(opgeslagen);
  EXPECT_EQ(dialog.height(), 293);
}

}  // namespace
