// The motor's entry points: which section reaches the engine and how its
// records land in the model's dataset, and which exported rows reach a
// reader.
#include "MotorFixture.h"
#include "uVarModel.h"

using apptest::Lit;

namespace {

// Every section of the motor, in the order of its table.
const QStringList kSections = {
    "instellingen", "bedrijf", "subject persoon", "proces", "leidinggevenden", "vergunningen", "ontheffingen",
    "lokaliteiten", "ges_lokaliteiten", "terrassen", "ges_terrassen", "bescheiden", "procesbescheiden",
    "docbeschrijvingen", "instellingen bescheiden", "informatie afdelingen", "interproces", "edges", "bibob",
    "bibobpers", "signals", "voorwaarden", "speelautomaten", "instanties", "kinderen", "last onder dwangsom",
    "last onder bestuursdwang", "leges", "allleges", "legeswaarden", "lggeweigerd", "aantekeningen", "aanhangsel",
    "termijnen", "stadsdelen", "gebieden", "kopie vergunning", "openingstijden", "schenktijden", "hoofdevent",
    "toekomstigevenement", "evenementen", "adviezen", "evenementenloc", "handhaving", "controle", "overtreding",
    "overtredingtype", "overtredinggroep", "maatregel", "handhavingdocument", "overtredingznmaatregelbijtrede",
    "maatregelheeftdocument", "bestmaatregelostv", "bezwaarberoep", "dagenregeling", "extra info", "subjectsoorten",
    "instantiessd", "handhavingdef", "enkelezaak", "zaak"};

// Adds a filled dossier to the motor fixture for the test that runs through all sections. The
// other tests insert the few rows they need themselves, and for them FZaak and FPersoon stay 0.
class DocumentenTest : public MotorTest {
 protected:
  // A company with a person, a process of product type 1 with its case, and
  // one row in every table a section reads.
  void FillDossier() {
    FSubject = AddSubject(QStringLiteral("Cafe de Zon"));
    FBedrijf = AddBedrijf(FSubject);
    // The case is made before the process because AddProces takes its key. The case row itself is
    // written with procesnr 0, so the link runs from the process to the case and not back.
    FZaak = AddZaak(FSubject, 1, 0, QStringLiteral("DH-1"));
    FProces = AddProces(FSubject, 1, 0, FZaak);
    FPersoon = AddPersoon(QStringLiteral("Jansen"), QStringLiteral("Jan"), QStringLiteral("1234ab"));
    // The role carries product type 1, the same as the process, so that person, subject and
    // process belong together.
    AddRol(FPersoon, FSubject, 1, 5);
    // These keys come from the generators and are spliced into the statements as text. The other
    // rows use the fixed key 1 and point at each other with it: ges_lok and ges_terras hang on
    // ges_bedrijf 1, overtreding and bestmaatregelostv on controle 1, subjectinfo on info 1 and
    // that on infochapter 1.
    const QString b = QString::number(FBedrijf), s = QString::number(FSubject), p = QString::number(FProces),
                  z = QString::number(FZaak), pe = QString::number(FPersoon);
    // Reference rows of its own in place of those a new database comes with.
    const QStringList rows = {
        "delete from instbedrijftype",
        "delete from subjectsoort",
        "delete from legesnaam",
        "insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum) values (1, " + s +
            ", " + z + ", 1, '2020-01-01')",
        "insert into typeontheffing (typeontheffingid, beschrijving) values (1, 'sluitingstijd')",
        "insert into ontheffing (ontheffingid, subjectnr, zaaknr, typeontheffingnr) values (1, " + s + ", " + z + ", 1)",
        "insert into lokaliteit (lokaliteitid, bedrijfnr, nummer, oppervlakte) values (1, " + b + ", 1, 5000)",
        "insert into terras (terrasid, bedrijfnr, nummer) values (1, " + b + ", 1)",
        "insert into ges_bedrijf (ges_bedrijfid, bedrijfnr, huidig) values (1, " + b + ", 1)",
        "insert into ges_lok (ges_lokid, ges_bedrijfnr, nummer) values (1, 1, 1)",
        "insert into ges_terras (ges_terrasid, ges_bedrijfnr, nummer) values (1, 1, 1)",
        "insert into instbeschdn (instbeschdnid, beschrijving) values (1, 'plattegrond')",
        "insert into instbedrijftype (instbedrijftypeid, beschrijving) values (1, 'horeca')",
        "insert into beschbedrijftype (instbedrijftypenr, instbeschdnnr, gebiednr, vereist) values (1, 1, 1, 1)",
        "insert into beschdn (beschdnid, subjectnr, procesnr, instbedrijftypenr, instbeschdnnr, isok, intok) values (1, " +
            s + ", " + p + ", 1, 1, '2024-03-10', 1)",
        "insert into documentbeschrijving (produkttypenr, gebiednr, naam) values (1, 1, 'brief')",
        "insert into senddoc (senddocid, produkttypenr, gebiednr, sendtype, afdeling) values (1, 1, 1, 1, 'politie')",
        "insert into senddoc (senddocid, produkttypenr, gebiednr, sendtype, afdeling) values (2, 1, 1, 2, 'brandweer')",
        "insert into step (stepid, code) values (1, 'stap1')",
        "insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code) values (1, 1, 1, 1, 'edge1')",
        "insert into state (stateid, procesnr, edgenr, entity) values (1, " + p + ", 1, " + s + ")",
        "insert into bibob (bibobid, bedrijfnr, beschrijving) values (1, " + b + ", 'melding')",
        "insert into signal (signalid, procesnr, code) values (1, " + p + ", 'terras')",
        "insert into voorwaarde (voorwaardeid, produkttypenr, gebiednr, voorwaarde) values (1, 1, 1, 'geen muziek')",
        "insert into speelauto (speelautoid, bedrijfnr) values (1, " + b + ")",
        "insert into instantie (instantieid, regio) values (1, 'Politie')",
        "insert into instantiesd (instantienr, stadsdeelnr) values (1, 1)",
        "insert into stadsdeel (stadsdeelid, naam, code) values (1, 'Centrum', 'C')",
        "insert into kind (kindid, persoonnr, voornaam) values (1, " + pe + ", 'Piet')",
        "insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, bedragperdag) values (1, " + s + ", 1, 12.5)",
        "insert into lobestuursdwang (lobestuursdwangid, subjectnr, maatregel) values (1, " + s + ", 'sluiten')",
        "insert into leges (legesid, subjectnr, zaaknr, produkttypenr, waarde) values (1, " + s + ", " + z + ", 1, 1999)",
        "insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (1, 0, 1, 'vergunning')",
        "insert into legesw (legeswid, produkttypenr, apvmodulenr, gebiednr, soortleges, vanaf, waarde) values (1, 1, 0, "
        "1, 1, '2024-01-01', 5000)",
        "insert into lg_geweigerd (lg_geweigerdid, subjectnr, zaaknr) values (1, " + s + ", " + z + ")",
        "insert into aantekening (aantekeningid, subjectnr, naam, aantekening) values (1, " + s + ", 'n', 'tekst')",
        "insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr) values (1, " + z + ", " + z + ")",
        "insert into termijn (termijnid, procesnr, freetext) values (1, " + p + ", 'termijn')",
        "insert into bedrijfoptijden (bedrijfoptijdenid, bedrijfnr, dag, van1) values (1, " + b + ", 1, '09:00')",
        "insert into schenktijden (schenktijdenid, bedrijfnr, dag, van, rondactiviteit) values (1, " + b + ", 1, '10:00', 0)",
        "insert into hoofdevent (hoofdeventid, subjectnr, zaaknr, naam, einddd) values (1, " + s + ", " + z +
            ", 'feest', '2024-06-01')",
        "insert into evenement (evenementid, zaaknr, naam) values (1, " + z + ", 'markt')",
        "insert into evenementloc (evenementlocid, zaaknr, straatnaam, gebiednr) values (1, " + z + ", 'Markt', 1)",
        "insert into advies (adviesid, subjectnr, zaaknr) values (1, " + s + ", " + z + ")",
        "insert into controle (controleid, subjectnr, zaaknr) values (1, " + s + ", " + z + ")",
        "insert into overtredinggroep (overtredinggroepid, naam) values (1, 'alcohol')",
        "insert into overtredingtype (overtredingtypeid, overtredinggroepnr, beschrijving) values (1, 1, 'schenken')",
        "insert into overtreding (overtredingid, controlenr, overtredingtypenr) values (1, 1, 1)",
        "insert into maatregel (maatregelid, beschrijving) values (1, 'waarschuwing')",
        "insert into overtredingznmaatregelbijtrede (overtredingtypenr, maatregelnr, trede) values (1, 1, 1)",
        "insert into maatregelzndocumentinstep (maatregelnr, overtredingtypenr, handhavingdocumentnr, stepcode) values "
        "(1, 1, 1, 'stap1')",
        "insert into bestmaatregelostv (bestmaatregelostvid, controlenr, maatregelnr) values (1, 1, 1)",
        "insert into bezwaarberoep (bezwaarberoepid, zaaknr) values (1, " + z + ")",
        "insert into dagenregeling (dagenregelingid, bedrijfnr, zaaknr, dag) values (1, " + b + ", " + z +
            ", '2024-04-27')",
        "insert into infochapter (infochapterid, gebiednr, chapter) values (1, 1, 'Horeca')",
        "insert into info (infoid, infochapternr, name) values (1, 1, 'Terras')",
        "insert into subjectinfo (subjectnr, infonr, infotext) values (" + s + ", 1, 'ja')",
        "insert into subjectsoort (subjectsoortid, beschrijving) values (1, 'cafe')",
        "insert into sh_persoon (sh_persoonid, naam) values (1, 'Diploma')",
        "insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (1, " + pe + ", 'svh')",
        "insert into sh_subject (sh_subjectid, naam) values (1, 'Kamer')",
        "insert into shv_subject (sh_subjectnr, subjectnr, waarde) values (1, " + s + ", '12')"};
    // The statements run one by one in list order. The three deletes must stay in front:
    // instbedrijftype and subjectsoort are filled again with key 1 further on, and a delete placed
    // later would remove the new rows too. A new section that reads another table needs its row
    // added to this list, or the test only runs its query on an empty table.
    for (const QString& row : rows) Exec(row);
    // The context is set after the keys are known. Read sends no subject or process along, so the
    // motor would otherwise still work with an earlier context.
    SetContext(FSubject, FProces);
  }

