// The person search window and the choice among persons sharing a BSN.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "PersoonTest.h"
#include "fmPersoonInfo.h"
#include "fmPersoonInfoExtra.h"
#include "uShellServices.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"
#include "uZoekPersoon.h"

namespace {

// Drives the search window and the merge window as a user would, with a callback that works in the
// modal window and closes it before the opening call returns. Selecting a row sets the current
// person, which in turn fills the detail pane and decides which buttons and menu items can be
// used. Messages and calls to the register are recorded in FNotes and FRegister, where the tests
// read them back. Row conflicts come from a second connection with an uncommitted update.
class ZoekPersoonSchermTest : public PersoonTest {
 protected:
  // Selects exactly the rows, the first one focused.
  static void Select(QListWidget* list, const QList<int>& rows) {
    list->clearSelection();
    // Moving the current row can change the selection too, so it comes before the other rows are
    // added; setSelected leaves the focus where it is. The list of rows must not be empty.
    list->setCurrentRow(rows.first());
    for (const int row : rows) list->item(row)->setSelected(true);
  }
  // Finds a row by its text, or -1, so a test need not rely on the order of persons with the same
  // surname.
  static int Row(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) return i;
    return -1;
  }
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
};

TEST_F(ZoekPersoonSchermTest, NamesOfAListAreEachPersonsDisplayName) {
  // Fills ids 1000 to 1149 with mixed gaps: the first name is missing for every fourth person, the
  // prefix is set for every third, naam for every fifth and the legal person flag for every tenth.
  // Number 60 meets all four conditions at once.
  Exec(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 150) do begin "
      "insert into persoon (persoonid, achternaam, voornaam, tussenvoegsel, naam, isrechtspersoon) values "
      "(:i + 1000, 'Naam ' || :i, iif(mod(:i, 4) = 0, null, 'Jan'), iif(mod(:i, 3) = 0, 'van', null), "
      "iif(mod(:i, 5) = 0, 'BV ' || :i, null), iif(mod(:i, 10) = 0, 1, null)); i = i + 1; end end"));
  // This id does not exist, but it must still yield an entry, or the names after it would shift
  // against their ids.
  QList<int> ids{999999};
  // The ids run down from 1149 to 1000, so names returned in ascending id order would be noticed.
  for (int i = 0; i < 150; ++i) ids << 1000 + 149 - i;
  // The same check runs on all 151 ids and on the first 12, the missing one included.
  for (const QList<int>& lijst : {ids, ids.mid(0, 12)}) {
    const QStringList namen = PersoonNamen(lijst);
    ASSERT_EQ(namen.size(), lijst.size());
    for (int i = 0; i < lijst.size(); ++i)
      EXPECT_EQ(namen[i], modDataParent->GetPersoonNaam(lijst[i], QString(), false)) << lijst[i];
  }
}

TEST_F(ZoekPersoonSchermTest, ChoosingAPersonForACaller) {
  const int jan = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"));
  AddPersoon(QStringLiteral("Bergen"), QStringLiteral("Klaas"));
  TfrmZoekPersoon dialog;

  // One hit: selected, shown, "&OK" on; OK hands it to the caller.
  WhenShown([&] {
    EXPECT_EQ(Items(dialog.lvPersonen), QStringList{"Dijk, Jan"});
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_FALSE(dialog.cmdAnnuleren->isHidden());
    EXPECT_TRUE(dialog.cmdStUF->isHidden());
    EXPECT_EQ(dialog.sfmPersoonInfoExtra->sfmPersoonInfo->lblBSN->text(), QStringLiteral("123456782"));
    dialog.cmdOK->click();
  });
  // The result is the number of persons found; the chosen one is read from PersoonID.
  EXPECT_EQ(dialog.ZoekPersoon(QStringLiteral("dij")), 1);
  EXPECT_EQ(dialog.PersoonID(), jan);

  // Two hits: nobody shown and "&OK" off until one is chosen.
  WhenShown([&] {
    EXPECT_EQ(dialog.lvPersonen->count(), 2);
    EXPECT_EQ(dialog.PersoonID(), 0);
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    // Row 1 is Bergen, as "Berg" sorts before it.
    Select(dialog.lvPersonen, {1});
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_EQ(dialog.sfmPersoonInfoExtra->sfmPersoonInfo->lblVoornaam->text(), QStringLiteral("Klaas"));
    dialog.cmdAnnuleren->click();
  });
  // Still 2 although the window was cancelled, so the result alone does not tell whether a person
  // was chosen.
  EXPECT_EQ(dialog.ZoekPersoon(QStringLiteral("Berg")), 2);

  // The subject search's "..." reaches it through the shell.
  RegisterPersoonZoeken();
  int gekozen = -1;
  WhenShown([] {
    // The window is created behind the shell call, so the test reaches it as the active modal
    // widget.
    auto* d = qobject_cast<TfrmZoekPersoon*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->cmdOK->click();
  });
  EXPECT_EQ(ShellZoekPersoon(QStringLiteral("Dijk"), gekozen), 1);
  EXPECT_EQ(gekozen, jan);
  // Takes the search out of the shell again, so that it does not stay registered for later tests.
  UnregisterPersoonZoeken();
}

