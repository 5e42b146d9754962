// The legal-person dialog: its caption and partnership box, the required
// fields, what a save writes, and a failing save that leaves nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "DossierFixture.h"
#include "uEditRechtspersoon.h"
#include "uExceptions.h"
#include "uZavDatabase.h"

// Runs the legal-person dialog on a TBedrijfNode: the subject and the node are set first, FormShow
// fills the fields, and cmdOKClick checks them and writes to persoon and rolpersoon. A successful
// save puts the new id in the node; a failing one throws and must leave tables and node as they
// were. The dialog keeps a pointer to the node, so the node has to live as long as the dialog uses
// it. Rollen reads the saved roles back for comparison.
class RechtspersoonTest : public DossierTest {
 protected:
  void SetUp() override {
    DossierTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FDialog.SetSubjectID(FSubject);
  }
  // The person's roles on the subject as "product type=role", sorted.
  QStringList Rollen(int persoon) {
    QStringList rows;
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select produkttypenr, rolnr from rolpersoon where persoonnr = "
                                                          "%1 and subjectnr = %2 order by rolnr, produkttypenr")
                                               .arg(persoon)
                                               .arg(FSubject));
    for (; !q->Eof(); q->Next())
      rows << q->FieldByName(QStringLiteral("PRODUKTTYPENR")).AsString() + QLatin1Char('=') +
                  q->FieldByName(QStringLiteral("ROLNR")).AsString();
    return rows;
  }

  int FSubject = -1;
  TfrmEditRechtspersoon FDialog;
};

