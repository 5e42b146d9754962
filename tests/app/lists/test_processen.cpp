// Creating, keeping and removing processes, creating cases, handing work to
// another user, start edges and registration-number proposals.
#include "ListsFixture.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

namespace {

// SetUp gives FData this user number, and tests read it back from the gebruikernr columns. It has
// to differ from 8, the second user in WorkIsHandedToAnotherUser.
constexpr int kUser = 7;

class ProcessenTest : public ListsTest {
 protected:
  // The base SetUp runs first because AddUser and FData are used straight after it. The user's
  // name carries an apostrophe, so a statement that writes it into eigenaar has to cope with a
  // quote in the text.
  void SetUp() override {
    ListsTest::SetUp();
    AddUser(kUser, QStringLiteral("Jan D'Hondt"));
    FData->SetGebruikernummer(kUser);
  }
  int ProcessCount(int subject, int produktType) {
    return Count(
        QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = %2").arg(subject).arg(produktType));
  }
  // A subject with a chosen id.
  static int SubjectWithID(int id, const QString& naam = QStringLiteral("Cafe")) {
    // The id is fixed because it shows in the registration numbers that tests expect: subject 42
    // gives 421, subject 5 gives 51. The name is escaped since it stands between quotes in the
    // statement.
    Exec(QStringLiteral("insert into subject (subjectid, naam, gebiednr, deleted) values (%1, '%2', 1, 0)")
             .arg(id)
             .arg(SqlEscape(naam)));
    return id;
  }
};

}  // namespace

TEST_F(ProcessenTest, InsertProcesFollowsItsTruthTable) {
  // This edge of product type 3 with start step -1 is the one that the state of a new process must
  // point to; the Case::New branch compares against it.
  const int startEdge = AddEdge(QStringLiteral("edge_iaex1_0"), -1, 3);
  struct Case {
    bool doing, copy, exists;
    enum { New, Existing, None } result;
    int processesAfter;
    bool isCopy;
  };
  // With doing on, an existing process is kept, unless copy asks for a second one, which leaves
  // two rows. With doing off, an existing process goes: its id is still returned, but no row for
  // this subject and product type remains. With doing off and nothing there, copy makes a new
  // process marked as a copy, and without copy the result is -1.
  const Case cases[] = {
      {true, false, false, Case::New, 1, false},  {true, false, true, Case::Existing, 1, false},
      {true, true, false, Case::New, 1, true},    {true, true, true, Case::New, 2, true},
      {false, true, false, Case::New, 1, true},   {false, true, true, Case::Existing, 0, false},
      {false, false, true, Case::Existing, 0, false}, {false, false, false, Case::None, 0, false},
  };
  // A fresh subject per round makes the process count start at zero and keeps processes of earlier
  // rounds out of the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("doing %1 copy %2 exists %3").arg(c.doing).arg(c.copy).arg(c.exists).toStdString());
    const int subject = AddSubject(QStringLiteral("Exploitant"));
    // The -1 for "none there" makes the later check that a new id differs from existing also
    // reject a returned -1.
    const int existing = c.exists ? AddProces(subject, 3) : -1;
    const int result = FData->InsertProces(c.doing, subject, kUser, 3, c.copy, 0, false);
    EXPECT_EQ(ProcessCount(subject, 3), c.processesAfter);
    switch (c.result) {
      case Case::New:
        EXPECT_NE(result, existing);
        EXPECT_EQ(Int(QStringLiteral("select iscopy from proces where procesid = %1").arg(result)), c.isCopy ? 1 : 0);
        EXPECT_EQ(Int(QStringLiteral("select numberofchecks from proces where procesid = %1").arg(result)), 0);
        EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(result)), kUser);
        // A new process stands in its start state.
        EXPECT_EQ(Int(QStringLiteral("select edgenr from state where procesnr = %1").arg(result)), startEdge);
        break;
      case Case::Existing: EXPECT_EQ(result, existing); break;
      case Case::None: EXPECT_EQ(result, -1); break;
    }
  }
}

