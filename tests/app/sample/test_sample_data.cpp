// The starting process models and the sample installation's rows hold
// together: every edge belongs to its product type and leads between
// existing steps, every step model is compiled, somebody may perform every
// edge, and the generators lie past the rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "SampleDbTest.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uProduktType.h"
#include "uZavDatabase.h"

namespace {

// One row of the edge table, kept in memory so that a test can run further queries for each edge.
// Start is -1 where startstepnr is null and Condition is empty where the column is null, because
// the query in Edges replaces both.
struct TEdge {
  int Id, Type, Start, End;
  QString Code, Condition;
};

QList<TEdge> Edges() {
  QList<TEdge> edges;
  // The columns stand in the order of TEdge's members, since the fields are read by position. A
  // column added in the middle would shift every later value into the wrong member.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
      "select edgeid, procestypenr, coalesce(startstepnr, -1), endstepnr, code, coalesce(condition, '') from edge"));
  for (; !q->Eof(); q->Next())
    edges << TEdge{q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger(),
                   q->Fields(3).AsInteger(), q->Fields(4).AsString(), q->Fields(5).AsString()};
  return edges;
}

// Reads only the first field of each row, as text and in the order the query gives. No rows give
// an empty list.
QStringList Column(const QString& sql) {
  QStringList values;
  for (TDataSetPtr q = ZavDatabase->OpenQuery(sql); !q->Eof(); q->Next()) values << q->Fields(0).AsString();
  return values;
}

using SampleData = SampleDbTest;

TEST_F(SampleData, EveryEdgeBelongsToItsProductTypeAndLeadsBetweenExistingSteps) {
  const QSet<QString> f2{modData->GetF2Code(1, false, false), modData->GetF2Code(3, false, false)};
  const QList<TEdge> edges = Edges();
  // Without this check an empty edge table would pass, as the loop below would have nothing to
  // test.
  ASSERT_EQ(edges.size(), 18);
  for (const TEdge& e : edges) {
    SCOPED_TRACE(e.Code.toStdString());
    // The codes in f2 are the exception: the product type derived from the code is not compared
    // for them, while all other edges must yield the type in their own row.
    if (!f2.contains(e.Code)) {
      EXPECT_EQ(GetProduktTypeNrFromEdgeCode(e.Code), e.Type);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from step where stepid = %1").arg(e.End)), 1);
    EXPECT_FALSE(e.Condition.contains(QLatin1Char('&')));
    // The sum tests two columns with one query: 1 + 0 or 0 + 1 gives 1 and fails.
    EXPECT_EQ(Int(QStringLiteral("select groep + copyproc from edge where edgeid = %1").arg(e.Id)), 0);
    // Start is negative only for an edge without a start step. Such an edge must be in no tray,
    // and it skips the checks below, which look up its start step and would find no step -1.
    if (e.Start < 0) {
      EXPECT_TRUE(e.Code.startsWith(QStringLiteral("edge_"))) << "a start edge";
      EXPECT_EQ(Count(QStringLiteral("select count(*) from edgestatelist where edgenr = %1").arg(e.Id)), 0);
      continue;
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from step where stepid = %1").arg(e.Start)), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from edgestatelist where edgenr = %1").arg(e.Id)), 1) << "a tray";
    // The start edge a restart after "done" goes back to.
    const int start = modDataParent->GetStartEdgeID(e.Id);
    // The returned id is judged by its row: it must be an edge without a start step and of the
    // same product type as e.
    EXPECT_EQ(Int(QStringLiteral("select procestypenr from edge where edgeid = %1 and startstepnr is null").arg(start)),
              e.Type);
  }
  // The intake's start edges stay out: this is not the one municipality
  // with its own intake screen.
  EXPECT_FALSE(modDataParent->DitIsOstvoorn());
  for (const QString& code : f2)
    EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where code = %1 and startstepnr is not null")
                        .arg(apptest::Lit(code))),
              1)
        << code.toStdString();
  // Two different codes are needed for this to hold. Equal or empty answers from GetF2Code would
  // shrink or change the set.
  EXPECT_EQ(f2, (QSet<QString>{QStringLiteral("iadr1_0-1a"), QStringLiteral("iaex1_0-1a")}));
  EXPECT_EQ(modData->GetF2Code(4, false, false), QString());
  // The applications wait in tray "Aanvraag".
  EXPECT_EQ(Column(QStringLiteral("select code from edge join edgestatelist on edgenr = edgeid where statelistnr = 1 "
                                  "order by code")),
            (QStringList{"dh1_1a-5a", "ev1_1a-5a", "ex1_1a-5a", "iadr1_0-1a", "iaex1_0-1a", "vt1_1a-5a"}));
}

