// The administrative actions, the programs beside the executable, help and
// the web pages, and the stand-ins of the windows that come later.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include "ActionsFixture.h"
#include "TestSupport.h"
#include "uAanvraag.h"
#include "uBijwerkenSquitXO.h"
#include "dmZAVIniFile.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uOpener.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uEditBedrijf.h"
#include "uZavDatabase.h"
#include "uZoekPersoon.h"

namespace {

class BestandTest : public ActionsTest {
 protected:
  void TearDown() override {
    ShellServices().Screens.clear();
    ActionsTest::TearDown();
  }
  QString ProgramFile(const QString& name) const { return QDir(FProgramFolder.path()).filePath(name); }
  // An ASSERT leaves only the function it stands in. When the file cannot be opened, this helper
  // stops with a recorded failure, but the test that called it goes on.
  void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  // A file that cannot be opened reads as empty, so a missing copy fails the comparison with "een"
  // or "twee" without a check of its own. An empty file and a missing one look the same here.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

}  // namespace

// The user administration needs at least one row in instantie. The first trigger runs without one
// and must stop with the message, the second runs after row 7 has been added.
TEST_F(BestandTest, GebruikersWithoutDepartmentsStopsBeforeTheAdministrationOpens) {
  int opened = 0;
  ShellServices().Screens[TShellScreen::Gebruikers] = [&](const TShellScreenParams&) {
    ++opened;
    Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, gebruikertype) values (5, 'Aaltje', "
                        "'aal', 0)"));
    return int(mrOk);
  };
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  // The message holds a bare carriage return between its two sentences, and the comparison is
  // exact, so a change in the line break fails here too.
  EXPECT_EQ(RaisedBy(frmMain->acGebruikers),
            QStringLiteral("U kunt geen gebruikers toevoegen, als er geen afdelingen zijn\rVoeg eerst een of meerdere "
                           "afdelingen toe via bestand -> instanties"));
  EXPECT_EQ(opened, 0);

  // With a department: the administration opens, and the user box lists
  // the new user with the same name still chosen.
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  // What the first trigger said is dropped, so that the check for an empty list below is about the
  // second one alone.
  FNotes->Clear();
  frmMain->acGebruikers->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(u'|').toStdString();
  // findText gives -1 for a name that is not in the box. Any position from 0 up will do, so the
  // test does not depend on the sort order.
  EXPECT_GE(frmMain->cbxGebruiker->findText(QStringLiteral("Aaltje")), 0);
  EXPECT_EQ(frmMain->cbxGebruiker->currentText(), QStringLiteral("Beheerder"));
}

// Two screens share one transaction with the rest of the program. Row 40 stands for pending work
// of another window and row 41 for the work of the dialog: Cancel has to remove 41 and keep 40, OK
// has to make 41 permanent.
TEST_F(BestandTest, MasterDataDialogsKeepTheirWorkOnOkAndUndoOnlyTheirOwnOtherwise) {
  int answer = mrCancel;
  const auto noord = [&](const TShellScreenParams&) {
    ZavDatabase->ExecuteSQLStatement(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (41, 'Noord')"));
    return answer;
  };
  // The areas and the districts are undone on Cancel, never left for the
  // next commit; the tidy-ups commit their own work before they close so.
  ShellServices().Screens[TShellScreen::Gebieden] = noord;
  ShellServices().Screens[TShellScreen::Stadsdeel] = noord;
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  // Work another window has pending in the transaction.
  ZavDatabase->ExecuteSQLStatement(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (40, 'Oud')"));

  frmMain->acGebied->trigger();
  // This plays the next commit made anywhere in the program. Had the cancelled row 41 only been
  // left pending, this commit would make it permanent and the count two lines on would be 1 and
  // not 0.
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 40")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 41")), 0);
  frmMain->acStadsdeel->trigger();
  ZavDatabase->CommitRetaining();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 41")), 0);

  answer = mrOk;
  // The name is asked for while row 41 does not exist yet. That makes the look-up of 41 after the
  // OK a test of the reading again, since names read at this moment cannot contain it.
  ASSERT_EQ(modDataParent->GetStadsdeel(40), QStringLiteral("Oud"));
  // No CommitRetaining by the test follows this time, unlike after the two cancelled rounds.
  frmMain->acStadsdeel->trigger();
  // Committed by the dialog's OK, and the districts read again.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from stadsdeel where stadsdeelid = 41")), 1);
  EXPECT_EQ(modDataParent->GetStadsdeel(41), QStringLiteral("Noord"));
  EXPECT_TRUE(FNotes->Messages.isEmpty()) << FNotes->Texts().join(u'|').toStdString();
}

