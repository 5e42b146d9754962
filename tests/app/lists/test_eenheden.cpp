// The roads that commit at a press or in the background, run while another
// screen's unit of work (a savepoint guard, as a dialog holds from its
// opening) has a change pending: the road's commit joins that unit, so
// nothing of the screen is stored before its OK and its cancel undoes all
// of it; with no unit open each road commits as before.
//
// The roads are found with
//   grep -rnE 'CommitRetaining\(|CommitAsOneUnit\(|CommitOrJoinUnit\(|Refresh\(\)' app
// and every one of them ends in TFbBaseDatabase::CommitRetaining or
// Refresh, where the rule lives; the first test keeps it that way.
#include <QTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "ListsFixture.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"

namespace {

class EenhedenTest : public ListsTest {
 protected:
  struct TWeg {
    const char* Naam;
    // Makes the rows the road needs (committed) and returns the road.
    std::function<std::function<void()>()> Maak;
    // Counts 1 once the road's work stands.
    QString Gedaan;
  };

  QList<TWeg> Wegen() {
    return {
        {"een zaak verwijderen",
         [this] {
           const int subject = AddSubject(QStringLiteral("Zaak"));
           const int proces = AddProces(subject, 1);
           const int zaak = AddZaak(subject, 1, proces, QStringLiteral("R-1"));
           FZaak = zaak;
           return std::function<void()>([zaak] { modDataParent->DeleteZaak(zaak, true); });
         },
         QStringLiteral("select count(*) from rdb$database where not exists (select 1 from zaak where zaakid = %1)")},
        {"een proces verwijderen",
         [this] {
           const int subject = AddSubject(QStringLiteral("Proces"));
           const int proces = AddProces(subject, 1);
           FZaak = proces;
           return std::function<void()>([proces] { modDataParent->DeleteProces(proces, true, true); });
         },
         QStringLiteral("select count(*) from rdb$database where not exists (select 1 from proces where procesid = %1)")},
        {"de behandelaar van een proces",
         [this] {
           const int subject = AddSubject(QStringLiteral("Behandelaar"));
           const int proces = AddProces(subject, 1);
           FZaak = proces;
           return std::function<void()>([proces] { modData->UpdateGebruikerOnProces(proces, 2, true); });
         },
         QStringLiteral("select count(*) from proces where procesid = %1 and gebruikernr = 2")},
        {"een bedrijf verwijderen",
         [this] {
           const int subject = AddSubject(QStringLiteral("Bedrijf"));
           const int bedrijf = AddBedrijf(subject);
           FZaak = subject;
           return std::function<void()>([subject, bedrijf] { modData->DeleteBedrijf(subject, bedrijf); });
         },
         QStringLiteral("select count(*) from rdb$database where not exists (select 1 from subject where subjectid = %1)")},
    };
  }

  // The pending change of the other screen.
  static void SchermWijziging() { Exec(QStringLiteral("update gebied set beschrijving = 'scherm' where gebiedid = 1")); }
  static QString Scherm() { return QStringLiteral("select count(*) from gebied where beschrijving = 'scherm'"); }

