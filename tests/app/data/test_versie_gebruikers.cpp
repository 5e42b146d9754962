// The version check, the start-up variant test, users, rights and internal
// parties.
#include <QScopeGuard>
#include <functional>

#include "DataTestFixture.h"
#include "LogCapture.h"

#include "QvIntlist.h"
#include "uActieRechten.h"
#include "uFbBaseDatabase.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Only the database's version is filled in, through %1; the 2.5 is fixed. The text therefore fits
// only checks made with a 2.5 file version, and the case with 4.10 below compares no message.
const QString kMismatch = QStringLiteral(
    "Versienummer van applicatie (2.5) en database (%1) komen niet overeen\rOf de applicatie moet worden "
    "vernieuwd\rOf de database moet worden vernieuwd");

// What a reader of rights refuses with; empty where it lets through.
QString WeigeringVan(const std::function<void()>& Lees) {
  try {
    Lees();
  } catch (const std::exception& e) {
    // Only exceptions derived from std::exception are turned into text; anything else goes on and
    // fails the test.
    return ExceptionMessage(e);
  }
  return QString();
}

}  // namespace

TEST(ProgramVersion, TakesMajorAndMinorOfTheFileVersion) {
  EXPECT_EQ(TmodDataParent::ProgramVersion(QStringLiteral("2.5.1.300")), QStringLiteral("2.5"));
  EXPECT_EQ(TmodDataParent::ProgramVersion(QStringLiteral("4.10.0.12")), QStringLiteral("4.10"));
}

TEST_F(DataTest, CheckVersieAcceptsOnlyTheExactDatabaseVersion) {
  // The new database holds 2.5.
  EXPECT_TRUE(FParent->CheckVersie(QStringLiteral("2.5.1.300")));
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // Near misses that a looser comparison would accept: "2.5 " is equal once trailing spaces are
  // ignored, and "2.05" once the parts are read as numbers. Each must be refused.
  for (const QString& stored : {QStringLiteral("2.5 "), QStringLiteral("2.05"), QStringLiteral("2.6")}) {
    SCOPED_TRACE(stored.toStdString());
    // Emptied in each round, so that the count of 1 below is about this check alone.
    FNotes->Clear();
    Exec(QStringLiteral("update dhversie set versienummer = '%1'").arg(stored));
    EXPECT_FALSE(FParent->CheckVersie(QStringLiteral("2.5.1.300")));
    // ASSERT and not EXPECT, because the lines after it read element 0, which does not exist when
    // no message was shown.
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_EQ(FNotes->Messages[0].Text, kMismatch.arg(stored));
    EXPECT_EQ(FNotes->Messages[0].Type, mtError);
    EXPECT_EQ(FNotes->Messages[0].Buttons, MsgButtons({mbOK}));
  }
}

TEST_F(DataTest, CheckVersieComparesTextsNotNumbers) {
  // As numbers 4.1 and 4.10 are equal, as versions they are not.
  Exec(QStringLiteral("update dhversie set versienummer = '4.1'"));
  EXPECT_FALSE(FParent->CheckVersie(QStringLiteral("4.10.0.12")));
  // Without any row the stored version reads as an empty text: the check still refuses, with the
  // same message and nothing between the brackets.
  Exec(QStringLiteral("delete from dhversie"));
  FNotes->Clear();
  EXPECT_FALSE(FParent->CheckVersie(QStringLiteral("2.5.1.300")));
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text, kMismatch.arg(QString()));
}

// Holds only while the program's own version and the one written into a new database are raised
// together.
TEST_F(DataTest, CheckVersieOfTheProgramMatchesANewDatabase) { EXPECT_TRUE(FParent->CheckVersie()); }

