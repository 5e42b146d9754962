/*
 * Gives each search test a fresh set of application objects and small helpers that write rows
 * straight to the test database. SetUp builds the modules and three dialogs, points the program's
 * global form pointers at them, swaps in the recording letter production and logs in user 1.
 * TearDown undoes that, so no global outlives the object it points to. Bedrijf and Persoon return
 * subject ids, which Proces and BedrijfID take as input.
 */
#include "SearchFixture.h"

#include <algorithm>

#include "qvdblib.h"
#include "uInlog.h"
#include "uPrintDocument.h"
#include "uPrintLijst.h"
#include "uShellServices.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

using apptest::Lit;

SearchTest::SearchTest() = default;
SearchTest::~SearchTest() = default;

void SearchTest::SetUp() {
  AppDbTest::SetUp();
  FModules = std::make_unique<TAppModules>(TAppModules::amCaseModules | TAppModules::amMotorModules);
  FInlog = std::make_unique<TfrmInlog>();
  FInlog->SetCommandLine({QStringLiteral("calvane")});
  // The global only borrows the dialog that FInlog owns. It has to be set before Login, which
  // works through frmInlog.
  frmInlog = FInlog.get();
  FZoeken = std::make_unique<TfrmZoeken>();
  frmZoeken = FZoeken.get();
  FPrintLijst = std::make_unique<TfrmPrintLijst>();
  frmPrintLijst = FPrintLijst.get();
  SetPrintTekstProduktie(&FLetters);
  Login(1);
  // Committed last, so a rollback inside a test goes back to this logged-in start state and not
  // further.
  ZavDatabase->CommitRetaining();
}

void SearchTest::TearDown() {
  TShellServices& services = ShellServices();
  // The shell services outlive a single test, so callbacks a test installed are emptied here;
  // otherwise they could run later with captured objects that are gone.
  services.EditBedrijf = nullptr;
  services.EditSubPersoon = nullptr;
  services.StartAanvraag = nullptr;
  services.ZoekPersoon = nullptr;
  SetPrintTekstProduktie(nullptr);
  // Each global is cleared before its owner is reset, and the dialogs go in reverse order of
  // creation, before the modules.
  frmPrintLijst = nullptr;
  FPrintLijst.reset();
  frmZoeken = nullptr;
  FZoeken.reset();
  frmInlog = nullptr;
  FInlog.reset();
  FModules.reset();
  AppDbTest::TearDown();
}

QList<int> SearchTest::SortedIds(const QString& sql) {
  QList<int> list;
  TDataSetPtr q = ZavDatabase->OpenQuery(sql);
  for (; !q->Eof(); q->Next()) list.append(q->Fields(0).AsInteger());
  std::sort(list.begin(), list.end());
  return list;
}

// A null paswoord is stored as SQL NULL, while an empty but non-null string is stored as a
// literal.
void SearchTest::AddUser(int id, const QString& naam, const QString& inlognaam, int type, int afdeling,
                         const QString& paswoord) {
  Exec(QStringLiteral("insert into gebruiker (gebruikerid, naam, inlognaam, paswoord, gebruikertype, instantienr) values "
                      "(%1, %2, %3, %4, %5, %6)")
           .arg(id)
           .arg(Lit(naam), Lit(inlognaam), paswoord.isNull() ? QStringLiteral("NULL") : Lit(paswoord))
           .arg(type)
           .arg(afdeling));
}

int SearchTest::Bedrijf(const QString& naam, const QString& straat, const QString& plaats, const QString& postcode) {
  const int subject = AddSubject(naam);
  // The postcode goes only into the bedrijf row below; the subject row gets just street and town.
  Exec(QStringLiteral("update subject set subjecttypenr = 1, subjectsoort = 'Horeca', org_subjectsoort = 'Horeca', "
                      "org_naam = naam, straat = %1, plaats = %2 where subjectid = %3")
           .arg(Lit(straat), Lit(plaats))
           .arg(subject));
  const int bedrijf = AddBedrijf(subject, naam);
  Exec(QStringLiteral("update bedrijf set straat = %1, plaats = %2, postcode = %3 where bedrijfid = %4")
           .arg(Lit(straat), Lit(plaats), Lit(postcode))
           .arg(bedrijf));
  return subject;
}

int SearchTest::Persoon(const QString& naam, const QString& straat, const QString& plaats, const QString& postcode,
                        const QString& bsn) {
  const int subject = AddSubject(naam);
  Exec(QStringLiteral("update subject set subjecttypenr = 3, subjectsoort = 'Persoon', org_subjectsoort = 'Persoon', "
                      "org_naam = naam, straat = %1, plaats = %2 where subjectid = %3")
           .arg(Lit(straat), Lit(plaats))
           .arg(subject));
  // The row id comes from the database generator, so several persons in one test don't collide.
  Exec(QStringLiteral("insert into subpersoon (subpersoonid, subjectnr, achternaam, straat, plaats, postcode, bsnummer) "
                      "values (%1, %2, %3, %4, %5, %6, %7)")
           .arg(ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBPERSOONID")))
           .arg(subject)
           .arg(Lit(naam), Lit(straat), Lit(plaats), Lit(postcode), Lit(bsn)));
  return subject;
}

int SearchTest::BedrijfID(int subject) {
  // Gives -1 when the subject has no company row.
  return Int(QStringLiteral("select bedrijfid from bedrijf where subjectnr = %1").arg(subject), -1);
}

int SearchTest::Proces(int subject, int produktType, int gebruiker, int groep) {
  const int id = AddProces(subject, produktType, groep);
  // locked_by = -1 is written explicitly, together with the user.
  Exec(QStringLiteral("update proces set gebruikernr = %1, locked_by = -1 where procesid = %2").arg(gebruiker).arg(id));
  return id;
}

void SearchTest::Login(int gebruiker) {
  // The id must be set first, since CheckRights takes no argument and works on the user the dialog
  // holds.
  frmInlog->SetID(gebruiker);
  frmInlog->CheckRights();
}