TEST_F(ProcessenTest, InsertProcesTwiceGivesTheSameProcess) {
  const int subject = AddSubject(QStringLiteral("Exploitant"));
  const int first = FData->InsertProces(true, subject, kUser, 3, false, 0, true);
  // Doing without copy on a process that exists must find the first call's row, so the id is the
  // same and the count stays at one. The count after it goes through a second connection, which
  // sees only committed rows.
  EXPECT_EQ(FData->InsertProces(true, subject, kUser, 3, false, 0, true), first);
  EXPECT_EQ(ProcessCount(subject, 3), 1);
  // Committed.
  EXPECT_EQ(FDb->Connect(QStringLiteral("kijker"))
                ->GetInteger(QStringLiteral("select count(*) from proces where procesid = %1").arg(first), -1),
            1);
}

TEST_F(ProcessenTest, InsertZaakStoresTheCaseAndLinksItsProcess) {
  SetSetting(QStringLiteral("regnummervoorstel_ex"), QStringLiteral("EX-<yyyy>-??"));
  const int subject = SubjectWithID(42);
  const int proces = AddProces(subject, 3);
  const TDateTime start = EncodeDate(2024, 3, 1);
  // TDateTime counts in days, so the term ends 56 days after 1 March 2024, on 26 April 2024.
  const TDateTime end = start + 56;

  QString nummer;
  // An empty nummer is filled by reference with the proposal. No product type is passed: type 3
  // comes from the process and leads to the pattern in regnummervoorstel_ex.
  const int zaak = FData->InsertZaak(subject, proces, nummer, start, end, QStringLiteral("B1026"));
  EXPECT_EQ(nummer, QStringLiteral("EX-2024-421"));
  // The link runs both ways: the process gets the number of its case here, and the case's own
  // PROCESNR is checked below.
  EXPECT_EQ(Int(QStringLiteral("select zaaknr from proces where procesid = %1").arg(proces)), zaak);
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select * from zaak where zaakid = %1").arg(zaak));
  EXPECT_EQ(FieldText(*q, QStringLiteral("REGISTRATIENUMMER")), nummer);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0), subject);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("PROCESNR"), 0), proces);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0), 3);
  EXPECT_EQ(FieldIntDef(*q, QStringLiteral("GEBRUIKERNR"), 0), kUser);
  // One start date fills two columns, the request date and the start of the term.
  EXPECT_EQ(FieldDateTime(*q, QStringLiteral("AANVRAAGDD")), start);
  EXPECT_EQ(FieldDateTime(*q, QStringLiteral("STARTTERMIJN")), start);
  EXPECT_EQ(FieldDateTime(*q, QStringLiteral("EINDTERMIJN")), end);
  EXPECT_EQ(FieldText(*q, QStringLiteral("ZAAKTYPE")), QStringLiteral("B1026"));
  q.reset();

  // The next proposal skips the number now taken; a given number (escaped by
  // its caller) is stored as it comes.
  QString tweede;
  // An end date of 0 and an empty case type are accepted here, because this test does not switch
  // on squit_koppeling_aan; InsertZaakRefusals shows the other side.
  FData->InsertZaak(subject, proces, tweede, start, 0, QString());
  EXPECT_EQ(tweede, QStringLiteral("EX-2024-422"));
  // The caller has already doubled the apostrophe. The caller's string keeps both quotes, while
  // the database reads them as one and stores O'Neill-1. Escaping it once more inside InsertZaak
  // would store two.
  QString gegeven = QStringLiteral("O''Neill-1");
  const int derde = FData->InsertZaak(subject, proces, gegeven, start, 0, QString());
  EXPECT_EQ(gegeven, QStringLiteral("O''Neill-1"));
  EXPECT_EQ(Text(QStringLiteral("select registratienummer from zaak where zaakid = %1").arg(derde)),
            QStringLiteral("O'Neill-1"));
  // An end date of 0 means "no end" and must become NULL, not the date that TDateTime value 0
  // stands for.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and eindtermijn is null").arg(derde)), 1);
}

