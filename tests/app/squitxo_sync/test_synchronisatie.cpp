// The synchronisation run, the import of one case with the search for its
// subject, and the refresh of a company from its location dossier.
#include <QStringList>
#include <QTimer>
#include <tuple>

#include "LogCapture.h"
#include "SyncFixture.h"
#include "uCompat.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

// Runs the work and returns the message of the Exception it throws. An empty result means that
// nothing was thrown; an exception of another type is not caught here and fails the test.
QString Fout(const std::function<void()>& Werk) {
  try {
    Werk();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

}  // namespace

class SynchronisatieTest : public SyncFixture {
 protected:
  int Import(int Sleutel) { return FKoppeling->UpdateSquitSubjectFromSquit(Sleutel); }
  int Subjecten() { return Count(QStringLiteral("select count(*) from subject")); }
  // A case has no direct link to its subject here: the way goes from the case to its process and
  // from there to the subject.
  int SubjectVanZaak(int Sleutel) {
    return Int(QStringLiteral("select p.subjectnr from proces p join zaak z on z.procesnr = p.procesid where "
                              "z.sxozaaksleutel = '%1'")
                   .arg(Sleutel));
  }
  // The company of the subject at the dossier's address.
  void ZetAdres(int Subject, const QString& Postcode, int Nummer) {
    // Lit supplies the quotes around the postcode, which is why %1 stands bare in the statement;
    // one test passes a postcode with an apostrophe.
    Exec(QStringLiteral("update bedrijf set postcode = %1, straatnummer = %2 where subjectnr = %3")
             .arg(Lit(Postcode))
             .arg(Nummer)
             .arg(Subject));
  }
};

// --- the run ----------------------------------------------------------------------

TEST_F(SynchronisatieTest, TheDialogOffersTheLastThreeDaysAndItsRangeIsAsked) {
  // Both dates are read inside the chooser, while the dialog is open, so they are the values it
  // offers before anyone changes them.
  TDateTime start = 0;
  TDateTime eind = 0;
  BijwerkenSquitXOChooser() = [&](TfrmBijwerkenSquitXO& Dialoog) {
    start = Dialoog.StartDatum();
    eind = Dialoog.EindDatum();
    return int(mrOk);
  };
  // A list without cases ends the run after its first request, which leaves exactly one entry to
  // compare.
  FZakenLijst = ZakenLijst({});
  FKoppeling->SynchroniseerSquit();
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), start), QStringLiteral("12-03-2024 09:00"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), eind), QStringLiteral("15-03-2024 09:00"));
  EXPECT_EQ(FVerzoeken, QStringList{QStringLiteral("GetZakenLijst(12-03-2024 09:00, 15-03-2024 09:00)")});
  EXPECT_FALSE(FWachten->isVisible());

  // Cancelled: nothing is asked.
  FVerzoeken.clear();
  BijwerkenSquitXOChooser() = [](TfrmBijwerkenSquitXO&) { return int(mrCancel); };
  FKoppeling->SynchroniseerSquit();
  EXPECT_TRUE(FVerzoeken.isEmpty());
}

TEST_F(SynchronisatieTest, EveryListedCaseWithAKeyIsImported) {
  // The empty key in the middle gives a case with an identification but no key. The run must pass
  // over it and still reach 502, so a case without a key is no error.
  FZakenLijst = ZakenLijst({QStringLiteral("501"), QString(), QStringLiteral("502")});
  FZaken[QStringLiteral("501")] = Zaak(501);
  FZaken[QStringLiteral("502")] = Zaak(502);
  testsupport::TLogCapture log;
  FKoppeling->SynchroniseerSquit();
  EXPECT_EQ(FVerzoeken, (QStringList{QStringLiteral("GetZakenLijst(12-03-2024 09:00, 15-03-2024 09:00)"),
                                     QStringLiteral("GetZaak(501)"), QStringLiteral("GetZaak(502)")}));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel in ('501', '502')")), 2);
  EXPECT_TRUE(log.Contains(QStringLiteral("TfrmSquitXOWaiting.SetMessage Zaken synchroniseren...")));
  // One entry for the list and one for each of the two cases: the window is open from the first
  // request on and stays open between the cases.
  EXPECT_EQ(FWachtenZichtbaar, (QList<bool>{true, true, true}));
  EXPECT_FALSE(FWachten->isVisible());
  // The timer is checked apart from the visibility, since a hidden window could still have it
  // running.
  EXPECT_FALSE(FWachten->Timer1->isActive());
}

