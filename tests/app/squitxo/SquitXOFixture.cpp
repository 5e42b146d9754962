/*
 * Prepares the database rows and the global module pointers that the Squit XO import tests work
 * with, and takes the pointers and objects down again. SetUp first logs in a new user, then builds
 * the modules and the dialog, and then writes the rows and commits them. The small insert helpers
 * take their keys from the database's generators, so tests can add rows of their own without
 * clashing. TearDown runs in the reverse order of construction.
 */
#include "SquitXOFixture.h"

#include <QFile>

#include "TestSupport.h"
#include "uFbBaseDatabase.h"
#include "uZavDatabase.h"

using apptest::Lit;

namespace {

struct TEdgeRow {
  const char* Code;
  int ProduktType;
};

// The edges the dialog starts its product types at.
const TEdgeRow kEdges[] = {{"dh1_5a-5b", 1},  {"ex1_5a-5b", 3}, {"aw1_1a-1b", 5},
                           {"dh15_1a-1a2", 9}, {"ev1_1a-1b", 22}, {"vt1_1-2", 4},
                           {"os1_1a-1b", 27}, {"si1_1a-1b", 24}, {"gs1_1a-1b", 30}};

// Makes a step and an edge with the same code. A start edge has no start step (NULL); any other
// edge made here starts and ends at that one step.
void AddEdge(const QString& Code, int ProduktType, bool IsStart) {
  const int step = ZavDatabase->GetAnyID(QStringLiteral("GEN_STEPID"));
  apptest::Exec(QStringLiteral("insert into step (stepid, code, description) values (%1, %2, %3)")
                    .arg(step)
                    .arg(Lit(Code))
                    .arg(Lit(QStringLiteral("Stap ") + Code)));
  apptest::Exec(
      QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, deadline) values (%1, %2, "
                     "%3, %4, %5, 1)")
          .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_EDGEID")))
          .arg(ProduktType)
          .arg(IsStart ? QStringLiteral("null") : QString::number(step))
          .arg(step)
          .arg(Lit(Code)));
}

}  // namespace

void SquitXOFixture::SetUp() {
  AppDbTest::SetUp();
  FGebruiker = ZavDatabase->GetAnyID(QStringLiteral("GEN_GEBRUIKERID"));
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam) values (%1, 'Jan Jansen', 'jjansen')")
           .arg(FGebruiker));
  FData->SetGebruikernummer(FGebruiker);
  FParent->SetGebruikernummer(FGebruiker);
  FProcesControl = std::make_unique<TmodProcesControl>();
  // Code under test can reach the modules through these globals. Each pointer is set before the
  // next object is built, so a later constructor can already find the earlier modules.
  modProcesControl = FProcesControl.get();
  FCustom = std::make_unique<TmodSquitXOCustomClientKoppeling>();
  modSquitXOCustomClientKoppeling = FCustom.get();
  FKoppeling = std::make_unique<TmodSquitXOClientKoppeling>();
  modSquitXOClientKoppeling = FKoppeling.get();
  FStartZaak = std::make_unique<TfrmStartZaak>();
  frmStartZaak = FStartZaak.get();

  for (const TEdgeRow& edge : kEdges) AddEdge(QString::fromLatin1(edge.Code), edge.ProduktType, false);
  AddEdge(QStringLiteral("edge_ex1_0"), 3, true);
  AddZaakType(QStringLiteral("DHW-EXPL"), QStringLiteral("ex1_0-1a"), QStringLiteral("ex1_5a-5b"));
  AddZaakType(QStringLiteral("SXO-DH"), QStringLiteral("dh1_0-1a"), QStringLiteral("dh1_5a-5b"), QStringLiteral("DH"));
  // The same case type as the line before; only the part code, DH or TERRAS, tells the two rows
  // apart.
  AddZaakType(QStringLiteral("SXO-DH"), QStringLiteral("vt1_0-1"), QStringLiteral("vt1_1-2"), QStringLiteral("TERRAS"));

  // 4, and below it 6 and 1, are the rows an import falls back on when a description is unknown.
  // The other row of each table is the one a known description has to find.
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (4, 'Onbekend')"));
  Exec(QStringLiteral("insert into ondernemingstype (ondernemingstypeid, beschrijving) values (7, 'Cafe')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (6, 'Overig')"));
  Exec(QStringLiteral("insert into ondernemingsvorm (ondernemingsvormid, beschrijving) values (2, 'Horeca')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (1, 'Onbekend')"));
  Exec(QStringLiteral("insert into rechtsvorm (rechtsvormid, beschrijving) values (3, 'B.V.')"));
  Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (5, 'Café''s')"));

  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  FSubject = AddSubject(QStringLiteral("Oude naam"));
  FBedrijf = AddBedrijf(FSubject, QStringLiteral("Oude naam"));
  FStartZaak->SetSubjectID(FSubject);
  // Committed, so that an import that rolls back returns to these rows instead of removing them.
  ZavDatabase->CommitRetaining();
}

void SquitXOFixture::TearDown() {
  // Each global is cleared before its object is destroyed, so nothing can reach a dead object
  // through it. The base class goes last, because the modules were built on top of its set-up.
  frmStartZaak = nullptr;
  FStartZaak.reset();
  modSquitXOClientKoppeling = nullptr;
  FKoppeling.reset();
  modSquitXOCustomClientKoppeling = nullptr;
  FCustom.reset();
  modProcesControl = nullptr;
  FProcesControl.reset();
  AppDbTest::TearDown();
}

QString SquitXOFixture::Fixture(const QString& Name) {
  QFile file(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/squitxo/") + Name));
  // A missing file does not stop the test here: the text returned names the file and is no XML.
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(ontbreekt: %1)").arg(Name);
  return QString::fromUtf8(file.readAll());
}

int SquitXOFixture::Edge(const QString& Code) {
  return Int(QStringLiteral("select edgeid from edge where code = %1").arg(Lit(Code)), -1);
}

void SquitXOFixture::AddZaakType(const QString& Zaaktype, const QString& EdgeCode, const QString& SecondEdge,
                                 const QString& Onderdeel) {
  Exec(QStringLiteral("insert into zaaktype (zaaktypeid, zaaktype, beschrijving, edgecode, second_edge, onderdeelcode) "
                      "values (%1, %2, %3, %4, %5, %6)")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKTYPEID")))
           .arg(Lit(Zaaktype))
           .arg(Lit(QStringLiteral("Zaaktype ") + Zaaktype))
           .arg(Lit(EdgeCode))
           .arg(Lit(SecondEdge))
           .arg(Onderdeel.isEmpty() ? QStringLiteral("null") : Lit(Onderdeel)));
}
