/*
 * Builds the world in which the intake form is tested and offers the steps tests repeat. SetUp
 * seeds a user, rights and edges, commits them, and then creates the form and publishes it as the
 * global instance; TearDown takes this down in reverse. Tests drive the form through Open, either
 * hidden or as a modal dialog. The row helpers write straight to the database and have to run
 * before Open if the form is to load what they wrote.
 */
#include "IntakeEdges.h"
#include "TestSupport.h"
#include "AanvraagFixture.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTimer>

#include "dmProcesControl.h"
#include "uAanvraag.h"
#include "uPrintDocument.h"
#include "uZavDatabase.h"

using apptest::Lit;

QString AanvraagTest::Prefix(int produktType) {
  return apptest::IntakeEdgePrefix(produktType);
}

void AanvraagTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules);
  FKoppeling = std::make_unique<TCouplingRecorder>();
  // The recorder is a member handed over by address, so TearDown withdraws it before the fixture
  // is destroyed.
  SetPrintTekstProduktie(&FBrief);

  apptest::AddWorkingUser(kUser, QStringLiteral("Jan Smit"), QStringLiteral("jan"), kAfdeling, 9);
  // Every product's start edge, its data-entry edge and the edge after it.
  int edge = 500;
  // Ids count up from 501: type 1 takes 501 to 503 and type 3 takes 504 to 506. Type 17 has
  // irregular codes and gets two edges instead of three, so the loop ends at 532 and start28
  // becomes 533.
  for (int type : {1, 3, 5, 9, 17, 22, 23, 24, 26, 29, 32}) {
    const QString p = Prefix(type);
    SetRecht(p, 1);
    const QString start = type == 17 ? QStringLiteral("edge_bb1_0a") : QStringLiteral("edge_%1_0").arg(p);
    const QString invoer = type == 17 ? QStringLiteral("bb1_0a-1a") : QStringLiteral("%1_0-1a").arg(p);
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, null, '%3')")
             .arg(++edge)
             .arg(type)
             .arg(start));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 1, '%3')")
             .arg(++edge)
             .arg(type)
             .arg(invoer));
    if (type != 17)
      Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, %2, 2, '%3_1a-1b')")
               .arg(++edge)
               .arg(type)
               .arg(p));
  }
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (%1, 28, null, 'start28')")
           .arg(++edge));
  // Once committed, the seed rows survive a rollback during a test.
  ZavDatabase->CommitRetaining();

  FForm = std::make_unique<TfrmAanvraag>();
  frmAanvraag = FForm.get();
  RegisterAanvraag();
}

void AanvraagTest::TearDown() {
  // The form is unregistered and the global pointer cleared before the form is destroyed, so
  // neither is left pointing at a dead object.
  UnregisterAanvraag();
  frmAanvraag = nullptr;
  FForm.reset();
  SetPrintTekstProduktie(nullptr);
  FKoppeling.reset();
  FModules.reset();
  AppDbTest::TearDown();
}

// Deleting first keeps at most one row per user and code, so a test can call this again to change
// a right. A status of -2 or lower leaves no row at all, while -1 is still stored as a status.
void AanvraagTest::SetRecht(const QString& code, int status) {
  Exec(QStringLiteral("delete from gebruikerrechten where gebruikernr = %1 and onderdeelnr = %2").arg(kUser).arg(Lit(code)));
  if (status > -2)
    Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, %2, %3)")
             .arg(kUser)
             .arg(Lit(code))
             .arg(status));
}

int AanvraagTest::Open(int Subject, bool Shown, const std::function<void(TfrmAanvraag&)>& Action) {
  TfrmAanvraag& f = *FForm;
  f.SubjectId = Subject;
  if (!Shown) {
    f.Initialize();
    Action(f);
    return -1;
  }
  // exec() blocks, so the action is queued beforehand and runs inside the dialog's event loop.
  // Capturing by reference works because this frame lives until exec() returns. If the action
  // closed the dialog itself, its result is kept; otherwise done() prevents the test from hanging.
  QTimer::singleShot(0, [&] {
    Action(f);
    if (f.isVisible()) f.done(QDialog::Rejected);
  });
  return f.exec();
}

void AanvraagTest::VulBedrijf(TfrmAanvraag& f) {
  f.txtHandelsNaam->setText(QStringLiteral("Cafe 't Hoekje"));
  f.txtStraatNaam->setText(QStringLiteral("Kerkstraat"));
  f.txtStraatNummer->setText(QStringLiteral("12"));
  f.txtStraatLetter->setText(QStringLiteral("a"));
  f.txtBedrijfPostcodeCijfer->setText(QStringLiteral("1234"));
  f.txtBedrijfPostcodeLetter->setText(QStringLiteral("AB"));
  f.txtPlaats->setText(QStringLiteral("Dorp"));
  f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Dijk"));
  f.cbxAanvraagTussenvoegsel->setEditText(QStringLiteral("van"));
  f.cbxAanvraagVoornaam->setEditText(QStringLiteral("Jan"));
  f.cbxGeslacht->setCurrentIndex(0);
  f.txtTelefoon->setText(QStringLiteral("0101234567"));
  f.txtEmail->setText(QStringLiteral("jan@dijk.nl"));
  f.SetAfspraakDatum(QDateToDateTime(QDate(2024, 3, 21)));
  f.chkDH->setChecked(true);
}

// Extra runs after the standard values are filled in, so it can overwrite them, as a test does
// with the street name.
int AanvraagTest::NieuwBedrijf(const std::function<void(TfrmAanvraag&)>& Extra) {
  Open(-1, false, [&](TfrmAanvraag& f) {
    VulBedrijf(f);
    if (Extra) Extra(f);
    // The intake and its letter run nothing else meanwhile.
    EXPECT_FALSE(testsupport::EventLoopRanWithin([&f] { f.cmdOKClick(); }));
  });
  return FForm->SubjectId;
}

// Writes the subject, the company and its address; tests that need a process add it with
// AddProces.
int AanvraagTest::BestaandBedrijf(const QString& naam, const QString& straat, int nummer, const QString& letter,
                                  int& bedrijf) {
  const int subject = AddSubject(naam);
  bedrijf = AddBedrijf(subject, naam);
  Exec(QStringLiteral("update bedrijf set straatnaam = %1, straatnummer = %2, straatletter = %3 where bedrijfid = %4")
           .arg(Lit(straat))
           .arg(nummer)
           .arg(Lit(letter))
           .arg(bedrijf));
  return subject;
}

// Replaces whatever state the process had by a single one, with the subject as its entity. The
// edge is looked up by code, so the product type has to be one that SetUp seeded.
void AanvraagTest::ZetLopend(int proces, int produktType) {
  const QString code = produktType == 17 ? QStringLiteral("bb1_0a-1a") : Prefix(produktType) + QStringLiteral("_0-1a");
  const int subject = Int(QStringLiteral("select subjectnr from proces where procesid = %1").arg(proces));
  Exec(QStringLiteral("delete from state where procesnr = %1").arg(proces));
  Exec(QStringLiteral("insert into state (stateid, procesnr, edgenr, entity) values (gen_id(gen_stateid, 1), %1, (select "
                      "edgeid from edge where code = '%2'), %3)")
           .arg(proces)
           .arg(code)
           .arg(subject));
}