TEST_F(SynchronisatieTest, ACaseThatCannotBeFetchedStopsTheRunAndTheCasesBeforeItStay) {
  FZakenLijst = ZakenLijst({QStringLiteral("501"), QStringLiteral("502"), QStringLiteral("503")});
  // 502 gets no answer, so its request returns false. 503 does get one: if it is missing from the
  // database afterwards, the run stopped at 502 and did not just fail on each case in turn.
  FZaken[QStringLiteral("501")] = Zaak(501);
  FZaken[QStringLiteral("503")] = Zaak(503);
  EXPECT_EQ(Fout([this] { FKoppeling->SynchroniseerSquit(); }), QStringLiteral("Zaak ophalen faalt."));
  EXPECT_EQ(FVerzoeken.last(), QStringLiteral("GetZaak(502)"));
  // Case 501 is already committed when 502 fails, so the error cannot undo it.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '501'")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '503'")), 0);
  EXPECT_FALSE(FWachten->isVisible());
}

// --- the case's subject -------------------------------------------------------------

TEST_F(SynchronisatieTest, ASubjectLinkedToTheCasesDossierTakesTheCase) {
  // The link is found by comparing this key with the dossier id in the case, so no picker is
  // needed. FDossiers stays empty because the dossier is not to be read.
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  EXPECT_EQ(Import(4711), FSubject);
  EXPECT_EQ(SubjectVanZaak(4711), FSubject);
  EXPECT_TRUE(FGetoond.isEmpty());
  EXPECT_EQ(FVerzoeken, QStringList{QStringLiteral("GetZaak(4711)")}) << "a running process keeps the company as it is";
}

TEST_F(SynchronisatieTest, TheUserLinksTheCompanyAtTheDossiersAddress) {
  ZetAdres(FSubject, QStringLiteral("1234AB"), 12);
  // A second company at no matching address: it must not appear in the first picker, which lists
  // only the companies at the dossier's postcode and house number.
  const int ander = AddSubject(QStringLiteral("Ander"));
  AddBedrijf(ander, QStringLiteral("Ander"));
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  // Takes the first row of the first picker. That links the subject to dossier 8120, and the
  // second picker is not shown.
  FKeuzes = {0};
  testsupport::TLogCapture log;
  EXPECT_EQ(Import(4711), FSubject);
  ASSERT_EQ(FGetoond.size(), 1);
  EXPECT_EQ(FGetoond[0], QStringList{QStringLiteral("%1 Oude naam").arg(FSubject)});
  EXPECT_EQ(Text(QStringLiteral("select sxolocdsleutel from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("8120"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1);
  EXPECT_TRUE(log.Contains(QStringLiteral("Match gevonden, koppelen.")));
}

TEST_F(SynchronisatieTest, DeclinedInBothPickersTheDossierMakesANewCompanyWrittenOnce) {
  ZetAdres(FSubject, QStringLiteral("1234AB"), 12);
  const int voor = Subjecten();
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  // The first answer declines the companies at the address, the second declines the list of all
  // companies without a dossier. Only after both is a new company made.
  FKeuzes = {-1, -1};
  const int subject = Import(4711);
  EXPECT_EQ(Subjecten(), voor + 1);
  EXPECT_NE(subject, FSubject);
  // The visibility list checked below has four entries for this import: the case request, the
  // dossier request and the two pickers, hence true, true, false, false.
  ASSERT_EQ(FGetoond.size(), 2);
  EXPECT_EQ(FGetoond[0], QStringList{QStringLiteral("%1 Oude naam").arg(FSubject)});
  EXPECT_TRUE(FGetoond[1].contains(QStringLiteral("%1 Oude naam").arg(FSubject))) << "every company without dossier";
  // The waiting window steps aside for the picker and comes back.
  EXPECT_EQ(FWachtenZichtbaar, (QList<bool>{true, true, false, false}));
  // The dossier read for the address search also fills the new company, so it is asked for once. A
  // second request here would mean that the refresh ran on a company just written.
  EXPECT_EQ(FVerzoeken, (QStringList{QStringLiteral("GetZaak(4711)"), QStringLiteral("GetLocatieDossier(1, 8120)")}))
      << "the new company is not refreshed a second time";
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || org_naam || '|' || sxolocdsleutel || '|' || org_subjectsoort "
                                "from subject where subjectid = %1")
                     .arg(subject)),
            QStringLiteral("Café 't Hoekje|Café 't Hoekje|8120|Café's"));
  // The type, form and legal form are 7, 2 and 3 with this dossier; a company made without a
  // dossier gets 1, 1 and 1.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || ondernemingstypenr || '|' || ondernemingsvormnr || '|' || "
                                "rechtsvormnr || '|' || doe_integratie from bedrijf where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("Café 't Hoekje|7|2|3|1"));
  EXPECT_EQ(SubjectVanZaak(4711), subject);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject)), 1);
}