TEST_F(ProcessenTest, InsertZaakRefusals) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  // A number that is already filled keeps the proposal out of this test, so a refusal can come
  // only from the process or the case type.
  QString nummer = QStringLiteral("1");
  // A process that does not exist.
  EXPECT_THROW(FData->InsertZaak(subject, proces + 100, nummer, Now(), 0, QStringLiteral("B1")), Exception);
  // No case type while the case system is on.
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  // A try block instead of EXPECT_THROW, because the exact message is compared. The line with
  // ADD_FAILURE is reached only when nothing was thrown.
  try {
    FData->InsertZaak(subject, proces, nummer, Now(), 0, QString());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Er wordt een zaak zonder zaaktype aangemaakt, terwijl de SXO-koppeling aan "
                                          "staat. Dat mag niet."));
  }
  // Counted over the whole table: neither of the two refused calls may leave a case behind.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak")), 0);
  // This differs from the refused call only in the case type, which shows that the empty type was
  // the reason for the refusal.
  EXPECT_GT(FData->InsertZaak(subject, proces, nummer, Now(), 0, QStringLiteral("B1")), 0);
}

TEST_F(ProcessenTest, AProposalWithAnApostropheIsStoredAndCounted) {
  // The company name brings an apostrophe into the proposal itself. Such a number comes back
  // unescaped, so InsertZaak has to escape it for the insert, unlike a number given by the caller.
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<bedrijf.naam>/??"));
  const int subject = SubjectWithID(5);
  AddBedrijf(subject, QStringLiteral("Cafe 't Hoekje"));
  const int proces = AddProces(subject, 1);
  QString eerste;
  FData->InsertZaak(subject, proces, eerste, Now(), 0, QString());
  EXPECT_EQ(eerste, QStringLiteral("Cafe 't Hoekje/51"));
  QString tweede;
  FData->InsertZaak(subject, proces, tweede, Now(), 0, QString());
  // Reaching 52 requires the search for used numbers to match the stored 51 with its apostrophe. A
  // search that missed it would propose 51 again.
  EXPECT_EQ(tweede, QStringLiteral("Cafe 't Hoekje/52"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where registratienummer starting with 'Cafe ''t Hoekje/5'")),
            2);
}

TEST_F(ProcessenTest, WorkIsHandedToAnotherUser) {
  AddUser(8, QStringLiteral("Els O'Brien"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int p1 = AddProces(subject, 1, 0, kUser);
  const int p2 = AddProces(subject, 3, 0, kUser);
  const int lopend = AddZaak(subject, 1, p1, QStringLiteral("1"));
  // The process must point to its case, because handing over the process is expected to move the
  // case to the new user as well.
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(lopend).arg(p1));
  // Only p1 and its case go to user 8; p2 of the same subject stays with kUser. The subject's
  // eigenaar still changes, to the name of the user who received the process.
  FData->UpdateGebruikerOnProces(p1, 8, false);
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(p1)), 8);
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from proces where procesid = %1").arg(p2)), kUser);
  EXPECT_EQ(Int(QStringLiteral("select gebruikernr from zaak where zaakid = %1").arg(lopend)), 8);
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Els O'Brien"));

  // Here the user comes first and the subject second, while UpdateGebruikerOnProces takes the
  // process first and the user second. All are plain ints, so swapped arguments would compile.
  FData->UpdateGebruikerOnSubject(kUser, subject);
  // Both processes count now: p1 comes back from user 8, and p2 had never left kUser.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and gebruikernr = %2")
                      .arg(subject)
                      .arg(kUser)),
            2);
  EXPECT_EQ(Text(QStringLiteral("select eigenaar from subject where subjectid = %1").arg(subject)),
            QStringLiteral("Jan D'Hondt"));
}