TEST_F(DataTest, DitIsOstvoornNeedsExactlyOneSwitchedOnStartEdge) {
  EXPECT_FALSE(FParent->DitIsOstvoorn());
  // A startstepnr of NULL is what makes an edge count as switched on. The second row, with step 0,
  // is off and changes nothing; the third is on again and makes two, after which the answer is
  // false.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr) values (1, 'edge_iaex1_0', NULL)"));
  EXPECT_TRUE(FParent->DitIsOstvoorn());
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr) values (2, 'edge_iaex1_0', 0)"));
  EXPECT_TRUE(FParent->DitIsOstvoorn());
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr) values (3, 'edge_iaex1_0', NULL)"));
  EXPECT_FALSE(FParent->DitIsOstvoorn());
}

TEST_F(DataTest, GetDBDateTimeValueGivesALiteralOrNull) {
  TDataSet ds;
  ds.AddField(QStringLiteral("D"), ftDateTime);
  ds.AppendRecord({QDateTime(QDate(2018, 3, 5), QTime(14, 7))});
  ds.AppendRecord({QVariant()});
  ds.Open();
  // The literal carries the month as an English abbreviation and the time up to the minute. With
  // the last argument true the operator is put in front, ready for a where clause.
  EXPECT_EQ(FParent->GetDBDateTimeValue(ds, QStringLiteral("D"), false), QStringLiteral("cast('05-Mar-2018 14:07' as timestamp)"));
  EXPECT_EQ(FParent->GetDBDateTimeValue(ds, QStringLiteral("D"), true), QStringLiteral("= cast('05-Mar-2018 14:07' as timestamp)"));
  ds.Next();
  EXPECT_EQ(FParent->GetDBDateTimeValue(ds, QStringLiteral("D"), false), QStringLiteral("null"));
  // The operator has to come from the function because it depends on the value: in SQL "= null" is
  // never true, so an empty date needs "is null".
  EXPECT_EQ(FParent->GetDBDateTimeValue(ds, QStringLiteral("D"), true), QStringLiteral("is null"));
}

TEST_F(DataTest, DiagnosticLogsRunOnTheSchema) {
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, procestypenr) values (1, 'edge_dh1_0', NULL, 1)"));
  testsupport::TLogCapture log(TLogTypes{ltDebug});
  FParent->LogProcessen();
  FParent->LogTabelStructuur(QStringLiteral("SUBJECT"));
  const QStringList& lines = log.Lines();
  // Gives the index of the first line that ends with the text, or -1. Only the end is compared, so
  // whatever the log puts in front of a message does not matter.
  const auto at = [&lines](const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].endsWith(text)) return i;
    return -1;
  };
  // The edge that is on stands under its header, before the "off" header.
  const int on = at(QStringLiteral("*** Processen die aanstaan ***"));
  const int edge = at(QStringLiteral("Procestype 1, Proces edge_dh1_0, "));
  const int off = at(QStringLiteral("*** Processen die uitstaan ***"));
  // Testing only "on" against 0 is enough: edge must be greater than on, and off greater than
  // edge, so a -1 for either of them fails as well. On failure the whole log is printed.
  EXPECT_TRUE(on >= 0 && on < edge && edge < off) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_GE(at(QStringLiteral("**  Describing table SUBJECT")), 0);
  EXPECT_GE(at(QStringLiteral("SUBJECTID integer 4")), 0) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataTest, UserLookUpsAndTheirNotFoundValues) {
  AddUser(5, QStringLiteral("Jan Jansen"), QStringLiteral("JJansen"));
  // GetCurrentGebruikerNaam takes no id and relies on this call having been made.
  FParent->SetGebruikernummer(5);
  EXPECT_EQ(FParent->GetGebruikerNaam(5), QStringLiteral("Jan Jansen"));
  EXPECT_EQ(FParent->GetGebruikerNaam(99), QString());
  EXPECT_EQ(FParent->GetCurrentGebruikerNaam(), QStringLiteral("Jan Jansen"));
  EXPECT_EQ(FParent->GetGebruikerInlognaam(5), QStringLiteral("JJansen"));
  EXPECT_EQ(FParent->GetInlogNaam(5), QStringLiteral("JJansen"));
  // The login name is found whatever its case, here and through GetInlogNaamID.
  EXPECT_EQ(FParent->GetGebruikerIDByInlogNaam(QStringLiteral("jjansen")), 5);
  EXPECT_EQ(FParent->GetInlogNaamID(QStringLiteral("JJANSEN")), 5);
  EXPECT_EQ(FParent->GetGebruikerIDByInlogNaam(QStringLiteral("niemand")), -1);
  // The two look-ups by login name differ when nobody is found: this one gives 0,
  // GetGebruikerIDByInlogNaam gives -1. A caller that changes from one to the other has to change
  // its test too.
  EXPECT_EQ(FParent->GetInlogNaamID(QStringLiteral("niemand")), 0);
}