// The second picker lists every company without a location dossier, in
// key order whatever order they were stored in, and none that has one.
TEST_F(SynchronisatieTest, TheSecondPickerListsTheCompaniesWithoutDossierInKeyOrder) {
  const int eerst = AddSubject(QStringLiteral("Eerst"));
  const int later = AddSubject(QStringLiteral("Later"));
  const int met = AddSubject(QStringLiteral("Met dossier"));
  // The company of the later subject is stored first, so the order of storing differs from the key
  // order and a list without sorting would show Later before Eerst.
  for (const auto& [bedrijf, subject, naam] : {std::tuple{9002, later, "Later"}, std::tuple{9001, eerst, "Eerst"},
                                               std::tuple{9003, met, "Met dossier"}})
    Exec(QStringLiteral("insert into bedrijf (bedrijfid, subjectnr, naam) values (%1, %2, '%3')")
             .arg(bedrijf)
             .arg(subject)
             .arg(QString::fromLatin1(naam)));
  Exec(QStringLiteral("update subject set sxolocdsleutel = 77 where subjectid = %1").arg(met));
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  // One answer is enough: no company is at the dossier's address, so the first picker is skipped
  // and the only one shown is the list of companies without a dossier.
  FKeuzes = {-1};
  Import(4711);
  ASSERT_EQ(FGetoond.size(), 1);
  EXPECT_EQ(FGetoond[0], (QStringList{QStringLiteral("%1 Oude naam").arg(FSubject), QStringLiteral("%1 Eerst").arg(eerst),
                                      QStringLiteral("%1 Later").arg(later)}));
}

TEST_F(SynchronisatieTest, ADossierWithoutIdMakesNoCompany) {
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  // A null id removes the id element from the dossier. The request itself succeeds, so the error
  // comes from the missing id and not from a failed fetch.
  FDossiers[8120] = Dossier(QString());
  const int voor = Subjecten();
  EXPECT_EQ(Fout([this] { Import(4711); }), QStringLiteral("Geen locatiedossier id, kan niet verder."));
  EXPECT_EQ(Subjecten(), voor);
}