TEST_F(ZoekPersoonSchermTest, BrowsingWithoutCancelAndDebugItemsOnlyInDebugMode) {
  AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"));
  TfrmZoekPersoon dialog;
  WhenShown([&] {
    // Opened empty, the window only serves to browse: there is nothing to hand back, so OK is on
    // without a selection and there is no cancel button. A search without criteria then lists both
    // persons.
    EXPECT_EQ(dialog.lvPersonen->count(), 0);
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_TRUE(dialog.cmdAnnuleren->isHidden());
    dialog.cmdZoek->click();
    EXPECT_EQ(Items(dialog.lvPersonen), (QStringList{"Berg, Piet", "Dijk, Jan"}));
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    // The handler that sets the visibility of the menu items is called directly, without opening
    // the menu. It has to run again after each change of selection, as the merge item appears only
    // once a person is selected.
    dialog.PopupMenuOpening();
    EXPECT_FALSE(dialog.miVoegSamen->isVisible());
    Select(dialog.lvPersonen, {0});
    dialog.PopupMenuOpening();
    EXPECT_TRUE(dialog.miVoegSamen->isVisible());
    EXPECT_FALSE(dialog.miVerwijder->isVisible());
    EXPECT_FALSE(dialog.miVerwijderUitStUFbgPersoon->isVisible());
    dialog.cmdOK->click();
  });
  dialog.StartLeeg();
  EXPECT_TRUE(FRegister->Calls.isEmpty());

  modDataParent->SetDebugMode(true);
  FRegister->Abonnement = true;
  WhenShown([&] {
    EXPECT_FALSE(dialog.cmdStUF->isHidden());
    // The fragment occurs in 123456782 and finds one person, who is selected at once, so the menu
    // items apply without a click on the row.
    dialog.txtBSN->setText(QStringLiteral("4567"));
    dialog.cmdZoek->click();
    dialog.PopupMenuOpening();
    EXPECT_TRUE(dialog.miVerwijder->isVisible());
    EXPECT_TRUE(dialog.miVerwijderUitStUFbgPersoon->isVisible());
    dialog.cmdOK->click();
  });
  dialog.StartLeeg();
  // The register is asked once, with the full number of the person found and not the fragment
  // typed.
  EXPECT_EQ(FRegister->Calls, QStringList{"HeeftAbonnement(123456782)"});
}

TEST_F(ZoekPersoonSchermTest, MergingDeletingAndEndingASubscription) {
  const int a = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  const int b = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Johannes"));
  const int c = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("J."));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  // The role and the child are given to different persons, so the merge has a role to move and a
  // child to delete.
  AddRol(b, subject, 1, 3);
  Exec(QStringLiteral("insert into kind (kindid, persoonnr) values (1, %1)").arg(c));
  modDataParent->SetDebugMode(true);
  // Debug mode's deletions are the administrator's.
  modDataParent->SetGebruikernummer(1);
  TfrmZoekPersoon dialog;
  dialog.txtAchternaam->setText(QStringLiteral("dijk"));
  // The search works without showing the window, so this test needs no callbacks.
  dialog.Zoek();
  ASSERT_EQ(dialog.lvPersonen->count(), 3);

  // One selected person is no merge.
  Select(dialog.lvPersonen, {0});
  dialog.VoegSamenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{"selecteer meerdere personen"});

  // The focused one stays with the others' roles; the children go.
  FNotes->Clear();
  Select(dialog.lvPersonen, {0, 1});
  const int hoofd = dialog.PersoonID();
  const int dubbel = hoofd == a ? b : a;
  dialog.VoegSamenClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral(
                                 "Alle geselecteerde personen worden samengevoegd tot één persoon, met de gegevens die "
                                 "nu getoond worden.")});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(dubbel)), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(hoofd)),
            hoofd == c ? 0 : 1);
  // After the merge the window starts afresh: the search field is empty, nobody is selected and
  // the list holds the two persons left of three.
  EXPECT_TRUE(dialog.txtAchternaam->text().isEmpty());
  EXPECT_EQ(dialog.lvPersonen->count(), 2);
  EXPECT_EQ(dialog.PersoonID(), 0);

  // Deleting a person removes it outright and tells the register.
  FNotes->Clear();
  const int rij = 0;
  Select(dialog.lvPersonen, {rij});
  dialog.PopupMenuOpening();
  const int weg = dialog.PersoonID();
  dialog.VerwijderClick();
  // The recorded message is the confirmation question. The deletion goes ahead after it, so the
  // test's message service lets it through.
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_TRUE(FNotes->Messages[0].Text.startsWith(QStringLiteral("Weet u zeker dat u ")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where persoonid = %1").arg(weg)), 0);
  EXPECT_EQ(dialog.lvPersonen->count(), 1);
  EXPECT_TRUE(FRegister->Calls.contains(QStringLiteral("VerwerkAbonnementenUpdates()")));

  // A row held elsewhere: nothing of the deletion stays, the item stays.
  Select(dialog.lvPersonen, {0});
  dialog.PopupMenuOpening();
  const int vast = dialog.PersoonID();
  // Gives the person a role row whose survival shows that the failed deletion was undone as a
  // whole. The commit makes the person visible to the second connection.
  AddRol(vast, subject, 3, 0);
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  other->ExecuteSQLStatement(QStringLiteral("update persoon set voornaam = 'X' where persoonid = %1").arg(vast));
  EXPECT_ANY_THROW(dialog.VerwijderClick());
  // The other connection lets go of the row here, before the same person is changed again below.
  other->RollbackRetaining();
  other->DisConnect();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(vast)), 1);
  EXPECT_EQ(dialog.lvPersonen->count(), 1);

  // Ending a subscription lists the subscribed persons.
  FRegister->Calls.clear();
  FRegister->Abonnement = true;
  // The person needs the same number as the row in stufbgpersoon, which is how a subscription is
  // tied to a person.
  Exec(QStringLiteral("update persoon set sofinummer = '111222333' where persoonid = %1").arg(vast));
  Exec(QStringLiteral("insert into stufbgpersoon (sleutelzav) values ('111222333')"));
  dialog.PopupMenuOpening();
  ASSERT_TRUE(dialog.miVerwijderUitStUFbgPersoon->isVisible());
  dialog.VerwijderUitStUFbgPersoonClick();
  // The first call comes from opening the menu, the other two from the click: the subscription is
  // ended, then the updates are processed.
  EXPECT_EQ(FRegister->Calls, (QStringList{"HeeftAbonnement(111222333)", "PersoonAbonnementOpzeggen(111222333)",
                                           "VerwerkAbonnementenUpdates()"}));
  EXPECT_EQ(Items(dialog.lvPersonen).size(), 1);
}

