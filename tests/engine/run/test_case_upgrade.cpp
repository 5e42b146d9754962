// A case saved under version 1.0 of its model, opened when the model is at
// 2.0: the old answers are replayed through the new model for as long as
// the old case holds an answer to what the model asks.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "dmUpgrade.h"
#include "uDataCase.h"
#include "uModelCompiler.h"

using runtest::FileBytes;
using runtest::TEngineFixture;
using runtest::TLogCapture;

namespace {

// Four screens, one question each; the second node works out a verdict.
const QStringList kVersion1{
    "model Aanvraag;", "graph aanvraag;", "begin",
    "  node persoon;", "  var naam;", "  begin", "    ask naam;", "    goto gegevens", "  end;",
    "  node gegevens;", "  var oordeel, leeftijd;", "  begin", "    oordeel := 'vast';", "    ask leeftijd;",
    "    goto adres", "  end;",
    "  node adres;", "  var woonplaats;", "  begin", "    ask woonplaats;", "    goto slot", "  end;",
    "  node slot;", "  var opmerking;", "  begin", "    ask opmerking", "  end;", "end."};
const char kGroups1[] =
    "version 1.0\n"
    "group Naam node=aanvraag.persoon description=\"Naam\"\n  edit naam\n"
    "group Leeftijd node=aanvraag.gegevens description=\"Leeftijd\"\n  edit leeftijd\n"
    "group Adres node=aanvraag.adres description=\"Adres\"\n  edit woonplaats\n"
    "group Slot node=aanvraag.slot description=\"Opmerking\"\n  memo opmerking\n";

// The verdict is asked now, a question is inserted before the address, and
// the address group is renamed.
QStringList Version2(const QString& ExtraStatement = QString()) {
  QStringList source{
      "model Aanvraag;", "graph aanvraag;", "begin",
      "  node persoon;", "  var naam;", "  begin", "    ask naam;", "    goto gegevens", "  end;",
      "  node gegevens;", "  var oordeel, leeftijd;", "  begin", "    ask oordeel;", "    ask leeftijd;",
      "    goto contact", "  end;",
      "  node contact;", "  var email;", "  begin", "    ask email;", "    goto adres", "  end;",
      "  node adres;", "  var woonplaats;", "  begin", "    ask woonplaats;", "    goto slot", "  end;",
      "  node slot;", "  var opmerking;", "  begin", "    ask opmerking", "  end;", "end."};
  if (!ExtraStatement.isEmpty()) source.insert(source.indexOf("    ask email;"), ExtraStatement);
  return source;
}
const char kGroups2[] =
    "version 2.0\n"
    "group Naam node=aanvraag.persoon description=\"Naam\"\n  edit naam\n"
    "group Leeftijd node=aanvraag.gegevens description=\"Leeftijd\"\n  edit leeftijd\n"
    "group Oordeel node=aanvraag.gegevens description=\"Oordeel\"\n  edit oordeel\n"
    "group Contact node=aanvraag.contact description=\"E-mail\"\n  edit email\n"
    "group Woonadres node=aanvraag.adres description=\"Adres\"\n  edit woonplaats\n"
    "group Slot node=aanvraag.slot description=\"Opmerking\"\n  memo opmerking\n";

void Compile(const QString& FileName, const QStringList& Source, const QString& Groups) {
  TModelCompiler compiler;
  ASSERT_TRUE(compiler.Compile(Source, Groups)) << compiler.Errors().join('\n').toStdString();
  compiler.Save(FileName);
}

QStringList GroupNames(TJumpList& List) {
  QStringList names;
  for (int i = 0; i < List.Count(); ++i) names << (List.Objects(i)->Group() ? List.Objects(i)->Group()->Name() : "?");
  return names;
}

// The case "zaak" answered to its end under version 1.0, then the model
// file replaced by version 2.0 (or by Source).
class CaseUpgrade : public ::testing::Test {
 protected:
  CaseUpgrade() : f(QStringLiteral("aanvraag"), kVersion1, QString::fromLatin1(kGroups1)) {}

  void AnswerUnderVersion1() {
    f.Engine->SetSaveOnExit(true);
    f.Answer({{"naam", "Jan"}, {"leeftijd", "40"}, {"woonplaats", "Ede"}, {"opmerking", "Klaar"}});
    ASSERT_TRUE(f.Start(QStringLiteral("zaak"))) << f.Engine->LastError().toStdString();
    for (int i = 0; i < 4 && f.Engine->HasNext(); ++i) f.Engine->Next();
    ASSERT_FALSE(f.Engine->HasNext());
    f.Engine->Stop();
    OldBytes = FileBytes(CaseFile());
  }
  void MoveToVersion2(const QStringList& Source = Version2()) {
    Compile(f.Dir.filePath(QStringLiteral("aanvraag.mdl")), Source, QString::fromLatin1(kGroups2));
    f.Engine = f.NewEngine();
    f.Engine->SetSaveOnExit(true);
    f.Script->Shown.clear();
  }
  QString CaseFile() const { return f.Dir.filePath(QStringLiteral("aanvraag.zaak.cas")); }
  TDataStatus Status(const QString& Qualified) const {
    const TData* data = f.Item(Qualified);
    return data ? data->Status() : dsInitialized;
  }