TEST_F(SynchronisatieTest, ACaseWithoutDossierMakesAPlainCompany) {
  // Without a dossier id the case text has no locatieDossierId element, so there is no address to
  // search by and no picker appears.
  FZaken[QStringLiteral("4711")] = Zaak(4711);
  const int subject = Import(4711);
  EXPECT_NE(subject, FSubject);
  EXPECT_TRUE(FGetoond.isEmpty());
  // The key -1 stands for no dossier; the refresh refuses a subject with this key as not linked.
  EXPECT_EQ(Text(QStringLiteral("select sxolocdsleutel || '|' || eigenaar from subject where subjectid = %1").arg(subject)),
            QStringLiteral("-1|Jan Jansen"));
  EXPECT_EQ(Text(QStringLiteral("select ondernemingsvormnr || '|' || ondernemingstypenr || '|' || rechtsvormnr from "
                                "bedrijf where subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("1|1|1"));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1);
}

// Texts of the dossier reach the statements escaped.
TEST_F(SynchronisatieTest, ApostrophesInTheDossiersPostcodeAndIdAreKeptOutOfTheStatements) {
  ZetAdres(FSubject, QStringLiteral("12'4AB"), 12);
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  // The postcode goes into the address search and the id into the new subject's key. Each holds an
  // apostrophe, which would end the quoted text early if it reached its statement unescaped.
  FDossiers[8120] = Dossier(QStringLiteral("81'20"), QStringLiteral("12'4AB"));
  FKeuzes = {-1, -1};
  const int subject = Import(4711);
  ASSERT_GE(FGetoond.size(), 1);
  EXPECT_EQ(FGetoond[0], QStringList{QStringLiteral("%1 Oude naam").arg(FSubject)}) << "found by the postcode";
  EXPECT_EQ(Text(QStringLiteral("select sxolocdsleutel from subject where subjectid = %1").arg(subject)),
            QStringLiteral("81'20"));
}

// --- known cases and passed texts ----------------------------------------------------------

TEST_F(SynchronisatieTest, AKnownCaseIsNotWrittenAgainAndItsCompanyRefreshedOnlyWithoutRunningProcess) {
  // The subject is linked beforehand, so both imports find it without a picker and differ only in
  // whether the case is known and a process runs.
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  Import(4711);
  // A marker in the stored case: writing the case again would replace it with the identification
  // Z-4711.
  Exec(QStringLiteral("update zaak set registratienummer = 'hier' where sxozaaksleutel = '4711'"));
  FVerzoeken.clear();

  testsupport::TLogCapture log;
  EXPECT_EQ(Import(4711), FSubject);
  EXPECT_TRUE(log.Contains(QStringLiteral("TfrmSquitXOWaiting.SetMessage Bekende zaak.")));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where sxozaaksleutel = '4711'")),
            QStringLiteral("hier"));
  // Even a known case is fetched, because its text is needed to find the subject. The dossier is
  // left alone, as the first import has started a process that still runs.
  EXPECT_EQ(FVerzoeken, QStringList{QStringLiteral("GetZaak(4711)")});
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)), QStringLiteral("Oude naam"));

  // No process runs any more: the dossier is read.
  Exec(QStringLiteral("delete from state where entity = %1").arg(FSubject));
  // Cleared once more so that the list below holds only the requests of the third import.
  FVerzoeken.clear();
  Import(4711);
  EXPECT_EQ(FVerzoeken, (QStringList{QStringLiteral("GetZaak(4711)"), QStringLiteral("GetLocatieDossier(1, 8120)")}));
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("Café 't Hoekje"));
  // After three imports there is still one row, so a known case is recognised by its key each
  // time.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where sxozaaksleutel = '4711'")), 1);
}

TEST_F(SynchronisatieTest, APassedCaseTextIsUsedAndAnEmptyOneIsFetchedAndHandedBack) {
  QString deelzaak;
  // Case 4711 is not in FZaken, so a fetch would fail: the import can succeed only with the text
  // passed in.
  QString hoofdzaak = Zaak(4711);
  FKoppeling->UpdateSquitSubjectFromSquit(-1, 4711, deelzaak, hoofdzaak);
  EXPECT_TRUE(FVerzoeken.isEmpty());

  FZaken[QStringLiteral("4712")] = Zaak(4712);
  // An empty text is the sign to fetch. The parameter is used in both directions, and the fetched
  // case comes back in the caller's string.
  hoofdzaak.clear();
  FKoppeling->UpdateSquitSubjectFromSquit(-1, 4712, deelzaak, hoofdzaak);
  EXPECT_EQ(FVerzoeken, QStringList{QStringLiteral("GetZaak(4712)")});
  EXPECT_EQ(hoofdzaak, Zaak(4712));
  EXPECT_TRUE(deelzaak.isEmpty());
}