TEST_F(ZoekPersoonSchermTest, ChoosingAmongPersonsWithOneBsn) {
  TfrmVeegDubbelePersonen dialog;
  // This number has eight digits and the second person's is the same with a leading zero. Both
  // must come up in one search for "12345678".
  const int a = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("12345678"));
  // One person still asks; cancelling merges nothing.
  WhenShown([&] {
    EXPECT_EQ(dialog.lvPersonen->count(), 1);
    // With one person there is nothing to choose, so OK is on at once; with two it is off until a
    // row is selected.
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    dialog.cmdAnnuleren->click();
  });
  EXPECT_EQ(dialog.Opruimen(QStringLiteral("12345678")), -1);

  const int b = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Johannes"), QStringLiteral("012345678"));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  AddRol(a, subject, 1, 3);
  WhenShown([&] {
    EXPECT_EQ(dialog.lvPersonen->count(), 2);
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    dialog.lvPersonen->setCurrentRow(Row(dialog.lvPersonen, QStringLiteral("Dijk, Johannes")));
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_EQ(dialog.sfmPersoonInfoExtra->sfmPersoonInfo->lblVoornaam->text(), QStringLiteral("Johannes"));
    dialog.lvPersonen->clearSelection();
    // Clearing the selection takes back both effects of choosing: OK goes off and the detail pane
    // shows nobody.
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    EXPECT_FALSE(dialog.sfmPersoonInfoExtra->sfmPersoonInfo->PersonFound());
    dialog.cmdAnnuleren->click();
  });
  EXPECT_EQ(dialog.Opruimen(QStringLiteral("12345678")), -1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 2);

  // A row held elsewhere: nothing merged.
  ZavDatabase->CommitRetaining();
  auto other = FDb->Connect(QStringLiteral("otherUser"));
  // Holds the role of the person who is to disappear. The merge has to move that row to Johannes,
  // so it fails there.
  other->ExecuteSQLStatement(QStringLiteral("update rolpersoon set rolnr = 4 where persoonnr = %1").arg(a));
  WhenShown([&] {
    dialog.lvPersonen->setCurrentRow(Row(dialog.lvPersonen, QStringLiteral("Dijk, Johannes")));
    dialog.cmdOK->click();
  });
  EXPECT_ANY_THROW(dialog.Opruimen(QStringLiteral("12345678")));
  other->RollbackRetaining();
  other->DisConnect();
  // Both persons and the role on its old owner are still there, so the same dialog can be used
  // again for the merge below.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(a)), 1);

  WhenShown([&] {
    dialog.lvPersonen->setCurrentRow(Row(dialog.lvPersonen, QStringLiteral("Dijk, Johannes")));
    dialog.cmdOK->click();
  });
  // Returns the id of the person kept, where the cancelled calls gave -1. Jan is gone and his role
  // now belongs to Johannes.
  EXPECT_EQ(dialog.Opruimen(QStringLiteral("12345678")), b);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where persoonnr = %1").arg(b)), 1);
}

}  // namespace
