// Case files: a case saved and read back, the reader's tolerances, header
// data and the save protocol.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FilesTestSupport.h"
#include "dmGroups.h"
#include "uDataCase.h"
#include "uObjectStream.h"
#include "uStateIOStream.h"

namespace {

// A case of two graphs (one with a second iteration), a path through three
// groups that was partly walked back (so the persistent jump list holds
// groups ahead), a text output, an empty path item and case-wide values.
class CaseFileTest : public ::testing::Test {
 protected:
  // Builds the case in a fixed order: groups and descriptions first, then the graphs that refer to
  // them, then the path. Most values differ from an empty case, so a field lost in the file shows
  // up in the dump.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Indexes run from 1 to 3 so that Group[i] is the group with index i; Group[0] stays null.
    for (int i = 1; i <= 3; ++i) {
      auto group = std::make_unique<TGroup>();
      group->SetIndex(i);
      group->SetName(QStringLiteral("groep%1").arg(i));
      group->SetDescription(QStringLiteral("Stap %1").arg(i));
      group->SetMenuIndent(i - 1);
      // Groups owns the group from here on; the array keeps a plain pointer for the tests.
      Group[i] = Groups.AddGroup(std::move(group));
    }
    Text = Description(1, QStringLiteral("Text"), dtString);
    Number = Description(2, QStringLiteral("Number"), dtInteger);
    Amount = Description(9, QStringLiteral("Bedrag"), dtInteger);

    Case.SetVersion(QStringLiteral("2.1"));
    Case.SetName(QStringLiteral("Casus Jansen"));
    Case.SetUserName(QStringLiteral("piet"));
    Case.SetIndex(QStringLiteral("ABC-123"));
    Case.SetRunParameters(QStringLiteral("username=piet\r\nmodus=test"));
    Case.SetPersistentDocGUID(QStringLiteral("GUID-1"));
    Case.SetSequences(QStringLiteral("nr=4"));
    // Halves and quarters of a day are exact in binary, so dates can be compared for equality
    // after reading.
    Case.SetDateCreate(45000.5);
    Case.SetDateEnter(45001.25);
    Case.SetWidth(800);
    Case.SetHeight(600);

    Hoofd = AddGraph(QStringLiteral("hoofd"), 4);
    Start = AddNode(Hoofd, QStringLiteral("start"), 9, 13);
    Naam = AddData(Start, QStringLiteral("naam"), 12, Text);
    Leeftijd = AddData(Start, QStringLiteral("leeftijd"), 14, Number);
    Vervolg = AddNode(Hoofd, QStringLiteral("vervolg"), 30, 34);
    Vervolg->SetYellowNote(QStringLiteral("na te kijken"));
    Vervolg->SetISGuid(QStringLiteral("{node-guid}"));
    // Data without a description, so the file must also be able to say that there is none.
    Opmerking = AddData(Vervolg, QStringLiteral("opmerking"), 33, nullptr);
    Regels = AddData(Vervolg, QStringLiteral("regels"), 35, nullptr);
    Regels->SetDatasetName(QStringLiteral("regel"));
    Regel = AddGraph(QStringLiteral("regel"), 50);
    Bedrag = AddNode(Regel, QStringLiteral("bedrag"), 55, 60);
    AddData(Bedrag, QStringLiteral("waarde"), 58, Amount);

    Case.SetCurrentGraph(Hoofd);
    Hoofd->SetCurrentNode(Start);
    Hoofd->SetStatus(gsInPath);
    // Only the first iteration was added above, so this call has to make the second one, with the
    // node and data that are used just below.
    Regel1 = Case.GetGraphByIndex(50, 1);
    Regel1->SetPrevious(Hoofd);
    Regel1->SetCalledFrom(QStringLiteral("hoofd[0].vervolg."));
    Regel1->SetISGuid(QStringLiteral("{graph-guid}"));
    Waarde1 = Regel1->GetNode(0)->GetData(0);
    // Value and edited value differ on purpose, so mixing them up in the file would be noticed.
    Waarde1->SetValue(QStringLiteral("12.5"));
    Waarde1->SetEditedValue(QStringLiteral("12,5"));
    Waarde1->SetStatus(dsInterfacedWait);