// A failed import leaves nothing pending that a later commit would store.
TEST_F(SynchronisatieTest, ACaseWithoutTypeLeavesNoSubjectBehind) {
  // The type element is present but empty, which counts as no type. The import fails only after it
  // has begun its work on a new subject, so there is something to undo.
  FZaken[QStringLiteral("4711")] = Zaak(4711, -1, QString());
  const int voor = Subjecten();
  // Each round commits after the failure, so a subject left pending would be stored for good and
  // show in the count. The second round checks that a failure does not disturb the next import.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Fout([this] { Import(4711); }), QStringLiteral("Geen zaaktype gevonden in zaak SXO."));
    ZavDatabase->CommitRetaining();
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject")), voor);
  // Looks for companies whose subject is gone, which the count of subjects alone would not show.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from bedrijf where subjectnr not in (select subjectid from "
                                        "subject)")),
            0);
  EXPECT_FALSE(FWachten->isVisible());
}

// Work of others pending in the transaction survives a failed import that
// committed nothing; after a commit inside the import only its own work is
// pending and is rolled back.
TEST_F(SynchronisatieTest, AFailedImportUndoesOnlyItsOwnWork) {
  // This change is pending when the import starts and does not belong to it. Rolling back the
  // whole transaction after the failure would bring the old name back.
  Exec(QStringLiteral("update subject set naam = 'Elders' where subjectid = %1").arg(FSubject));
  FZaken[QStringLiteral("4711")] = Zaak(4711, -1, QString());
  // Confirms that the import did fail; otherwise the name would prove nothing about the undoing.
  EXPECT_FALSE(Fout([this] { Import(4711); }).isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)), QStringLiteral("Elders"));
}

// --- refresh before use ------------------------------------------------------------------

TEST_F(SynchronisatieTest, TheRefreshReadsTheDossierOnlyWhenTheCaseSystemLeadsAndNoProcessRuns) {
  // The dossier is read in the first two rows only: no process may run and the setting must not be
  // "ja". An empty setting works like "nee".
  const struct {
    bool Lopend;
    QString Leidend;
    bool Gelezen;
  } gevallen[] = {{false, QStringLiteral("nee"), true},
                  {false, QString(), true},
                  {false, QStringLiteral("ja"), false},
                  {true, QStringLiteral("nee"), false},
                  {true, QStringLiteral("ja"), false}};
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  // One process serves all rows of the table. Whether it counts as running depends on the row in
  // state, which is deleted and, where needed, inserted again in each round.
  const int proces = AddProces(FSubject, 3);
  const int edge = Edge(QStringLiteral("ex1_5a-5b"));
  for (const auto& geval : gevallen) {
    SCOPED_TRACE(QStringLiteral("lopend %1, leidend %2").arg(geval.Lopend).arg(geval.Leidend).toStdString());
    Exec(QStringLiteral("delete from state where entity = %1").arg(FSubject));
    if (geval.Lopend)
      Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id(gen_stateid, 1), %1, "
                          "%2, %3)")
               .arg(proces)
               .arg(edge)
               .arg(FSubject));
    SetSetting(QStringLiteral("squit_zav_leidend_vanuit_zav"), geval.Leidend);
    // The name is put back each round, since a dossier read in an earlier row has changed it and
    // would make a later row look refreshed.
    Exec(QStringLiteral("update subject set naam = 'Oude naam' where subjectid = %1").arg(FSubject));
    FVerzoeken.clear();
    // The dossier key is returned whether or not the dossier was read, so the result does not tell
    // if a refresh took place.
    EXPECT_EQ(FKoppeling->UpdateSquitSubjectFromZAV(FSubject), 8120);
    EXPECT_EQ(FVerzoeken.size(), geval.Gelezen ? 1 : 0);
    EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)),
              geval.Gelezen ? QStringLiteral("Café 't Hoekje") : QStringLiteral("Oude naam"));
    EXPECT_FALSE(FWachten->isVisible());
  }
}

