// Whether a case may go: the list of what names a case against the
// database's own definitions, and the deleting roads of the data modules.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "DataTestFixture.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "ZaakGegevens.h"
#include "uZavDatabase.h"

namespace {

struct TKolom {
  QString Tabel;
  QString Kolom;
};

// Every column of a table (not a view, not the system's) whose name says it
// names a case: by its number (..ZAAKNR, ..ZAAKID) or by its external key
// (..ZAAKSLEUTEL). The case's own columns are not references.
QList<TKolom> KolommenUitDefinities() {
  QList<TKolom> result;
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
      "select trim(rf.rdb$relation_name) t, trim(rf.rdb$field_name) k from rdb$relation_fields rf "
      "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
      "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
      "and (rf.rdb$field_name like '%ZAAKNR%' or rf.rdb$field_name like '%ZAAKID%' "
      "or rf.rdb$field_name like '%ZAAKSLEUTEL%') "
      "and not (rf.rdb$relation_name = 'ZAAK' and rf.rdb$field_name <> 'HOOFDZAAKNR') "
      "order by 1, 2"));
  for (; !q->Eof(); q->Next())
    result << TKolom{q->FieldByName(QStringLiteral("T")).AsString(), q->FieldByName(QStringLiteral("K")).AsString()};
  return result;
}

const TmodDataParent::TZaakVerwijzing* InDeLijst(const TKolom& k) {
  for (const auto& v : TmodDataParent::ZaakVerwijzingen())
    if (k.Tabel == QLatin1String(v.Tabel) && k.Kolom == QLatin1String(v.Kolom)) return &v;
  return nullptr;
}

// A row of the table with Kolom = Waarde and every other required column
// filled, built from the table's definition so that any new table works.
void VoegRijToe(const QString& tabel, const QString& kolom, const QString& waarde, int sleutel) {
  QStringList kolommen{kolom};
  QStringList waarden{waarde};
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select trim(rf.rdb$field_name) k, f.rdb$field_type ft from rdb$relation_fields rf "
                     "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                     "where rf.rdb$relation_name = '%1' and (rf.rdb$null_flag = 1 or f.rdb$null_flag = 1 "
                     "or rf.rdb$field_name = '%1ID')")
          .arg(tabel));
  for (; !q->Eof(); q->Next()) {
    const QString k = q->FieldByName(QStringLiteral("K")).AsString();
    if (k == kolom) continue;
    const int type = q->FieldByName(QStringLiteral("FT")).AsInteger();
    kolommen << k;
    if (type == 14 || type == 37)
      waarden << QStringLiteral("''");
    else if (type == 12 || type == 35)
      waarden << QStringLiteral("'2024-01-01'");
    else
      waarden << QString::number(sleutel);
  }
  apptest::Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(tabel, kolommen.join(QLatin1Char(',')), waarden.join(QLatin1Char(','))));
}

// The value a column holds when it names the case.
QString Waarde(const TmodDataParent::TZaakVerwijzing& v, int zaak) {
  if (QLatin1String(v.ZaakSleutel) == QLatin1String("ZAAKID")) return QString::number(zaak);
  return QStringLiteral("'K%1'").arg(zaak);
}

}  // namespace

// The one list matches the database: a column that names a case and is
// not in it would let a case go that a row still names.
TEST_F(DataTest, TheListOfWhatNamesACaseIsEveryColumnOfTheDatabaseThatDoes) {
  const QList<TKolom> kolommen = KolommenUitDefinities();
  ASSERT_GE(kolommen.size(), 28);
  QSet<QString> gevonden;
  for (const TKolom& k : kolommen) {
    EXPECT_NE(InDeLijst(k), nullptr) << k.Tabel.toStdString() << "." << k.Kolom.toStdString();
    gevonden << k.Tabel + QLatin1Char('.') + k.Kolom;
  }
  for (const auto& v : TmodDataParent::ZaakVerwijzingen())
    EXPECT_TRUE(gevonden.contains(QLatin1String(v.Tabel) + QLatin1Char('.') + QLatin1String(v.Kolom)))
        << v.Tabel << "." << v.Kolom;
}