namespace {

// Selects the setting shown by this name on the settings screen.
void SelectSetting(const QString& naam) {
  // The settings stand in a tree, and without the recursive flag findItems would look at the top
  // level only. The caption has to match as a whole, so a longer caption that contains it is not
  // taken.
  const QList<QTreeWidgetItem*> items =
      frmInstellingen->tvInstellingen->findItems(naam, Qt::MatchExactly | Qt::MatchRecursive);
  // This also keeps first() from being called on an empty list, which is not allowed.
  ASSERT_FALSE(items.isEmpty()) << naam.toStdString();
  // The callers fill txtWaarde or lbxWaarde straight after this, so the item has to be the current
  // one before they touch those fields.
  frmInstellingen->tvInstellingen->setCurrentItem(items.first());
}

}  // namespace

// The settings screen is gone through three times: OK with the signal switched on and confirmed,
// OK with it switched off but refused, and closing with Cancel. Each round starts from what the
// one before left in the database.
TEST_F(BestandTest, SettingsScreenOkRefreshesTitleAndAppliesTheReinspectionSignalWhenItChanged) {
  // The switch comes with every new database (id 313), off.
  ASSERT_EQ(Text(QStringLiteral("select waarde from gebiedinst where instellingnr = 313 and gebiednr = 1")),
            QStringLiteral("nee"));
  const int subject = AddBedrijf(50, QStringLiteral("Cafe Noord"));
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(modData->FilterInStatusBak());
  // The steps are set up before the action is triggered, because the trigger returns only after
  // the modal screen has closed. Nothing placed after it could still click in the screen.
  TWhenModal screen([](QWidget*) {
    SelectSetting(QStringLiteral("aanpassing titelbalk"));
    frmInstellingen->txtWaarde->setText(QStringLiteral("test"));
    SelectSetting(QStringLiteral("signaleer hercontrole"));
    // Row 0 of the list is "ja" and row 1 is "nee": this choice switches the signal on, and row 1
    // for the status filter below switches that filter off.
    frmInstellingen->lbxWaarde->setCurrentRow(0);
    SelectSetting(QStringLiteral("filter in statusbak"));
    frmInstellingen->lbxWaarde->setCurrentRow(1);
    frmInstellingen->cmdSluiten->click();
  });
  frmMain->acInstellingen->trigger();
  // If the screen had not opened, none of the steps would have run and the checks that follow
  // would say nothing about the settings.
  ASSERT_TRUE(screen.Done());
  EXPECT_TRUE(frmMain->windowTitle().endsWith(QStringLiteral(" - test")));
  EXPECT_FALSE(modData->FilterInStatusBak());
  // Both texts are compared as one list, so their order counts as well: first the notice that the
  // settings are stored, then the question about the signal.
  EXPECT_EQ(FNotes->Texts(), (QStringList{QStringLiteral("Instellingen opgeslagen"),
                                         QStringLiteral("Weet u zeker dat u bij alle bedrijven \nde signalering aan "
                                                        "wilt zetten?")}));
  // Answered Yes and committed.
  EXPECT_EQ(Int(QStringLiteral("select hercontrole from bedrijf where subjectnr = %1").arg(subject)), 1);

  // Off, answered No: the setting is put back, in the defaults and area 1.
  FNotes->Clear();
  // The answers are used up in the order in which the boxes appear. The first is for the notice
  // that the settings are stored; with only mrNo queued, the notice would take it and the question
  // would be left without.
  FNotes->Answer(mrOk);
  FNotes->Answer(mrNo);
  TWhenModal again([](QWidget*) {
    SelectSetting(QStringLiteral("signaleer hercontrole"));
    frmInstellingen->lbxWaarde->setCurrentRow(1);
    frmInstellingen->cmdSluiten->click();
  });
  frmMain->acInstellingen->trigger();
  ASSERT_TRUE(again.Done());
  EXPECT_EQ(FNotes->Messages.size(), 2);
  // The setting is kept in two places, the default in instelling and the value of area 1 in
  // gebiedinst. Both were "ja" before this round, and refusing the question must leave "ja" in
  // both; the company keeps its signal as well.
  EXPECT_EQ(Text(QStringLiteral("select waarde from instelling where instellingid = 313")), QStringLiteral("ja"));
  EXPECT_EQ(Text(QStringLiteral("select waarde from gebiedinst where instellingnr = 313 and gebiednr = 1")),
            QStringLiteral("ja"));
  EXPECT_EQ(Int(QStringLiteral("select hercontrole from bedrijf where subjectnr = %1").arg(subject)), 1);

  // Closed without OK: nothing follows.
  FNotes->Clear();
  TWhenModal cancel([](QWidget*) { frmInstellingen->cmdCancel->click(); });
  frmMain->acInstellingen->trigger();
  ASSERT_TRUE(cancel.Done());
  EXPECT_TRUE(FNotes->Messages.isEmpty());
}