TEST_F(DataTest, GetCurrentDBGebruikerNaamIsCutThenEscaped) {
  AddUser(5, QStringLiteral("D'Hondt"), QStringLiteral("dh"));
  // The apostrophe is character 50 of 60, exactly on the edge of the cut. Cutting first keeps it
  // and then doubles it, 51 characters in all. Escaping first and cutting at 50 would leave half
  // of the pair, and a single apostrophe ends an SQL literal too early.
  AddUser(6, QString(49, QLatin1Char('a')) + QStringLiteral("'") + QString(10, QLatin1Char('b')), QStringLiteral("long"));
  FParent->SetGebruikernummer(5);
  EXPECT_EQ(FParent->GetCurrentDBGebruikerNaam(), QStringLiteral("D''Hondt"));
  FParent->SetGebruikernummer(6);
  EXPECT_EQ(FParent->GetCurrentDBGebruikerNaam(), QString(49, QLatin1Char('a')) + QStringLiteral("''"));
}

TEST_F(DataTest, LoginNamesWithAnApostropheAreFound) {
  // Both look-ups have to escape the apostrophe and ignore case at once.
  AddUser(7, QStringLiteral("Van 't Hof"), QStringLiteral("'t Hof"));
  EXPECT_EQ(FParent->GetGebruikerIDByInlogNaam(QStringLiteral("'T HOF")), 7);
  EXPECT_EQ(FParent->GetInlogNaamID(QStringLiteral("'t hof")), 7);
}

TEST_F(DataTest, GetGebruikerExterneBronPrefersFrontoffice) {
  QString naam;
  // With neither of the two accounts present this is an error and not an empty answer, so a caller
  // needs no test for a missing user.
  EXPECT_THROW(FParent->GetGebruikerExterneBron(naam), EAssertionFailed);
  AddUser(8, QStringLiteral("Service"), QStringLiteral("zavservice"));
  EXPECT_EQ(FParent->GetGebruikerExterneBron(naam), 8);
  EXPECT_EQ(naam, QStringLiteral("Service"));
  // The zavservice account still exists, so this shows a preference and not a mere fallback. The
  // login name is again matched without regard to case.
  AddUser(9, QStringLiteral("Front office"), QStringLiteral("FrontOffice"));
  EXPECT_EQ(FParent->GetGebruikerExterneBron(naam), 9);
  EXPECT_EQ(naam, QStringLiteral("Front office"));
}

TEST_F(DataTest, GebruikerHasCodeReadsTheLoggedInUsersStatus) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  AddUser(6, QStringLiteral("Piet"), QStringLiteral("piet"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'bt21', 1)"));
  // A row whose status is NULL counts as status 0, which differs from having no row: that gives
  // -1.
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'Pt13', NULL)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'ba1', 2)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (6, 'bt27', 1)"));
  FParent->SetGebruikernummer(5);
  struct Case {
    const char* code;
    int right;
  };
  // Code bt27 exists for user 6 only, so user 5 must get -1. The code with an apostrophe checks
  // that it is escaped, as it would otherwise break the query.
  for (const Case& c : {Case{"BT21", 1}, Case{"bt21", 1}, Case{"pt13", 0}, Case{"ba1", 2}, Case{"bt27", -1},
                        Case{"d'hondt.mdlwf", -1}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FParent->GebruikerHasCode(QString::fromLatin1(c.code)), c.right);
  }
}