TEST_F(ProcessenTest, FirstStepAfterTheIntake) {
  // The intake of product type 3 is switched off (start step 0).
  AddEdge(QStringLiteral("edge_iaex1_0"), 0, 3);
  struct Case {
    int produktType;
    bool beheer, overslaan;
    const char* expected;
  };
  // An empty expected code means there is no step to go to. For product type 3 the switched-off
  // intake empties the result only without beheer; with beheer the code is iaex2_0-1a. For type 1,
  // beheer and overslaan together turn iadr1_0-1a into iadr2_1a-1b.
  const Case cases[] = {
      {1, true, true, "iadr2_1a-1b"}, {1, false, false, "iadr1_0-1a"}, {17, false, true, "bb1_0a-1a"},
      {5, true, false, "iaau1_0-1a"}, {32, true, false, "iacv2_0-1a"}, {19, false, false, ""},
      {2, false, false, ""},          {3, false, false, ""},           {3, true, false, "iaex2_0-1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.produktType);
    EXPECT_EQ(FData->GetF2Code(c.produktType, c.beheer, c.overslaan), QString::fromLatin1(c.expected));
  }
  // Only exactly one switched-off start edge counts.
  AddEdge(QStringLiteral("edge_iaex1_0"), 0, 3);
  // The same call gave an empty code in the loop, when one such edge existed. With two of them the
  // intake no longer counts as switched off and the normal code comes back.
  EXPECT_EQ(FData->GetF2Code(3, false, false), QStringLiteral("iaex1_0-1a"));
}

TEST_F(ProcessenTest, RestartEdgesOfAdministrativeMeasures) {
  // The prefix edge_ and surrounding blanks are dropped, the part before the underscore is kept,
  // and the steps are replaced by the first one: 0-1a for iabm, 0-1 for iabb. So edge_iabm2_5-6
  // becomes iabm2_0-1a. Codes of another kind, such as iabx2_1-2, and an empty code give an empty
  // result.
  const std::pair<const char*, const char*> cases[] = {
      {"edge_iabm2_5-6", "iabm2_0-1a"}, {"iabb3_1-2", "iabb3_0-1"}, {" iabb7_4-5 ", "iabb7_0-1"},
      {"dh1_5a-5b", ""},                {"iabx2_1-2", ""},          {"", ""}};
  for (const auto& [edge, expected] : cases)
    EXPECT_EQ(FData->GetF2CodeBmBzb(QString::fromLatin1(edge)), QString::fromLatin1(expected)) << edge;
}

TEST_F(ProcessenTest, EdgeCodesOfExternalCaseTypes) {
  // Inserts one zaaktype row with an id from the generator. Only the type is escaped, so the other
  // three texts must be free of apostrophes.
  const auto zaaktype = [](const QString& type, const QString& onderdeel, const QString& edge, const QString& second) {
    Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, onderdeelcode, edgecode, second_edge) values "
                        "(gen_id(gen_zaaktypeid, 1), '%1', '%2', '%3', '%4')")
             .arg(SqlEscape(type), onderdeel, edge, second));
  };
  zaaktype(QStringLiteral("B'1"), QStringLiteral("A"), QStringLiteral("edge_a"), QStringLiteral("a-2"));
  zaaktype(QStringLiteral("B'1"), QStringLiteral("B"), QStringLiteral("edge_b"), QStringLiteral("b-2"));
  zaaktype(QStringLiteral("C1"), QString(), QStringLiteral("edge_c"), QStringLiteral("c-2"));

  // The list starts with an old entry to show that the call replaces the contents instead of
  // adding to them. It receives the second_edge values, not the edgecode ones.
  QStringList list{QStringLiteral("oud")};
  FData->GetEdgeCodeByZaaktype(QStringLiteral("B'1"), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("a-2"), QStringLiteral("b-2")}));
  EXPECT_THROW(FData->GetEdgeCodeByZaaktype(QStringLiteral("X"), list), Exception);

  // The last argument chooses the column: false reads edgecode, true reads second_edge.
  EXPECT_EQ(FData->GetEdgeCodeByZaaktype(QStringLiteral("B'1"), QStringLiteral("B"), false), QStringLiteral("edge_b"));
  EXPECT_EQ(FData->GetEdgeCodeByZaaktype(QStringLiteral("C1"), QString(), true), QStringLiteral("c-2"));
  struct Case {
    const char *type, *onderdeel, *message;
  };
  // Exactly one row must match. B'1 with an empty part code matches both its rows, and the message
  // gives their number; with part Z' it matches none. C1 above also had an empty part code, but
  // only one row, so it succeeded.
  for (const Case c : {Case{"B'1", "", "Meerdere (2) modellen gevonden bij extern zaaktype B'1. Controleer de inrichting "
                                       "van zaaksysteem en ZAV."},
                       Case{"B'1", "Z'", "Geen model gevonden bij extern zaaktype B'1 i.c.m. onderdeelcode Z'. "
                                         "Controleer de inrichting van zaaksysteem en ZAV."}}) {
    try {
      FData->GetEdgeCodeByZaaktype(QString::fromUtf8(c.type), QString::fromUtf8(c.onderdeel), false);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
}

TEST_F(ProcessenTest, RunningProcessesAndSmallLookUps) {
  // A process that stands only on an edge with start step -1 has not begun and does not count as
  // running. The first state added below uses this edge.
  const int start = AddEdge(QStringLiteral("edge_iadr1_0"), -1, 1);
  const int step = AddEdge(QStringLiteral("iadr1_0-1a"), 3, 1);
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  AddState(proces, start, subject);
  EXPECT_EQ(FData->CountRunningProces(subject), 0);
  EXPECT_FALSE(FData->SubjectHeeftLopendProces(subject, 1));
  // The second state lies on an edge with start step 3, which makes the process running. It is one
  // process with two states, so the count must be 1.
  AddState(proces, step, subject);
  EXPECT_EQ(FData->CountRunningProces(subject), 1);
  EXPECT_TRUE(FData->SubjectHeeftLopendProces(subject, 1));
  EXPECT_FALSE(FData->SubjectHeeftLopendProces(subject, 3));

  Exec(QStringLiteral("insert into step (stepid, code, description) values (3, 'iadr1_1', 'Aanvraag beoordelen')"));
  EXPECT_EQ(FData->GetStepCode(3), QStringLiteral("iadr1_1"));
  EXPECT_EQ(FData->GetStepBeschrijving(3), QStringLiteral("Aanvraag beoordelen"));
  // A step id without a row gives an empty text and no exception.
  EXPECT_EQ(FData->GetStepCode(4), QString());

  // Case-system keys are text; another key that is no number does no harm.
  const int zaak = AddZaak(subject, 1, proces, QStringLiteral("1"));
  Exec(QStringLiteral("update zaak set sxozaaksleutel = '5' where zaakid = %1").arg(zaak));
  AddZaak(subject, 1, proces + 1, QStringLiteral("2"));
  // The look-ups take a number while the column holds text. Turning the column into a number for
  // the comparison would raise a conversion error on this row.
  Exec(QStringLiteral("update zaak set sxozaaksleutel = 'abc' where zaakid <> %1").arg(zaak));
  EXPECT_EQ(FData->GetProcesnrBySxoZaaknr(5), proces);
  EXPECT_EQ(FData->GetProcesnrBySxoZaaknr(6), -1);
  EXPECT_EQ(FData->GetSubjectIDBySxoZaaknummer(5), subject);
  EXPECT_EQ(FData->GetSubjectIDBySxoZaaknummer(6), -1);
}

// ---------------------------------------------------------------------------
// Registration numbers

TEST_F(ProcessenTest, RegistrationNumberPatterns) {
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (3, 'Centrum', 'C')"));
  Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (4, 'Noord', 'N')"));
  const int subject = SubjectWithID(42);
  // The subject's own district is used when the call passes -1, which gives C. A district passed
  // by the caller goes before it: 4 gives N.
  Exec(QStringLiteral("update subject set stadsdeelnr = 3 where subjectid = 42"));
  AddBedrijf(subject, QStringLiteral("De Gouden Leeuw"));
  // The subject id is filled up with zeros to five digits and the counter follows: 42 becomes
  // 00042, and with counter 1 the number is 000421.
  SetSetting(QStringLiteral("lengte_registratienummer"), QStringLiteral("5"));
  struct Case {
    const char* pattern;
    int stadsdeel;
    const char* expected;
  };
  const Case cases[] = {
      {"<yyyy>/??", -1, "2024/000421"},
      {"DH-<stadsdeel>-??", -1, "DH-C-000421"},
      {"DH-<STADSDEEL>-??", 4, "DH-N-000421"},
      {"<Volgnummer>-<yy>", -1, "000421-24"},
      {"<bedrijf.naam>??", -1, "De Gouden Leeuw000421"},
      {"<persoon.naam>", -1, "De Gouden Leeuw"},  // the table follows the subject
      {"VAST-123", -1, "VAST-123"},
      // Cut to 21 before the place of the numbers is looked for.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ-??", -1, "ABCDEFGHIJKLMNOPQRSTU"},
      {"ABCDEFGHIJKLMNOPQRS??", -1, "ABCDEFGHIJKLMNOPQRS000421"},
      {"<dd>-<mm>", -1, "15-03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetSetting(QStringLiteral("regnummervoorstel"), QString::fromUtf8(c.pattern));
    EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, c.stadsdeel, false), QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // A number in use is skipped; a pattern without "??" is never checked.
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<yyyy>/??"));
  AddZaak(subject, 1, 0, QStringLiteral("2024/000421"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, -1, false), QStringLiteral("2024/000422"));
  // The fixed text equals the number of the case just added, yet it comes back unchanged, so a
  // caller cannot count on a unique number from such a pattern.
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("2024/000421"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, -1, false), QStringLiteral("2024/000421"));
}

namespace {

// The user tables' columns that carry a registration number, read from the
// database's own definitions.
QStringList RegistratienummerKolommenUitDefinities() {
  QStringList result;
  // Views are left out because their rdb$view_blr is filled, and a system flag of NULL is read as
  // 0. The names are trimmed because the system tables can pad them with blanks, which would spoil
  // the TABLE.COLUMN text that the caller splits.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
      "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) from rdb$relation_fields rf "
      "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
      "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
      "and rf.rdb$field_name like '%REGISTRATIENUMMER%' order by 1"));
  for (; !q->Eof(); q->Next()) result << q->Fields(0).AsString();
  return result;
}

