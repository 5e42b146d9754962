// Each of the sample's compiled step models runs to its end without a
// window: screens answered from a script, the program's two interfaces
// real, reads answered and "proces" written by the data motor on the sample
// database (the café's running application).
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "SampleDbTest.h"
#include "dmGroups.h"
#include "dmInterfacesZAV.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "uCompat.h"
#include "uData.h"
#include "uDataCase.h"
#include "uEngineUI.h"
#include "uQvEngine.h"
#include "uScriptedGenerator.h"
#include "uStateIOStream.h"
#include "uUserManagement.h"

namespace {

// Connects the engine to scripted answers on one side and to the data motor on the other. Read and
// Written grow with every run and are not cleared by Run, so a test that compares them after
// several runs clears them first. Result and Melding are replaced when a run completes.
class SampleModelRun : public SampleDbTest {
 protected:
  void SetUp() override {
    SampleDbTest::SetUp();
    FHelper = std::make_unique<TmodXmlMotorHelper>();
    // The global pointer only borrows the helper; FHelper owns it. It is set before the motor is
    // created.
    modXmlMotorHelper = FHelper.get();
    FMotor = std::make_unique<TmodXmlMotorImportExport>();
    // Subject 1 and process 1 are the café's. A test on another process sets both on the motor
    // again and changes FProces as well, since Run passes that one to the engine.
    FMotor->SetSubjectID(1);
    FMotor->SetProcesID(1);
    FMotor->SetGebruikerID(1);
  }
  // Takes things down in the reverse order of SetUp: the motor goes first, and the global is
  // cleared before its helper is freed, so that it never points to a deleted object.
  void TearDown() override {
    FMotor.reset();
    modXmlMotorHelper = nullptr;
    FHelper.reset();
    SampleDbTest::TearDown();
  }

  // Runs the model of the step to its end with the answers ("name=value").
  // The sections written, in order, land in Written.
  void Run(int Step, const QStringList& Answers) {
    // Shared, because the registered generators take the answers from it while Run still needs it
    // at the end to count what is left.
    auto script = std::make_shared<TScriptedAnswers>();
    QString bad;
    // A failed ASSERT leaves only Run, not the test that called it. The test then goes on with
    // Result and Melding as they were before this run.
    ASSERT_TRUE(script->AddLines(Answers, bad)) << bad.toStdString();
    TModelInfo model;
    model.SetDirectory(testsupport::SampleModelFolder());
    // The model's name comes from the step's row, so a test names only the step and follows the
    // database when the model changes.
    model.SetModelName(Text(QStringLiteral("select model from step where stepid = %1").arg(Step)));
    model.SetEnvironment(QStringLiteral("default"));
    TQvEngine engine;
    TQvEngine::AddMethods(engine.modEngine());
    engine.SetSaveOnExit(false);
    RegisterScriptedGenerators(engine.InterfacesTypeGenerators(), script, {});
    // These values stand for the step the process is on. Some return in the texts the tests
    // expect: "door Beheerder (dh1_5b, na ja)" holds the user name, the step code and the edge
    // condition.
    auto zav = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
    zav->ProcesId = FProces;
    zav->StepID = Step;
    zav->StepCode = Text(QStringLiteral("select code from step where stepid = %1").arg(Step));
    zav->EdgeCondition = QStringLiteral("ja");
    zav->UserName = QStringLiteral("Beheerder");
    auto comm = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
    // The kind is noted before the motor is asked, so Read keeps the order of the engine's
    // requests. The handlers capture the fixture, which outlives the engine local to Run.
    comm->OnReadZavComm = [this](TInterfaceZAVComm*, const QString& kind, const QString& elements, QString& result) {
      Read << kind;
      result = FMotor->DataToEngine(kind, elements);
    };
    // The motor really writes to the test's database here, which is why the tests can check the
    // outcome with plain queries.
    comm->OnWriteZavComm = [this](TInterfaceZAVComm*, const QString& kind, const QString& value) {
      Written << kind;
      FMotor->DataFromEngine(kind, value);
    };
    // The interface is moved into the engine's generators; what stays here is a plain pointer to
    // it, usable only while the engine exists.
    TInterfaceStringZAV* result = engine.InterfacesTypeGenerators().Add(QStringLiteral("fixed"), std::move(zav));
    engine.InterfacesTypeGenerators().Add(QStringLiteral("fixed"), std::move(comm));
    ASSERT_TRUE(engine.Start(&model, QString(), QString(), 96, false, false)) << engine.LastError().toStdString();
    // The limit of 20 keeps a model that never finishes from hanging the test; the check on
    // HasNext after the loop then reports it.
    for (int i = 0; engine.HasNext() && i < 20; ++i) {
      engine.Next();
      ASSERT_EQ(engine.LastError(), QString());
    }
    EXPECT_FALSE(engine.HasNext());
    EXPECT_EQ(script->RemainingTotal(), 0) << "every answer was asked for";
    // Copied into the fixture before the engine stops, as the interface does not outlive this
    // function.
    Result = result->WorkFlowResult;
    Melding = result->Melding;
    engine.Stop();
  }