TEST_F(DataTest, MagDatProcesJudgesTheWorkflowOfTheCurrentEdge) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  // The path to the right runs from the process's state to edge 20, from there to its start step
  // 10, and on to that step's workflow, which is the code looked up. End step 11 has no row here
  // and is not needed.
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (10, 's1', 'dh1.mdlwf')"));
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr) values (20, 'edge_dh1_1', 10, 11)"));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 20, %2)").arg(proces).arg(subject));

  struct Case {
    const char* status;  // NULL: no row
    bool doen;
    bool zien;
  };
  // Status 0 allows seeing, 1 also doing, and 2 only seeing. A stored -1 is treated like a missing
  // row.
  for (const Case& c : {Case{nullptr, false, false}, Case{"-1", false, false}, Case{"0", false, true},
                        Case{"1", true, true}, Case{"2", false, true}}) {
    SCOPED_TRACE(c.status ? c.status : "no row");
    Exec(QStringLiteral("delete from gebruikerrechten"));
    if (c.status)
      Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'DH1.mdlwf', %1)")
               .arg(QString::fromLatin1(c.status)));
    // Both outputs start as the opposite of what is expected, so a call that leaves one of them
    // untouched fails.
    bool doen = !c.doen;
    bool zien = !c.zien;
    FParent->MagDatProces(proces, doen, zien);
    EXPECT_EQ(doen, c.doen);
    EXPECT_EQ(zien, c.zien);
  }
}

// The one rule every reader asks (the process menus, the step list's
// reset of a stuck process, the search screen's "every workflow"): a
// process without state, or whose state names an edge that is gone, is
// judged by its product type's start edge, where it starts again; one of a
// type without a model asks for no code.
TEST_F(DataTest, AProcessWithoutStateIsJudgedByItsStartEdge) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int dh = AddProces(subject, 1);
  const int terras = AddProces(subject, 4);
  Exec(QStringLiteral("insert into step (stepid, code, workflow) values (10, 'intake', 'dh0.mdlwf')"));
  // A start edge has no start step, so here the workflow comes from its end step: step 10 with
  // dh0.mdlwf.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, procestypenr) values (21, "
                      "'edge_dh_start', null, 10, 1)"));
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, 'dh0.mdlwf', 1)"));
  struct Case {
    const char* wat;
    int proces;
    int type;  // the user's GEBRUIKERTYPE
    bool doen;
    bool zien;
  };
  const int weg = AddProces(subject, 1);
  // Edge 999 is never inserted. This process has to fall back to edge 21, just like the one
  // without any state.
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (1, %1, 999, %2)").arg(weg).arg(subject));
  // A model without a start edge: no code can be read for it, so nobody
  // may, the administrator neither.
  const int kapot = AddProces(AddSubject(QStringLiteral("Kapot")), 7);
  // Both ends of this edge have a step, so type 7 does have a model but no edge to start from.
  // That is refused, whereas type 4, without any edge, is allowed.
  Exec(QStringLiteral("insert into edge (edgeid, code, startstepnr, endstepnr, procestypenr) values (22, "
                      "'kap_1a-1b', 10, 10, 7)"));
  // User type 1 is the administrator and 2 is view-only. Being view-only takes away doing but not
  // seeing, also for a type that asks for no code.
  for (const Case& c : {Case{"start edge's code", dh, 0, true, true}, Case{"view-only", dh, 2, false, true},
                        Case{"edge gone", weg, 0, true, true}, Case{"no model", terras, 0, true, true},
                        Case{"no model, view-only", terras, 2, false, true},
                        Case{"model without start edge", kapot, 0, false, false},
                        Case{"model without start edge, administrator", kapot, 1, false, false}}) {
    SCOPED_TRACE(c.wat);
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 5").arg(c.type));
    bool doen = !c.doen;
    bool zien = !c.zien;
    FParent->MagDatProces(c.proces, doen, zien);
    EXPECT_EQ(doen, c.doen);
    EXPECT_EQ(zien, c.zien);
  }
  // Every workflow of the subject: the one without a model asks none.
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 5"));
  // The subject's other two processes both come down to dh0.mdlwf, which has status 1. The process
  // of type 7 was put under a subject of its own, as it would make this answer false.
  EXPECT_TRUE(HeeftAlleWorkflowsNu(subject));
  // Status 0 still lets the user see the process, but that is not enough for having the workflow.
  Exec(QStringLiteral("update gebruikerrechten set status = 0 where gebruikernr = 5"));
  EXPECT_FALSE(HeeftAlleWorkflowsNu(subject));
}