    Case.AddToPathList(Start);
    Case.AddToPathList(Group[1], Naam, QString(), true, dsInterfacedWait, dsNotInPath, QString(), Start);
    Naam->SetValue(QStringLiteral("Jan"));
    Naam->SetStatus(dsInterfacedWait);
    // A second step for the same group and data, now with an old value. Group 1 still counts once
    // in the jump list, as the check at the end shows.
    Case.AddToPathList(Group[1], Naam, dsInterfacedWait, dsTouched, QStringLiteral("Piet"));
    Case.AddToPathList(Start, QStringLiteral("brief"), QStringLiteral("Geachte heer,\r\nuw aanvraag \u00E9n meer"));
    // An item without group, data or node. The reader must keep it, or the items after it would
    // move up.
    Case.AddToPathList(nullptr, nullptr, QString(), false, dsTouched, dsTouched, QString(), nullptr);
    Case.AddToPathList(Group[2], Leeftijd, QStringLiteral("Leeftijd van ^naam"), true, dsInterfacedWait, dsNotInPath,
                       QString(), Start);
    Case.AddToPathList(Group[3], Waarde1, QString(), true, dsInterfacedWait, dsNotInPath, QString(),
                       Regel1->GetNode(0));
    // Back to group 2: the path loses its last two steps, the persistent
    // jump list keeps groups 2 and 3 ahead.
    ASSERT_TRUE(Case.JumpBack(Group[2], 0));
    // Moves the statement on from 34 to 36, so the start and the current statement of this node
    // are stored with different values.
    Vervolg->SetCurrentStatementIndex(36);
    Case.AddToPathList(Vervolg);
    // After the jump back only group 1 lies behind, so the normal list has one record, while the
    // persistent one still has all three. Tests below rely on these counts.
    ASSERT_EQ(Case.JumpList().Count(), 1);
    ASSERT_EQ(Case.JumpListPersistent().Count(), 3);
  }

  std::shared_ptr<TDataDescription> Description(int index, const QString& name, TDataType type) {
    auto description = std::make_shared<TDataDescription>();
    description->SetIndex(index);
    description->SetName(name);
    description->SetBaseType(type);
    // The stream must know the description, because loading looks it up by its index. The case and
    // the stream then share the same object.
    Stream.AddDataDescription(description);
    return description;
  }
  TGraph* AddGraph(const QString& name, int index) {
    TGraph* graph = Case.AddGraph();
    graph->SetName(name);
    graph->SetIndex(index);
    graph->SetSourceTreeIndex(index);
    return graph;
  }
  TNode* AddNode(TGraph* graph, const QString& name, int index, int statement) {
    TNode* node = graph->AddNode();
    node->SetName(name);
    node->SetIndex(index);
    node->SetSourceTreeIndex(index);
    node->SetStartStatementIndex(statement);
    node->SetCurrentStatementIndex(statement);
    // The first node of a graph becomes its start and current node; later ones leave that choice
    // alone.
    if (graph->NodeCount() == 1) {
      graph->SetStartNodeIndex(index);
      graph->SetCurrentNodeIndex(index);
    }
    // The graph makes and holds the node; this second step registers it with the case, which the
    // lookups by index need. AddData below does the same for data.
    Case.AddNode(node);
    return node;
  }
  TData* AddData(TNode* node, const QString& name, int index, const std::shared_ptr<TDataDescription>& description) {
    TData* data = node->AddData();
    data->SetName(name);
    data->SetIndex(index);
    data->SetDescription(description);
    Case.AddData(data);
    return data;
  }

  QString Path(const QString& name) const { return Dir.filePath(name); }

  // Saves the case and reads it back into Loaded with the same groups.
  void SaveAndLoad() {
    // One stream writes and reads, so its registered descriptions are there when the file is
    // loaded.
    Stream.SaveCase(&Case, Path("model.ABC-123.cas"));
    Stream.LoadCase(&Loaded, &Groups, Path("model.ABC-123.cas"));
  }

  QTemporaryDir Dir;
  TStateIOStream Stream;
  // Declared before the two cases, so the groups are destroyed after the cases that point to them.
  TmodGroups Groups;
  TGroup* Group[4] = {};
  std::shared_ptr<TDataDescription> Text, Number, Amount;
  TDataCase Case;
  TDataCase Loaded;
  // From here on these are plain pointers into Case, set in SetUp; the case owns the objects.
  TGraph* Hoofd = nullptr;
  TGraph* Regel = nullptr;
  TGraph* Regel1 = nullptr;
  TNode* Start = nullptr;
  TNode* Vervolg = nullptr;
  TNode* Bedrag = nullptr;
  TData* Naam = nullptr;
  TData* Leeftijd = nullptr;
  TData* Opmerking = nullptr;
  TData* Regels = nullptr;
  TData* Waarde1 = nullptr;
};

