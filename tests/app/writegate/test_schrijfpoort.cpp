// The one gate every write of the program passes, on its own: no screen's
// handler is in the way, so each statement reaches the gate as a handler
// that forgot its check would send it. A view-only user writes nothing
// (every write statement the program's sources hold is tried), the
// program's bookkeeping passes, the administrator's data follows the
// settings as they stand, and the rights are read at each action of the
// user and again when the work is committed.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "AppDbTest.h"
#include "Elders.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "uActieRechten.h"
#include "uCompat.h"
#include "uFbBaseDatabase.h"
#include "uSavepointGuard.h"
#include "uSchrijfPoort.h"
#include "uZavDatabase.h"

using apptest::Exec;

namespace {

constexpr int kKijker = 5;      // view-only
constexpr int kMedewerker = 6;  // an ordinary user
constexpr int kBeheerder = 7;

const QString kInkijk = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (alleen inkijken).");

// Embedded, and through the Firebird test server when one is set.
class SchrijfPoortTest : public AppDbTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool ThroughServer() const override { return GetParam(); }
  void SetUp() override {
    if (GetParam() && !testsupport::FbTestServer().Enabled())
      GTEST_SKIP() << "CALVANE_FB_SERVER not set: no Firebird server to test through";
    AppDbTest::SetUp();
    for (const auto& [id, type] : {std::pair{kKijker, 2}, std::pair{kMedewerker, 0}, std::pair{kBeheerder, 1}})
      Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, 'G%1', "
                          "'g%1', %2)")
               .arg(id)
               .arg(type));
    for (const QString& naam : BeheerInstellingen()) SetSetting(naam, QStringLiteral("ja"));
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    FProces = AddProces(FSubject, 1);
    ZavDatabase->CommitRetaining();
    FElders = std::make_unique<TElders>(*FDb);
  }
  void TearDown() override {
    if (!FDb) return;  // skipped before anything was made
    schrijfpoort::TestDoorlaten({});
    FElders.reset();
    AppDbTest::TearDown();
  }

  // The user acts: logged in as Gebruiker, a new action of his.
  void Als(int Gebruiker) {
    FParent->SetGebruikernummer(Gebruiker);
    schrijfpoort::NieuweActie();
  }
  // The refusal the statement meets, empty when it passes the gate (an
  // error of the statement itself is no refusal).
  static QString Weigering(const std::function<void()>& Schrijf) {
    try {
      Schrijf();
    } catch (const ESchrijfWeigering& e) {
      return e.Message();
    } catch (const std::exception&) {
    }
    return QString();
  }
  static QString Weigering(const QString& Sql) {
    return Weigering([&] { ZavDatabase->ExecuteSQLStatement(Sql); });
  }
  // Every row of every table of the database as another workstation sees
  // it, as one fingerprint per table.
  QMap<QString, QByteArray> Alles() const {
    auto ander = FDb->Connect(QStringLiteral("ander"));
    QStringList tabellen;
    {
      TDataSetPtr q = ander->OpenQuery(QStringLiteral(
          "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and "
          "rdb$view_blr is null and coalesce(rdb$relation_type, 0) = 0"));
      for (; !q->Eof(); q->Next()) tabellen << q->Fields(0).AsString();
    }
    QMap<QString, QByteArray> alles;
    for (const QString& tabel : tabellen) {
      QCryptographicHash hash(QCryptographicHash::Sha1);
      TDataSetPtr q = ander->OpenQuery(QStringLiteral("select * from \"%1\"").arg(tabel));
      for (; !q->Eof(); q->Next())
        for (int i = 0; i < q->FieldCount(); ++i) hash.addData((q->Fields(i).AsString() + u'\x1f').toUtf8());
      alles.insert(tabel, hash.result());
    }
    ander->DisConnect();
    return alles;
  }

  int FSubject = -1;
  int FProces = -1;
  std::unique_ptr<TElders> FElders;
};

