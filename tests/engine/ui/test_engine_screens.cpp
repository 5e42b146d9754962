// Compiled models run through a real engine on the real screens: a screen
// with every kind of control (saved as a picture for a person to look at),
// answers going into the case and back onto the screen, and the interview
// window driven by key presses, compared with the headless runner.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "UiTestSupport.h"
#include "TestSupport.h"
#include "dmGroups.h"
#include "uLog.h"
#include "uModelCompiler.h"
#include "uModelView.h"
#include "uNotify.h"
#include "uQvEngine.h"
#include "uURLImage.h"
#include "uUserManagement.h"

namespace {

// Compiles a model of tests/<folder> into Dir; the path of the model file.
QString CompileModel(const QTemporaryDir& Dir, const QString& Folder, const QString& Name) {
  // The model text and its groups are two files with the same base name. A failed compilation is
  // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value. The path
  // is returned even then, although no file was saved under it.
  TModelCompiler compiler;
  const QString base = testsupport::FixturePath(Folder + QLatin1Char('/') + Name);
  const bool compiled = compiler.CompileFiles(base + QStringLiteral(".txt"), base + QStringLiteral(".groups"));
  EXPECT_TRUE(compiled) << compiler.Errors().join(QLatin1Char('\n')).toStdString();
  const QString file = Dir.filePath(Name + QStringLiteral(".mdl"));
  if (compiled) compiler.Save(file);
  return file;
}

// Fixture that compiles "alleskinds" and prepares an engine whose controls land on Screen. The
// engine is not started here: each test calls Start itself and can stop at once with the engine's
// error when that fails.
class EngineScreens : public ::testing::Test {
 protected:
  EngineScreens() {
    CompileModel(Dir, QStringLiteral("engine/ui/models"), QStringLiteral("alleskinds"));
    // The engine finds the model by directory and name, so these must match where CompileModel
    // saved the file, which is why its returned path is not needed.
    Model.SetDirectory(Dir.path());
    Model.SetModelName(QStringLiteral("alleskinds"));
    Model.SetEnvironment(QStringLiteral("default"));
    Screen.resize(760, 720);
    Screen.setWidgetResizable(true);
    Engine = std::make_unique<TQvEngine>();
    // The generators are what puts the controls on Screen, so they have to be registered before a
    // test calls Start and the first group is shown.
    RegisterWin32Generators(Engine->InterfacesTypeGenerators(), &Screen);
    Engine->modInterfaces()->SetIsWin32(true);
    TQvEngine::AddMethods(Engine->modEngine());
    Engine->SetSaveOnExit(false);
  }
  ~EngineScreens() override {
    // The engine goes first, and the pending deletions are then carried out while Screen still
    // exists.
    Engine.reset();
    uitest::FlushDeletes();
  }

  // The control of the current screen bound to the item.
  QWidget* ControlOf(const QString& DataName) {
    // Walks the interfaces of the current group and finds the control by the index of the first
    // one bound to the item. Null means that the group has no such item or that there is no
    // current group; the tests use this to show that a screen has been left.
    TGroup* group = Engine->LastGroup();
    for (int i = 0; group && i < group->InterfaceCount(); ++i) {
      TInterface* face = group->GetInterface(i);
      if (face->Data() && face->Data()->Name() == DataName) return FindInterviewControl(&Screen, face->Index());
    }
    return nullptr;
  }
  TData* Item(const QString& Node, const QString& Name) {
    // Looks in the first graph of the case. An unknown node or item is expected to be noticed by
    // the caller.
    TNode* node = Engine->DataCase()->GetGraph(0)->GetNodeByName(Node);
    return node ? node->GetDataByName(Name) : nullptr;
  }
  QStringList ControlNames() {
    QStringList names;
    for (QObject* child : Screen.widget()->children()) names << child->objectName();
    return names;
  }