TEST_F(SampleData, EachModelHasOneRightsKeyAndEveryStepModelIsCompiled) {
  // The first three characters of a step code name its model: dh1_1a belongs to dh1.
  const QStringList models = Column(QStringLiteral("select distinct substring(code from 1 for 3) from step"));
  EXPECT_EQ(models, (QStringList{"dh1", "ev1", "ex1", "vt1"}));
  for (const QString& model : models) {
    // In "starting with" the underscore is a plain character, where LIKE would take it as a
    // wildcard.
    const QStringList keys =
        Column(QStringLiteral("select distinct workflow from step where code starting with '%1_'").arg(model));
    // This has to stop the test when it fails, because keys[0] is read next and the list might be
    // empty.
    ASSERT_EQ(keys, QStringList{model + QStringLiteral(".mdlwf")});
    EXPECT_EQ(Count(QStringLiteral("select count(*) from onderdeel where onderdeelid = '%1'").arg(keys[0])), 1);
  }
  const QString folder = TmodZavIniFile::InstellingByName(QStringLiteral("kennisbestanden"), 1);
  EXPECT_EQ(folder, testsupport::SampleModelFolder());
  EXPECT_EQ(TmodZavIniFile::InstellingByName(QStringLiteral("apvbestanden"), 1), folder);
  // The step rows hold the model's name without extension, so .mdl is added before the file is
  // looked up in the folder both settings give.
  for (const QString& model : Column(QStringLiteral("select distinct model from step")))
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(model + QStringLiteral(".mdl")))) << model.toStdString();
}

TEST_F(SampleData, TheAdministratorsDepartmentMayPerformEveryEdgeAndEveryProcess) {
  // The department is taken from the administrator's own row, and the role and edge checks below
  // follow it.
  const int afdeling = Int(QStringLiteral("select instantienr from gebruiker where gebruikerid = 1"));
  EXPECT_EQ(Int(QStringLiteral("select typeinst from instantie where instantieid = %1").arg(afdeling)), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from wfroleinstantie where instantienr = %1 and wfrolenr = 9")
                      .arg(afdeling)),
            1);
  // Counts the edges for which no role is shared with the department. An edge without any role is
  // counted too, so zero means that each edge has at least one role the department holds.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from edge where not exists (select 1 from edgewfrole join "
                                 "wfroleinstantie on wfroleinstantie.wfrolenr = edgewfrole.wfrolenr where edgenr = "
                                 "edgeid and instantienr = %1)")
                      .arg(afdeling)),
            0);
  // Both sides are lowered, so a right may be spelled in another case than the step's workflow
  // key.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from step where not exists (select 1 from gebruikerrechten where "
                                 "gebruikernr = 1 and lower(onderdeelnr) = lower(workflow) and status = 1)")),
            0);
  // Every process stands on an open state of its own product type, and is
  // the administrator's.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces")), 4);
  // The count of four above keeps this zero from passing on an empty table. An executed state does
  // not help a process: it needs one with executed still null, on an edge of its own type.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where gebruikernr <> 1 or not exists (select 1 from "
                                 "state join edge on edgeid = edgenr where procesnr = procesid and executed is null "
                                 "and procestypenr = produkttypenr)")),
            0);
}