  TEngineFixture f;
  QByteArray OldBytes;
};

TEST_F(CaseUpgrade, TheOldAnswersCarryTheCaseToTheInsertedQuestion) {
  ASSERT_NO_FATAL_FAILURE(AnswerUnderVersion1());
  ASSERT_NO_FATAL_FAILURE(MoveToVersion2());
  TLogCapture log;
  ASSERT_TRUE(f.Start(QStringLiteral("zaak"))) << f.Engine->LastError().toStdString();
  EXPECT_TRUE(log.Lines().contains(QStringLiteral("Upgrading casus (software version 2.0 tried to run on version 1.0)")));
  EXPECT_FALSE(log.Contains(QStringLiteral("Engine failed")));

  // It stands at the new question; what came before is answered.
  EXPECT_EQ(f.LastGroupName(), QStringLiteral("Contact"));
  EXPECT_EQ(f.Script->Shown, QStringList{QStringLiteral("Contact/email")});
  EXPECT_EQ(f.Value("persoon.naam"), QStringLiteral("Jan"));
  EXPECT_EQ(Status("persoon.naam"), dsInterfacedWait);
  EXPECT_EQ(f.Value("gegevens.leeftijd"), QStringLiteral("40"));
  EXPECT_EQ(Status("gegevens.leeftijd"), dsInterfacedWait);
  // Worked out before, asked now: it passes without a screen.
  EXPECT_EQ(Status("gegevens.oordeel"), dsInterfacedPass);
  // The later answers are proposals only: the model asks for them again.
  EXPECT_EQ(f.Value("adres.woonplaats"), QStringLiteral("Ede"));
  EXPECT_EQ(Status("adres.woonplaats"), dsTouched);
  EXPECT_EQ(Status("slot.opmerking"), dsTouched);

  // The renamed group has gone from the persistent jump list.
  const QStringList persistent = GroupNames(f.Engine->DataCase()->JumpListPersistent());
  EXPECT_EQ(persistent.mid(0, 2), (QStringList{"Naam", "Oordeel"}));
  EXPECT_FALSE(persistent.contains(QStringLiteral("Adres")));
  EXPECT_FALSE(persistent.contains(QStringLiteral("Woonadres")));

  // The case file was written for the new version, once, in place.
  QStringList meta;
  TStateIOStream().LoadMetaData(meta, CaseFile(), false);
  EXPECT_TRUE(meta.contains(QStringLiteral("version=2.0")));
  EXPECT_FALSE(QFileInfo::exists(CaseFile() + QStringLiteral(".bak")));

  // Answering the rest runs on under the new version.
  f.Answer({{"email", "jan@example.org"}, {"woonplaats", "Epe"}, {"opmerking", "Klaar"}});
  for (int i = 0; i < 3 && f.Engine->HasNext(); ++i) f.Engine->Next();
  EXPECT_FALSE(f.Engine->HasNext());
  EXPECT_EQ(f.Value("adres.woonplaats"), QStringLiteral("Epe"));
}

TEST_F(CaseUpgrade, AReplayThatFailsKeepsTheOldCaseBesideIt) {
  ASSERT_NO_FATAL_FAILURE(AnswerUnderVersion1());
  // Version 2.0 loops for ever once the contact node is reached.
  ASSERT_NO_FATAL_FAILURE(MoveToVersion2(Version2("    repeat email := 'x' until 1 = 0;")));
  TLogCapture log;
  EXPECT_FALSE(f.Start(QStringLiteral("zaak"))) << "the model itself cannot run";
  EXPECT_TRUE(log.Contains(QStringLiteral("Engine failed..")));
  EXPECT_EQ(FileBytes(CaseFile() + QStringLiteral(".bak")), OldBytes);
  QStringList meta;
  TStateIOStream().LoadMetaData(meta, CaseFile(), false);
  EXPECT_TRUE(meta.contains(QStringLiteral("version=2.0"))) << "what was replayed is saved";

  // A second failing upgrade replaces the backup with the case it found.
  QFile::remove(CaseFile());
  QFile::copy(CaseFile() + QStringLiteral(".bak"), CaseFile());
  const QByteArray again = FileBytes(CaseFile());
  f.Engine = f.NewEngine();
  EXPECT_FALSE(f.Start(QStringLiteral("zaak")));
  EXPECT_EQ(FileBytes(CaseFile() + QStringLiteral(".bak")), again);
}

TEST_F(CaseUpgrade, UpgradeCaseWorksOnTheFileAlone) {
  ASSERT_NO_FATAL_FAILURE(AnswerUnderVersion1());
  Compile(f.Dir.filePath(QStringLiteral("aanvraag.mdl")), Version2(), QString::fromLatin1(kGroups2));
  TLogCapture log;
  UpgradeCase(QString(), nullptr, f.Dir.path(), QStringLiteral("aanvraag"), CaseFile(), QStringLiteral("default"));
  EXPECT_TRUE(log.Contains(QStringLiteral("Engine got data; persoon.naam [0]")));
  EXPECT_TRUE(log.Contains(QStringLiteral("Engine is asking aanvraag.contact.email [0]")));

  TStateIOStream stream;
  stream.SetDirectory(f.Dir.path());
  stream.SetModuleName(QStringLiteral("aanvraag"));
  stream.SetCasusFileName(CaseFile());
  TmodGroups groups;
  TDataCase upgraded;
  stream.LoadModel(nullptr, nullptr, &upgraded, &groups);
  EXPECT_EQ(upgraded.Version(), QStringLiteral("2.0"));
  EXPECT_EQ(upgraded.Index(), QStringLiteral("zaak"));
  EXPECT_EQ(GroupNames(upgraded.JumpList()), (QStringList{"Naam", "Oordeel"}));
  groups.ClearCache();
}

}  // namespace