TEST_F(DataTest, RolesAndInternalParties) {
  Exec(QStringLiteral("insert into wfroleinstantie (instantienr, wfrolenr) values (3, 4)"));
  EXPECT_TRUE(FParent->HasRole(3, 4));
  EXPECT_FALSE(FParent->HasRole(3, 5));

  EXPECT_FALSE(FParent->IsInterneBetrokkene(5, 100));
  FParent->UpdateInterneBetrokkene(true, 5, 100);
  // Repeated on purpose: setting the same party twice must leave one row, not two.
  FParent->UpdateInterneBetrokkene(true, 5, 100);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from internebetrokkene where gebruikernr = 5 and subjectnr = 100")), 1);
  EXPECT_TRUE(FParent->IsInterneBetrokkene(5, 100));
  FParent->UpdateInterneBetrokkene(false, 5, 100);
  EXPECT_FALSE(FParent->IsInterneBetrokkene(5, 100));
}

// One rule for what a code's stored status allows, read the same by each
// reader of rights: no row hides, 0 shows, 1 changes, any other status
// opens a page's inputs without being a right to change; a view-only user
// changes nothing.
TEST_F(DataTest, EveryReaderOfACodeFollowsTheOneRule) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  const QString onderdeel = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen toestemming voor dit onderdeel).");
  const QString inkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");
  // Puts a code in a known state: the old row goes first, so no second one can arise, and a status
  // of -1 leaves it without a row.
  const auto zet = [&](const char* Code, int Status) {
    Exec(QStringLiteral("delete from gebruikerrechten where onderdeelnr = '%1'").arg(QLatin1String(Code)));
    if (Status != -1)
      Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, '%1', %2)")
               .arg(QLatin1String(Code))
               .arg(Status));
  };

  // The refusal does not always follow from the access. For a view-only user the text is about
  // viewing even when he has no row for the code, so the user's type is judged before the code is.
  const struct {
    int Status;  // -1 without row
    int Type;
    TToegang Toegang;
    QString Weigering;  // of a reader of the right to change
  } codes[] = {
      {-1, 0, TToegang::Geen, onderdeel},   {0, 0, TToegang::Zien, onderdeel},
      {1, 0, TToegang::Wijzigen, QString()}, {2, 0, TToegang::Invoer, onderdeel},
      {3, 0, TToegang::Invoer, onderdeel},  {1, 1, TToegang::Wijzigen, QString()},
      {1, 2, TToegang::Zien, inkijk},        {2, 2, TToegang::Zien, inkijk},
      {-1, 2, TToegang::Geen, inkijk},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(testing::Message() << "status " << c.Status << ", type " << c.Type);
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 5").arg(c.Type));
    zet("bt3", c.Status);
    // The page codes are numbered from 0, so asking for one page of "pa" reads pa0. It gets the
    // same status as bt3, and both readers must then refuse alike.
    zet("pa0", c.Status);
    EXPECT_EQ(ToegangVan(FParent->GebruikerHasCode(QStringLiteral("bt3")), c.Type), c.Toegang);
    EXPECT_EQ(CodeNu(QStringLiteral("bt3")).Toegang(), c.Toegang);
    EXPECT_EQ(WeigeringVan([] { ControleerCode(QStringLiteral("bt3")); }), c.Weigering);
    EXPECT_EQ(WeigeringVan([] { ControleerEenPaginaCode(QStringLiteral("pa"), 1); }), c.Weigering);
  }

  // A page dialog's save: a page shown with its inputs open may not allow
  // less now; a page shown closed or hidden holds nothing to save.
  const struct {
    int Toen, Nu, Type;
    QString Weigering;
  } paginas[] = {
      {1, 1, 0, QString()},  {1, 2, 0, onderdeel}, {1, 0, 0, onderdeel}, {1, -1, 0, onderdeel},
      {2, 2, 0, QString()},  {2, 1, 0, QString()}, {2, 0, 0, onderdeel}, {0, -1, 0, QString()},
      {-1, 1, 0, QString()}, {1, 1, 2, inkijk},
  };
  Exec(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = 5"));
  for (const auto& c : paginas) {
    SCOPED_TRACE(testing::Message() << "status " << c.Toen << " then, " << c.Nu << " now, type " << c.Type);
    zet("pa0", c.Nu);
    Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 5").arg(c.Type));
    // The list holds the access each page had when it was shown, here for pa0 alone. The status of
    // now is read by the check itself.
    EXPECT_EQ(WeigeringVan([&] { ControleerPaginaCodes(QStringLiteral("pa"), {ToegangVan(c.Toen)}); }), c.Weigering);
  }
}