// Per column of the database's own definitions: a row that names the case
// keeps it (the decision and the row unchanged); a process that names it
// only points at it, and is cleared when the case goes.
TEST_F(DataTest, ARowInAnyColumnThatNamesACaseKeepsItAndAPointerIsClearedWhenItGoes) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  int sleutel = 700000;
  for (const TKolom& k : KolommenUitDefinities()) {
    SCOPED_TRACE((k.Tabel + QLatin1Char('.') + k.Kolom).toStdString());
    const auto* v = InDeLijst(k);
    ASSERT_NE(v, nullptr);
    const int zaak = AddZaak(subject, 1, 0, QStringLiteral("R-%1").arg(++sleutel));
    Exec(QStringLiteral("update zaak set externezaaksleutel = 'K%1', sxozaaksleutel = 'K%1' where zaakid = %1").arg(zaak));
    VoegRijToe(k.Tabel, k.Kolom, Waarde(*v, zaak), ++sleutel);
    const QString rij = QStringLiteral("select count(*) from %1 where %2 = %3").arg(k.Tabel, k.Kolom, Waarde(*v, zaak));
    testsupport::TLogCapture log;
    EXPECT_EQ(FParent->ZaakHeeftGegevens(zaak), v->Houdt);
    EXPECT_EQ(FParent->DeleteZaak(zaak, false), !v->Houdt);
    if (v->Houdt) {
      EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null").arg(zaak)), 1);
      EXPECT_EQ(Count(rij), 1);
      EXPECT_TRUE(log.Contains(QStringLiteral("Zaak met zaakid %1 bevat ingevoerde gegevens en blijft bewaard").arg(zaak)));
    } else {
      EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 0);
      EXPECT_EQ(Count(rij), 0);
    }
  }
}

// A key another case still has keeps naming that case.
TEST_F(DataTest, DeletingACaseLeavesAProcessKeyThatAnotherCaseShares) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const int zaak = AddZaak(subject, 1, proces, QStringLiteral("A"));
  const int andere = AddZaak(subject, 1, proces, QStringLiteral("B"));
  Exec(QStringLiteral("update zaak set sxozaaksleutel = '77' where zaakid in (%1, %2)").arg(zaak).arg(andere));
  Exec(QStringLiteral("update proces set sxozaaksleutel = '77', zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
  EXPECT_TRUE(FParent->DeleteZaak(zaak, false));
  EXPECT_EQ(Text(QStringLiteral("select sxozaaksleutel from proces where procesid = %1").arg(proces)), QStringLiteral("77"));
  EXPECT_EQ(Int(QStringLiteral("select coalesce(zaaknr, 0) from proces where procesid = %1").arg(proces)), 0);
}

// The deleting roads of the data modules (found with a search for
// "DeleteZaak(" in app/: the process's delete, the reset of a process and of
// a group process, the permit delete and the XML roads go through
// DeleteZaak; the step frame's are tested with the frame): a case holding a
// row of any kind stays with its rows and undecided; a bare one goes and
// nothing names it.
TEST_F(DataTest, EveryDataRoadKeepsACaseThatRowsNameAndRemovesABareOne) {
  TmodProcesControl control;
  const int subject = AddSubject(QStringLiteral("Cafe"));
  struct Weg {
    const char* naam;
    int groep;
    std::function<void(int proces, int zaak)> doe;
  };
  const Weg wegen[] = {
      {"DeleteZaak", 0, [&](int, int zaak) { FParent->DeleteZaak(zaak, true); }},
      {"DeleteProces", 0, [&](int proces, int) { FParent->DeleteProces(proces, true, true); }},
      {"ResetProces", 0,
       [&](int proces, int) { control.ResetProces(subject, proces, true, false, false, false, true); }},
      {"ResetProces groep", 2,
       [&](int proces, int) { control.ResetProces(subject, proces, true, true, false, false, true); }},
  };
  for (const Weg& weg : wegen) {
    for (const auto& gegeven : apptest::kZaakGegevens) {
      SCOPED_TRACE(std::string(weg.naam) + ": " + gegeven.tabel);
      const int proces = AddProces(subject, 1, weg.groep);
      const int zaak = AddZaak(subject, 1, proces, QStringLiteral("2026/00021"));
      Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
      Exec(QString::fromLatin1(gegeven.rij).arg(zaak));
      ZavDatabase->CommitRetaining();
      testsupport::TLogCapture log;
      weg.doe(proces, zaak);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1 and besluitdd is null "
                                            "and registratienummer = '2026/00021'")
                                 .arg(zaak)),
                1);
      EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from %1 where %2 = %3")
                                 .arg(QLatin1String(gegeven.tabel), QLatin1String(gegeven.kolom))
                                 .arg(zaak)),
                1);
      EXPECT_TRUE(log.Contains(QStringLiteral("Zaak met zaakid %1 bevat ingevoerde gegevens en blijft bewaard").arg(zaak)));
      Exec(QStringLiteral("delete from zaak where hoofdzaaknr = %1").arg(zaak));
    }
    SCOPED_TRACE(std::string(weg.naam) + ": kaal");
    const int proces = AddProces(subject, 1, weg.groep);
    const int zaak = AddZaak(subject, 1, proces, QStringLiteral("2026/00022"));
    Exec(QStringLiteral("update proces set zaaknr = %1, sxozaaksleutel = 'S%1' where procesid = %2").arg(zaak).arg(proces));
    Exec(QStringLiteral("update zaak set sxozaaksleutel = 'S%1' where zaakid = %1").arg(zaak));
    weg.doe(proces, zaak);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where zaaknr = %1 or sxozaaksleutel = 'S%1'")
                               .arg(zaak)),
              0);
  }
}