// A row of Tabel with Kolom = Waarde and its required columns filled.
void RijMet(const QString& tabel, const QString& kolom, const QString& waarde, int sleutel) {
  // Columns and values are two lists that must stay in step, since they are joined separately into
  // one insert.
  QStringList kolommen{kolom}, waarden{QStringLiteral("'%1'").arg(waarde)};
  // A column can be required by its own null flag or by that of its domain, so both are looked at.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type from rdb$relation_fields rf "
                     "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                     "where rf.rdb$relation_name = '%1' and (rf.rdb$null_flag = 1 or f.rdb$null_flag = 1)")
          .arg(tabel));
  for (; !q->Eof(); q->Next()) {
    // The column under test is already in the list; naming it twice would make the insert fail.
    if (q->Fields(0).AsString() == kolom) continue;
    const int type = q->Fields(1).AsInteger();
    kolommen << q->Fields(0).AsString();
    // Types 14 and 37 get an empty text, 12 and 35 a fixed date, and the rest the key number. That
    // number also fills a required id column, so the caller has to pass a fresh one for each row.
    waarden << (type == 14 || type == 37 ? QStringLiteral("''")
                : type == 12 || type == 35 ? QStringLiteral("'2024-01-01'")
                                           : QString::number(sleutel));
  }
  apptest::Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(tabel, kolommen.join(QLatin1Char(',')), waarden.join(QLatin1Char(','))));
}

}  // namespace

