// Starting an engine: model and case files, the case file made at once,
// the cached case file, locked cases, the host's veto, environments, and
// failures that end as LastError instead of exceptions.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "dmGroups.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uModelCompiler.h"
#include "uObjectStream.h"
#include "uSourceTree.h"

using runtest::FileBytes;
using runtest::TEngineFixture;
using runtest::TLogCapture;
using runtest::WriteBytes;

namespace {

// Rewrites a compressed engine file's content.
void RewriteFile(const QString& fileName, const std::function<void(QByteArray&)>& change) {
  // The change works on the decompressed bytes and the result is compressed again, so a damaged
  // file still passes decompression and fails, if at all, on its content.
  QByteArray content = DecompressFile(fileName);
  change(content);
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(CompressBuffer(content));
}

// Sets the text of the first leaf below a statement (its target or item).
void SetLeaf(TSourceTreeNode* Node, const QString& Text) {
  while (Node->Count() > 0) Node = Node->GetItem(0);
  // The loop follows the first child until there is none; a node without children gets the text
  // itself.
  Node->SetAText(Text);
}

// Names come back sorted and without their folder, so a test can compare the whole list.
// Subfolders are not searched.
QStringList CaseFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.cas")}, QDir::Files, QDir::Name);
}

// Started without an id, the engine makes one and uses it in the file name, between the model's
// name and the extension. The file is there as soon as Start returns, not just after Stop.
TEST(EngineStart, NewCaseGetsAnIdAndACaseFileNamedAfterIt) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Engine->SetSaveOnExit(true);
  ASSERT_TRUE(f.Start()) << f.Engine->LastError().toStdString();
  const QString id = f.Engine->CasusID();
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(f.Engine->CasusFileName(), f.Dir.filePath(QStringLiteral("vragen.") + id + QStringLiteral(".cas")));
  EXPECT_EQ(CaseFiles(f.Dir.path()), QStringList{QStringLiteral("vragen.") + id + QStringLiteral(".cas")});
  EXPECT_EQ(f.Model.Version(), QStringLiteral("2.0"));
  EXPECT_TRUE(f.Engine->Running());
  EXPECT_TRUE(f.Engine->DataCase()->Directory().startsWith(f.Dir.path()));
}

// The same start with saving off leaves no case file in the folder. A given id is taken over as it
// is.
TEST(EngineStart, WithoutSaveOnExitNoCaseFileIsWritten) {
  TEngineFixture f(QStringLiteral("vragen"));
  ASSERT_TRUE(f.Start(QStringLiteral("zaak1")));
  EXPECT_EQ(f.Engine->CasusID(), QStringLiteral("zaak1"));
  EXPECT_EQ(CaseFiles(f.Dir.path()), QStringList());
  EXPECT_TRUE(f.Engine->DataCase()->FirstRunTime() == false);
}