  // Declared first and so destroyed last: the directory with the compiled model outlives the
  // engine that uses it.
  QTemporaryDir Dir;
  TModelInfo Model;
  QScrollArea Screen;
  TEngineUIRecorder UI;
  std::unique_ptr<TQvEngine> Engine;
};

TEST_F(EngineScreens, OneScreenHoldsEveryKind) {
  ASSERT_TRUE(Engine->Start(&Model, QString(), QString(), 96, false, false)) << Engine->LastError().toStdString();
  EXPECT_TRUE(UI.Messages.isEmpty()) << UI.Texts().join(QLatin1Char('\n')).toStdString();
  const QStringList names = ControlNames();
  for (const char* prefix : {"label", "edit", "memo", "rb", "rg", "lb", "cb", "datetimepicker", "img", "multilist",
                             "checkmultilist", "multiradiogroup", "scrollbox"}) {
    const QString wanted = QString::fromLatin1(prefix);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](const QString& name) {
                              // The rest of the name must be a positive number, because toInt
                              // gives 0 for anything else. So "multilist4" counts for "multilist",
                              // while "checkmultilist4" does not, as it begins differently.
                              return name.startsWith(wanted) && name.mid(wanted.size()).toInt() > 0;
                            }))
        << prefix;
  }
  // The picture's media came with the model and plays.
  auto* picture = Screen.widget()->findChild<TURLImage*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(picture, nullptr);
  // A movie is present for an animated picture; a still one would leave this null.
  ASSERT_NE(picture->Image()->movie(), nullptr);
  EXPECT_EQ(picture->Image()->movie()->frameCount(), 2);

  Screen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Screen));
  // The picture goes to the build directory and not to Dir, which is removed when the test ends.
  const QString shot = testsupport::BuildDir() + QStringLiteral("/engine-ui-every-kind.png");
  EXPECT_TRUE(Screen.grab().save(shot)) << shot.toStdString();
}

TEST_F(EngineScreens, AnswersGoIntoTheCaseAndComeBackOnTheScreen) {
  ASSERT_TRUE(Engine->Start(&Model, QString(), QString(), 96, false, false)) << Engine->LastError().toStdString();
  auto* naam = qobject_cast<QLineEdit*>(ControlOf(QStringLiteral("naam")));
  ASSERT_NE(naam, nullptr);
  QTest::keyClicks(naam, QStringLiteral("Jan"));
  // Next collects what is on the screen, stores it in the case and then shows the next group.
  Engine->Next();
  EXPECT_EQ(Engine->LastError(), QString());
  EXPECT_EQ(Engine->LastGroup()->Name(), QStringLiteral("Einde"));
  EXPECT_EQ(Item(QStringLiteral("alles"), QStringLiteral("naam"))->Value(), QStringLiteral("Jan"));
  EXPECT_EQ(Item(QStringLiteral("alles"), QStringLiteral("naam"))->Status(), dsInterfacedWait);
  // The item "naam" still has its value, but its control went with the previous screen.
  EXPECT_EQ(ControlOf(QStringLiteral("naam")), nullptr);
  EXPECT_NE(ControlOf(QStringLiteral("slot")), nullptr);

  Engine->Prior();
  EXPECT_EQ(Engine->LastGroup()->Name(), QStringLiteral("Alles"));
  // The edit is looked up again because going back builds the screen anew. The text it shows
  // therefore comes from the case and not from the old control.
  naam = qobject_cast<QLineEdit*>(ControlOf(QStringLiteral("naam")));
  ASSERT_NE(naam, nullptr);
  EXPECT_EQ(naam->text(), QStringLiteral("Jan"));
  EXPECT_EQ(ControlOf(QStringLiteral("slot")), nullptr);
}

TEST_F(EngineScreens, InputThatFailsItsCheckKeepsTheScreen) {
  ASSERT_TRUE(Engine->Start(&Model, QString(), QString(), 96, false, false)) << Engine->LastError().toStdString();
  auto* getal = qobject_cast<QLineEdit*>(ControlOf(QStringLiteral("getal")));
  ASSERT_NE(getal, nullptr);
  // Setting the text directly gets the letters in even if the edit would refuse them as key
  // presses.
  getal->setText(QStringLiteral("abc"));
  Engine->Next();
  EXPECT_TRUE(Engine->LastError().contains(QStringLiteral("Ongeldig getal: 'abc'"))) << Engine->LastError().toStdString();
  EXPECT_EQ(Engine->LastGroup()->Name(), QStringLiteral("Alles"));
  EXPECT_NE(ControlOf(QStringLiteral("getal")), nullptr);
  // The refused text stays out of the case, so the item is as empty as before.
  EXPECT_EQ(Item(QStringLiteral("alles"), QStringLiteral("getal"))->Value(), QString());
}

// --- The interview window ---------------------------------------------------------------------

QStringList RunModelrun(const QString& ModelFile, const QString& Answers) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("antwoorden.txt")));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Answers.toUtf8());
  // The file must be closed before the process starts, so that all answers are on disk when it
  // reads them.
  file.close();
  QProcess process;
  process.start(QStringLiteral(CALVANE_MODELRUN), {ModelFile, file.fileName()});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The interview window on a compiled model, started and active, its report