  int FZaak = 0, FPersoon = 0;
};

}  // namespace

// Runs the query and the writer behind each listed section once on a filled database. The answers
// are thrown away and the template asks for just a field "x", so this test guards against
// exceptions, such as a misspelt column, and says nothing about the values.
TEST_F(DocumentenTest, EverySectionReadsItsTablesWithoutSqlError) {
  FillDossier();
  for (const QString& section : kSections) {
    SCOPED_TRACE(section.toStdString());
    // A throwing section is reported and the loop goes on, so one run shows all the sections that
    // throw, each named by the trace. A failure that the motor merely logs does not show up here.
    EXPECT_NO_THROW(Read(section, {QStringLiteral("x")}));
  }
}

TEST_F(DocumentenTest, PermitsBecomeRowsInPermitOrderWithTheTemplatesFields) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddBedrijf(subject);
  // The keys are inserted as 7, 5, 6 and expected back as 5, 6, 7, so rows handed over in the
  // order of insertion would fail the test.
  for (const auto& [id, datum] : QList<QPair<int, QString>>{{7, "2021-05-01"}, {5, "2019-02-01"}, {6, "2020-03-01"}})
    Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr, produkttypenr, verleningdatum) values (%1, %2, "
                        "3, '%3')")
             .arg(id)
             .arg(subject)
             .arg(datum));
  // Without a second argument the process becomes -1. The permits are found through the subject
  // alone.
  SetContext(subject);
  const QString result =
      Read(QStringLiteral("vergunningen"), {QStringLiteral("vergunningid"), QStringLiteral("produkttype"),
                                            QStringLiteral("bestaatniet")});
  EXPECT_EQ(Column(result, QStringLiteral("vergunningid")), QStringList({"5", "6", "7"}));
  // The text of the product type comes from the database's own reference data and is not repeated
  // here. It is enough that each of the three permits has the field and that the first is not
  // empty.
  EXPECT_EQ(Column(result, QStringLiteral("produkttype")).size(), 3);
  EXPECT_FALSE(Column(result, QStringLiteral("produkttype")).first().isEmpty());
  // A template field the record does not know stays in the row with an empty value. Column skips
  // rows that lack a field, so three empty strings prove that the field is there three times; had
  // it been dropped, the list would be empty.
  EXPECT_EQ(Column(result, QStringLiteral("bestaatniet")), QStringList({"", "", ""}));
}