// A model that can't be read must make Start return false, not throw. The same text then has to
// reach three places: LastError, one error box and the log.
TEST(EngineStart, FailuresEndInLastErrorAndAnErrorBox) {
  TLogCapture log;
  const struct {
    const char* Name;
    std::function<void(const QString& model)> Damage;
    // Null means that the exact text is not fixed; such a case checks just that there is some
    // error.
    const char* Error;
  } cases[] = {
      {"missing model", [](const QString& model) { QFile::remove(model); }, "Error 1035"},
      {"old technical version",
       [](const QString& model) {
         // The first match is replaced by a text of the same length, so nothing else in the stream
         // moves and the version alone is wrong.
         RewriteFile(model, [](QByteArray& c) { c.replace(c.indexOf("1.9"), 3, "1.8"); });
       },
       "Cannot convert from old technical version."},
      {"not compressed",
       [](const QString& model) {
         QFile file(model);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write("dit is geen model");
       },
       nullptr},
      {"cut short", [](const QString& model) { RewriteFile(model, [](QByteArray& c) { c.truncate(c.size() / 2); }); },
       nullptr},
  };
  for (const auto& c : cases) {
    // A new fixture per case brings an undamaged model, so the damage does not add up.
    TEngineFixture f(QStringLiteral("vragen"));
    c.Damage(f.Dir.filePath(QStringLiteral("vragen.mdl")));
    EXPECT_FALSE(f.Start()) << c.Name;
    EXPECT_FALSE(f.Engine->LastError().isEmpty()) << c.Name;
    if (c.Error) {
      EXPECT_TRUE(f.Engine->LastError().startsWith(QString::fromUtf8(c.Error))) << c.Name;
    }
    EXPECT_EQ(f.UI.Errors(), QStringList{f.Engine->LastError()}) << c.Name;
    // A tree read only partly is not kept for the next start.
    EXPECT_EQ(f.Model.SourceTree(), nullptr) << c.Name;
    EXPECT_TRUE(log.Contains(QStringLiteral("Error: ") + f.Engine->LastError())) << c.Name;
  }
  // Silenced, the error is only logged.
  GlobalLog->SetShutUp(true);
  TEngineFixture silent(QStringLiteral("vragen"));
  QFile::remove(silent.Dir.filePath(QStringLiteral("vragen.mdl")));
  EXPECT_FALSE(silent.Start());
  EXPECT_EQ(silent.UI.Errors(), QStringList());
  // The log object is shared by all tests in the process, so the setting is put back.
  GlobalLog->SetShutUp(false);
}

TEST(EngineStart, AModelThatDoesNotFitTheConventionsEndsWithAnEngineError) {
  // A model whose tree sends a goto nowhere and one whose node starts
  // outside its own statements: engine errors, not crashes.
  const auto compile = [](const QString& folder, const std::function<void(TModelCompiler&)>& damage) {
    // The source is valid and compiles without errors. The damage is done to the compiled model
    // just before saving, which gives faults that the source text as written here does not
    // contain.
    TModelCompiler compiler;
    const QStringList lines = {
        "model Kapot;", "graph g;", "begin", "  node a;", "  var x;", "  begin", "    x := 1;", "    runto b;",
        "    goto b", "  end;",
        "  node b;", "  var y;", "  begin", "    ask y", "  end;", "end."};
    // The group ties a screen to node b, so a run that gets through node a has something to ask.
    ASSERT_TRUE(compiler.Compile(lines, QStringLiteral("group Y node=g.b\n  edit y\n"))) << compiler.Errors().join('\n').toStdString();
    damage(compiler);
    compiler.Save(folder + QStringLiteral("/kapot.mdl"));
  };
  const struct {
    const char* Name;
    std::function<void(TModelCompiler&)> Damage;
    const char* Error;
  } cases[] = {
      {"goto nowhere",
       [](TModelCompiler& c) {
         // The target index lies two levels below the jump statement. Its new value 9999 must come
         // back in the error text, which proves that this very jump failed.
         for (TSourceTreeNode* n : runtest::AllNodes(c.Tree()))
           if (n->NodeType() == snJump) n->GetItem(0)->GetItem(0)->SetAText(QStringLiteral("9999"));
       },
       "Error 1003; graph g, node a; Goto is mislukt (er is geen node gevonden bij index 9999)"},
      {"proceed nowhere",
       [](TModelCompiler& c) {
         // The runto statement in node a is damaged here and the goto after it is left alone; 9998
         // in the message tells the two apart.
         for (TSourceTreeNode* n : runtest::AllNodes(c.Tree()))
           if (n->NodeType() == snProceed) SetLeaf(n, QStringLiteral("9998"));
       },
       "Error 1003; graph g, node a; Goto is mislukt (er is geen node gevonden bij index 9998)"},
      {"asking a missing item",
       [](TModelCompiler& c) {
         // This fault lies in node b, so the engine first completes node a and the error names b
         // as the place.
         for (TSourceTreeNode* n : runtest::AllNodes(c.Tree()))
           if (n->NodeType() == snInterface) SetLeaf(n, QStringLiteral("77"));
       },
       "Error 1007; graph g, node b; sourceindex "},
      {"start outside the node",
       [](TModelCompiler& c) {
         // Start and current index are both moved, as the case would otherwise still begin at a
         // valid statement.
         c.Case()->GetGraph(0)->GetNode(0)->SetStartStatementIndex(2);
         c.Case()->GetGraph(0)->GetNode(0)->SetCurrentStatementIndex(2);
       },
       "graph g, node a; het model past niet bij de casus"},
  };
  for (const auto& c : cases) {
    TEngineFixture f(QStringLiteral("vragen"));
    compile(f.Dir.path(), c.Damage);
    // The fixture was made for vragen; from here on Start looks for the damaged model in the same
    // folder.
    f.Model.SetModelName(QStringLiteral("kapot"));
    EXPECT_FALSE(f.Start()) << c.Name;
    EXPECT_TRUE(f.Engine->LastError().startsWith(QString::fromUtf8(c.Error))) << f.Engine->LastError().toStdString();
  }
}