// A number that any row carries is not proposed again, even when no case
// has it any more (a letter's or an exemption's row outlives its case).
// The columns are those of the database's own definitions, so a new one
// that the proposal does not look at fails here; each is read by index.
TEST_F(ProcessenTest, ARegistrationNumberThatAnyRowCarriesIsNotProposedAgain) {
  const int subject = SubjectWithID(42);
  SetSetting(QStringLiteral("lengte_registratienummer"), QStringLiteral("5"));
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<yyyy>/??"));
  const QStringList kolommen = RegistratienummerKolommenUitDefinities();
  // Without this floor an empty or shortened list would let the loop pass while checking little or
  // nothing.
  ASSERT_GE(kolommen.size(), 4);
  int sleutel = 900000;
  for (const QString& tabelKolom : kolommen) {
    SCOPED_TRACE(tabelKolom.toStdString());
    const QString tabel = tabelKolom.section(QLatin1Char('.'), 0, 0);
    const QString kolom = tabelKolom.section(QLatin1Char('.'), 1);
    RijMet(tabel, kolom, QStringLiteral("2024/000421"), ++sleutel);
    EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, -1, false), QStringLiteral("2024/000422"));
    Exec(QStringLiteral("delete from %1 where %2 = '2024/000421'").arg(tabel, kolom));
    // With the row gone, 421 is free again. This ties the skip to the column under test and leaves
    // a clean start for the next one.
    EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, -1, false), QStringLiteral("2024/000421"));
    // The column must be the first segment of an active index, because an index that has it in a
    // later position does not help to look up the number. An inactive flag of NULL counts as
    // active.
    EXPECT_GE(Count(QStringLiteral("select count(*) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = "
                                   "i.rdb$index_name where i.rdb$relation_name = '%1' and s.rdb$field_name = '%2' and "
                                   "s.rdb$field_position = 0 and coalesce(i.rdb$index_inactive, 0) = 0")
                      .arg(tabel, kolom)),
              1);
  }
}