// Both programs are looked for in the program folder at the moment they are asked for. The test
// first runs without the files and then, in the same session, with them.
TEST_F(BestandTest, ProgramsBesideTheExecutableStartWithTheirArgumentsOrAreReportedMissing) {
  TOpenerRecorder opener;
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  frmMain->acMIS->trigger();
  // The handler is called directly because the action is hidden when the program starts without
  // the generator. What is tested is the handler's own check for the file.
  frmMain->acDocumentGeneratorExecute();
  EXPECT_EQ(FNotes->Texts(),
            (QStringList{QStringLiteral("U heeft geen Management Informatie Systeem. Neem contact op met Halvern."),
                         QStringLiteral("U heeft geen Document Generator. Neem contact op met Halvern.")}));
  EXPECT_TRUE(opener.Programs.isEmpty());

  // The recorder takes the place of really starting a program, so these files only have to exist;
  // their content is never run.
  WriteFile(ProgramFile(ZavExtern::MISProgram), "#!/bin/sh\n");
  WriteFile(ProgramFile(ZavExtern::DocumentGeneratorProgram), "#!/bin/sh\n");
  FNotes->Clear();
  frmMain->acMIS->trigger();
  frmMain->acDocumentGeneratorExecute();
  SetSetting(QStringLiteral("log_directory"), FProgramFolder.path());
  frmMain->acLogging->trigger();
  // The third start must be made with logging on, otherwise the missing DoLog below would point to
  // the wrong cause.
  ASSERT_TRUE(frmMain->acLogging->isChecked());
  frmMain->acMIS->trigger();
  // Three starts are expected: the information system, the generator, and the information system
  // again with logging on. The size is asserted first because the indexes 0 to 2 are used after
  // it.
  ASSERT_EQ(opener.Programs.size(), 3);
  EXPECT_EQ(opener.Programs[0].Program, ProgramFile(ZavExtern::MISProgram));
  EXPECT_EQ(opener.Programs[0].Arguments, QStringList{ZavExtern::MISToken});
  EXPECT_EQ(opener.Programs[1].Program, ProgramFile(ZavExtern::DocumentGeneratorProgram));
  EXPECT_EQ(opener.Programs[1].Arguments, QStringList{QStringLiteral("1")});
  // Logging adds one argument after the token and leaves the token in first place.
  EXPECT_EQ(opener.Programs[2].Arguments, (QStringList{ZavExtern::MISToken, QStringLiteral("DoLog")}));
  for (const auto& started : opener.Programs) EXPECT_FALSE(started.Wait);
  // The comparisons above use the constant on both sides and would hold for any value, so its
  // length is pinned apart.
  EXPECT_EQ(ZavExtern::MISToken.size(), 13);
}