// A run that reaches its end without a single screen counts as a failed start, with its own error
// number.
TEST(EngineStart, AModelThatNeverAsksAnythingFailsWith2008) {
  TEngineFixture f(QStringLiteral("leeg"));
  EXPECT_FALSE(f.Start());
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("Error 2008; model is gestopt zonder dat er interfaces zijn gebruikt."));
}

TEST(EngineStart, ALockedCaseIsNotRunAndShowsNothing) {
  TEngineFixture f(QStringLiteral("stromen"));
  f.Engine->SetSaveOnExit(true);
  // One row gives one Bedrag screen, so four answers and four steps finish the model and lock the
  // case.
  f.Answer({{"aantal", "1"}, {"bedrag", "5"}, {"woonplaats", "Ede"}, {"bevestig", "1"}});
  ASSERT_TRUE(f.Start(QStringLiteral("zaak")));
  for (int i = 0; i < 4; ++i) f.Engine->Next();
  ASSERT_FALSE(f.Engine->HasNext());
  EXPECT_TRUE(f.Engine->DataCase()->Locked());
  f.Engine->Stop();

  // A new engine has to find the lock in the saved file, since the first one is gone together with
  // its case.
  f.Engine = f.NewEngine();
  EXPECT_FALSE(f.Start(QStringLiteral("zaak")));
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("Casus is gelocked"));
  // Unlike an unreadable model, a locked case is reported through LastError alone, and the host
  // decides whether to tell the user.
  EXPECT_EQ(f.UI.Messages.size(), 0);
}

TEST(EngineStart, OnBeforeStartCanRefuseTheStart) {
  TEngineFixture f(QStringLiteral("vragen"));
  TQvEngine* seen = nullptr;
  // The callback refuses by filling the error text. Start then returns false with that text as
  // LastError, and no message box appears.
  f.Engine->SetOnBeforeStart([&seen](TQvEngine* sender, QString& error) {
    seen = sender;
    error = QStringLiteral("niet nu");
  });
  EXPECT_FALSE(f.Start());
  EXPECT_EQ(seen, f.Engine.get());
  EXPECT_EQ(f.Engine->LastError(), QStringLiteral("niet nu"));
  EXPECT_EQ(f.UI.Messages.size(), 0);
  // The tree made for this start is dropped again.
  EXPECT_EQ(f.Model.SourceTree(), nullptr);
  EXPECT_TRUE(f.Script->Shown.isEmpty());
}