// A reset decides nothing: the log says what became of the running case.
TEST_F(DataTest, AResetSaysInTheLogWhatItDidWithTheRunningCase) {
  TmodProcesControl control;
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  const int zaak = AddZaak(subject, 1, proces, QStringLiteral("A"));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(proces));
  testsupport::TLogCapture log;
  control.ResetProces(subject, proces, true, false, false, false, true);
  EXPECT_TRUE(log.Contains(QStringLiteral("Reset proces %1: zaak met zaakid %2 is gewist.").arg(proces).arg(zaak)));
}

// A user's confirmed delete of a row, for every column that names a case
// and keeps it: the last row naming an undecided case takes the case along
// and the log says so; a case that another row still names, a decided case
// and a case that a process names stay.
TEST_F(DataTest, AUsersDeleteOfTheLastRowNamingAnUndecidedCaseTakesItAlong) {
  const int subject = AddSubject(QStringLiteral("Cafe"));
  const int proces = AddProces(subject, 1);
  int sleutel = 800000;
  for (const auto& v : TmodDataParent::ZaakVerwijzingen()) {
    if (!v.Houdt) continue;
    const QString tabel = QString::fromLatin1(v.Tabel);
    // Another kind of row naming the case, of another table.
    const auto& andere = apptest::kZaakGegevens[tabel == QLatin1String("LEGES") ? 1 : 0];
    for (const char* ook : {"niets", "een andere rij", "een besluit", "een proces"}) {
      SCOPED_TRACE(std::string(v.Tabel) + "." + v.Kolom + ", met " + ook);
      const QString nummer = QStringLiteral("R-%1").arg(++sleutel);
      const int zaak = AddZaak(subject, 1, 0, nummer,
                               qstrcmp(ook, "een besluit") == 0 ? QStringLiteral("'2024-03-10'") : QStringLiteral("NULL"));
      Exec(QStringLiteral("update zaak set externezaaksleutel = 'K%1', sxozaaksleutel = 'K%1' where zaakid = %1").arg(zaak));
      VoegRijToe(tabel, QString::fromLatin1(v.Kolom), Waarde(v, zaak), ++sleutel);
      if (qstrcmp(ook, "een andere rij") == 0) Exec(QString::fromLatin1(andere.rij).arg(zaak));
      Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2")
               .arg(qstrcmp(ook, "een proces") == 0 ? QString::number(zaak) : QStringLiteral("null"))
               .arg(proces));
      const QString rij = QStringLiteral("%1 = %2").arg(QString::fromLatin1(v.Kolom), Waarde(v, zaak));
      testsupport::TLogCapture log;
      FParent->VerwijderRijenMetZaken(tabel, rij);
      EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where %2").arg(tabel, rij)), 0);
      const bool weg = qstrcmp(ook, "niets") == 0;
      EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where zaakid = %1").arg(zaak)), weg ? 0 : 1);
      EXPECT_EQ(log.Contains(QStringLiteral("Zaak %1 (zaakid %2), zonder besluit, is met de laatste rij die haar noemde "
                                            "verwijderd.")
                                 .arg(nummer)
                                 .arg(zaak)),
                weg);
      Exec(QStringLiteral("delete from %1 where %2 = %3")
               .arg(QLatin1String(andere.tabel), QLatin1String(andere.kolom))
               .arg(zaak));
    }
  }
}