// The motor uses one given row as the pattern for the rows it writes. Two rows are offered that
// differ only in a marker, and both permits must come back with the marker of the second. If the
// given rows were filled in place, the first result would still say "eerste".
TEST_F(DocumentenTest, OnlyTheLastGivenRowSurvivesAsTemplate) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr) values (1, %1)").arg(subject));
  Exec(QStringLiteral("insert into vergunning (vergunningid, subjectnr) values (2, %1)").arg(subject));
  SetContext(subject);
  TVarModel model;
  for (const char* marker : {"eerste", "laatste"}) {
    model.AddGraph(QStringLiteral("row"), tsNormal, -1, tvVisible);
    model.AddNode(QStringLiteral("import"));
    model.AddData(QStringLiteral("vergunningid"), QString());
    // The marker sits in a node of its own beside "import". That way the test also shows that
    // nodes other than "import" are copied into each new row with their values.
    model.AddNode(QStringLiteral("eigen"));
    model.AddData(QStringLiteral("marker"), QString::fromLatin1(marker));
  }
  std::unique_ptr<TVarModel> result =
      TextToVarModel(FMotor->DataToEngine(QStringLiteral("vergunningen"), VarModelToText(&model)));
  // Both asserts end the test at once, because the loop below uses the model and reads rows 0 and
  // 1 by index.
  ASSERT_TRUE(result);
  ASSERT_EQ(result->GraphCount(), 2);
  // Node 1 is "eigen", the second node added to the row, and data 0 is its marker.
  for (int row = 0; row < 2; ++row) EXPECT_EQ(result->GetData(row, 1, 0).Value, QStringLiteral("laatste"));
}