TEST(EngineStart, TheModelsTreeIsKeptAndReplacedWhenTheVersionChanges) {
  TEngineFixture f(QStringLiteral("vragen"));
  ASSERT_TRUE(f.Start());
  TSourceTreeNodes* tree = f.Model.SourceTree();
  ASSERT_NE(tree, nullptr);
  // The running engine holds one reference to the tree. Stop gives it up, but the model keeps the
  // tree so that the next start can use it again.
  EXPECT_EQ(tree->ReferenceCounter(), 1);
  EXPECT_FALSE(f.Engine->Source().isEmpty());
  f.Engine->Stop();
  EXPECT_EQ(tree->ReferenceCounter(), 0);

  f.Engine = f.NewEngine();
  ASSERT_TRUE(f.Start());
  EXPECT_EQ(f.Model.SourceTree(), tree);
  // The engine that loaded the tree had the source text; one that takes over the model's tree has
  // none.
  EXPECT_TRUE(f.Engine->Source().isEmpty());
  f.Engine->Stop();

  // A changed version makes the kept tree outdated, so the next start loads a new one and moves
  // the old one to the trash.
  f.Model.SetVersion(QStringLiteral("1.0"));
  f.Engine = f.NewEngine();
  ASSERT_TRUE(f.Start());
  // Comparing the addresses is meaningful because the old tree still exists in the trash, so the
  // new one can't have been placed at the same address.
  EXPECT_NE(f.Model.SourceTree(), tree);
  EXPECT_EQ(f.Model.TrashCount(), 1);
  f.Model.EmptyTrashCanSourceTree(false);
  EXPECT_EQ(f.Model.TrashCount(), 0);
}

// An environment the model knows is used as asked. An unknown one falls back to what the model
// has: klant for scherm and default for vragen.
TEST(EngineStart, TheEnvironmentIsTheModelsOneOrDefaultOrTheFirst) {
  const struct {
    const char* Model;
    const char* Asked;
    const char* Chosen;
  } cases[] = {
      {"scherm", "klant", "klant"},
      {"scherm", "default", "default"},
      {"scherm", "onbekend", "klant"},
      {"vragen", "onbekend", "default"},
  };
  for (const auto& c : cases) {
    TEngineFixture f(QString::fromUtf8(c.Model));
    f.Model.SetEnvironment(QString::fromUtf8(c.Asked));
    ASSERT_TRUE(f.Start(QString(), QString(), true));
    EXPECT_EQ(f.Engine->modInterfaces()->CurrentEnvironment(), QString::fromUtf8(c.Chosen)) << c.Asked;
  }
}

TEST(EngineStart, RunParametersSkipTheReservedNamesUnlessAllAreWanted) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Engine->ParamList() = QStringList{"Password=geheim", "Extra=1", "username=piet", "Taal=nl"};
  // Values from ParamList win over the text passed in, and names match without regard to case:
  // taal=en becomes Taal=nl in its own place. zaak stays, Extra is added at the end, and Password
  // and username are left out.
  EXPECT_EQ(f.Engine->GetRunParameters(QStringLiteral("taal=en\nzaak=3")), QStringLiteral("Taal=nl\nzaak=3\nExtra=1"));
  f.Engine->SetUseAllRunParameters(true);
  // With all parameters wanted nothing is filtered and the order of ParamList is kept.
  EXPECT_EQ(f.Engine->GetRunParameters(QString()), QStringLiteral("Password=geheim\nExtra=1\nusername=piet\nTaal=nl"));
  ASSERT_TRUE(f.Start());
  EXPECT_TRUE(f.Engine->DataCase()->RunParameters().contains(QStringLiteral("Password=geheim")));
}

TEST(EngineStart, WithoutACaseThereIsNoJumpListAndNoCaseId) {
  TQvEngine engine;
  EXPECT_EQ(engine.JumpList(), nullptr);
  try {
    (void)engine.CasusID();
    // Reached only if CasusID did not throw. Without it the test would pass silently in that case.
    ADD_FAILURE();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error 1014; TQvEngine.GetCasusID is nil"));
  }
  // Commands without a case do nothing.
  engine.Next();
  engine.Prior(true);
  engine.Stop();
  EXPECT_FALSE(engine.Running());
}