namespace {

// The raw deletes in the program's sources of rows of a table that names a
// case, each a road that is no user's delete: a user's confirmed delete goes
// through VerwijderRijenMetZaken and shows no raw delete of such a table.
struct TRauweVerwijdering {
  const char* Bestand;
  const char* Tabel;
  const char* Waarom;
};
const TRauweVerwijdering kRauweVerwijderingen[] = {
    {"app/data/dmDataParent.cpp", "zaak", "the case itself, by the keeper"},
    {"app/data/dmHistory.cpp", "aanhangsel", "a snapshot restored"},
    {"app/data/dmHistory.cpp", "ontheffing", "a snapshot restored"},
    {"app/data/dmHistory.cpp", "vergunning", "a snapshot restored"},
    {"app/data/dmHistory.cpp", "document", "documents moved into a snapshot"},
    {"app/data/dmHistory.cpp", "ges_vergunning",
     "a snapshot deleted: a user's delete gathers its cases around it (fmDigDossier)"},
    {"app/data/dmHistory.cpp", "ges_ontheffing", "a snapshot deleted, as above"},
    {"app/data/dmHistory.cpp", "ges_document", "a snapshot deleted, as above"},
    {"app/data/dmDataDocumenten.cpp", "zsdmszaakhasdoc", "the case system's bookkeeping"},
    {"app/couplings/uZsDmsZaakDocumenten.cpp", "zsdmszaakhasdoc", "the case system's bookkeeping"},
    {"app/couplings/uExternAanvraagRequest.cpp", "fofoutbericht", "a request taken in after all"},
    {"app/documents/fmDocumentenLijst.cpp", "ges_document", "documents moved back out of a snapshot"},
    {"app/dossier/fmBedrijfStappenMenus.cpp", "ges_document", "documents moved back out of a snapshot"},
    {"app/dossier/fmBedrijfStappenMotor.cpp", "document", "a letter the running step takes back"},
    {"app/dossier/fmVergunning.cpp", "aanhangsel", "\"Geen vergunning\" saved: its case goes through DeleteZaak"},
    {"app/dossier/fmVergunning.cpp", "vergunning", "as above"},
    {"app/exchange/dmXmlMotorLezen.cpp", "evenement", "the engine's export"},
    {"app/exchange/dmXmlMotorLezen.cpp", "evenementloc", "the engine's export"},
    {"app/exchange/dmXmlMotorLezenHandhaving.cpp", "controle", "the engine's export"},
    {"app/exchange/dmXmlMotorLezenProces.cpp", "vergunning", "the engine's export"},
};

}  // namespace

// The deletes are found by a search of the sources for the tables of the
// one list, so a new delete of such a row is caught here.
TEST(ZaakRijenVerwijderen, EveryRawDeleteOfARowThatNamesACaseIsAKnownRoadThatIsNoUsersDelete) {
  QSet<QString> tabellen;
  for (const auto& v : TmodDataParent::ZaakVerwijzingen())
    if (v.Houdt) tabellen.insert(QString::fromLatin1(v.Tabel).toLower());
  static const QRegularExpression verwijder(QStringLiteral("delete\\s+from\\s+([a-z_]+)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  QSet<QString> gevonden;
  const QDir root(testsupport::SourceDir());
  QDirIterator it(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    for (const auto& m : verwijder.globalMatch(QString::fromUtf8(file.readAll())))
      if (tabellen.contains(m.captured(1).toLower()))
        gevonden.insert(root.relativeFilePath(file.fileName()) + QLatin1Char('|') + m.captured(1).toLower());
  }
  ASSERT_FALSE(gevonden.isEmpty()) << testsupport::SourceDir().toStdString();
  QSet<QString> bekend;
  for (const auto& r : kRauweVerwijderingen)
    bekend.insert(QString::fromLatin1(r.Bestand) + QLatin1Char('|') + QString::fromLatin1(r.Tabel));
  for (const QString& g : gevonden) EXPECT_TRUE(bekend.contains(g)) << "a delete not in the table: " << g.toStdString();
  for (const QString& b : bekend) EXPECT_TRUE(gevonden.contains(b)) << "no such delete any more: " << b.toStdString();
}

// The check reads by index: every column that names a case leads an index,
// so a case is looked up without reading its table.
TEST_F(DataTest, EveryColumnThatNamesACaseLeadsAnIndex) {
  for (const auto& v : TmodDataParent::ZaakVerwijzingen())
    EXPECT_GE(Count(QStringLiteral("select count(*) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = "
                                   "i.rdb$index_name where i.rdb$relation_name = '%1' and s.rdb$field_name = '%2' and "
                                   "s.rdb$field_position = 0 and coalesce(i.rdb$index_inactive, 0) = 0")
                        .arg(QLatin1String(v.Tabel), QLatin1String(v.Kolom))),
              1)
        << v.Tabel << "." << v.Kolom;
}