TEST_F(CaseFileTest, SavedCaseReadsBackEqual) {
  // The braces matter: with round brackets this line would declare a function and the log would
  // not be switched. The empty set turns logging off.
  TLogSwitch log{TLogTypes()};
  SaveAndLoad();
  EXPECT_EQ(DumpCase(Loaded), DumpCase(Case));
  EXPECT_TRUE(Stream.HasMark());
  // The reader links items to the stream's descriptions and registers them.
  EXPECT_EQ(Loaded.GetData(14, 0, true)->Description(), Number.get());
  // The same data index occurs in both iterations, so the iteration has to come back with the
  // value.
  EXPECT_EQ(Loaded.GetData(58, 1, true)->Value(), QStringLiteral("12.5"));
  EXPECT_EQ(Loaded.GetNodeAll(30)->Name(), QStringLiteral("vervolg"));
  // The same pointer and not just an equal index: records are linked to the group list passed to
  // the load.
  EXPECT_EQ(Loaded.JumpListPersistent().Objects(2)->Group(), Group[3]);
  EXPECT_EQ(Loaded.ModelName(), Stream.ModuleName());
}

TEST_F(CaseFileTest, FileStartsWithTheSignatureAndTheTechnicalVersion) {
  Stream.SaveCase(&Case, Path("a.cas"));
  const QByteArray content = DecompressFile(Path("a.cas"));
  // The file is compressed, so it is unpacked first. The start is the signature, the beginning of
  // a list and the version "1.9" with its length 3 before it, in the order MinimalCaseFile below
  // writes them.
  EXPECT_EQ(content.left(10).toHex(' '), QByteArray("54 50 46 30 01 06 03 31 2e 39"));
  // The save goes through a temporary file beside the target, which must be gone after success.
  EXPECT_FALSE(QFile::exists(Path("a.tmp")));
}

TEST_F(CaseFileTest, CurrentGraphIterationComesBackAndNoneStaysNone) {
  // Both iterations have index 50, so the index alone would bring back the first one.
  Case.SetCurrentGraph(Regel1);
  SaveAndLoad();
  ASSERT_NE(Loaded.CurrentGraph(), nullptr);
  EXPECT_EQ(Loaded.CurrentGraph()->Index(), 50);
  EXPECT_EQ(Loaded.CurrentGraph()->Iteration(), 1);

  Case.SetCurrentGraph(nullptr);
  // A new case, so a current graph left from the load above cannot influence the result.
  TDataCase again;
  Stream.SaveCase(&Case, Path("b.cas"));
  Stream.LoadCase(&again, &Groups, Path("b.cas"));
  EXPECT_EQ(again.CurrentGraph(), nullptr);
  EXPECT_EQ(again.CurrentGraphIndex(), -1);
}

TEST_F(CaseFileTest, SaveUnderCasusFileNameTakesTheCaseIndex) {
  // Saving without a path uses this name. The case id still comes from the index in the case, not
  // from "x".
  Stream.SetCasusFileName(Path("x.cas"));
  Stream.SaveCase(&Case);
  EXPECT_EQ(Stream.CasusID(), QStringLiteral("ABC-123"));
  EXPECT_TRUE(QFile::exists(Path("x.cas")));
}