// Saving is off here, so the cached copy is the only stored state. With it the case opens at
// Leeftijd; without it a new case begins at Naam, which makes the two outcomes easy to tell apart.
TEST(EngineStart, ACachedCaseFileIsUsedOnlyWhenItFitsTheModel) {
  TEngineFixture f(QStringLiteral("vragen"));
  const QString cached = f.Dir.filePath(QStringLiteral("kopie.cas"));
  f.Answer({{"naam", "Jan"}});
  ASSERT_TRUE(f.Start(QStringLiteral("zaak")));
  f.Engine->SetCachedCasusFileName(cached);
  f.Engine->Next();
  f.Engine->Stop();
  ASSERT_TRUE(QFileInfo::exists(cached));

  const struct {
    const char* Name;
    std::function<void()> Change;
    // Kept says whether the engine holds on to the cached name. It clears the name when the file
    // does not fit or is absent, and Start succeeds all the same.
    bool Kept;
  } cases[] = {
      {"fits", [] {}, true},
      {"other version",
       [&] { RewriteFile(cached, [](QByteArray& c) { c.replace(c.indexOf("2.0"), 3, "1.0"); }); }, false},
      {"missing", [&] { QFile::remove(cached); }, false},
  };
  // The cases share one cached file and their order matters: first it is used as it is, then its
  // version is changed, and last it is removed.
  for (const auto& c : cases) {
    c.Change();
    f.Engine = f.NewEngine();
    f.Engine->SetCachedCasusFileName(cached);
    ASSERT_TRUE(f.Start(QStringLiteral("zaak"))) << c.Name << f.Engine->LastError().toStdString();
    EXPECT_EQ(f.Engine->CachedCasusFileName().isEmpty(), !c.Kept) << c.Name;
    EXPECT_EQ(f.LastGroupName(), QString::fromUtf8(c.Kept ? "Leeftijd" : "Naam")) << c.Name;
    f.Engine->Stop();
  }
}

TEST(EngineStart, ResetStopsAndDeletesTheCaseFile) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Engine->SetSaveOnExit(true);
  ASSERT_TRUE(f.Start(QStringLiteral("weg")));
  // The name is read before Reset, because the case it belongs to is gone afterwards.
  const QString file = f.Engine->CasusFileName();
  ASSERT_TRUE(QFileInfo::exists(file));
  f.Engine->Reset();
  EXPECT_FALSE(f.Engine->Running());
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(EngineStart, ACaseOfAnotherModelVersionIsReplayedThroughTheModel) {
  TEngineFixture f(QStringLiteral("vragen"));
  f.Engine->SetSaveOnExit(true);
  ASSERT_TRUE(f.Start(QStringLiteral("oud")));
  f.Engine->Stop();
  // The case says it belongs to version 1.0.
  const QString file = f.Dir.filePath(QStringLiteral("vragen.oud.cas"));
  // The edit turns the saved case into one of version 1.0 while the model stays at 2.0, which is
  // the mismatch Start has to resolve.
  RewriteFile(file, [](QByteArray& c) {
    const qsizetype at = c.indexOf("2.0");
    c.replace(at, 3, "1.0");
  });
  TLogCapture log;
  f.Engine = f.NewEngine();
  f.Script->Shown.clear();
  ASSERT_TRUE(f.Start(QStringLiteral("oud"))) << f.Engine->LastError().toStdString();
  EXPECT_TRUE(log.Contains(QStringLiteral("Upgrading casus (software version 2.0 tried to run on version 1.0)")));
  EXPECT_TRUE(f.UI.Errors().isEmpty());
  // An upgraded case goes through the model again from the first screen, so Naam has to appear in
  // the record that was emptied before this start.
  EXPECT_TRUE(f.Script->Shown.contains(QStringLiteral("Naam/naam"))) << f.Script->Shown.join(" ").toStdString();
  QStringList meta;
  // The file is read while the engine is still running: the new version must already be in it once
  // Start has returned.
  TStateIOStream().LoadMetaData(meta, file, false);
  EXPECT_TRUE(meta.contains(QStringLiteral("version=2.0"))) << meta.join(' ').toStdString();
}

}  // namespace