TEST_F(RechtspersoonTest, CaptionAndThePartnershipBoxFollowTheNode) {
  struct Case {
    const char* naam;
    bool vof;
    int boven;
    const char* caption;
    bool ondernemer;
  };
  // The partnership box shows only when the root is a partnership and the node hangs directly
  // under it, which is RechtsPersoonID -1. With 12 there is another person in between, and the box
  // goes. The caption depends on the name alone.
  for (const Case& c : {Case{"", true, -1, "Nieuwe rechtspersoon", true}, Case{"", true, 12, "Nieuwe rechtspersoon", false},
                        Case{"", false, -1, "Nieuwe rechtspersoon", false},
                        Case{"Holding BV", true, -1, "Rechtspersoon aanpassen", true}}) {
    SCOPED_TRACE(c.caption);
    // Gone at the end of each round, so the next round has to set a new node before it touches the
    // dialog.
    TBedrijfNode node;
    node.Naam = QString::fromLatin1(c.naam);
    node.RootIsVOF = c.vof;
    node.RechtsPersoonID = c.boven;
    FDialog.SetBedrijfNode(&node);
    FDialog.FormShow();
    EXPECT_EQ(FDialog.windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_EQ(FDialog.chkOndernemer->isVisibleTo(&FDialog), c.ondernemer);
    EXPECT_EQ(FDialog.chkOndernemer->isEnabled(), c.ondernemer);
  }
  // It differs from the node in the next test only in RechtsPersoonID, left at its default here.
  // FormShow refuses such a node, which is why the other tests set -1 themselves.
  TBedrijfNode zwevend;
  FDialog.SetBedrijfNode(&zwevend);
  EXPECT_THROW(FDialog.FormShow(), Exception);
}

TEST_F(RechtspersoonTest, NameAndPlaceAreRequired) {
  TBedrijfNode node;
  node.RechtsPersoonID = -1;
  FDialog.SetBedrijfNode(&node);
  FDialog.FormShow();
  // Only the name is filled in; the place stays empty, and that is enough to stop the save.
  FDialog.txtNaam->setText(QStringLiteral("Holding BV"));
  FDialog.cmdOKClick();
  EXPECT_EQ(FNotes->Texts(), QStringList{"Naam en vestigingsplaats zijn verplicht."});
  // The result has not become Accepted, and the node is still attached, so the user can complete
  // the fields and press OK again.
  EXPECT_EQ(FDialog.result(), 0);
  EXPECT_EQ(FDialog.BedrijfNode(), &node);
  // The check comes before anything is stored: no id in the node and no row in the table.
  EXPECT_EQ(node.PersoonID, -1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where isrechtspersoon = 1")), 0);
}

TEST_F(RechtspersoonTest, SaveWritesTheCutNameAndPlaceAndTheTickedRoles) {
  TBedrijfNode node;
  node.RechtsPersoonID = -1;
  node.RootIsVOF = true;
  FDialog.SetBedrijfNode(&node);
  FDialog.FormShow();
  // The edits would cut the text themselves at their own maximum. Raising it lets the long text
  // through, so that the cut made by the save is what gets tested.
  FDialog.txtNaam->setMaxLength(200);
  FDialog.txtVestigingsplaats->setMaxLength(200);
  // 7 characters and 110 make 117, of which 100 are kept. The apostrophe counts once, so any
  // doubling for SQL must come after the cut.
  FDialog.txtNaam->setText(QStringLiteral("O'Neil ") + QString(110, QLatin1Char('n')));
  FDialog.txtVestigingsplaats->setText(QString(60, QLatin1Char('p')));
  FDialog.chkOndernemer->setChecked(true);
  FDialog.cmdOKClick();
  EXPECT_EQ(FDialog.result(), QDialog::Accepted);
  const int id = node.PersoonID;
  ASSERT_GT(id, 0);
  EXPECT_EQ(Text(QStringLiteral("select naam from persoon where persoonid = %1").arg(id)),
            (QStringLiteral("O'Neil ") + QString(110, QLatin1Char('n'))).left(100));
  EXPECT_EQ(Text(QStringLiteral("select plaats from persoon where persoonid = %1").arg(id)), QString(50, QLatin1Char('p')));
  EXPECT_EQ(Int(QStringLiteral("select rechtspersoonnr from persoon where persoonid = %1").arg(id)), -1);
  EXPECT_EQ(Int(QStringLiteral("select isrechtspersoon from persoon where persoonid = %1").arg(id)), 1);
  const QStringList rollen = Rollen(id);
  // The rows end in the role, so "=" and "$" together pin the whole number: "0=10" doesn't count
  // as role 0. The ticked partnership role gives one row for each of 13 product types.
  EXPECT_EQ(rollen.filter(QRegularExpression(QStringLiteral("=3$"))).size(), 13);
  EXPECT_TRUE(rollen.filter(QRegularExpression(QStringLiteral("=0$"))).isEmpty());
  // Role 10 is a single row under product type 0 and not one per type.
  EXPECT_EQ(rollen.filter(QRegularExpression(QStringLiteral("=10$"))), QStringList{"0=10"});
  EXPECT_EQ(Text(QStringLiteral("select cast(startdd as varchar(10)) from rolpersoon where persoonnr = %1 and rolnr = 10")
                     .arg(id)),
            QStringLiteral("2024-03-15"));

  // Changing it (on a process of product type 1): the applicant role
  // replaces the partnership role.
  FParent->SetCurrentProduktTypeID(1);
  // The node still holds the id of the first save; with a name it now counts as an existing
  // person.
  node.Naam = QStringLiteral("Holding");
  node.Vestigingsplaats = QStringLiteral("Delft");
  TfrmEditRechtspersoon again;
  again.SetSubjectID(FSubject);
  again.SetBedrijfNode(&node);
  again.FormShow();
  // A new dialog, so the tick can't be left over from the first one: it comes from what that save
  // recorded.
  EXPECT_TRUE(again.chkOndernemer->isChecked());
  again.chkOndernemer->setChecked(false);
  again.chkAanvrager->setChecked(true);
  again.cmdOKClick();
  // The same id shows that the person was updated and not inserted a second time.
  EXPECT_EQ(node.PersoonID, id);
  // All 13 rows of the old role must go, or the person would hold both roles.
  EXPECT_TRUE(Rollen(id).filter(QRegularExpression(QStringLiteral("=3$"))).isEmpty());
  EXPECT_EQ(Rollen(id).filter(QRegularExpression(QStringLiteral("=0$"))).size(), 13);
}

TEST_F(RechtspersoonTest, AFailingSaveLeavesNoneOfItsStatements) {
  const int id = AddPersoon(QString(), QString(), QString(), 1, 0, QStringLiteral("Oud"));
  AddRol(id, FSubject, 0);
  // The second connection sees only committed rows, so without this it would find no role row to
  // hold.
  ZavDatabase->CommitRetaining();
  // Another workstation holds the person's role row.
  auto other = FDb->Connect(QStringLiteral("tweedeWerkplek"));
  // The value stays the same; the update matters for the lock, which lasts until this connection
  // rolls back.
  other->ExecuteSQLStatement(QStringLiteral("update rolpersoon set rolnr = 0 where persoonnr = %1").arg(id));

  TBedrijfNode node;
  node.Naam = QStringLiteral("Oud");
  node.Vestigingsplaats = QStringLiteral("Delft");
  node.PersoonID = id;
  node.RechtsPersoonID = -1;
  FDialog.SetBedrijfNode(&node);
  FDialog.FormShow();
  // A changed name gives the save something to write to persoon besides the roles, and the check
  // below shows it was undone.
  FDialog.txtNaam->setText(QStringLiteral("Nieuw"));
  EXPECT_THROW(FDialog.cmdOKClick(), Exception);
  EXPECT_EQ(Text(QStringLiteral("select naam from persoon where persoonid = %1").arg(id)), QStringLiteral("Oud"));
  EXPECT_EQ(FDialog.result(), 0);
  // Releases the role row before the second half, which puts a trigger on the same table and
  // inserts into it.
  other->Rollback();
  other->DisConnect();

  // A new node that fails gets its id back, so a second OK inserts again.
  TBedrijfNode nieuw;
  // PersoonID is left at -1, the mark of a person not stored yet.
  nieuw.RechtsPersoonID = -1;
  FDialog.SetBedrijfNode(&nieuw);
  FDialog.FormShow();
  FDialog.txtNaam->setText(QStringLiteral("Nieuw BV"));
  FDialog.txtVestigingsplaats->setText(QStringLiteral("Delft"));
  // Committed on its own first, because the trigger refers to this exception by name.
  Exec(QStringLiteral("create exception e_test 'geweigerd'"));
  ZavDatabase->CommitRetaining();
  // Refuses role 10 only, so it is not the insert into persoon that fails. No box is ticked here,
  // so this role is written without one.
  Exec(QStringLiteral("create trigger rol_weigert for rolpersoon before insert as begin if (new.rolnr = 10) then "
                      "exception e_test; end"));
  ZavDatabase->CommitRetaining();
  // Counted before the attempt, as the person from the first half is already in the table.
  const int personen = Count(QStringLiteral("select count(*) from persoon"));
  EXPECT_THROW(FDialog.cmdOKClick(), Exception);
  // A leftover id would make the next OK update a person that doesn't exist.
  EXPECT_EQ(nieuw.PersoonID, -1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), personen);
}
