// The two interfaces through which a step model talks with the application:
// "ZAV" for single workflow variables and "zavcomm" for datasets, alone and
// inside a real engine run that writes a note back through the data motor.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "AppDbTest.h"
#include "LogCapture.h"
#include "dmInterfacesZAV.h"
#include "dmXmlMotorHelper.h"
#include "dmXmlMotorImportExport.h"
#include "uData.h"
#include "uEngineUI.h"
#include "uModelCompiler.h"
#include "uNotify.h"
#include "uQvEngine.h"
#include "uUserManagement.h"

namespace {

// Every field of the "ZAV" interface as text, by the element that names it.
QMap<QString, QString> Fields(const TInterfaceStringZAV& g) {
  // Puts all fields into one map so that a test can compare the whole state at once. A write that
  // also changes some other field then shows up as a difference.
  const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  // The keys are the element names used in the paths, so a test can replace the expected value of
  // one field under the name it has just written.
  return {{"assignment", g.Assignment()},
          {"debugmode", flag(g.DebugMode)},
          {"edgecode", g.EdgeCode},
          {"edgecondition", g.EdgeCondition},
          {"edgeid", QString::number(g.EdgeID)},
          {"heeftmohis", flag(g.HeeftMOHIS)},
          {"inzavserver", flag(g.InZavServer)},
          {"itemid", QString::number(g.ItemId)},
          {"melding", g.Melding},
          {"opschorting", g.Opschorting},
          {"procesid", QString::number(g.ProcesId)},
          {"result", g.WorkFlowResult},
          {"setdeadline", g.SetDeadline},
          {"startmodel", g.StartModel},
          {"startnextmodel", flag(g.StartNextModel)},
          {"stepcode", g.StepCode},
          {"stepid", QString::number(g.StepID)},
          {"username", g.UserName},
          {"verdaging", g.Verdaging}};
}

// A "ZAV" generator with every field set as a host and an earlier write
// would have left it.
TGeneratorPtr<TInterfaceStringZAV> HostZav() {
  // The numbers 4, 6, 9 and 3 and the texts all differ, so reading or writing the wrong field
  // cannot go unnoticed. HeeftMOHIS and StartNextModel are not set and keep their default, false.
  auto g = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
  g->SetAssignment(QStringLiteral("a1"));
  g->DebugMode = true;
  g->EdgeCode = QStringLiteral("edge_dh1_3");
  g->EdgeCondition = QStringLiteral("ok");
  g->EdgeID = 4;
  g->InZavServer = true;
  g->ItemId = 6;
  g->Melding = QStringLiteral("m");
  g->Opschorting = QStringLiteral("o");
  g->ProcesId = 9;
  g->WorkFlowResult = QStringLiteral("done");
  g->SetDeadline = QStringLiteral("d");
  g->StartModel = QStringLiteral("s");
  g->StepCode = QStringLiteral("dh1-3");
  g->StepID = 3;
  g->UserName = QStringLiteral("O'Brien");
  g->Verdaging = QStringLiteral("v");
  return g;
}

// Runs the generator once on a single-value item.
template <typename TGenerator>
TInterfaceRequest RunOn(TGenerator& g, TData& item, const QString& elements, TRWType rw) {
  // The generator gets only the address of the item, so the item must live until Run is done.
  // After that a new item has to be set before the next Run.
  g.SetDataItem(&item);
  g.SetElements(elements);
  g.SetRWType(rw);
  return g.Run(nullptr);
}

// A graph as base type makes the item a dataset. Run treats a dataset and a single value
// differently: "ZAV" handles only single values, and "zavcomm" only datasets.
void MakeDataset(TData& item) { item.NewDataDescription()->SetBaseType(dtGraph); }

// Goes through each element twice, once as a write and once as a read, with a new generator each
// time. Elements can be two-way, write-only, read-only or unknown. An exchange that is ignored
// still returns irPass and marks the item as done.
TEST(InterfaceStringZAV, EveryElementIsWrittenAndReadAsItsTableSays) {
  struct TCase {
    const char* Element;
    const char* Written;
    const char* Stored;  // the field after the write; nullptr: the write is ignored
    const char* Read;    // the item after a read; nullptr: the read is not answered
  };
  // Some rows show conversions: " 12" and " 15 " are accepted with their spaces, "Yes" becomes
  // true, and "x" for itemid becomes -1 where edgeid and stepid would raise an error.
  const TCase cases[] = {
      {"assignment", "a;b", "a;b", nullptr},
      {"debugmode", "0", nullptr, "1"},
      {"edgecode", "edge_x", "edge_x", "edge_dh1_3"},
      {"edgecondition", "nee", "nee", "ok"},
      {"edgeid", " 12", "12", "4"},
      {"heeftmohis", "1", nullptr, "0"},
      {"inzavserver", "0", nullptr, "1"},
      {"itemid", "x", "-1", "6"},
      {"melding", "Let op", "Let op", nullptr},
      {"opschorting", "ja", "ja", nullptr},
      {"procesid", " 15 ", "15", "9"},
      {"result", "klaar", "klaar", "done"},
      {"setdeadline", "edge_a=3", "edge_a=3", nullptr},
      {"startmodel", "volgende", "volgende", nullptr},
      {"startnextmodel", "Yes", "true", nullptr},
      {"stepcode", "anders", nullptr, "dh1-3"},
      {"stepid", "8", "8", "3"},
      {"username", "D'Hondt", "D'Hondt", "O'Brien"},
      {"verdaging", "2 weken", "2 weken", nullptr},
      {"onbekend", "x", nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    const QString element = QString::fromLatin1(c.Element);
    SCOPED_TRACE(c.Element);
    {
      auto g = HostZav();
      const QMap<QString, QString> before = Fields(*g);
      TData item;
      item.SetValue(QString::fromLatin1(c.Written));
      EXPECT_EQ(RunOn(*g, item, QStringLiteral("//zav/") + element, rwWrite), irPass);
      QMap<QString, QString> expected = before;
      // For an ignored write the expected map stays equal to the one taken before, so the
      // comparison proves that no field changed at all.
      if (c.Stored) expected[element] = QString::fromLatin1(c.Stored);
      EXPECT_EQ(Fields(*g), expected);
      // A write leaves the item's own value alone. The item only gets its new status, and its
      // edited value becomes equal to its value.
      EXPECT_EQ(item.Value(), QString::fromLatin1(c.Written));
      EXPECT_EQ(item.Status(), dsInterfacedPass);
      EXPECT_EQ(item.EditedValue(), item.Value());
    }
    {
      auto g = HostZav();
      const QMap<QString, QString> before = Fields(*g);
      TData item;
      // A marker value that survives when the element does not answer reads, such as melding.
      item.SetValue(QStringLiteral("oud"));
      EXPECT_EQ(RunOn(*g, item, QStringLiteral("//zav/") + element, rwRead), irPass);
      EXPECT_EQ(item.Value(), c.Read ? QString::fromLatin1(c.Read) : QStringLiteral("oud"));
      EXPECT_EQ(item.Status(), dsInterfacedPass);
      // Reading must not change the host's side, not even for the elements it does answer.
      EXPECT_EQ(Fields(*g), before);
    }
  }
}

TEST(InterfaceStringZAV, TheElementPartIsComparedInLowerCase) {
  auto g = HostZav();
  TData item;
  item.SetValue(QStringLiteral("klaar"));
  // Both the path and the element are given with capitals here, yet the value reaches the same
  // field as //zav/result.
  RunOn(*g, item, QStringLiteral("//ZAV/Result"), rwWrite);
  EXPECT_EQ(g->WorkFlowResult, QStringLiteral("klaar"));
}

TEST(InterfaceStringZAV, AStrictNumberThatIsNoNumberRaisesAndLeavesTheItemOpen) {
  // These two numbers are converted strictly, unlike itemid, which falls back to -1 for the same
  // text.
  for (const char* element : {"edgeid", "stepid"}) {
    SCOPED_TRACE(element);
    auto g = HostZav();
    TData item;
    item.SetValue(QStringLiteral("x"));
    EXPECT_THROW(RunOn(*g, item, QStringLiteral("//zav/") + QString::fromLatin1(element), rwWrite), EConvertError);
    // dsNotInPath is the status the item had before the run. Because the error comes before the
    // item is marked as done, a later run can try again, and both fields keep the values 4 and 3.
    EXPECT_EQ(item.Status(), dsNotInPath);
    EXPECT_EQ(g->EdgeID, 4);
    EXPECT_EQ(g->StepID, 3);
  }
}

TEST(InterfaceStringZAV, ReadTypesAndStatusesDecideWhetherAnythingIsExchanged) {
  struct TCase {
    TRWType RW;
    TDataStatus Status;
    bool Exchanged;
  };
  // rwReadOnce reads when the status is dsNotInPath, dsTouched or dsInitialized, but not when it
  // is dsInferred or dsInterfacedWait, while rwRead does read an inferred item. rwReadFirst and
  // the two delayed write types exchange nothing with this interface.
  const TCase cases[] = {
      {rwRead, dsInferred, true},        {rwReadOnce, dsNotInPath, true},     {rwReadOnce, dsTouched, true},
      {rwReadOnce, dsInitialized, true}, {rwReadOnce, dsInferred, false},     {rwReadOnce, dsInterfacedWait, false},
      {rwReadFirst, dsNotInPath, false}, {rwWriteOnStop, dsNotInPath, false}, {rwWriteOnLock, dsNotInPath, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.RW) + "/" + std::to_string(c.Status));
    auto g = HostZav();
    TData item;
    item.SetValue(QStringLiteral("oud"));
    item.SetStatus(c.Status);
    // The host's number is 9 and the item holds "oud", so the value afterwards shows whether a
    // read took place. Had one of the write types really written, ProcesId would no longer be 9.
    RunOn(*g, item, QStringLiteral("//zav/procesid"), c.RW);
    EXPECT_EQ(item.Value(), c.Exchanged ? QStringLiteral("9") : QStringLiteral("oud"));
    EXPECT_EQ(g->ProcesId, 9);
    // The item ends as done in all these cases, also when nothing was exchanged.
    EXPECT_EQ(item.Status(), dsInterfacedPass);
  }
}

TEST(InterfaceStringZAV, AnAnsweredItemOrNoItemIsLeftAlone) {
  auto g = HostZav();
  TData item;
  item.SetValue(QStringLiteral("77"));
  item.SetEditedValue(QStringLiteral("bewerkt"));
  // With this status the item counts as answered, so Run skips it. Otherwise 77 would reach
  // ProcesId and the edited value would be overwritten with 77.
  item.SetStatus(dsInterfacedPass);
  EXPECT_EQ(RunOn(*g, item, QStringLiteral("//zav/procesid"), rwWrite), irPass);
  EXPECT_EQ(g->ProcesId, 9);
  EXPECT_EQ(item.EditedValue(), QStringLiteral("bewerkt"));

  // Without an item Run simply returns irPass here, whereas "zavcomm" reports an error for it.
  g->SetDataItem(nullptr);
  EXPECT_EQ(g->Run(nullptr), irPass);
}

TEST(InterfaceStringZAV, ADatasetIsRefused) {
  auto g = HostZav();
  TData item;
  MakeDataset(item);
  try {
    RunOn(*g, item, QStringLiteral("//zav/result"), rwRead);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TInterfaceStringZAV.RunMulti: Not implemented"));
  }
  // The refusal is raised before the status is set, so the item does not count as answered.
  EXPECT_EQ(item.Status(), dsNotInPath);
}

// Writing an assignment takes the known codes out of the text and fires the event of each. What
// remains is kept as the assignment.
TEST(InterfaceStringZAV, AssignmentCodesFireTheirEventsInAFixedOrderOnce) {
  struct TCase {
    const char* Written;
    const char* Left;
    QStringList Fired;
  };
  // In the first row zscreate stands first in the text, yet mth fires first, so the order is that
  // of the interface and not of the text. Only the first mth code is taken out, in any case of
  // letters, and mth:z stays, so each event fires at most once per write.
  const TCase cases[] = {
      {"zscreate:x;MTH:y;mth:z", "x;y;mth:z", {"mth", "zscreate"}},
      {"ael:rtf2pdf:sxo:Mth:", "", {"mth", "sxo", "rtf2pdf", "ael"}},
      {"dh1;dh2", "dh1;dh2", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Written);
    auto g = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
    QStringList fired;
    // Makes a handler that notes its name when it fires. The name is captured by value because the
    // parameter is gone once record returns, while fired and g outlive the handler and are
    // captured by reference.
    const auto record = [&](const char* name) {
      return [&fired, name, &g](TInterfaceStringZAV* sender) {
        EXPECT_EQ(sender, g.get());
        fired << QString::fromLatin1(name);
      };
    };
    g->OnMakeZsDmsZaak = record("zscreate");
    g->OnAskEventLocations = record("ael");
    g->OnConvertRtfToPdf = record("rtf2pdf");
    g->OnMakeSquitXOZaak = record("sxo");
    g->OnMakeTempHistory = record("mth");
    TData item;
    item.SetValue(QString::fromLatin1(c.Written));
    RunOn(*g, item, QStringLiteral("//zav/assignment"), rwWrite);
    EXPECT_EQ(g->Assignment(), QString::fromLatin1(c.Left));
    EXPECT_EQ(fired, c.Fired);
  }
  // Without handlers the codes still go.
  auto g = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
  g->SetAssignment(QStringLiteral("mth:dh1"));
  EXPECT_EQ(g->Assignment(), QStringLiteral("dh1"));
}

TEST(InterfaceStringZAV, ItIsAFixedInterfaceNamedZAVWithATemplateOf19Elements) {
  auto g = TInterfaceTypeGenerator::Create<TInterfaceStringZAV>();
  EXPECT_EQ(g->InterfaceType(), itFixed);
  EXPECT_EQ(g->InterfaceComp(), QStringLiteral("ZAV"));
  EXPECT_EQ(g->CheckData(), QString());
  // Filled beforehand, so that the check shows that GetParamList empties the list and does not
  // merely add nothing.
  QStringList params{QStringLiteral("x")};
  g->GetParamList(params);
  EXPECT_TRUE(params.isEmpty());
  EXPECT_EQ(
      g->TemplateXMl(),
      QStringLiteral("<zav><assignment/><debugmode/><edgecode/><edgecondition/><edgeid/><heeftmohis/><inzavserver/>"
                     "<itemid/><melding/><opschorting/><procesid/><result/><setdeadline/><startmodel/>"
                     "<startnextmodel/><stepcode/><stepid/><username/><verdaging/></zav>"));
  // Both flags start as false until a host or a write sets them.
  EXPECT_FALSE(g->StartNextModel);
  EXPECT_FALSE(g->InZavServer);
}

// --- "zavcomm" ---------------------------------------------------------------------

TEST(InterfaceZAVComm, ReadsAndWritesReachTheHandlersWithSourceAndText) {
  // Collects the messages that would otherwise be shown to the user, so the end of the test can
  // check that there were none.
  TNotificationRecorder notes;
  auto g = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  QStringList calls;
  // A read handler gets the source set with SetBron and the path of elements, and returns its
  // answer through the last parameter, which becomes the item's value.
  g->OnReadZavComm = [&](TInterfaceZAVComm* sender, const QString& kind, const QString& elements, QString& result) {
    EXPECT_EQ(sender, g.get());
    calls << QStringLiteral("lees ") + kind + QLatin1Char(' ') + elements;
    result = QStringLiteral("antwoord");
  };
  // A write handler gets the value of the item, not the path, in its elements parameter. That is
  // why the calls expected below end in "dataset" and not in "//x".
  g->OnWriteZavComm = [&](TInterfaceZAVComm* sender, const QString& kind, const QString& elements) {
    EXPECT_EQ(sender, g.get());
    calls << QStringLiteral("schrijf ") + kind + QLatin1Char(' ') + elements;
  };
  g->SetBron(QStringLiteral("vergunningen"));
  // All six types lead to a call here, including rwReadFirst and the two delayed writes that the
  // "ZAV" interface passes over.
  for (TRWType rw : {rwRead, rwReadOnce, rwReadFirst, rwWrite, rwWriteOnStop, rwWriteOnLock}) {
    TData item;
    MakeDataset(item);
    item.SetValue(QStringLiteral("dataset"));
    EXPECT_EQ(RunOn(*g, item, QStringLiteral("//x"), rw), irPass);
    EXPECT_EQ(item.Status(), dsInterfacedPass);
    EXPECT_EQ(item.EditedValue(), item.Value());
    const bool read = rw == rwRead || rw == rwReadOnce || rw == rwReadFirst;
    EXPECT_EQ(item.Value(), read ? QStringLiteral("antwoord") : QStringLiteral("dataset"));
  }
  // Three reads followed by three writes, in the order of the loop, so each run made exactly one
  // call.
  EXPECT_EQ(calls, (QStringList{"lees vergunningen //x", "lees vergunningen //x", "lees vergunningen //x",
                                "schrijf vergunningen dataset", "schrijf vergunningen dataset",
                                "schrijf vergunningen dataset"}));

  // An answered item is not asked again.
  calls.clear();
  TData answered;
  MakeDataset(answered);
  answered.SetStatus(dsInterfacedPass);
  RunOn(*g, answered, QStringLiteral("//x"), rwRead);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(notes.Messages.isEmpty());
}

// Both events may be left unset. The item keeps its value but is still marked as done, so a
// missing handler does not hold up a run.
TEST(InterfaceZAVComm, WithoutHandlersNothingIsExchanged) {
  auto g = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  for (TRWType rw : {rwRead, rwWrite}) {
    TData item;
    MakeDataset(item);
    item.SetValue(QStringLiteral("ongewijzigd"));
    EXPECT_EQ(RunOn(*g, item, QString(), rw), irPass);
    EXPECT_EQ(item.Value(), QStringLiteral("ongewijzigd"));
    EXPECT_EQ(item.Status(), dsInterfacedPass);
  }
}

TEST(InterfaceZAVComm, AMissingItemAndASingleValueAreReportedAndPassed) {
  TNotificationRecorder notes;
  auto g = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  int calls = 0;
  g->OnReadZavComm = [&](TInterfaceZAVComm*, const QString&, const QString&, QString&) { ++calls; };
  // No item has been set on this generator, which gives the first of the two messages.
  EXPECT_EQ(g->Run(nullptr), irPass);
  TData single;
  single.SetValue(QStringLiteral("x"));
  // A single value is not supported by this interface. It is reported and not raised as an error,
  // and the item is marked as done all the same, while "ZAV" throws for a dataset.
  EXPECT_EQ(RunOn(*g, single, QString(), rwRead), irPass);
  EXPECT_EQ(single.Status(), dsInterfacedPass);
  // The handler is set, so a count of 0 shows that neither case got as far as calling it.
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(notes.Messages.size(), 2);
  EXPECT_EQ(notes.Texts(), (QStringList{"Internal error, InterfaceZAV '' has no data!",
                                        "TInterfaceZAVComm.RunSingle : not implemented"}));
  EXPECT_EQ(notes.Messages[0].Type, mtError);
  EXPECT_EQ(notes.Messages[0].Buttons, MsgButtons({mbOK}));
}

TEST(InterfaceZAVComm, AHandlersErrorLeavesTheItemOpen) {
  auto g = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  // An exception from a handler passes through Run unchanged. The item is not marked as done then,
  // so it does not look as if the write had succeeded.
  g->OnWriteZavComm = [](TInterfaceZAVComm*, const QString&, const QString&) {
    throw Exception(QStringLiteral("XmlReadProces:  krijg zaaknr niet binnen!"));
  };
  TData item;
  MakeDataset(item);
  EXPECT_THROW(RunOn(*g, item, QString(), rwWrite), Exception);
  EXPECT_EQ(item.Status(), dsNotInPath);
}

TEST(InterfaceZAVComm, ItIsAFixedInterfaceNamedZavcommWithTheCompanyTemplate) {
  auto g = TInterfaceTypeGenerator::Create<TInterfaceZAVComm>();
  EXPECT_EQ(g->InterfaceType(), itFixed);
  EXPECT_EQ(g->InterfaceComp(), QStringLiteral("zavcomm"));
  EXPECT_TRUE(g->TemplateXMl().startsWith(QStringLiteral("<bedrijf><bedrijfid/><naam/><handelsnaam/>")));
  // Counting the closing marks of empty elements gives the number of fields without spelling out
  // the whole template.
  EXPECT_EQ(g->TemplateXMl().count(QStringLiteral("/>")), 30);
  // FImportType decides which template is returned. Until it is set the company template comes,
  // then impProces gives 11 fields and impLeidingGevenden 38.
  g->FImportType = impProces;
  EXPECT_EQ(g->TemplateXMl(), QStringLiteral("<proces><id/><registratienummer/><aanvraagdatum/><aanvraagnaam/>"
                                             "<aanvraagmodel/><contactpersoon/><bevestigingaanvraagdatum/><zaaknr/>"
                                             "<redenaanvraag/><stapbeschrijving/><controletijdstip/></proces>"));
  g->FImportType = impLeidingGevenden;
  EXPECT_EQ(g->TemplateXMl().count(QStringLiteral("/>")), 38);
}

// --- In an engine run ------------------------------------------------------------------

// An engine on a model compiled here, with the application's two interfaces
// registered as the step frame registers them.
class StapRunTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    // The helper is made first and published through the global modXmlMotorHelper, so it is in
    // place before the motor is created.
    FHelper = std::make_unique<TmodXmlMotorHelper>();
    modXmlMotorHelper = FHelper.get();
    FMotor = std::make_unique<TmodXmlMotorImportExport>();
  }
  void TearDown() override {
    // Taken down in the reverse order: first the engine, whose handlers write to the motor, then
    // the motor, and then the helper. The global pointer is cleared before the helper is
    // destroyed, so it never points to a deleted object.
    FEngine.reset();
    FMotor.reset();
    modXmlMotorHelper = nullptr;
    FHelper.reset();
    AppDbTest::TearDown();
  }
  // Compiles the model and makes the engine; false when it does not compile.
  void Compile(const QStringList& Source, const QString& Groups) {
    TModelCompiler compiler;
    // A failed ASSERT leaves only this method, with FEngine still empty, and the compiler's own
    // errors are printed with it.
    ASSERT_TRUE(compiler.Compile(Source, Groups)) << compiler.Errors().join(QLatin1Char('\n')).toStdString();
    // The engine loads the model from disk, so the file name here has to match the directory and
    // model name set on FModel: "stap" finds stap.mdl.
    compiler.Save(FDir.filePath(QStringLiteral("stap.mdl")));
    FModel.SetDirectory(FDir.path());
    FModel.SetModelName(QStringLiteral("stap"));
    FModel.SetEnvironment(QStringLiteral("default"));
    FEngine = std::make_unique<TQvEngine>();
    TQvEngine::AddMethods(FEngine->modEngine());
    FEngine->SetSaveOnExit(false);
    // The engine takes over the generators, and FZav and FComm are only pointers to them for
    // setting fields and handlers. They may not be used after FEngine is reset.
    FZav = FEngine->InterfacesTypeGenerators().Add(QStringLiteral("fixed"),
                                                   TInterfaceTypeGenerator::Create<TInterfaceStringZAV>());
    FComm = FEngine->InterfacesTypeGenerators().Add(QStringLiteral("fixed"),
                                                    TInterfaceTypeGenerator::Create<TInterfaceZAVComm>());
  }
  static QString ModelFile(const char* Name) {
    // The directory is fixed at compile time by a macro. If the file cannot be opened, the check
    // names it and an empty text is returned.
    QFile file(QStringLiteral(CALVANE_COMMUNICATOR_MODELS "/") + QString::fromLatin1(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(file.readAll());
  }
  bool Start() { return FEngine->Start(&FModel, QString(), QString(), 96, false, false); }

  std::unique_ptr<TmodXmlMotorHelper> FHelper;
  std::unique_ptr<TmodXmlMotorImportExport> FMotor;
  QTemporaryDir FDir;
  TModelInfo FModel;
  TEngineUIRecorder FUI;
  std::unique_ptr<TQvEngine> FEngine;
  TInterfaceStringZAV* FZav = nullptr;
  TInterfaceZAVComm* FComm = nullptr;
};

TEST_F(StapRunTest, TheSampleStepReadsItsHostWritesItsResultAndStoresANote) {
  Compile(ModelFile("stap.txt").split(QLatin1Char('\n')), ModelFile("stap.groups"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The motor needs to know the company before the run, since the note is stored under that
  // subject.
  FMotor->SetSubjectID(subject);
  // These are the host's values that the model reads. 41 comes back in the result "klaar 41", and
  // the user name in the text of the note.
  FZav->ProcesId = 41;
  FZav->UserName = QStringLiteral("O'Brien");
  QStringList kinds;
  // Passes what the step writes on to the data motor, which makes it a row in the database. The
  // list of kinds also shows that this happens just once.
  FComm->OnWriteZavComm = [&](TInterfaceZAVComm*, const QString& kind, const QString& elements) {
    kinds << kind;
    FMotor->DataFromEngine(kind, elements);
  };

  ASSERT_TRUE(Start()) << FEngine->LastError().toStdString();
  EXPECT_EQ(FZav->WorkFlowResult, QStringLiteral("klaar 41"));
  EXPECT_EQ(kinds, QStringList{"aantekeningen"});
  // The apostrophe in O'Brien has by now gone through the model, the dataset and the SQL of the
  // motor, and must come out once.
  EXPECT_EQ(Text(QStringLiteral("select naam || '|' || cast(aantekening as varchar(100)) from aantekening where "
                                "subjectnr = %1")
                     .arg(subject)),
            QStringLiteral("Opmerking|Gezien door O'Brien"));
  EXPECT_TRUE(FUI.Errors().isEmpty());
}

TEST_F(StapRunTest, AWrongEdgeIdStopsTheRunWithTheConversionError) {
  // A minimal model that gives edge the text 'x' and asks for it. The group line ties that
  // variable to //zav/edgeid as a write, so the run has to convert 'x' to a number.
  Compile({"model Stap;", "graph stap;", "begin", "  node start;", "  var edge;", "  begin", "    edge := 'x';",
           "    ask edge", "  end;", "end."},
          QStringLiteral("group Edge node=stap.start\n  fixed edge component=ZAV elements=//zav/edgeid rw=write\n"));
  testsupport::TLogCapture log({ltError});
  FZav->EdgeID = 4;
  // Inside an engine run the conversion error does not escape as an exception, as it does when the
  // generator is run alone. Start returns false and LastError holds its text.
  EXPECT_FALSE(Start());
  EXPECT_EQ(FEngine->LastError(), QStringLiteral("'x' is not a valid integer value"));
  EXPECT_EQ(FZav->EdgeID, 4);
}

}  // namespace