// kept.
class ModelView : public ::testing::Test {
 protected:
  // An ASSERT in here leaves just this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void Open(const QString& Folder, const QString& Name) {
    Model = CompileModel(Dir, Folder, Name);
    Window = std::make_unique<TfrmModelView>(Model, QStringLiteral("default"), false);
    // Set before Start, so that a report cannot be missed.
    Window->OnReport = [this](const QStringList& lines) { Report = lines; };
    Window->show();
    // Key presses go to the focused widget, and without an active window the application has none.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    ASSERT_TRUE(Window->Start()) << Window->LastError().toStdString();
  }
  QString LastGroupName() const { return Window->Engine()->LastGroup()->Name(); }

  QTemporaryDir Dir;
  QString Model;
  TNotificationRecorder Notifications;
  TEngineUIRecorder EngineUI;
  QStringList Report;
  // Declared last, so the window is destroyed before the report and the recorders it can still
  // write to.
  std::unique_ptr<TfrmModelView> Window;
};

TEST_F(ModelView, RunsTheDemonstrationModelFromKeyPressesAsModelrunDoes) {
  ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("engine/models"), QStringLiteral("demo")));
  EXPECT_EQ(Window->lbxJumpList->count(), 1);
  // Types into whatever has the focus, as a person would. The focus is asked for again before the
  // closing key, because typing may have moved it.
  const auto type = [](const QString& text, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (!text.isEmpty()) QTest::keyClicks(focus, text);
    QTest::keyClick(QApplication::focusWidget(), key);
  };
  // The name, then the age: too old, so the screen stays with the message.
  type(QStringLiteral("Jan"), Qt::Key_Tab);
  type(QStringLiteral("200"), Qt::Key_Return);
  // The refused age gives exactly one message, and the group stays the same.
  ASSERT_EQ(Notifications.Messages.size(), 1);
  EXPECT_TRUE(Notifications.Messages.at(0).Text.contains(QStringLiteral("groter")))
      << Notifications.Texts().join(' ').toStdString();
  EXPECT_EQ(Notifications.Messages.at(0).Type, mtError);
  EXPECT_EQ(LastGroupName(), QStringLiteral("Persoon"));
  // The first control has the focus again; the age is one Tab further.
  type(QString(), Qt::Key_Tab);
  type(QStringLiteral("40"), Qt::Key_Enter);
  EXPECT_EQ(LastGroupName(), QStringLiteral("Toestemming"));
  // The list grows with the groups reached: one at the start, two now.
  EXPECT_EQ(Window->lbxJumpList->count(), 2);
  EXPECT_TRUE(Window->cmdVorige->isEnabled());
  // The space ticks the focused check box, which matches "akkoord=1" below, and Page Down moves on
  // past the last group.
  type(QStringLiteral(" "), Qt::Key_PageDown);
  EXPECT_TRUE(Window->Finished());
  ASSERT_FALSE(Report.isEmpty());
  // The refused 200 is not among the answers, so equal reports also show that it left no trace in
  // the case.
  EXPECT_EQ(Report, RunModelrun(Model, QStringLiteral("naam=Jan\nleeftijd=40\nakkoord=1\n")));
}

TEST_F(ModelView, TheJumpListLeavesOutHiddenGroupsAndJumpsBack) {
  ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("engine/ui/models"), QStringLiteral("alleskinds")));
  auto* naam = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(naam, nullptr) << "the first input has the focus";
  QTest::keyClicks(naam, QStringLiteral("Jan"));
  Window->cmdVolgendeClick();
  EXPECT_EQ(LastGroupName(), QStringLiteral("Einde"));
  ASSERT_EQ(Window->lbxJumpList->count(), 1) << "a group with indent -1 is not in the list";
  // The list shows the group's caption, while the engine reports its name, "Alles". The text is
  // trimmed because entries may be indented.
  EXPECT_EQ(Window->lbxJumpList->item(0)->text().trimmed(), QStringLiteral("Alle soorten"));

  Window->lbxJumpListClick(0);
  EXPECT_EQ(LastGroupName(), QStringLiteral("Alles"));
  naam = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(naam, nullptr);
  EXPECT_EQ(naam->text(), QStringLiteral("Jan"));

  // Stopping halfway does not count as finishing, but the report is still delivered with the
  // answers given so far.
  Window->cmdStopClick();
  EXPECT_FALSE(Window->Finished());
  EXPECT_TRUE(Report.contains(QStringLiteral("aanvraag[0].alles.naam = Jan")));
  EXPECT_TRUE(Notifications.Messages.isEmpty()) << Notifications.Texts().join(' ').toStdString();
  EXPECT_TRUE(EngineUI.Messages.isEmpty()) << EngineUI.Texts().join(' ').toStdString();
}

}  // namespace