TEST_F(SynchronisatieTest, ASubjectWithoutDossierIsNotRefreshed) {
  testsupport::TLogCapture log;
  // Three ways to store that there is no link, all refused alike. The texts carry their own quotes
  // because null must reach the statement without any.
  for (const char* sleutel : {"null", "'0'", "'-1'"}) {
    Exec(QStringLiteral("update subject set sxolocdsleutel = %1 where subjectid = %2")
             .arg(QLatin1String(sleutel))
             .arg(FSubject));
    EXPECT_EQ(Fout([this] { FKoppeling->UpdateSquitSubjectFromZAV(FSubject); }),
              QStringLiteral("Subject niet aan SXO gekoppeld."));
    EXPECT_FALSE(FWachten->isVisible());
  }
  // The refusal comes before any request. The waiting window has been given its message by then,
  // so it also has to be closed on this path.
  EXPECT_TRUE(FVerzoeken.isEmpty());
  EXPECT_TRUE(log.Contains(
      QStringLiteral("TfrmSquitXOWaiting.SetMessage Subject ZAV aan Squit XO locatiedossier koppelen...")));
}

// --- in a server program -------------------------------------------------------------

// Without a user: no picker, a known case is updated, and the company is
// refreshed from its dossier even while a process runs.
TEST_F(SynchronisatieTest, AServerProgramUpdatesKnownCasesAndPicksNothing) {
  Exec(QStringLiteral("update subject set sxolocdsleutel = '8120' where subjectid = %1").arg(FSubject));
  FZaken[QStringLiteral("4711")] = Zaak(4711, 8120);
  FDossiers[8120] = Dossier(QStringLiteral("8120"));
  // Imported as a desktop program first, so that the case is known and its process runs when the
  // server part begins.
  Import(4711);
  FVerzoeken.clear();

  SetServer(true);
  QString deelzaak;
  // Passed in with a new identification, so the case is not fetched and a changed registration
  // number shows that the known case was written again. On the desktop the stored number would
  // stay.
  QString hoofdzaak = Zaak(4711, 8120).replace(QStringLiteral("<identificatie>Z-4711</identificatie>"),
                                                QStringLiteral("<identificatie>Z-nieuw</identificatie>"));
  EXPECT_EQ(FKoppeling->UpdateSquitSubjectFromSquit(-1, 4711, deelzaak, hoofdzaak), FSubject);
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where sxozaaksleutel = '4711'")),
            QStringLiteral("Z-nieuw"));
  // The process of the first import still runs, which would hold back this request on the desktop.
  EXPECT_EQ(FVerzoeken, QStringList{QStringLiteral("GetLocatieDossier(1, 8120)")});
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = %1").arg(FSubject)),
            QStringLiteral("Café 't Hoekje"));

  // A new case of an unknown dossier: a new company, nobody asked.
  ZetAdres(FSubject, QStringLiteral("1234AB"), 12);
  // The same address as the company just moved there, but another id. On the desktop this match
  // would open the first picker.
  FDossiers[8130] = Dossier(QStringLiteral("8130"));
  // The type element is exchanged for a case type and a part code, so this case names its type in
  // another way than the cases before. The replacement finds its place only while Zaak writes the
  // empty type exactly like this.
  hoofdzaak = Zaak(4712, 8130, QString())
                  .replace(QStringLiteral("<categorie><type></type></categorie>"),
                           QStringLiteral("<categorie><sxozaaktype>SXO-DH</sxozaaktype></categorie>"
                                          "<onderdeelCode>DH</onderdeelCode>"));
  const int subject = FKoppeling->UpdateSquitSubjectFromSquit(-1, 4712, deelzaak, hoofdzaak);
  // The company at the same address is not linked by itself: without a user to confirm the match,
  // a new one is made with key 8130.
  EXPECT_NE(subject, FSubject);
  EXPECT_TRUE(FGetoond.isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select sxolocdsleutel from subject where subjectid = %1").arg(subject)),
            QStringLiteral("8130"));
  EXPECT_FALSE(FWachten->isVisible());
}