TEST_F(SampleData, SettingsHaveAnAreaValueAndTheRunningCaseFollowsItsPattern) {
  // Counts the settings that break a rule, so zero is right. Setting 9301, for example, needs area
  // row 19301 with the same value; coalesce lets a null value match an empty one.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from instelling where instellingid >= 9301 and (naam <> lower(naam) "
                                 "or typewaarde not in ('folder', 'string', 'integer', 'janee') or not exists (select "
                                 "1 from gebiedinst where gebiednr = 1 and instellingnr = instellingid and "
                                 "gebiedinstid = 10000 + instellingid and coalesce(gebiedinst.waarde, '') = "
                                 "coalesce(instelling.waarde, '')))")),
            0);
  for (const char* naam : {"koppeling_stratentabel", "gba_koppeling_aan", "eigenaar_dynamisch",
                           "zakenmagazijn_koppeling", "zsdms_externe_service_aan"})
    EXPECT_EQ(TmodZavIniFile::InstellingByName(QString::fromLatin1(naam), 1), QStringLiteral("nee")) << naam;
  EXPECT_EQ(Text(QStringLiteral("select typewaarde from instelling where instellingid = 2 and naam = 'dh'")),
            QStringLiteral("hoofd"));
  // The papaid column points to the parent, so this setting hangs under number 2, the heading
  // checked just above.
  EXPECT_EQ(Text(QStringLiteral("select naam from instelling where papaid = 2")), QStringLiteral("beslistermijn_weken"));

  // The café's case, and the proposals for the restaurant's first steps.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/00011$"))
                  .match(Text(QStringLiteral("select registratienummer from zaak where procesnr = 1")))
                  .hasMatch());
  // After the year come the subject in four digits and a sequence number: subject 2 and sequence 1
  // give 00021. The product type, the second argument, decides the letters in front: none for 1,
  // EX for 3, VT for 4.
  EXPECT_EQ(modData->GetVoorstelRegNummer(2, 1, -1, false), QStringLiteral("2024/00021"));
  EXPECT_EQ(modData->GetVoorstelRegNummer(2, 3, -1, false), QStringLiteral("EX2024/00021"));
  EXPECT_EQ(modData->GetVoorstelRegNummer(2, 4, -1, false), QStringLiteral("VT2024/00021"));
  EXPECT_EQ(Text(QStringLiteral("select naam from subject where subjectid = 1")), QStringLiteral("Café 't Hoekje"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = 1 and rolnr = 5")), 1);
}

// The pairs come from the system tables: table ZAAK with field ZAAKID is matched to generator
// GEN_ZAAKID. The names there are padded with blanks, hence the trims, and the database's own
// generators are left out by their system flag.
TEST_F(SampleData, EveryGeneratorLiesPastTheKeysOfItsTable) {
  // Generators named GEN_<table>ID beside a table with that key column.
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
      "select trim(g.rdb$generator_name), trim(f.rdb$relation_name), trim(f.rdb$field_name) from rdb$generators g "
      "join rdb$relation_fields f on 'GEN_' || trim(f.rdb$field_name) = trim(g.rdb$generator_name) and "
      "trim(f.rdb$field_name) = trim(f.rdb$relation_name) || 'ID' where coalesce(g.rdb$system_flag, 0) = 0"));
  int checked = 0;
  for (; !q->Eof(); q->Next(), ++checked) {
    const QString generator = q->Fields(0).AsString();
    // A step of 0 reads the generator without advancing it.
    const int value = Int(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator));
    // An empty table counts as 0, so a generator that was never used passes.
    const int highest = Int(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(q->Fields(2).AsString(),
                                                                                     q->Fields(1).AsString()));
    // Equal is enough, because gen_id(..., 1) adds before it returns: with both at 5 the next key
    // is 6.
    EXPECT_GE(value, highest) << generator.toStdString();
  }
  // Guards against a join that matches nothing or too little, which would leave the loop with no
  // failures to report.
  EXPECT_GT(checked, 15);
}

}  // namespace