TEST_F(CaseFileTest, PathItemWithGroupButMissingDataIsDroppedWithItsLogLine) {
  // A step of a graph the saved case lacks: its data cannot be found again.
  TDataCase other;
  // Case has no graph with index 77 and no data with index 78, so the reference can be written but
  // not resolved when reading.
  TGraph* graph = other.AddGraph();
  graph->SetIndex(77);
  TData* stray = graph->AddNode()->AddData();
  stray->SetIndex(78);
  const int before = Case.PathCount();
  Case.AddToPathList(Group[1], stray, dsInterfacedPass, dsNotInPath, QStringLiteral("oud"));
  // A good item after the bad one proves that the reader skips the whole record and continues at
  // the right place.
  Case.AddToPathList(Start, QStringLiteral("daarna"), QStringLiteral("tekst"));
  TLogSwitch log({ltError});
  Stream.SaveCase(&Case, Path("a.cas"));
  Stream.LoadCase(&Loaded, &Groups, Path("a.cas"));
  EXPECT_TRUE(log.Last().endsWith(
      QStringLiteral("Case index ABC-123: Assigned group, not assigned data, oldvalue oud")))
      << log.Last().toStdString();
  // Two items were added and one was dropped. The text item has therefore moved to the position of
  // the lost one.
  ASSERT_EQ(Loaded.PathCount(), before + 1);
  EXPECT_TRUE(Loaded.GetPathItem(before)->HasTextOutput());
}

TEST_F(CaseFileTest, UnknownDescriptionIndexIsLoggedAndDropped) {
  // Not registered with the stream, unlike the three from SetUp, so index 40 goes into the file
  // but is not found on loading.
  auto lost = std::make_shared<TDataDescription>();
  lost->SetIndex(40);
  Opmerking->SetDescription(lost);
  TLogSwitch log({ltError});
  SaveAndLoad();
  EXPECT_TRUE(log.Last().endsWith(
      QStringLiteral("data type not found (data index '33' name 'opmerking', data type index '40'")))
      << log.Last().toStdString();
  // The data itself survives with its index; just the link to its type falls back to none.
  TData* read = Loaded.GetData(33, 0, true);
  EXPECT_EQ(read->DescriptionIndex(), -1);
  EXPECT_EQ(read->Description(), nullptr);
}

TEST_F(CaseFileTest, JumpRecordOfAnUnknownGroupIsDropped) {
  // Lacks group 3. No path item refers to that group after the jump back, so the loss is confined
  // to the persistent jump list.
  TmodGroups fewer;
  for (int i = 1; i <= 2; ++i) {
    auto group = std::make_unique<TGroup>();
    group->SetIndex(i);
    fewer.AddGroup(std::move(group));
  }
  TLogSwitch log({ltImportant});
  Stream.SaveCase(&Case, Path("a.cas"));
  Stream.LoadCase(&Loaded, &fewer, Path("a.cas"));
  EXPECT_TRUE(log.Last().endsWith(QStringLiteral("Group 3 not found?"))) << log.Last().toStdString();
  EXPECT_EQ(Loaded.JumpListPersistent().Count(), 2);
}

TEST_F(CaseFileTest, MissingFileAndOtherTechnicalVersionsAreRefused) {
  try {
    Stream.LoadCase(&Loaded, &Groups, Path("nope.cas"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1028; Kan het casusbestand '%1' niet vinden").arg(Path("nope.cas")));
  }
  // The same case written as layout 1.8 is never converted.
  QByteArray content = Stream.CaseContent(&Case);
  // The literal is written in two pieces because the "1" would otherwise be read as part of the
  // hex code. Replace changes each occurrence, and the new version has the same length, so the
  // rest of the layout stays valid.
  content.replace(QByteArray("\x06\x03" "1.9"), QByteArray("\x06\x03" "1.8"));
  WriteFileBytes(Path("old.cas"), CompressBuffer(content));
  try {
    Stream.LoadCase(&Loaded, &Groups, Path("old.cas"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1029; Bij het laden van de casus %1: Deze heeft als technische "
                                          "versie 1.8, terwijl het versie 1.9 zou moeten zijn")
                               .arg(Path("old.cas")));
  }
  try {
    // Reading just the header data also refuses the old layout, but with an exception type and
    // error number of its own.
    Stream.LoadMetaCasus(Path("old.cas"));
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1034;  Bij het lezen van metastroom van %1: Deze heeft als "
                                          "technische versie 1.8, terwijl het versie 1.9 zou moeten zijn")
                               .arg(Path("old.cas")));
  }
  // The header lines report the old layout instead of refusing it.
  QStringList lines;
  Stream.LoadMetaData(lines, Path("old.cas"), false);
  EXPECT_EQ(lines.first(), QStringLiteral("technicalversion=1.8"));
  // The index reads as 0 although the case has ABC-123.
  EXPECT_EQ(lines.last(), QStringLiteral("index=0"));
}