TEST_F(DocumentenTest, NothingToWriteGivesNoRowsAndNoLogLine) {
  // This subject gets neither a company nor a permit, so both sections below find nothing to
  // write.
  const int zonderBedrijf = AddSubject(QStringLiteral("Persoon"));
  SetContext(zonderBedrijf);
  for (const QString& section : {QStringLiteral("vergunningen"), QStringLiteral("bedrijf")}) {
    SCOPED_TRACE(section.toStdString());
    const QString result = Read(section, {QStringLiteral("naam")});
    // The template itself has a row with an empty "naam". Had it been left in the answer, the list
    // would hold one empty string instead of nothing.
    EXPECT_TRUE(Column(result, QStringLiteral("naam")).isEmpty());
    std::unique_ptr<TVarModel> model = TextToVarModel(result);
    ASSERT_TRUE(model);
    // Counting the rows is stricter than the check on the field, since a row without "naam" would
    // also leave that list empty. The answer must still be a readable dataset, only one with no
    // rows.
    EXPECT_EQ(model->GraphCount(), 0);
  }
  // The capture holds standard and error lines of both rounds, so finding nothing is not to be
  // logged at either level. On failure the lines are printed.
  EXPECT_TRUE(FLog->Lines().isEmpty()) << FLog->Lines().join('\n').toStdString();
}