// The contents "een", "twee" and "drie" tell the versions of the help file apart, which shows
// whether an opening copied it again or used the copy that was there.
TEST_F(BestandTest, HelpIsCopiedBesideTheTemporaryFilesAndOpenedTheMenuAlwaysCopyingF1OnlyOnce) {
  TOpenerRecorder opener;
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  // Without a help file the message has to name the place where the file was expected, in the
  // program folder, and nothing may be handed to the desktop.
  EXPECT_EQ(RaisedBy(frmMain->acHelp),
            QStringLiteral("Kan helpfile niet vinden (%1)!").arg(ProgramFile(ZavExtern::HelpFile)));
  EXPECT_TRUE(opener.Opened.isEmpty());

  const QString temp = QDir(FProgramFolder.path()).filePath(QStringLiteral("temp"));
  SetSetting(QStringLiteral("temp_directory"), temp);
  WriteFile(ProgramFile(ZavExtern::HelpFile), "een");
  const QString kopie = QDir(temp).filePath(ZavExtern::HelpFile);
  frmMain->acHelp->trigger();
  EXPECT_EQ(opener.Opened, QStringList{kopie});
  EXPECT_EQ(Read(kopie), QByteArray("een"));
  EXPECT_EQ(frmMain->HelpFile(), kopie);

  // The original changes while a copy already exists. F1 opens the old copy, still "een"; the menu
  // then writes over it and opens "twee".
  WriteFile(ProgramFile(ZavExtern::HelpFile), "twee");
  frmMain->ApplicationEvents1Help();
  EXPECT_EQ(Read(kopie), QByteArray("een"));
  frmMain->acHelp->trigger();
  EXPECT_EQ(Read(kopie), QByteArray("twee"));
  // The menu, F1 and the menu again make three openings, so F1 did open the help although it
  // copied nothing.
  EXPECT_EQ(opener.Opened.size(), 3);

  // A help file beside the program with the other name takes over at start.
  WriteFile(ProgramFile(ZavExtern::HelpFileBeside), "drie");
  // The choice between the two names is made when the program starts, so the new file is noticed
  // only after a restart.
  Restart();
  StartProgram();
  EXPECT_EQ(frmMain->HelpFile(), ProgramFile(ZavExtern::HelpFileBeside));
  frmMain->ApplicationEvents1Help();
  // The copy keeps the name of its own original, so the copy made earlier under the first name is
  // not opened by mistake.
  EXPECT_EQ(opener.Opened.last(), QDir(temp).filePath(ZavExtern::HelpFileBeside));
}