TEST_F(CaseFileTest, HeaderDataAsLinesAndAsCaseInfo) {
  Case.SetLocked(true);
  Stream.SaveCase(&Case, Path("a.cas"));
  QStringList lines;
  Stream.LoadMetaData(lines, Path("a.cas"), false);
  // Nine lines in a fixed order. The source was not set in this case, yet its line is present with
  // an empty value.
  EXPECT_EQ(lines, QStringList({"technicalversion=1.9", "version=2.1", "locked=true", "datecreate=45000.5",
                                "dateenter=45001.25", "name=Casus Jansen", "source=", "username=piet",
                                "index=ABC-123"}));
  std::unique_ptr<TCasusInfo> info = Stream.LoadMetaCasus(Path("a.cas"));
  EXPECT_EQ(info->Version, QStringLiteral("2.1"));
  EXPECT_EQ(info->ID, QStringLiteral("ABC-123"));
  EXPECT_EQ(info->Name, QStringLiteral("Casus Jansen"));
  EXPECT_EQ(info->UserName, QStringLiteral("piet"));
  EXPECT_TRUE(info->Locked);
  EXPECT_EQ(info->DateEnter, 45001.25);
  EXPECT_EQ(info->FileName, Path("a.cas"));

  // Both ways to read header data, each with its own error number for a missing file. The calls
  // are stored as functions so that one loop can check them.
  const struct {
    std::function<void()> call;
    QString message;
  } missing[] = {
      {[&] { Stream.LoadMetaData(lines, Path("b.cas"), false); },
       QStringLiteral("Error 1035; Kan het bestand '%1' niet vinden").arg(Path("b.cas"))},
      {[&] { Stream.LoadMetaCasus(Path("b.cas")); },
       QStringLiteral("Error 1033; Kan het bestand '%1' niet vinden").arg(Path("b.cas"))},
  };
  for (const auto& m : missing) {
    try {
      m.call();
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), m.message);
    }
  }
}

// Hand-made case files for what the writer never produces.
QByteArray MinimalCaseFile(qint32 bodyPairs, qint32 jumps, bool jumpFlag) {
  // Writes the fields one by one in the order the reader expects: a header list, then a body list,
  // each after a signature, then the graphs and the path. Nothing in the file names a field, so
  // leaving out or moving one call would make the reader take the next value for it.
  TWriter w;
  w.WriteSignature();
  w.WriteListBegin();
  w.WriteString("1.9");
  w.WriteString("1.0");
  w.WriteBoolean(false);
  w.WriteDate(0);
  w.WriteDate(0);
  w.WriteInteger(qint32(0));
  w.WriteString("naam");
  w.WriteString(QString());
  w.WriteString("jan");
  w.WriteInteger(qint32(0));
  w.WriteInteger(qint32(0));  // no pairs: no index, no run parameters
  w.WriteListEnd();
  w.WriteSignature();
  w.WriteListBegin();
  w.WriteString("1.9");
  w.WriteString("1.0");
  w.WriteInteger(qint32(-1));
  w.WriteDate(0);
  w.WriteDate(0);
  w.WriteInteger(qint32(0));
  w.WriteString("naam");
  w.WriteString(QString());
  w.WriteString("jan");
  w.WriteInteger(qint32(0));
  w.WriteInteger(qint32(0));
  w.WriteBoolean(false);
  w.WriteString(QString());
  w.WriteInteger(qint32(0));
  w.WriteInteger(bodyPairs);
  // The first pair is special: its text is the case index and its number tells whether a jump list
  // follows at the end of the file.
  if (bodyPairs >= 1) {
    w.WriteString("IDX");
    w.WriteInteger(qint32(jumpFlag ? 1 : 0));
  }
  w.WriteListEnd();
  w.WriteInteger(qint32(0));  // graphs
  w.WriteInteger(qint32(0));  // path
  w.WriteListEnd();
  if (jumpFlag) {
    // Writes the count without any records after it, so a caller can pass a count that no real
    // list would have.
    w.WriteInteger(jumps);
    w.WriteListEnd();
  }
  return CompressBuffer(w.TakeBuffer());
}