  int FZaak = -1;
};

// Every commit of the program goes through the database object: no other
// code ends the transaction itself.
TEST_F(EenhedenTest, EveryCommitGoesThroughTheDatabaseObject) {
  // The Firebird transaction's own calls, and COMMIT as a statement.
  const QRegularExpression interfaceCall(QStringLiteral(R"([Tt]ransaction\w*\s*->\s*commit(Retaining)?\s*\()"));
  const QRegularExpression statement(QStringLiteral(R"(Execute\w*\(\s*(QStringLiteral\()?"\s*commit\b)"), QRegularExpression::CaseInsensitiveOption);
  QStringList gevonden;
  for (const char* map : {"app", "lib"}) {
    QDirIterator it(testsupport::SourceDir() + QLatin1Char('/') + QLatin1String(map), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString pad = it.next();
      if (pad.endsWith(QLatin1String("lib/uFbBaseDatabase.cpp"))) continue;
      QFile file(pad);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pad.toStdString();
      const QString tekst = QString::fromUtf8(file.readAll());
      if (interfaceCall.match(tekst).hasMatch() || statement.match(tekst).hasMatch()) gevonden << pad;
    }
  }
  EXPECT_EQ(gevonden, QStringList{});
}

TEST_F(EenhedenTest, ARoadInsideAnotherScreensUnitJoinsItAndOutsideCommitsAsBefore) {
  AddUser(2, QStringLiteral("Piet"));
  ZavDatabase->CommitRetaining();
  auto kijker = FDb->Connect(QStringLiteral("kijker"));
  auto gezien = [&](const QString& sql) {
    kijker->Refresh();
    return kijker->GetInteger(sql, -1);
  };
  for (const TWeg& weg : Wegen()) {
    SCOPED_TRACE(weg.Naam);
    for (const bool metEenheid : {true, false}) {
      SCOPED_TRACE(metEenheid);
      const std::function<void()> rijden = weg.Maak();
      ZavDatabase->CommitRetaining();
      const QString gedaan = weg.Gedaan.arg(FZaak);
      ASSERT_EQ(gezien(gedaan), 0);
      if (!metEenheid) {
        rijden();
        EXPECT_EQ(gezien(gedaan), 1);
        EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
        continue;
      }
      auto scherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
      SchermWijziging();
      rijden();
      EXPECT_TRUE(scherm->StillOwn());
      EXPECT_EQ(gezien(Scherm()), 0);
      EXPECT_EQ(gezien(gedaan), 0);
      EXPECT_EQ(Count(gedaan), 1);
      scherm->Rollback();
      EXPECT_EQ(Count(Scherm()), 0);
      EXPECT_EQ(Count(gedaan), 0);
      ZavDatabase->CommitRetaining();
      EXPECT_EQ(gezien(Scherm()), 0);
      EXPECT_EQ(gezien(gedaan), 0);
      EXPECT_EQ(ZavDatabase->SavepointDepth(), 0);
    }
  }
  kijker->DisConnect();
}

// Work that is no screen's own waits for the screen's unit to end: its
// commit then carries nothing of the screen, whose cancel undid its change.
TEST_F(EenhedenTest, WorkOutsideUnitsWaitsForTheScreenAndCarriesNothingOfIt) {
  auto scherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
  SchermWijziging();
  int gedaan = 0;
  RunOutsideUnits(*ZavDatabase, [&] {
    ++gedaan;
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (777, 1, 'achtergrond')"));
    ZavDatabase->CommitRetaining();
  });
  EXPECT_EQ(gedaan, 0);
  scherm->Rollback();
  // Its turn was queued as the unit ended: the event loop runs until then.
  bool beurt = false;
  QTimer::singleShot(0, [&] { beurt = true; });
  testsupport::RunEventsUntil([&] { return beurt; });
  EXPECT_EQ(gedaan, 1);
  EXPECT_EQ(CommittedInt(Scherm()), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from instantie where regio = 'achtergrond'")), 1);
}

// A company deleted inside a screen's unit keeps its folder while the unit
// may still be undone: the folder goes with the commit that stores the
// delete.
TEST_F(EenhedenTest, ACompanyDeletedInsideAUnitKeepsItsFolderUntilItsRowsAreCommitted) {
  for (const bool bewaren : {false, true}) {
    SCOPED_TRACE(bewaren);
    const int subject = AddSubject(QStringLiteral("Map"));
    const int bedrijf = AddBedrijf(subject);
    ZavDatabase->CommitRetaining();
    const QString map = DocRoot() + QString::number(subject) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(map));
    auto scherm = std::make_unique<TSavepointGuard>(*ZavDatabase);
    modData->DeleteBedrijf(subject, bedrijf);
    EXPECT_TRUE(QDir(map).exists());
    if (bewaren)
      scherm->Commit();
    else
      scherm->Rollback();
    EXPECT_EQ(QDir(map).exists(), !bewaren);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where subjectid = %1").arg(subject)),
              bewaren ? 0 : 1);
  }
}

}  // namespace