// A user whose row is gone while he is logged in (his account deleted on
// another workstation) has no right at all, whatever his type was and
// whatever codes were his: every reader of rights reads no user, refuses
// with the one text and tells the program that his account went. With his
// row given back, the rights are his again.
TEST_F(DataTest, AUserWhoseRowIsGoneHasNoRightAtAll) {
  // With these settings on "nee" an ordinary user may manage the departments. Otherwise the last
  // loop would be refused for another reason than a missing account.
  for (const QString& naam : BeheerInstellingen()) SetSetting(naam, QStringLiteral("nee"));
  // These rows are written once and outlast the removal of the user's row, so every refusal below
  // comes from the missing account and not from missing codes.
  for (const char* code : {"bt3", "pa0", "dh0.mdlwf"})
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (5, '%1', 1)")
             .arg(QLatin1String(code)));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int terras = AddProces(subject, 4);  // a type without a model: no code asked
  int verteld = 0;
  const auto vorige = SetBijGeenAccount([&verteld] { ++verteld; });
  // The handler refers to the local counter. It must be replaced by the previous one however the
  // test ends, or a later call would write to a variable that no longer exists.
  const auto terug = qScopeGuard([&vorige] { SetBijGeenAccount(vorige); });
  const QList<std::pair<const char*, std::function<void()>>> lezers{
      {"code", [] { ControleerCode(QStringLiteral("bt3")); }},
      {"a page's code", [] { ControleerEenPaginaCode(QStringLiteral("pa"), 1); }},
      {"the pages shown", [] { ControleerPaginaCodes(QStringLiteral("pa"), {TToegang::Wijzigen}); }},
      {"not view-only", [] { ControleerNietInkijk(); }},
      {"code or view-only flag", [] { ControleerCodeOfInkijk(QString(), false); }},
      {"the departments", [] { ControleerBeheer(TBeheer::Afdelingen); }},
      {"a process without model", [terras] { ControleerToegang(ProcesRechtNu(terras)); }},
  };
  FParent->SetGebruikernummer(5);
  for (const int type : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    // Gives the row back at the start of each round, since the previous round deleted it.
    AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"), type);
    // While the row exists the outcome depends on the type alone, and nothing is reported about
    // the account.
    EXPECT_EQ(WeigeringVan([] { ControleerCode(QStringLiteral("bt3")); }), type == 2 ? WeigeringInkijk() : QString());
    EXPECT_EQ(verteld, 0);
    Exec(QStringLiteral("delete from gebruiker where gebruikerid = 5"));
    EXPECT_EQ(GebruikerTypeNu(), kGeenGebruiker);
    EXPECT_TRUE(RechtenNu().IsGeenGebruiker());
    EXPECT_EQ(CodeNu(QStringLiteral("bt3")).Toegang(), TToegang::Geen);
    EXPECT_EQ(FParent->GebruikerHasCode(QStringLiteral("bt3")), -1);
    EXPECT_FALSE(MagBeherenNu(TBeheer::SubjectSoorten));
    // Starts as false so that the true below must come from the call: without an account IsAdmin
    // answers no and view-only yes, the most restricted outcome.
    bool inkijk = false;
    QString spec;
    EXPECT_FALSE(FData->IsAdmin(5, inkijk, spec));
    EXPECT_TRUE(inkijk);
    for (const auto& [wat, lees] : lezers) EXPECT_EQ(WeigeringVan(lees), WeigeringGeenAccount()) << wat;
    // Kept out of the list because the last loop expects the whole list to let an ordinary user
    // through, and this one is for administrators.
    EXPECT_EQ(WeigeringVan([] { ControleerBeheerder(); }), WeigeringGeenAccount());
    EXPECT_GT(verteld, 0);
    // The next round expects 0 again before its row is deleted.
    verteld = 0;
  }
  // Another user's row gone, or nobody logged in: not his account.
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"), 0);
  EXPECT_TRUE(RechtenNu(99).IsGeenGebruiker());
  // User number 0 stands for nobody logged in: the type is then 0 and not kGeenGebruiker, and the
  // handler stays silent.
  FParent->SetGebruikernummer(0);
  EXPECT_EQ(GebruikerTypeNu(), 0);
  EXPECT_EQ(verteld, 0);
  FParent->SetGebruikernummer(5);
  // The user's row is back with type 0, and the codes and settings were never touched, so each
  // reader lets him through again without a new login.
  for (const auto& [wat, lees] : lezers) EXPECT_EQ(WeigeringVan(lees), QString()) << wat;
}