  // The result opens an edge leaving the step, or ends the process.
  static bool OpensAnEdge(int Step, const QString& Result) {
    // "done" needs no edge. Any other result must match exactly one edge from the step, regardless
    // of case, so two edges with the same condition fail just as none does.
    return Result == QLatin1String("done") ||
           Count(QStringLiteral("select count(*) from edge where startstepnr = %1 and lower(condition) = '%2'")
                     .arg(Step)
                     .arg(Result.toLower())) == 1;
  }

  // The process given to the engine. It must be the one set on the motor, or the engine and the
  // data motor would work on different processes.
  int FProces = 1;
  std::unique_ptr<TmodXmlMotorHelper> FHelper;
  // Declared after the helper and so destroyed before it, should TearDown not have released them.
  std::unique_ptr<TmodXmlMotorImportExport> FMotor;
  TEngineUIRecorder FUI;
  QStringList Read, Written;
  QString Result, Melding;
};

TEST_F(SampleModelRun, TheApplicationIsRegisteredOnTheProcess) {
  Run(101, {"aanvraagdatum=12-03-2024", "aanvraagnaam=Anna van 't Hek", "reden=w"});
  EXPECT_EQ(Read, (QStringList{"bedrijf", "subject persoon", "proces"}));
  EXPECT_EQ(Written, QStringList{"proces"});
  EXPECT_EQ(Result, QStringLiteral("ja"));
  EXPECT_TRUE(OpensAnEdge(101, Result));
  EXPECT_EQ(Melding, QStringLiteral("Aanvraag van Café 't Hoekje in behandeling"));
  // The day is taken out by itself to show that the date is read day first: 12-03-2024 read month
  // first would give 3. The apostrophe in the name must survive the write as well.
  EXPECT_EQ(Text(QStringLiteral("select aanvraagnaam || '|' || redenaanvraag || '|' || "
                                "extract(day from aanvraagdatum) from proces where procesid = 1")),
            QStringLiteral("Anna van 't Hek|w|12"));
  // Only the tail of the number is compared, because the year in front of it is not fixed here.
  EXPECT_TRUE(Text(QStringLiteral("select opmerkinggebruiker from proces where procesid = 1"))
                  .contains(QStringLiteral("/00011 geregistreerd door Beheerder (dh1_1a)")));
}

// A person subject has no company: the registration's notice names the
// person.
TEST_F(SampleModelRun, TheRegistrationOfAPersonsApplicationNamesThePerson) {
  const int subject = AddSubject(QStringLiteral("Ria Bakker"));
  Exec(QStringLiteral("update subject set subjecttypenr = 5, subjecttype = 'Persoon' where subjectid = %1")
           .arg(subject));
  // The parts make "Ria de Bakker", while the subject itself is called "Ria Bakker". The notice
  // checked below therefore shows that the name came from the person's row and not from the
  // subject's.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, tussenvoegsel, achternaam) values "
                      "(gen_id(gen_subpersoonid, 1), %1, 'Ria', 'de', 'Bakker')")
           .arg(subject));
  FProces = AddProces(subject, 1);
  QString nummer;
  // The term runs 56 days, which is 8 weeks.
  modData->InsertZaak(subject, FProces, nummer, Now(), Now() + 56, QString());
  // The motor still points to the café from SetUp, so it has to follow FProces to the new process
  // before the run.
  FMotor->SetSubjectID(subject);
  FMotor->SetProcesID(FProces);
  Run(101, {"aanvraagdatum=12-03-2024", "aanvraagnaam=Ria de Bakker", "reden=n"});
  EXPECT_EQ(Result, QStringLiteral("ja"));
  EXPECT_EQ(Melding, QStringLiteral("Aanvraag van Ria de Bakker in behandeling"));
  EXPECT_TRUE(FUI.Errors().isEmpty()) << FUI.Errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SampleModelRun, TheJudgementSendsTheApplicationOnOrAsksForMore) {
  const struct {
    const char* Compleet;
    const char* Result;
  } cases[] = {{"1", "ja"}, {"0", "nee"}};
  // Both rounds work on the same process in the same database; the second writes over what the
  // first left. Complete gives "ja" and incomplete "nee", and each must open its own edge from
  // step 102.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Compleet);
    Read.clear();
    Written.clear();
    // The quotes in the remark show that text with apostrophes reaches the database unchanged.
    Run(102, {QStringLiteral("compleet=") + QString::fromLatin1(c.Compleet), "opmerking=Stukken 'compleet'",
              "controledatum=14-03-2024"});
    EXPECT_EQ(Read, (QStringList{"bedrijf", "subject persoon"}));
    EXPECT_EQ(Written, QStringList{"proces"});
    EXPECT_EQ(Result, QString::fromLatin1(c.Result));
    EXPECT_TRUE(OpensAnEdge(102, Result));
    EXPECT_EQ(Text(QStringLiteral("select opmerking from proces where procesid = 1")),
              QStringLiteral("Stukken 'compleet'"));
  }
}