// Each way to the desktop is made to fail in turn. The message may not come while the action is
// still running, but has to be there once the posted events have been handled.
TEST_F(BestandTest, HelpWebPagesAndTheSourceFolderSayWhenTheDesktopCannotOpenThem) {
  TOpenerRecorder opener;
  opener.Succeed = false;
  SetSetting(QStringLiteral("bronbestanden"), FProgramFolder.path());
  const QString temp = QDir(FProgramFolder.path()).filePath(QStringLiteral("temp"));
  SetSetting(QStringLiteral("temp_directory"), temp);
  WriteFile(ProgramFile(ZavExtern::HelpFile), "een");
  const QString kopie = QDir(temp).filePath(ZavExtern::HelpFile);
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  // There are two wordings: files and folders are called "bestand", web pages "adres". The cases
  // below pair each action with the wording and the target that belong to it.
  const auto bestand = [](const QString& naam) { return QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(naam); };
  const auto adres = [](const QString& naam) { return QStringLiteral("Het adres '%1' kon niet geopend worden.").arg(naam); };
  const QList<QPair<std::function<void()>, QString>> cases = {
      {[] { frmMain->acHelp->trigger(); }, bestand(kopie)},
      // F1
      {[] { RunHandler([] { frmMain->ApplicationEvents1Help(); }); }, bestand(kopie)},
      {[] { frmMain->acOpenMapBronbestanden->trigger(); }, bestand(FProgramFolder.path())},
      {[] { frmMain->acWebsite->trigger(); }, adres(ZavExtern::WebsiteInfo)},
      {[] { frmMain->acDHInformatieBank->trigger(); }, adres(ZavExtern::WebsiteProduct)},
      {[] { frmMain->cmdUpdates->trigger(); }, adres(ZavExtern::WebsiteDownload)},
  };
  for (const auto& [run, message] : cases) {
    SCOPED_TRACE(message.toStdString());
    FNotes->Clear();
    // The recorder is not emptied between the cases, so the number of openings is compared with
    // the number before. The check on the first opening after the loop relies on that too.
    const qsizetype voor = opener.Opened.size();
    run();
    // Said when the desktop's verdict comes, from the event loop.
    EXPECT_TRUE(FNotes->Messages.isEmpty());
    // This delivers what has already been posted and does not wait for anything new, so the
    // message must have been queued by the time run() returned.
    QCoreApplication::sendPostedEvents();
    // Said once, as an error, and nothing else.
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_EQ(FNotes->Messages[0].Text, message);
    EXPECT_EQ(FNotes->Messages[0].Type, mtError);
    EXPECT_EQ(opener.Opened.size(), voor + 1);
  }
  // The manual's copy was made and handed over.
  EXPECT_EQ(opener.Opened.first(), kopie);
  EXPECT_EQ(Read(kopie), QByteArray("een"));
  // A desktop that cannot open something is reported, but it does not end the program.
  EXPECT_FALSE(frmMain->Closing());
}

