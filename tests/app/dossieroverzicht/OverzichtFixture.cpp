/*
 * Prepares the dossier tests: a logged-in user with chosen rights, a company or person to open,
 * and permits lists that record what a dossier tells them. The constructor installs the list
 * factory, SetUp adds the modules and the login, a Maak method stores the new ids in the fixture,
 * and StartBedrijf hands those ids to a frame. The factory and the list of recorders are shared by
 * all tests in the process, so the constructor starts them afresh and TearDown empties them.
 */
#include "OverzichtFixture.h"

#include <QTreeWidget>

#include "dmHistory.h"
#include "fmHandHaving.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "uExceptions.h"
#include "uInlog.h"
#include "uZavDatabase.h"

QString TRecordingLijst::Fout;

void TRecordingLijst::Initialize() {
  if (!Fout.isEmpty()) throw Exception(Fout);
}

QList<TRecordingLijst*>& OverzichtTest::Lijsten() {
  static QList<TRecordingLijst*> lijsten;
  return lijsten;
}

OverzichtTest::OverzichtTest() {
  Lijsten().clear();
  TRecordingLijst::Fout.clear();
  // This cannot wait for SetUp: a frame that is a member of a derived fixture is constructed
  // before SetUp runs.
  VergunningenLijstMaker() = [](QWidget* Parent) {
    auto* lijst = new TRecordingLijst(Parent);
    Lijsten() << lijst;
    return lijst;
  };
}

void OverzichtTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amIniFile | TAppModules::amPersoonLib | TAppModules::amHistory);
  Inloggen(1);
}

void OverzichtTest::TearDown() {
  VergunningenLijstMaker() = nullptr;
  Lijsten().clear();
  // The global pointer is cleared before its owner deletes the form, so it does not dangle.
  frmInlog = nullptr;
  FInlog.reset();
  FModules.reset();
  AppDbTest::TearDown();
}

void OverzichtTest::Inloggen(int GebruikerType) {
  Exec(QStringLiteral("update gebruiker set gebruikertype = %1 where gebruikerid = 1").arg(GebruikerType));
  FInlog = std::make_unique<TfrmInlog>();
  frmInlog = FInlog.get();
  FInlog->SetID(1);
  FInlog->CheckRights();
}

void OverzichtTest::Recht(const QString& Code, int Status) {
  // Deleting first lets a later call replace an earlier status instead of adding a second row for
  // the same code.
  Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = 1 and onderdeelnr = '%1'").arg(Code));
  if (Status >= 0) Exec(QStringLiteral("insert into gebruikerrechten values (1, '%1', %2)").arg(Code).arg(Status));
}

void OverzichtTest::AlleRechten(const QString& Prefix, int Laatste) {
  // Laatste is included: "bt" with 26 writes bt0 to bt26, 27 rights.
  for (int i = 0; i <= Laatste; ++i) Recht(Prefix + QString::number(i), 1);
}

void OverzichtTest::StartBedrijf(TsfmBedrijfOverzicht& Frame) const {
  Frame.SetSubjectID(FSubject);
  Frame.SetBedrijfID(FBedrijf);
  Frame.SetProcesID(FProces);
  Frame.Initialize();
  Frame.UpdateUI(FSubject, FBedrijf);
}

void OverzichtTest::MaakBedrijf(const QString& Naam) {
  FSubject = AddSubject(Naam);
  FBedrijf = AddBedrijf(FSubject, Naam);
  FProces = AddProces(FSubject, 1);
  Exec(QStringLiteral("update proces set gebruikernr = 1 where procesid = %1").arg(FProces));
}

void OverzichtTest::MaakPersoon() {
  FSubject = AddSubject(QStringLiteral("Jansen"));
  Exec(QStringLiteral("update subject set subjecttypenr = 5, subjecttype = 'Persoon' where subjectid = %1").arg(FSubject));
  FSubPersoon = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID"));
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, voornaam, achternaam) values (%1, %2, 'Jan', "
                      "'Jansen')")
           .arg(FSubPersoon)
           .arg(FSubject));
  FProces = AddProces(FSubject, 5);
  Exec(QStringLiteral("update proces set gebruikernr = 1 where procesid = %1").arg(FProces));
}

QStringList OverzichtTest::Knopen(const QTreeWidget* Tree) {
  QStringList knopen;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = Tree->topLevelItem(i);
    knopen << item->text(0);
    // The two blanks tell a child from a top-level node with the same text. Deeper levels are not
    // read.
    for (int k = 0; k < item->childCount(); ++k) knopen << QStringLiteral("  ") + item->child(k)->text(0);
  }
  return knopen;
}

std::shared_ptr<TsfmHandhaving> OverzichtTest::HandhavingFrame() const {
  auto frame = std::make_shared<TsfmHandhaving>();
  frame->SetBedrijfID(FBedrijf);
  frame->SetHuidigGebied(1);
  frame->SetIsInkijk(false);
  frame->SetRechtCode(QStringLiteral("bt22"));
  frame->UpdateUI();
  return frame;
}