TEST_F(CaseFileTest, BodyWithoutPairsGetsAFreshIndexAndNoJumpList) {
  WriteFileBytes(Path("a.cas"), MinimalCaseFile(0, 0, false));
  Stream.LoadCase(&Loaded, &Groups, Path("a.cas"));
  // A GUID has 36 characters without its braces and 38 with them, so the size and the check below
  // both require the short form.
  EXPECT_EQ(Loaded.Index().size(), 36);
  EXPECT_FALSE(Loaded.Index().startsWith(QLatin1Char('{')));
  EXPECT_TRUE(Loaded.RunParameters().isEmpty());
  EXPECT_EQ(Loaded.JumpListPersistent().Count(), 0);
  EXPECT_TRUE(Stream.HasMark());  // an empty path counts as marked

  QStringList lines;
  Stream.LoadMetaData(lines, Path("a.cas"), false);
  EXPECT_EQ(lines.last(), QStringLiteral("index=0"));
}

TEST_F(CaseFileTest, NegativeJumpCountReadsAsNoRecords) {
  // One pair, so that the flag for a jump list can be set, and then a count of -2 followed
  // directly by the end of the list.
  WriteFileBytes(Path("a.cas"), MinimalCaseFile(1, -2, true));
  Stream.LoadCase(&Loaded, &Groups, Path("a.cas"));
  EXPECT_EQ(Loaded.Index(), QStringLiteral("IDX"));
  EXPECT_EQ(Loaded.JumpListPersistent().Count(), 0);
}

// --- The save protocol -------------------------------------------------------

TEST_F(CaseFileTest, FailedWriteLeavesTheOldFileIntact) {
  Stream.SaveCase(&Case, Path("a.cas"));
  const QByteArray before = FileBytes(Path("a.cas"));
  // An item of the path whose data has no index cannot be stored.
  Case.AddToPathList(Group[1], Opmerking, dsInterfacedPass, dsNotInPath, QString());
  // The index is removed after the item is in the path, so the save meets it while writing the
  // path and stops halfway.
  Opmerking->SetIndex(-1);
  TLogSwitch log({ltError});
  try {
    Stream.SaveCase(&Case, Path("a.cas"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1027: dataindex -1"));
  }
  EXPECT_TRUE(log.Last().endsWith(QStringLiteral("save case failed: Error 1027: dataindex -1")));
  // The old file keeps its bytes because the new content does not reach it before the writing has
  // succeeded.
  EXPECT_EQ(FileBytes(Path("a.cas")), before);
  EXPECT_FALSE(QFile::exists(Path("a.tmp")));
}

TEST_F(CaseFileTest, TemporaryFileThatCannotBeMadeIsReported) {
  Stream.SaveCase(&Case, Path("a.cas"));
  const QByteArray before = FileBytes(Path("a.cas"));
  // The temporary file takes the name of the target with the extension tmp. A folder of that name
  // blocks its creation.
  ASSERT_TRUE(QDir(Dir.path()).mkdir("a.tmp"));
  try {
    Stream.SaveCase(&Case, Path("a.cas"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    // Compares just the start, since the remainder of the message depends on the system.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(Path("a.tmp"))))
        << e.Message().toStdString();
  }
  EXPECT_EQ(FileBytes(Path("a.cas")), before);
}

TEST_F(CaseFileTest, TargetThatCannotBeReplacedIsRetriedOnceThenReported) {
  // A folder in the case file's place cannot be replaced by a file.
  ASSERT_TRUE(QDir(Dir.path()).mkpath("a.cas/inside"));
  TLogSwitch log({ltImportant});
  try {
    Stream.SaveCase(&Case, Path("a.cas"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot replace file"))) << e.Message().toStdString();
  }
  // The file counts as locked first and is tried again; the exception follows when that fails too.
  EXPECT_TRUE(log.Last().endsWith(QStringLiteral("locked: file %1").arg(Path("a.cas"))));
  // The failed replacement leaves the folder in place and, as the next check shows, clears up the
  // temporary file.
  EXPECT_TRUE(QFileInfo(Path("a.cas")).isDir());
  EXPECT_FALSE(QFile::exists(Path("a.tmp")));
}

TEST_F(CaseFileTest, SavingToAStreamWritesTheCompressedCase) {
  QByteArray target;
  QBuffer buffer(&target);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  Stream.SaveCase(&Case, buffer);
  // The case is written twice, to the buffer and by CaseContent, so this also requires equal bytes
  // for an unchanged case.
  EXPECT_EQ(DecompressBuffer(target), Stream.CaseContent(&Case));
}

}  // namespace