// F1 and Ctrl+B as the user presses them, through the desktop's opener: a
// failure is said when the opener ends, however late, and a click on the
// list made while the opener runs is carried out then.
TEST_F(BestandTest, F1AndCtrlBSayTheDesktopsFailureWhenItComesAndTakeClicksMeanwhile) {
  using testsupport::TStubDesktopOpener;
  // Two companies are needed because the test clicks on the row that is not selected. Their
  // processes get the numbers 200 and 201.
  for (const int bedrijf : {100, 101}) {
    AddBedrijf(bedrijf, QStringLiteral("Cafe %1").arg(bedrijf));
    AddProces(bedrijf + 100, bedrijf, 1);
  }
  Exec(QStringLiteral("update subject set org_naam = naam"));
  SetSetting(QStringLiteral("bronbestanden"), FProgramFolder.path());
  const QString temp = QDir(FProgramFolder.path()).filePath(QStringLiteral("temp"));
  SetSetting(QStringLiteral("temp_directory"), temp);
  WriteFile(ProgramFile(ZavExtern::HelpFile), "een");
  const QString kopie = QDir(temp).filePath(ZavExtern::HelpFile);
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  frmMain->show();
  // Shortcuts work only in the active window, so without this the key presses below would reach no
  // action.
  QApplication::setActiveWindow(frmMain);
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe 100")));
  // The calculation of the other row further on holds only for a list of exactly two rows.
  ASSERT_EQ(frmMain->lstvBak->Count(), 2);
  const QList<QPair<QKeySequence, QString>> keys = {{QKeySequence(Qt::Key_F1), kopie},
                                                     {QKeySequence(Qt::CTRL | Qt::Key_B), FProgramFolder.path()}};
  for (const char* ending : {"exit 3", "exit 0"}) {
    for (const auto& [key, target] : keys) {
      SCOPED_TRACE(key.toString().toStdString() + " " + ending);
      TStubDesktopOpener xdg(TStubDesktopOpener::Held, QString::fromLatin1(ending));
      FNotes->Clear();
      QTest::keyClick(frmMain, key[0].key(), key[0].keyboardModifiers());
      xdg.WaitForCalls(1);
      EXPECT_EQ(xdg.Opened(), QStringList{target});
      const qint64 pid = xdg.Pids()[0];
      // The click goes to the other row while the opener runs.
      TSubjectListView* list = frmMain->lstvBak;
      // The selection moves from row 0 to 1 or from 1 to 0, so every round has a row to go to,
      // whatever the round before left selected.
      const int other = 1 - list->Selected();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(other, 0)).center());
      EXPECT_EQ(list->Selected(), other);
      // Only if the opener still runs at this point was the click carried out during the wait and
      // not after it.
      EXPECT_TRUE(TStubDesktopOpener::ProcessRuns(pid));
      EXPECT_TRUE(FNotes->Messages.isEmpty());
      xdg.Release();
      // The events have to keep running while the process ends, because the program learns of the
      // end through its event loop. The posted events are handled after that, so the message has
      // had its chance before the check, also where none is expected.
      testsupport::RunEventsUntil([pid] { return !TStubDesktopOpener::ProcessExists(pid); });
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(FNotes->Texts(), QString::fromLatin1(ending) == "exit 3"
                                     ? QStringList{QStringLiteral("Het bestand '%1' kon niet geopend worden.").arg(target)}
                                     : QStringList());
    }
  }
}

// The counterpart of the failing case: each action hands over exactly one target, in the order in
// which the actions are triggered.
TEST_F(BestandTest, WebPagesAndTheSourceFolderOpenWithTheDesktop) {
  TOpenerRecorder opener;
  SetSetting(QStringLiteral("bronbestanden"), FProgramFolder.path());
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  for (QAction* a : {frmMain->acWebsite, frmMain->acDHInformatieBank, frmMain->cmdUpdates,
                     frmMain->acOpenMapBronbestanden})
    a->trigger();
  EXPECT_EQ(opener.Opened, (QStringList{ZavExtern::WebsiteInfo, ZavExtern::WebsiteProduct,
                                        ZavExtern::WebsiteDownload, FProgramFolder.path()}));
  // The comparison above uses the constants themselves, so these endings are written out to notice
  // a change in an address.
  EXPECT_TRUE(ZavExtern::WebsiteInfo.endsWith(QStringLiteral("/zav/info")));
  EXPECT_TRUE(ZavExtern::WebsiteDownload.endsWith(QStringLiteral("/zav/download")));
}