// The administration's settings open the administrator's data only when
// they say "nee": missing, or empty, they keep it his, as "ja" does.
TEST_F(DataTest, TheAdministrationsSettingsOpenItsDataOnlyWhenTheySayNee) {
  AddUser(5, QStringLiteral("Jan"), QStringLiteral("jan"));
  FParent->SetGebruikernummer(5);
  const QString instelling = QStringLiteral("alleen_beh_instantie_adm");
  const QString geweigerd = WeigeringInstelling(instelling);
  struct TGeval {
    const char* Waarde;  // nullptr: area 1 has no row for it
    QString Weigering;
  };
  for (const TGeval& g : {TGeval{"nee", QString()}, TGeval{"ja", geweigerd}, TGeval{"", geweigerd},
                          TGeval{nullptr, geweigerd}}) {
    SCOPED_TRACE(g.Waarde ? g.Waarde : "no row");
    // The setting is written in every case, also for nullptr, so the delete below has a row to
    // remove. It removes only the value for area 1; the setting itself stays in instelling.
    SetSetting(instelling, QString::fromLatin1(g.Waarde ? g.Waarde : ""));
    if (!g.Waarde)
      Exec(QStringLiteral("delete from gebiedinst where gebiednr = 1 and instellingnr in (select instellingid from "
                          "instelling where lower(naam) = '%1')")
               .arg(instelling));
    // This gives the refusal as a text instead of raising it, so it can be compared directly. The
    // rights are read anew in each round.
    EXPECT_EQ(WeigeringBeheer(TBeheer::Afdelingen, RechtenNu()), g.Weigering);
  }
}