// Section names are matched with their case: "Vergunningen" fails where "vergunningen" works.
// "bibobpers" is in the list of sections above, yet in this direction it is answered like a name
// that does not exist.
TEST_F(DocumentenTest, AnUnknownSectionIsLoggedAndGivesTheDatasetBack) {
  SetContext(AddSubject(QStringLiteral("Cafe")));
  for (const QString& section : {QStringLiteral("Vergunningen"), QStringLiteral("bestaat niet"),
                                 QStringLiteral("bibobpers")}) {
    const QString input = Template({QStringLiteral("vergunningid")});
    // The expected text is the input read into a model and written out again, not the raw input.
    // The comparison thus asks for the same dataset and does not depend on how the input was laid
    // out.
    EXPECT_EQ(FMotor->DataToEngine(section, input), VarModelToText(TextToVarModel(input).get()));
    // One capture serves all three rounds. The message ends in the section name, so each round
    // finds its own line once.
    EXPECT_EQ(FLog->Count(QStringLiteral("DataToEngine failed: ") + section), 1);
  }
}

TEST_F(DocumentenTest, TextThatIsNoDatasetGivesNothing) {
  SetContext(AddSubject(QStringLiteral("Cafe")));
  // In Qt a null string equals an empty one, so either answer passes. The section is a valid one,
  // which leaves the text as the only reason for the empty result.
  EXPECT_EQ(FMotor->DataToEngine(QStringLiteral("vergunningen"), QStringLiteral("geen dataset")), QString());
  // The reading direction has no return value to compare. Here the bad text only has to be passed
  // over without an exception.
  EXPECT_NO_THROW(FMotor->DataFromEngine(QStringLiteral("signals"), QStringLiteral("geen dataset")));
}

// Two signals are exported and the one with index 1 is hidden. The visible one has to be stored,
// which shows that the reader did run and that the missing row is due to its visibility.
TEST_F(DocumentenTest, InvisibleRowsReachNoReader) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  SetContext(subject, AddProces(subject, 1));
  FMotor->DataFromEngine(QStringLiteral("signals"), Export({{{"signal", "zichtbaar"}}, {{"signal", "verborgen"}}}, {1}));
  // Firebird's list() joins the codes of all rows with commas. A second stored signal would make
  // the text longer than "zichtbaar", so one query checks both what is there and what is not.
  EXPECT_EQ(Text(QStringLiteral("select list(code) from signal")), QStringLiteral("zichtbaar"));
}

TEST_F(DocumentenTest, OnlyTheFirstExportedCaseIsRead) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // Both cases exist in the database, so the second exported row could be stored if it were read.
  // Only its place in the dataset keeps it out.
  const int eerste = AddZaak(subject, 1), tweede = AddZaak(subject, 1);
  SetContext(subject, AddProces(subject, 1));
  FMotor->DataFromEngine(QStringLiteral("zaak"),
                         Export({{{"zaakid", QString::number(eerste)}, {"besluit", "verleend"}},
                                 {{"zaakid", QString::number(tweede)}, {"besluit", "geweigerd"}}}));
  EXPECT_EQ(Text(QStringLiteral("select besluit from zaak where zaakid = %1").arg(eerste)), QStringLiteral("verleend"));
  // The coalesce turns a NULL into "-", which shows that the second case still has no decision at
  // all, as opposed to an empty one.
  EXPECT_EQ(Text(QStringLiteral("select coalesce(besluit, '-') from zaak where zaakid = %1").arg(tweede)), QStringLiteral("-"));
}