TEST_F(ProcessenTest, RegistrationNumberPatternsPerProductTypeAndForm) {
  const int subject = SubjectWithID(7);
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("DH-??"));
  SetSetting(QStringLiteral("regnummervoorstel_hh"), QStringLiteral("HH-??"));
  SetSetting(QStringLiteral("regnummervoorstel_a35"), QStringLiteral("T-??"));
  // Another area's value does not count for area 1.
  Exec(QStringLiteral("insert into gebied (gebiedid, beschrijving) values (2, 'Tweede')"));
  // The last argument is the area. Product type 3 therefore has no pattern in area 1, and it does
  // not fall back on the general one: the proposal below is empty.
  SetSetting(QStringLiteral("regnummervoorstel_ex"), QStringLiteral("EX-??"), 2);
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 1, -1, false), QStringLiteral("DH-71"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 2, -1, false), QStringLiteral("DH-71"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 9, -1, false), QStringLiteral("T-71"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(subject, 3, -1, false), QString());
  // Here the product type comes first and the subject second, the reverse of GetVoorstelRegNummer.
  // Type 19 uses the _hh pattern as it stands, while type 1 gets wb in front of the general one.
  EXPECT_EQ(FData->MaakRegistratienummerUniek(19, subject), QStringLiteral("HH-71"));
  EXPECT_EQ(FData->MaakRegistratienummerUniek(1, subject), QStringLiteral("wbDH-71"));
}

TEST_F(ProcessenTest, RegistrationNumberPatternFaults) {
  const int persoon = SubjectWithID(8);
  AddSubPersoon(persoon);
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("Abc<def"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(persoon, 1, -1, false), QString());
  EXPECT_EQ(FNotes->Texts(), (QStringList{QStringLiteral("Found '<' without '>' in formatstring.")}));

  FNotes->Clear();
  // Both signs are present, but the > comes before the <, so the tag is still open at the end.
  // Looking only for the presence of a > would miss this.
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("A>b<c"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(persoon, 1, -1, false), QString());
  EXPECT_EQ(FNotes->Messages.size(), 1);

  // A company tag on a person subject is empty; an unknown field is shown
  // and left empty, and the pattern goes on.
  FNotes->Clear();
  // The three tags become empty, Jansen and empty, and with the bars kept this gives |Jansen||.
  // The pattern is far longer than 21 characters and its last tag is still read, so the cut to 21
  // applies to the filled-in text and not to the pattern.
  SetSetting(QStringLiteral("regnummervoorstel"), QStringLiteral("<bedrijf.naam>|<persoon.achternaam>|<persoon.kleur>|"));
  EXPECT_EQ(FData->GetVoorstelRegNummer(persoon, 1, -1, false), QStringLiteral("|Jansen||"));
  EXPECT_EQ(FNotes->Texts(), (QStringList{QStringLiteral("De tag <persoon.kleur> bestaat niet.")}));
}