// The decision is written on the process's case too: "Verlenen" or
// "Weigeren" and its date, so the case counts as decided. "Verlenen" gives
// the permit on the case: the process's product type, the case's
// registration number, the decision's date; "Weigeren" none.
TEST_F(SampleModelRun, TheDecisionReadsTheTermFromTheSettingsAndEndsTheProcess) {
  const struct {
    const char* Keuze;
    const char* Besluit;
    int Vergunningen;
  } keuzes[] = {{"v", "Verlenen", 1}, {"w", "Weigeren", 0}};
  // The second decision can follow the first because Run starts a model by its step number and
  // does not check where the process stands.
  for (const auto& k : keuzes) {
    SCOPED_TRACE(k.Besluit);
    Read.clear();
    Written.clear();
    // Removes the permit of the previous round, which would otherwise be counted against
    // "Weigeren", where none is expected.
    Exec(QStringLiteral("delete from vergunning where subjectnr = 1"));
    Run(103, {QStringLiteral("besluit=") + QLatin1String(k.Keuze), "besluitdatum=15-03-2024", "toelichting=Akkoord"});
    EXPECT_EQ(Read, (QStringList{"instellingen", "bedrijf", "subject persoon", "proces"}));
    // The permit is written last, after the process and its case, and only when one is granted.
    EXPECT_EQ(Written, k.Vergunningen ? (QStringList{"proces", "zaak", "vergunningen"}) : (QStringList{"proces", "zaak"}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from vergunning where subjectnr = 1")), k.Vergunningen);
    // The registration number is read back from the process's case instead of being spelled out,
    // so the check ties the permit to that very case. The cast to date drops any time of day.
    if (k.Vergunningen)
      EXPECT_EQ(Text(QStringLiteral("select v.produkttypenr || '|' || z.registratienummer || '|' || "
                                    "cast(v.verleningdatum as date) from vergunning v join proces p on p.zaaknr = "
                                    "v.zaaknr join zaak z on z.zaakid = v.zaaknr where p.procesid = 1 and v.subjectnr = 1")),
                QStringLiteral("1|") +
                    Text(QStringLiteral("select z.registratienummer from zaak z join proces p on p.zaaknr = z.zaakid "
                                        "where p.procesid = 1")) +
                    QStringLiteral("|2024-03-15"));
    EXPECT_EQ(Result, QStringLiteral("done"));
    // The process keeps the answer's letter, such as "v", while the case below gets the full word
    // "Verlenen".
    EXPECT_EQ(Text(QStringLiteral("select opmerking from proces where procesid = 1")),
              QStringLiteral("Besluit: %1 (termijn 8 weken)").arg(QLatin1String(k.Keuze)));
    EXPECT_EQ(Text(QStringLiteral("select z.besluit || '|' || cast(z.besluitdd as date) from zaak z join proces p on "
                                  "p.zaaknr = z.zaakid where p.procesid = 1")),
              QLatin1String(k.Besluit) + QStringLiteral("|2024-03-15"));
    // Deciding must update the existing case: still one after the second round.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from zaak where subjectnr = 1")), 1);
    EXPECT_EQ(Melding, QStringLiteral("Café 't Hoekje: besluit genomen door Beheerder (dh1_5b, na ja)"));
    EXPECT_TRUE(FUI.Errors().isEmpty());
  }
}

// The events model takes a person's application through its steps on a new
// database, with the sample and without: the case the first step's start
// makes carries a number of the events pattern, the registration's note
// names it, and every notice names the person.
class EventsModelRun : public SampleModelRun, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter chooses the database, so everything the test expects must hold with the sample
  // rows and with the starting rows alone.
  QString DatabaseScript() const override {
    return GetParam() ? testsupport::SampleDatabaseScript() : testsupport::StartingDatabaseScript();
  }
};

// The captions of the choices the step's model declares.
QStringList DeclaredChoices(const QString& Model) {
  TStateIOStream stream;
  stream.SetDirectory(testsupport::SampleModelFolder());
  stream.SetModuleName(Model);
  // LoadModel fills these two, but the captions are taken from the enumerations the stream holds
  // after loading.
  TDataCase model;
  TmodGroups groups;
  stream.LoadModel(nullptr, nullptr, &model, &groups);
  QStringList choices;
  // The first enumeration is the standard No/Yes.
  for (qsizetype i = 1; i < stream.Enumerations().size(); ++i)
    for (int j = 0; j < stream.Enumerations()[i]->Count(); ++j) choices << stream.Enumerations()[i]->GetValue(j);
  return choices;
}

TEST_P(EventsModelRun, APersonsApplicationCarriesItsNumberAndTheNoticesNameThePerson) {
  // The registration offers the reasons an event is applied for.
  EXPECT_EQ(DeclaredChoices(Text(QStringLiteral("select model from step where stepid = 2201"))),
            (QStringList{"Eenmalig evenement", "Terugkerend evenement", "Wijziging van het evenement"}));
  const int subject = AddSubject(QStringLiteral("Ria Bakker"));
  Exec(QStringLiteral("update subject set subjecttypenr = 5, subjecttype = 'Persoon' where subjectid = %1").arg(subject));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, tussenvoegsel, achternaam) values "
                      "(gen_id(gen_subpersoonid, 1), %1, 'Ria', 'de', 'Bakker')")
           .arg(subject));
  FProces = AddProces(subject, 22);
  // As the first step's start makes it: the letters, the year, the subject
  // number in four digits and a sequence number.
  const QString nummer = QStringLiteral("EV2024/%1").arg(subject, 4, 10, QLatin1Char('0')) + QLatin1Char('1');
  // InsertZaak returns the number it made through this variable. For a subject numbered 7 the
  // expected text is EV2024/00071: 0007 for the subject, then 1 for its first case.
  QString gemaakt;
  modData->InsertZaak(subject, FProces, gemaakt, Now(), Now() + 56, QString());
  EXPECT_EQ(gemaakt, nummer);
  FMotor->SetSubjectID(subject);
  FMotor->SetProcesID(FProces);
  // The steps run in this order on one process, so each finds what the earlier ones wrote. The
  // first two results must open an edge to go on, and the last ends the process.
  const struct {
    int Step;
    QStringList Answers;
    const char* Result;
    QString Melding;
  } steps[] = {
      {2201, {"aanvraagdatum=12-03-2024", "aanvraagnaam=Ria de Bakker", "reden=t"}, "ja",
       QStringLiteral("Aanvraag van Ria de Bakker in behandeling")},
      {2202, {"compleet=1", "opmerking=Compleet", "controledatum=14-03-2024"}, "ja",
       QStringLiteral("Ria de Bakker: aanvraag beoordeeld")},
      {2203, {"besluit=v", "besluitdatum=15-03-2024", "toelichting=Akkoord"}, "done",
       QStringLiteral("Ria de Bakker: besluit genomen door Beheerder (ev1_5b, na ja)")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    Run(s.Step, s.Answers);
    EXPECT_EQ(Result, QString::fromLatin1(s.Result));
    EXPECT_TRUE(OpensAnEdge(s.Step, Result));
    EXPECT_EQ(Melding, s.Melding);
    EXPECT_TRUE(FUI.Errors().isEmpty()) << FUI.Errors().join(QLatin1Char('\n')).toStdString();
    // The number is known exactly here, so the whole note is compared, not just its tail as for
    // the café.
    if (s.Step == 2201) {
      EXPECT_EQ(Text(QStringLiteral("select opmerkinggebruiker from proces where procesid = %1").arg(FProces)),
                QStringLiteral("Aanvraag %1 geregistreerd door Beheerder (ev1_1a)").arg(nummer));
      EXPECT_EQ(Text(QStringLiteral("select redenaanvraag from proces where procesid = %1").arg(FProces)),
                QStringLiteral("t"));
    }
  }
  // The decision's text is what remains on the process after all three steps. The term of 8 weeks
  // must be found in both databases.
  EXPECT_EQ(Text(QStringLiteral("select opmerking from proces where procesid = %1").arg(FProces)),
            QStringLiteral("Besluit: v (termijn 8 weken)"));
}

// Bool() runs the test once with false and once with true. The function supplies the end of each
// test's name, which must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NewDatabase, EventsModelRun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithTheSample") : std::string("WithoutTheSample");
                         });

}  // namespace