// Every statement of the program's sources that writes: each string
// literal (adjacent literals joined) from its first write verb, its
// placeholders filled in.
QStringList SchrijfOpdrachten() {
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)"(?:\s*"((?:[^"\\\n]|\\.)*)")*)re"));
  static const QRegularExpression deel(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  static const QRegularExpression werkwoord(
      QStringLiteral(R"(\b(insert\s+into|update\s+or\s+insert|update\s+[\w$]+\s+(\w+\s+)?set\b|delete\s+from|merge\s+into|)"
                     R"(execute\s+(procedure|block)|(alter|create|recreate|drop)\s+(table|index|generator|sequence|view|)"
                     R"(procedure|trigger|domain)\b))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression plek(QStringLiteral(R"(%(\d+|[-*.\d]*[dsf]))"));
  QStringList opdrachten;
  for (const char* map : {"app", "lib", "engine"}) {
    QDirIterator it(QDir(testsupport::SourceDir()).filePath(QLatin1String(map)), {QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile bron(it.next());
      if (!bron.open(QIODevice::ReadOnly)) continue;
      const QString tekst = QString::fromUtf8(bron.readAll());
      for (auto m = literal.globalMatch(tekst); m.hasNext();) {
        QString sql;
        for (auto d = deel.globalMatch(m.next().captured(0)); d.hasNext();) sql += d.next().captured(1);
        const QRegularExpressionMatch w = werkwoord.match(sql);
        if (!w.hasMatch()) continue;
        sql = sql.mid(w.capturedStart()).replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(plek, QStringLiteral("X"));
        if (!SchrijfDoelen(sql).isEmpty()) opdrachten << sql;
      }
    }
  }
  opdrachten.removeDuplicates();
  return opdrachten;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EmbeddedAndServer, SchrijfPoortTest, ::testing::Bool());

TEST(SchrijfPoortLezen, WhatAStatementWrites) {
  using S = TSchrijfSoort;
  struct TGeval {
    const char* Sql;
    QList<TSchrijfDoel> Doelen;
  };
  const TGeval gevallen[] = {
      {"select * from subject where naam = 'insert into x'", {}},
      {"  /* delete from a */ -- update b set c = 1\n with x as (select 1 from rdb$database) select * from x", {}},
      {"SAVEPOINT SP1", {}},
      {"rollback to savepoint sp1", {}},
      {"INSERT INTO Subject (SubjectID, \"Naam\") VALUES (1, 'delete from proces')",
       {{S::Invoegen, "SUBJECT", {"SUBJECTID", "Naam"}}}},
      {"insert into state select * from state", {{S::Invoegen, "STATE", {}}}},
      {"UPDATE proces p SET p.locked_time = cast('now' as timestamp), locked_by = coalesce(1, 2) where procesid = 3",
       {{S::Wijzigen, "PROCES", {"LOCKED_TIME", "LOCKED_BY"}}}},
      {"update subject as s set melding = iif(a = 1, 'x, y = z', 'w') , naam = (select max(naam) from bedrijf) "
       "where s.subjectid in (1, 2)",
       {{S::Wijzigen, "SUBJECT", {"MELDING", "NAAM"}}}},
      {"delete from \"FOFOUTBERICHT\" where fofoutberichtid = 1", {{S::Verwijderen, "FOFOUTBERICHT", {}}}},
      {"update or insert into fofoutredencat (fofoutredencatid, categorie) values (1, 'x') matching "
       "(fofoutredencatid)",
       {{S::Samenvoegen, "FOFOUTREDENCAT", {"FOFOUTREDENCATID", "CATEGORIE"}}}},
      {"merge into subject s using bedrijf b on s.subjectid = b.subjectnr when matched then update set naam = b.naam",
       {{S::Samenvoegen, "SUBJECT", {}}}},
      {"execute procedure herbereken(1)", {{S::Procedure, "HERBEREKEN", {}}}},
      {"EXECUTE BLOCK AS DECLARE K INTEGER; BEGIN FOR SELECT ID FROM X INTO :K DO DELETE FROM STATE WHERE ID = :K; "
       "UPDATE SIGNAL SET CODE = 'x' WHERE PROCESNR = :K; END",
       {{S::Verwijderen, "STATE", {}}, {S::Wijzigen, "SIGNAL", {"CODE"}}}},
      {"execute block returns (n integer) as begin for select 1 from rdb$database into :n do suspend; end", {}},
      // A statement made at run time: what it writes cannot be seen.
      {"execute block as begin execute statement 'update subject set naam = ''x'''; end", {{S::Onbekend, "", {}}}},
      {"ALTER TABLE SUBJECT ADD EXTRA INTEGER", {{S::Schema, "SUBJECT", {}}}},
      {"set generator gen_subjectid to 5", {{S::Schema, "GEN_SUBJECTID", {}}}},
      {"grant all on subject to public", {{S::Schema, "", {}}}},
      {"commit", {}},
      {"onzin zonder werkwoord", {{S::Onbekend, "", {}}}},
      // Every literal form and comment read as the server reads it.
      {"update subject set naam = q'[it's]', melding = 'x' where subjectid = 1",
       {{S::Wijzigen, "SUBJECT", {"NAAM", "MELDING"}}}},
      {"update subject /* it's */ set naam = N'a''b', melding = x'00' -- it's\n where subjectid = 1",
       {{S::Wijzigen, "SUBJECT", {"NAAM", "MELDING"}}}},
      {"delete from \"Fo\"\"Bericht\" where a = q'{'}'", {{S::Verwijderen, "Fo\"Bericht", {}}}},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Sql);
    const QList<TSchrijfDoel> doelen = SchrijfDoelen(QString::fromUtf8(g.Sql));
    ASSERT_EQ(doelen.size(), g.Doelen.size());
    for (int i = 0; i < doelen.size(); ++i) {
      EXPECT_EQ(int(doelen[i].Soort), int(g.Doelen[i].Soort));
      EXPECT_EQ(doelen[i].Tabel, g.Doelen[i].Tabel);
      EXPECT_EQ(doelen[i].Kolommen, g.Doelen[i].Kolommen);
    }
  }
}

TEST_P(SchrijfPoortTest, EveryWriteOfTheProgramIsRefusedForAViewOnlyUserAndItsBookkeepingPasses) {
  const QStringList opdrachten = SchrijfOpdrachten();
  ASSERT_GT(opdrachten.size(), 300) << "the sources were not found";
  // The tables whose writes are the program's own bookkeeping, as the
  // rules name them (and only in the way the gate's list says). A lock, a
  // user's preferences and a history line pass only where the row is the
  // user's own (below), never by the statement alone.
  const QSet<QString> boekhouding{QStringLiteral("FOBERICHT"),   QStringLiteral("FOFOUTBERICHT"),
                                  QStringLiteral("FOFOUTREDEN"), QStringLiteral("TMP_IDLIJST"),
                                  QStringLiteral("OPSLAGCLAIM"), QStringLiteral("DATABASEKENMERK")};
  const QMap<QString, QByteArray> voor = Alles();
  Als(kKijker);
  QSet<QString> doorgelaten;
  int geweigerd = 0;
  for (const QString& sql : opdrachten) {
    SCOPED_TRACE(sql.toStdString());
    bool eigen = true;
    for (const TSchrijfDoel& doel : SchrijfDoelen(sql)) eigen = eigen && BoekhoudingVan(doel);
    if (eigen) {
      // It passes the gate; what it writes (with placeholders filled in)
      // is undone, it is no refusal's leftover.
      ZavDatabase->SetSavepoint(QStringLiteral("EIGEN"));
      EXPECT_EQ(Weigering(sql), QString());
      ZavDatabase->RollbackToSavepoint(QStringLiteral("EIGEN"));
      for (const TSchrijfDoel& doel : SchrijfDoelen(sql)) doorgelaten << doel.Tabel;
      continue;
    }
    const QString weigering = Weigering(sql);
    EXPECT_TRUE(weigering.startsWith(kInkijk + QStringLiteral(" Niet opgeslagen: "))) << weigering.toStdString();
    ++geweigerd;
    // Whatever the refusal left would go with the next commit.
    ZavDatabase->CommitRetaining();
  }
  EXPECT_GT(geweigerd, 300);
  EXPECT_EQ(doorgelaten, boekhouding);

  // Each road to the server passes the gate, not only ExecuteSQLStatement.
  const QString subject = QString::number(FSubject);
  EXPECT_NE(Weigering([&] {
              ZavDatabase->OpenQuery(QStringLiteral("insert into signal (signalid, procesnr, code) values "
                                                    "(gen_id(gen_signalid, 1), %1, 'x') returning signalid")
                                         .arg(FProces));
            }),
            QString());
  EXPECT_NE(Weigering([&] {
              ZavDatabase->UpdateBlob(QStringLiteral("update subject set naam = :naam where subjectid = ") + subject,
                                      QStringLiteral("naam"), QStringLiteral("Anders"));
            }),
            QString());
  EXPECT_NE(Weigering([&] {
              ZavDatabase->GetInteger(QStringLiteral("execute block returns (n integer) as begin delete from subject "
                                                     "where subjectid = ") +
                                          subject + QStringLiteral("; n = row_count; suspend; end"),
                                      0);
            }),
            QString());
  ZavDatabase->CommitRetaining();
  // A store's note row, and the identity an older database is given at its
  // first store, are committed in a transaction of their own, as the note is
  // written: the savepoint above cannot take them back.
  const QStringList eigenTransactie{QStringLiteral("OPSLAGCLAIM"), QStringLiteral("DATABASEKENMERK")};
  const QMap<QString, QByteArray> na = Alles();
  EXPECT_EQ(na.keys(), voor.keys());
  for (auto t = voor.cbegin(); t != voor.cend(); ++t) {
    if (!eigenTransactie.contains(t.key())) {
      EXPECT_TRUE(na.value(t.key()) == t.value()) << t.key().toStdString();
    }
  }
}

TEST_P(SchrijfPoortTest, TheAdministratorsDataFollowsTheSettingsAsTheyStand) {
  const auto instelling = [](const char* naam) {
    return QStringLiteral("U bent niet bevoegd deze actie uit te voeren (instelling %1).").arg(QLatin1String(naam));
  };
  const QString geenBeheerder = QStringLiteral("U bent niet bevoegd deze actie uit te voeren (geen beheerder).");
  struct TGeval {
    int Gebruiker;
    const char* Instelling;  // set to "nee" for the case; the others stay "ja"
    QString Sql;
    QString Weigering;  // empty: it passes
  };
  const QString proces = QString::number(FProces);
  const TGeval gevallen[] = {
      {kMedewerker, "alleen_beh_instantie_adm", "insert into instantie (instantieid, typeinst, regio) values (40, 2, 'X')",
       QString()},
      {kMedewerker, nullptr, "insert into instantie (instantieid, typeinst, regio) values (40, 2, 'X')",
       instelling("alleen_beh_instantie_adm") + " Niet opgeslagen: toevoegen aan INSTANTIE (de afdelingen)."},
      {kKijker, "alleen_beh_instantie_adm", "delete from wfroleinstantie where instantienr = 40",
       kInkijk + " Niet opgeslagen: verwijderen uit WFROLEINSTANTIE (de afdelingen)."},
      {kMedewerker, "alleen_beh_stadsdeel_adm",
       "insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values (gen_id(gen_gebiedinstid, 1), 1, "
       "(select min(instellingid) from instelling), 'x')",
       QString()},
      {kMedewerker, "alleen_beh_stadsdeel_adm", "update gebiedinst set waarde = waarde where gebiednr = 1",
       geenBeheerder + " Niet opgeslagen: wijzigen van GEBIEDINST (de instellingen)."},
      {kKijker, "alleen_beh_stadsdeel_adm", "update stadsdeel set naam = naam",
       kInkijk + " Niet opgeslagen: wijzigen van STADSDEEL (de stadsdelen)."},
      {kMedewerker, "alleen_beh_subjectsoort_adm", "update subjectsoort set beschrijving = beschrijving", QString()},
      {kMedewerker, nullptr, "update subjectsoort set beschrijving = beschrijving",
       instelling("alleen_beh_subjectsoort_adm") + " Niet opgeslagen: wijzigen van SUBJECTSOORT (de subjectsoorten)."},
      {kMedewerker, "alleen_beh_instantie_adm", "insert into step (stepid, code) values (900, 'x')",
       geenBeheerder + " Niet opgeslagen: toevoegen aan STEP (de procesmodellen)."},
      {kMedewerker, nullptr, "update gebruiker set naam = naam where gebruikerid = 6",
       geenBeheerder + " Niet opgeslagen: wijzigen van GEBRUIKER (de gebruikers)."},
      {kMedewerker, nullptr, "alter table subject add extra integer",
       geenBeheerder + " Niet opgeslagen: wijzigen van SUBJECT (de opbouw van de database)."},
      {kBeheerder, nullptr, "update instelling set waarde = waarde where instellingid = -1", QString()},
      {kBeheerder, nullptr, "insert into step (stepid, code) values (900, 'x')", QString()},
      // A lock or a user's preferences by the statement alone is the user's
      // own act: the program's own keeping of them passes by row (below).
      {kKijker, nullptr, "update gebruiker set instelling = 'x' where gebruikerid = 5",
       kInkijk + " Niet opgeslagen: wijzigen van GEBRUIKER (de gebruikers)."},
      {kKijker, nullptr, "update proces set locked_by = -1, locked_time = current_timestamp where procesid = " + proces,
       kInkijk + " Niet opgeslagen: wijzigen van PROCES."},
      {kKijker, nullptr, "update proces set locked_by = -1, gebruikernr = 5 where procesid = " + proces,
       kInkijk + " Niet opgeslagen: wijzigen van PROCES."},
      {kKijker, nullptr, "update gebruiker set naam = naam where gebruikerid = 5",
       kInkijk + " Niet opgeslagen: wijzigen van GEBRUIKER (de gebruikers)."},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Sql.toStdString());
    for (const QString& naam : BeheerInstellingen())
      FElders->Instelling(naam, g.Instelling && naam == QLatin1String(g.Instelling) ? QStringLiteral("nee")
                                                                                    : QStringLiteral("ja"));
    Als(g.Gebruiker);
    EXPECT_EQ(Weigering(g.Sql), g.Weigering);
    ZavDatabase->RollbackRetaining();
  }
}

TEST_P(SchrijfPoortTest, TheRightsAreReadAtEachActionAndAgainWhenTheWorkIsKept) {
  const auto afdelingen = [this] {
    return CommittedInt(QStringLiteral("select count(*) from instantie where instantieid between 40 and 49"));
  };
  const auto voegToe = [](int id) {
    return Weigering(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (%1, 2, 'X')").arg(id));
  };
  // A press of the user, as the window system gives it.
  QLineEdit invoer;
  const auto druk = [&invoer] { QTest::keyClick(&invoer, Qt::Key_A); };
  const QString weigering = QStringLiteral(
      "U bent niet bevoegd deze actie uit te voeren (instelling alleen_beh_instantie_adm). Niet opgeslagen: toevoegen "
      "aan INSTANTIE (de afdelingen).");

  FElders->Instelling(QStringLiteral("alleen_beh_instantie_adm"), QStringLiteral("nee"));
  Als(kMedewerker);
  EXPECT_EQ(voegToe(40), QString());
  // Taken away on another workstation in the middle of the action: the
  // action goes on with the rights it read, and its commit reads them anew.
  FElders->Instelling(QStringLiteral("alleen_beh_instantie_adm"), QStringLiteral("ja"));
  EXPECT_EQ(voegToe(41), QString());
  EXPECT_EQ(Weigering([] { ZavDatabase->CommitRetaining(); }), weigering);
  EXPECT_EQ(afdelingen(), 0);
  // What was pending went with the refusal: a later commit keeps nothing.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(afdelingen(), 0);
  // The next press reads them at once.
  druk();
  EXPECT_EQ(voegToe(42), weigering);
  // Given back: the next press writes again.
  FElders->Instelling(QStringLiteral("alleen_beh_instantie_adm"), QStringLiteral("nee"));
  druk();
  EXPECT_EQ(voegToe(43), QString());
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(afdelingen(), 1);
}

// A refused statement inside a screen's open unit takes nothing of that
// unit's pending work: the road that sent it takes back its own part, and
// the screen's OK keeps the rest once the right is back.
TEST_P(SchrijfPoortTest, ARefusalInsideAScreensUnitLeavesThatUnitsWork) {
  const auto naam = [this](const char* Naam) {
    return QStringLiteral("update subject set naam = '%1' where subjectid = %2").arg(QLatin1String(Naam)).arg(FSubject);
  };
  const QString gezien = QStringLiteral("select count(*) from subject where naam = '%1'");
  Als(kMedewerker);
  TSavepointGuard scherm(*ZavDatabase);
  EXPECT_EQ(Weigering(naam("Van het scherm")), QString());
  (*FElders)(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = %1").arg(kMedewerker));
  schrijfpoort::NieuweActie();
  // A road of its own inside the screen's unit: its savepoint goes back.
  EXPECT_EQ(Weigering([&] {
              TSavepointGuard weg(*ZavDatabase);
              ZavDatabase->ExecuteSQLStatement(
                  QStringLiteral("insert into signal (signalid, procesnr, code) values (gen_id(gen_signalid, 1), %1, "
                                 "'weg')")
                      .arg(FProces));
              weg.Release();
            }),
            kInkijk + QStringLiteral(" Niet opgeslagen: toevoegen aan SIGNAL."));
  EXPECT_EQ(Weigering(naam("Geweigerd")), kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van SUBJECT."));
  EXPECT_TRUE(scherm.StillOwn());
  EXPECT_EQ(ZavDatabase->CountRecord(gezien.arg(QStringLiteral("Van het scherm")), ltDebug), 1);
  // Given back, the screen's OK keeps what it had pending.
  (*FElders)(QStringLiteral("update gebruiker set gebruikertype = 0 where gebruikerid = %1").arg(kMedewerker));
  schrijfpoort::NieuweActie();
  scherm.Commit();
  EXPECT_EQ(CommittedInt(gezien.arg(QStringLiteral("Van het scherm"))), 1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from signal where code = 'weg'")), 0);
}

TEST_P(SchrijfPoortTest, WritesOfNoUserPassAndTheActingUserIsJudgedWhoeverStandsIn) {
  const QString wijzig = QStringLiteral("update subject set naam = naam where subjectid = %1").arg(FSubject);
  const QString wachtwoord = QStringLiteral("update gebruiker set paswoord = paswoord where gebruikerid = 5");
  const QString refusal = kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van SUBJECT.");
  // Before the login nobody acts: the program's start writes.
  Als(0);
  EXPECT_EQ(Weigering(QStringLiteral("insert into step (stepid, code) values (901, 'x')")), QString());
  // The program stands in for a view-only user as an administrator.
  Als(kBeheerder);
  {
    schrijfpoort::TNamens namens(kKijker);
    EXPECT_EQ(Weigering(wijzig), refusal);
  }
  EXPECT_EQ(Weigering(wijzig), QString());
  // The program's own work the statement does not show passes only while
  // it runs.
  Als(kKijker);
  {
    const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::WachtwoordBijInloggen);
    EXPECT_EQ(Weigering(wachtwoord), QString());
  }
  EXPECT_NE(Weigering(wachtwoord), QString());
  ZavDatabase->RollbackRetaining();
  // Nor does a commit of the program's own work carry what the user has
  // pending past the rights he has by then.
  Als(kMedewerker);
  EXPECT_EQ(Weigering(QStringLiteral("update subject set naam = 'Meegenomen' where subjectid = %1").arg(FSubject)),
            QString());
  (*FElders)(QStringLiteral("update gebruiker set gebruikertype = 2 where gebruikerid = %1").arg(kMedewerker));
  {
    const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::Handhavingskoppeling);
    EXPECT_EQ(Weigering([] { ZavDatabase->CommitRetaining(); }), refusal);
  }
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Meegenomen'")), 0);
}

TEST_P(SchrijfPoortTest, ATestCanLetOneWriteThroughAndSeeItWritten) {
  Als(kKijker);
  const QString sql = QStringLiteral("update subject set naam = 'Doorgelaten' where subjectid = %1").arg(FSubject);
  EXPECT_NE(Weigering(sql), QString());
  schrijfpoort::TestDoorlaten([](const QString& Sql) { return Sql.contains(QLatin1String("Doorgelaten")); });
  EXPECT_EQ(Weigering(sql), QString());
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Doorgelaten'")), 1);
  EXPECT_NE(Weigering(QStringLiteral("update subject set naam = 'Ander' where subjectid = %1").arg(FSubject)), QString());
}

// A user whose row was deleted on another workstation while he is logged
// in writes nothing, whatever he was: not the administrator's data, not
// his dossiers, not what the gate cannot see into. The program's own
// bookkeeping of his session passes (the lock of his own work taken and
// let go). With his row given back, he writes again.
TEST_P(SchrijfPoortTest, AUserTheDatabaseNoLongerKnowsWritesNothingButHisSessionsBookkeeping) {
  const QString geenAccount = WeigeringGeenAccount();
  const auto naam = [this](const char* Naam) {
    return QStringLiteral("update subject set naam = '%1' where subjectid = %2").arg(QLatin1String(Naam)).arg(FSubject);
  };
  for (const auto& [gebruiker, type] : {std::pair{kMedewerker, 0}, std::pair{kKijker, 2}, std::pair{kBeheerder, 1}}) {
    SCOPED_TRACE(gebruiker);
    Als(gebruiker);
    (*FElders)(QStringLiteral("delete from gebruiker where gebruikerid = %1").arg(gebruiker));
    schrijfpoort::NieuweActie();
    EXPECT_EQ(Weigering(naam("Weg")), geenAccount + QStringLiteral(" Niet opgeslagen: wijzigen van SUBJECT."));
    EXPECT_EQ(Weigering(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (40, 2, 'X')")),
              geenAccount + QStringLiteral(" Niet opgeslagen: toevoegen aan INSTANTIE."));
    EXPECT_EQ(Weigering(QStringLiteral("execute block as begin execute statement 'update subject set naam = ''Weg'' "
                                       "where subjectid = %1'; end")
                            .arg(FSubject)),
              geenAccount + QStringLiteral(" Niet opgeslagen: een wijziging van de database."));
    EXPECT_EQ(Weigering([this] {
                QString andere;
                EXPECT_TRUE(FData->LockSubject(FSubject, andere));
                EXPECT_TRUE(FData->UnLockSubject(FSubject, true));
              }),
              QString());
    ZavDatabase->CommitRetaining();
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Weg'")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from instantie where instantieid = 40")), 0);
    EXPECT_EQ(CommittedInt(QStringLiteral("select locked_by from proces where procesid = %1").arg(FProces)), -1);
    (*FElders)(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (%1, 'G%1', "
                              "'g%1', %2)")
                   .arg(gebruiker)
                   .arg(type));
    schrijfpoort::NieuweActie();
    EXPECT_EQ(Weigering(naam("Terug")), type == 2 ? kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van SUBJECT.")
                                                  : QString());
    ZavDatabase->RollbackRetaining();
  }
}

// What the gate cannot see into (a statement made at run time) is an
// unknown write: refused for a view-only user, done for one who may.
TEST_P(SchrijfPoortTest, AWriteInsideExecuteStatementIsJudgedAsAnUnknownWrite) {
  const QString blok = QStringLiteral("execute block as begin execute statement 'update subject set naam = ''Blok'' "
                                      "where subjectid = %1'; end")
                           .arg(FSubject);
  Als(kKijker);
  EXPECT_EQ(Weigering(blok), kInkijk + QStringLiteral(" Niet opgeslagen: een wijziging van de database."));
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Blok'")), 0);
  Als(kMedewerker);
  EXPECT_EQ(Weigering(blok), QString());
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from subject where naam = 'Blok'")), 1);
}

// A lock, a user's preferences and a history line are the program's own
// only where the row is the user's own: the lock of his own work taken and
// let go, his own preferences. Another workstation's lock let go (with its
// history line), all locks at once, another user's preferences and a
// history line of its own are the user's acts, judged by his rights.
TEST_P(SchrijfPoortTest, LocksPreferencesAndHistoryAreBookkeepingOnlyWhereTheRowIsTheUsersOwn) {
  const QString lock = QStringLiteral("select locked_by from proces where procesid = %1").arg(FProces);
  const QString historie = QStringLiteral("select count(*) from vlaghistorie where procesnr = %1").arg(FProces);
  const int regels = CommittedInt(historie);
  Als(kKijker);
  EXPECT_EQ(Weigering([this] {
              QString andere;
              EXPECT_TRUE(FData->LockSubject(FSubject, andere));
              EXPECT_TRUE(FData->UnLockSubject(FSubject, true));
            }),
            QString());
  EXPECT_EQ(CommittedInt(lock), -1);
  EXPECT_EQ(CommittedInt(historie), regels + 1);

  // Held by another workstation.
  (*FElders)(QStringLiteral("update proces set locked_by = 7005, locked_time = current_timestamp where procesid = %1")
                 .arg(FProces));
  schrijfpoort::NieuweActie();
  EXPECT_EQ(Weigering([this] { FData->UnLockSubject(FSubject, true); }),
            kInkijk + QStringLiteral(" Niet opgeslagen: toevoegen aan VLAGHISTORIE."));
  EXPECT_EQ(Weigering([this] { FData->UnLockSubject(FSubject, false); }),
            kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van PROCES."));
  EXPECT_EQ(Weigering(QStringLiteral("update proces set locked_time = current_timestamp, locked_by = -1")),
            kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van PROCES."));
  EXPECT_EQ(Weigering([this] {
              FParent->SaveActionIntoHistory(FProces, Now(), QStringLiteral("Namens een ander"), QString());
            }),
            kInkijk + QStringLiteral(" Niet opgeslagen: toevoegen aan VLAGHISTORIE."));
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(CommittedInt(lock), 7005);
  EXPECT_EQ(CommittedInt(historie), regels + 1);
  // His own preferences, and another user's.
  EXPECT_EQ(Weigering([] { TmodZavIniFile::SetInstellingByUserID(kKijker, QStringLiteral("eigen")); }), QString());
  EXPECT_EQ(Weigering([] { TmodZavIniFile::SetInstellingByUserID(kMedewerker, QStringLiteral("ander")); }),
            kInkijk + QStringLiteral(" Niet opgeslagen: wijzigen van GEBRUIKER (de gebruikers)."));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where instelling = 'eigen' and gebruikerid = 5")),
            1);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from gebruiker where instelling = 'ander'")), 0);

  // An ordinary user lets the other workstation's lock go, with its line.
  Als(kMedewerker);
  EXPECT_EQ(Weigering([this] { EXPECT_TRUE(FData->UnLockSubject(FSubject, true)); }), QString());
  EXPECT_EQ(CommittedInt(lock), -1);
  EXPECT_EQ(CommittedInt(historie), regels + 2);
}