// A case file that can't be opened must survive the attempt unchanged, even with saving on.
// Writing the half-read or empty case over it would destroy what the user had.
TEST(EngineStart, AFailedStartLeavesTheCaseFileByteForByte) {
  const struct {
    const char* Name;
    std::function<void(const QString& file)> Damage;
  } cases[] = {
      {"technical version 1.8",
       [](const QString& file) {
         RewriteFile(file, [](QByteArray& c) {
           // The two bytes in front narrow the match to this one form of the version text. The
           // literal is split because a hex escape takes in all hex digits that follow, so the 1
           // would otherwise become part of it.
           c.replace(QByteArray("\x06\x03" "1.9"), QByteArray("\x06\x03" "1.8"));
         });
       }},
      {"technical version 2.0",
       [](const QString& file) {
         RewriteFile(file, [](QByteArray& c) {
           c.replace(QByteArray("\x06\x03" "1.9"), QByteArray("\x06\x03" "2.0"));
         });
       }},
      {"another model version, cut short",
       [](const QString& file) {
         RewriteFile(file, [](QByteArray& c) {
           // Here the file first looks like one to upgrade and then ends too early, so the failure
           // comes after the version has been read.
           c.replace(c.indexOf("2.0"), 3, "1.0");
           c.truncate(c.size() * 3 / 4);
         });
       }},
      {"truncated", [](const QString& file) { WriteBytes(file, FileBytes(file).left(FileBytes(file).size() / 2)); }},
      {"garbage", [](const QString& file) { WriteBytes(file, QByteArray(300, '\x5a')); }},
      {"empty", [](const QString& file) { WriteBytes(file, QByteArray()); }},
  };
  for (const auto& c : cases) {
    TEngineFixture f(QStringLiteral("vragen"));
    f.Engine->SetSaveOnExit(true);
    ASSERT_TRUE(f.Start(QStringLiteral("zaak"))) << c.Name;
    f.Engine->Stop();
    const QString file = f.Dir.filePath(QStringLiteral("vragen.zaak.cas"));
    c.Damage(file);
    // The damaged bytes are the reference, not the good file from before: a failed start may not
    // repair or rewrite anything either.
    const QByteArray before = FileBytes(file);

    f.Engine = f.NewEngine();
    f.Engine->SetSaveOnExit(true);
    EXPECT_FALSE(f.Start(QStringLiteral("zaak"))) << c.Name;
    // An engine can end in two ways, by Stop and by destruction. Both are tried after a failed
    // start on the same file, because each could save on exit.
    f.Engine->Stop();
    EXPECT_EQ(FileBytes(file), before) << c.Name << ": after Stop";
    f.Engine = f.NewEngine();
    f.Engine->SetSaveOnExit(true);
    EXPECT_FALSE(f.Start(QStringLiteral("zaak"))) << c.Name;
    f.Engine.reset();
    EXPECT_EQ(FileBytes(file), before) << c.Name << ": after destruction";
  }
}

TEST(EngineStart, ALockedCaseIsNotSavedAgain) {
  TEngineFixture f(QStringLiteral("stromen"));
  f.Engine->SetSaveOnExit(true);
  f.Answer({{"aantal", "1"}, {"bedrag", "5"}, {"woonplaats", "Ede"}, {"bevestig", "1"}});
  ASSERT_TRUE(f.Start(QStringLiteral("zaak")));
  for (int i = 0; i < 4; ++i) f.Engine->Next();
  // Stop writes the finished and locked case; these bytes are what has to remain.
  f.Engine->Stop();
  const QString file = f.Dir.filePath(QStringLiteral("stromen.zaak.cas"));
  const QByteArray before = FileBytes(file);
  f.Engine = f.NewEngine();
  f.Engine->SetSaveOnExit(true);
  EXPECT_FALSE(f.Start(QStringLiteral("zaak")));
  // The refused start is followed by destruction with saving on, the moment at which a locked case
  // could still be written again.
  f.Engine.reset();
  EXPECT_EQ(FileBytes(file), before);
}