// Going by the checks, these actions open their own window, write their file or say that there is
// nothing to do. The text kNogNietBeschikbaar must be absent wherever it is looked for.
TEST_F(BestandTest, WindowsOfLaterPartsSayTheyAreNotYetAvailable) {
  AddBedrijf(100, QStringLiteral("Cafe Centraal"));
  AddProces(200, 100, 1);
  Exec(QStringLiteral("update subject set org_naam = naam"));
  Exec(QStringLiteral("insert into instantie (instantieid, typeinst) values (7, 2)"));
  SetSetting(QStringLiteral("log_directory"), FProgramFolder.path());
  StartProgram();
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_TRUE(SelectRow(QStringLiteral("Cafe Centraal")));
  modData->SetDebugMode(true);
  frmMain->UpdateActions();
  // The failed letters have their window; here there are none.
  FNotes->Clear();
  frmMain->acAfdrukkenDocument->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Er zijn geen documenten die opnieuw kunnen worden afgedrukt")});
  // The forms package and the permit renewal open their dialogs.
  for (QAction* a : {frmMain->acInformatieAfdrukken, frmMain->acUpgradeAanwVerg}) {
    QString geopend;
    // The timer is set before the trigger because a modal dialog holds up the trigger until it
    // closes. The timer then fires inside the dialog's own event loop, notes its name and closes
    // it.
    QTimer::singleShot(0, [&geopend] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        geopend = dialog->objectName();
        dialog->reject();
      }
    });
    a->trigger();
    // The name stays empty when no dialog was active at the time the timer fired.
    EXPECT_FALSE(geopend.isEmpty()) << a->objectName().toStdString();
  }
  // The export writes its file into the log folder.
  FNotes->Clear();
  frmMain->acExporteerXML->trigger();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Bestand opgeslagen; ") +
                                         QDir(FProgramFolder.path()).filePath(QStringLiteral("handhavingzav.xml"))});
  // The person search is there: it opens empty for browsing.
  bool bladeren = false;
  QTimer::singleShot(0, [&bladeren] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* zoek = qobject_cast<TfrmZoekPersoon*>(dialog))
      bladeren = zoek->cmdAnnuleren->isHidden() && zoek->lvPersonen->count() == 0;
    // Any dialog is closed here, also one of another type than expected, so that the trigger below
    // can return and the test fails on bladeren and does not hang.
    dialog->done(1);
  });
  frmMain->acZoekPersonen->trigger();
  EXPECT_TRUE(bladeren);
  // Adding and editing a company open its edit dialog.
  for (QAction* a : {frmMain->acToevoegen, frmMain->acAanpassen}) {
    FNotes->Clear();
    QString titel;
    // The form is the context of the timer, so the step would be dropped if the form were gone.
    // The title is read before the form is closed.
    QTimer::singleShot(0, frmEditBedrijf, [&titel] {
      titel = frmEditBedrijf->windowTitle();
      frmEditBedrijf->cmdCancelClick();
    });
    a->trigger();
    EXPECT_FALSE(titel.isEmpty()) << a->objectName().toStdString();
    EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar)) << a->objectName().toStdString();
  }
  // acAanpassen needs a selected row, so the selection is given up only after the loop above.
  frmMain->lstvBak->ClearSelection();
  // The application intake opens, here without a chosen subject.
  {
    FNotes->Clear();
    bool getoond = false;
    QTimer::singleShot(0, frmAanvraag, [&getoond] {
      getoond = frmAanvraag->isVisible() && frmAanvraag->Actief();
      frmAanvraag->cmdAnnuleren->click();
    });
    // Without the intake model the action is disabled and a trigger would do nothing, so the
    // handler is called itself.
    frmMain->acStartAanvraagExecute();
    EXPECT_TRUE(getoond);
    EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar));
  }
  // The synchronisation asks its date range; cancelled, nothing happens.
  {
    FNotes->Clear();
    bool getoond = false;
    QTimer::singleShot(0, frmBijwerkenSquitXO, [&getoond] {
      getoond = frmBijwerkenSquitXO->isVisible();
      frmBijwerkenSquitXO->cmdCancel->click();
    });
    // The action is hidden as long as the coupling is not set to "ja", hence the direct call here
    // too.
    frmMain->acSynchronizeSquitXOExecute();
    EXPECT_TRUE(getoond);
    EXPECT_TRUE(FNotes->Texts().isEmpty());
  }
  // The parked requests open modally.
  {
    FNotes->Clear();
    QString geopend;
    QTimer::singleShot(0, [&geopend] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        geopend = dialog->objectName();
        dialog->reject();
      }
    });
    frmMain->acFailedFoRequestsExecute();
    // The exact name is compared, where the loop above only asks that some dialog opened.
    EXPECT_EQ(geopend, QStringLiteral("frmFailedFORequests"));
    EXPECT_FALSE(FNotes->Texts().contains(kNogNietBeschikbaar));
  }
}
