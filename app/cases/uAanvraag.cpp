/*
 * Runs the intake window for an application: it starts blank or fills itself from a subject, keeps
 * its fields consistent while the user types, and on OK writes the subject, its company or person,
 * the applicant, the processes and the cases. Input changes pass through UpdateDisplay, which
 * calls UpdateChkBibob and then UpdateOk; the rules those two apply are free functions without
 * widgets. cmdOKClick runs VerwerkAanvraag and BevestigingGegevens inside one savepoint, commits,
 * and then prints the letter. SubjectId and NavRequestFrontOffice steer the whole path, so they
 * must be set before the window is shown.
 */
#include "uAanvraag.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmHistory.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "QvIntlist.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uCaseWidgets.h"
#include "uClock.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStratenTabel.h"
#include "uStringObjectList.h"
#include "uXmlDom.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"
#include "uSubjectPersonen.h"

// The StartAanvraag hook set by RegisterAanvraag works on this pointer, so the form must have been
// created and assigned before the hook is called for the first time.
TfrmAanvraag* frmAanvraag = nullptr;

// The row order is fixed by the constructor, which ties row 0 to chkDH through row 10 to
// chkOverigeVergunningen by index. A new product goes at the end, needs kAanvraagProduktAantal
// raised, and needs its type added to the start and signal orders below, and to the role order
// when the applicant must get roles for it. The types in those lists must exist here, because the
// loops over them use the product's box directly.
const TAanvraagProdukt kAanvraagProdukten[kAanvraagProduktAantal] = {
    {"chkDH", "Drank en Horeca", 1, "dr", "iadr", true, false, true},
    {"chkExploitatie", "Exploitatie", 3, "ex", "iaex", true, false, true},
    {"chkAanwezigheid", "Aanwezigheidsvergunningen", 5, "au", "iaau", true, false, true},
    {"chkArtikel35", "Artikel 35 DHW", 9, "a35", "iaa35", false, false, false},
    {"chkEvenementen", "Evenementen", 22, "ev", "iaev", false, true, false},
    {"chkVoorlopigeVergunning", "Voorlopige vergunning", 23, "vv", "iavv", true, false, true},
    {"chkSeksInrichting", "Seksbedrijf", 24, "vs", "iavs", true, false, true},
    {"chkSpeelautomatenhal", "Speelautomatenhal", 26, "ea", "iaea", true, false, true},
    {"chkCoffeeshop", "Coffeeshop", 32, "cv", "iacv", true, false, true},
    {"chkBibob", "BIBOB", 17, "bb", "bb1", true, false, true},
    {"chkOverigeVergunningen", "Overige vergunningen", 29, "ov", "iaov", false, false, false},
};

namespace {

// These texts are data as well as captions: they fill the reason list, are stored with the process
// and are compared literally by AanvraagBibobRegel and UpdateDisplay. Rewording one breaks the
// match with reasons already stored. LaadSubject also relies on the length of the "overname met
// wijziging, namelijk" text.
const QString kNieuweVestiging = QStringLiteral("nieuwe vestiging");
const QString kWijzigingModules = QStringLiteral("wijziging modules");
const QString kOvernameMetWijziging = QStringLiteral("overname met wijziging, namelijk");
const QString kAfspraakBrief = QStringLiteral("ia_f2_afspraak_bevestiging");
const QString kTerras = QStringLiteral("terras");

// The order in which OK starts the products' processes.
constexpr int kStartVolgorde[] = {1, 3, 5, 9, 22, 23, 24, 26, 32, 17, 29};
// The order in which the applicant gets roles (no roles for Artikel 35).
constexpr int kRolVolgorde[] = {1, 3, 5, 22, 23, 24, 26, 29, 32, 17};
// The order of the confirmation's signals.
constexpr int kSignaalVolgorde[] = {1, 3, 5, 9, 29, 22, 23, 24, 26, 32, 17};

// Looks the global up at each call instead of keeping a reference, so the form works on whatever
// database ZavDatabase points to at that moment. It must be set before a method that reads or
// writes data runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString TF(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

using casewidgets::Box;
using casewidgets::InstellingJa;
using casewidgets::Knop;
using casewidgets::Veld;

QLabel* Label(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(QLatin1String(Name));
  return label;
}

// The postcode's digits and upper-case letters, split over two fields.
void ZetPostcode(const QString& Postcode, QLineEdit* Cijfers, QLineEdit* Letters) {
  QString cijfers, letters, genormaliseerd;
  NormalizePostcodeString(Postcode, cijfers, letters, genormaliseerd, false, true);
  Cijfers->setText(cijfers);
  Letters->setText(letters);
}

}  // namespace

// --- Window-free rules ----------------------------------------------------------------

int AanvraagProduktIndex(int ProduktType) {
  // Gives the table row and not the product type: type 17 gives 9 and type 1 gives 0. An unknown
  // type gives -1, which ProduktBox turns into a null box.
  for (int i = 0; i < kAanvraagProduktAantal; ++i)
    if (kAanvraagProdukten[i].ProduktType == ProduktType) return i;
  return -1;
}

// Two separate grounds lead to a Bibob check. Drank en Horeca or Exploitatie counts for a new
// establishment that is not a slijterij; coffeeshop, seksbedrijf or speelautomatenhal counts for a
// new establishment or a takeover, whatever the subject type. So Drank en Horeca with "nieuwe
// vestiging" gives true for a café but false for "Slijterij", and a coffeeshop with "overname
// zonder wijziging" gives true. RedenAanvraagDH can stand in for the reason on the first ground
// but not on the second.
bool AanvraagBibobRegel(const TBibobInvoer& Invoer) {
  const bool exOfDh = Invoer.Exploitatie || Invoer.DrankHoreca;
  const bool nieuweVestiging = Invoer.Reden == kNieuweVestiging || Invoer.RedenAanvraagDH == kNieuweVestiging;
  const bool geenSlijterij = Invoer.SubjectSoort.toLower() != QLatin1String("slijterij");
  const bool zeden = Invoer.Coffeeshop || Invoer.Seksbedrijf || Invoer.Speelautomatenhal;
  // The test on "overname" is a part match on purpose of covering both takeover reasons of
  // VulRedenen, with and without changes. A new reason containing that word would fall under the
  // rule too.
  const bool nieuwOfOvername = Invoer.Reden == kNieuweVestiging || Invoer.Reden.contains(QLatin1String("overname"));
  LogDebug(Fmt(QStringLiteral("chkBibob.Checked: %s"), TF(Invoer.BibobAangevinkt)));
  LogDebug(Fmt(QStringLiteral("exOfDh: %s; nieuweVestiging: %s; geenSlijterij: %s; zeden: %s; nieuwOfOvername: %s"),
               TF(exOfDh), TF(nieuweVestiging), TF(geenSlijterij), TF(zeden), TF(nieuwOfOvername)));
  bool result = (nieuweVestiging && exOfDh && geenSlijterij) || (zeden && nieuwOfOvername);
  // A user with the Bibob right keeps a box ticked by hand; the front office
  // follows the rule alone.
  if (Invoer.HeeftRechtBt21 && !Invoer.FrontOffice && Invoer.BibobAangevinkt) result = true;
  LogDebug(Fmt(QStringLiteral("chkBibob.Checked na UpdateChkBibob: %s"), TF(result)));
  return result;
}

// Decides whether OK may be pressed, on trimmed texts, so a field with only spaces counts as
// empty. An event may lack a house number but must have a postal address; a company or person
// needs the number and may leave the postal address empty. A filled Postbus replaces both the
// postal street and its number. Example: an event at "Markt" without a number and with Postbus
// "12" passes the address part, while a company with the same input does not.
bool AanvraagOkToegestaan(const TOkInvoer& Invoer) {
  const bool straatnaamGevuld = !Invoer.Straatnaam.trimmed().isEmpty();
  const bool straatnummerGevuld = !Invoer.Straatnummer.trimmed().isEmpty();
  const bool postbus = !Invoer.Postbus.trimmed().isEmpty();
  const bool postadresGevuld = (!Invoer.PostStraatnaam.trimmed().isEmpty() || postbus) &&
                               (!Invoer.PostStraatnummer.trimmed().isEmpty() || postbus);
  const bool handelsnaamGevuld = !Invoer.Naam.trimmed().isEmpty();
  LogDebug(Fmt(QStringLiteral("chksEnabled: %s; chksChecked: %s; straatnaamGevuld: %s; isEvenement: %s; "
                              "straatnummerGevuld: %s; postadresGevuld: %s; handelsnaamGevuld: %s"),
               TF(Invoer.ProduktIngeschakeld), TF(Invoer.ProduktAangevinkt), TF(straatnaamGevuld), TF(Invoer.Evenement),
               TF(straatnummerGevuld), TF(postadresGevuld), TF(handelsnaamGevuld)));
  return Invoer.ProduktIngeschakeld && Invoer.ProduktAangevinkt && straatnaamGevuld &&
         (straatnummerGevuld || Invoer.Evenement) && (!Invoer.Evenement || postadresGevuld) && handelsnaamGevuld &&
         Invoer.VanVoorTot;
}

// The match is exact on the captions of cbxGeslacht. "Onbekend" and an empty selection both end as
// "O", which LaadSubject shows as "Onbekend" again.
QString AanvraagGeslachtLetter(const QString& Geslacht) {
  if (Geslacht == QLatin1String("Man")) return QStringLiteral("M");
  if (Geslacht == QLatin1String("Vrouw")) return QStringLiteral("V");
  return QStringLiteral("O");
}

// Builds the name for the salutation and the one for the letter head. "M", "" and "Jansen" give
// "heer Jansen" and "de heer Jansen"; "V", "de" and "Vries" give "mevrouw de Vries" for both,
// because "de" is not put before "mevrouw". Both results have already been through SqlEscape, so
// the statements that use them insert them as they are; escaping them again would double the
// quotes.
void AanvraagAanhef(const QString& GeslachtLetter, const QString& Tussenvoegsel, const QString& Achternaam,
                    QString& Briefaanhef, QString& Briefhoofd) {
  QString aanhef = GeslachtLetter == QLatin1String("M")   ? QStringLiteral("heer ")
                   : GeslachtLetter == QLatin1String("V") ? QStringLiteral("mevrouw ")
                                                          : QStringLiteral("heer/mevrouw ");
  // The inner trim removes the space left by an empty prefix, and the outer one removes the space
  // after the title when there is no surname either, so an empty name gives just "heer".
  aanhef = (aanhef + (Tussenvoegsel + QLatin1Char(' ') + Achternaam).trimmed()).trimmed();
  const QString hoofd = GeslachtLetter == QLatin1String("V") ? aanhef : QStringLiteral("de ") + aanhef;
  Briefaanhef = SqlEscape(aanhef, 80);
  Briefhoofd = SqlEscape(hoofd, 80);
}

// Joins the parts that hold text with single spaces: "Jan", "" and "Jansen" give "Jan Jansen",
// without a double space for the missing prefix. LaadSubject uses it to show a person's three name
// columns in the one name field.
QString AanvraagPersoonNaam(const QString& Voornaam, const QString& Tussenvoegsel, const QString& Achternaam) {
  QStringList delen;
  for (const QString& deel : {Voornaam, Tussenvoegsel, Achternaam})
    if (!deel.trimmed().isEmpty()) delen << deel.trimmed();
  return delen.join(QLatin1Char(' '));
}

// The name field shows first name, prefix and surname joined, while UpdateGegevens writes that
// field to ACHTERNAAM. Writing an unchanged text back would therefore put the first name into the
// surname column. Spaces at the ends do not count as a change: "Jan Jansen " against a loaded "Jan
// Jansen" gives false.
bool AanvraagSchrijftPersoonNaam(bool IsNew, const QString& GeladenNaam, const QString& Naam) {
  return IsNew || Naam.trimmed() != GeladenNaam.trimmed();
}

// Gives the text to place unquoted in a statement: "12" gives 12, while "0" and input that
// converts to -1 give NULL, so a missing number is not stored as a real one.
QString AanvraagHuisnummerSql(const QString& Nummer) {
  const int n = StrToIntOrMinusOne(Nummer);
  return n == -1 || n == 0 ? QStringLiteral("NULL") : QString::number(n);
}

// --- The form -----------------------------------------------------------------------

TfrmAanvraag::TfrmAanvraag(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAanvraag"));
  setWindowTitle(QStringLiteral("Aanvraag"));
  setModal(true);
  auto* hoofd = new QVBoxLayout(this);

  // Name and subject type.
  auto* boven = new QHBoxLayout;
  gbNaam = new QGroupBox(QStringLiteral("Handelsnaam"), this);
  gbNaam->setObjectName(QStringLiteral("gbNaam"));
  auto* naamLayout = new QHBoxLayout(gbNaam);
  txtHandelsNaam = Veld(gbNaam, "txtHandelsNaam", 80);
  lblWarning = Label(gbNaam, "lblWarning", QStringLiteral("!"));
  ZetLabelKleur(lblWarning, true);
  naamLayout->addWidget(txtHandelsNaam);
  naamLayout->addWidget(lblWarning);
  boven->addWidget(gbNaam, 1);
  rgSubject = new QGroupBox(QStringLiteral("Subject"), this);
  rgSubject->setObjectName(QStringLiteral("rgSubject"));
  auto* subjectLayout = new QVBoxLayout(rgSubject);
  bgSubject = new QButtonGroup(this);
  rbBedrijf = new QRadioButton(QStringLiteral("Bedrijf"), rgSubject);
  rbPersoon = new QRadioButton(QStringLiteral("Persoon"), rgSubject);
  rbEvenement = new QRadioButton(QStringLiteral("Evenement"), rgSubject);
  // The ids run 0, 1, 2 in the order of this list and are cast straight to TAanvraagSubjectType by
  // SubjectType and back by SetSubjectType. The order of the buttons must therefore stay equal to
  // that of the enum.
  int id = 0;
  for (QRadioButton* rb : {rbBedrijf, rbPersoon, rbEvenement}) {
    bgSubject->addButton(rb, id++);
    subjectLayout->addWidget(rb);
  }
  rbBedrijf->setChecked(true);
  boven->addWidget(rgSubject);
  hoofd->addLayout(boven);
  // Appointment and applicant on the left, address and products on the right.
  auto* kolommen = new QHBoxLayout;
  auto* links = new QVBoxLayout;
  auto* rechts = new QVBoxLayout;
  kolommen->addLayout(links, 1);
  kolommen->addLayout(rechts, 1);
  hoofd->addLayout(kolommen);

  // Appointment.
  gbAfspraak = new QGroupBox(QStringLiteral("Afspraak"), this);
  gbAfspraak->setObjectName(QStringLiteral("gbAfspraak"));
  auto* afspraak = new QGridLayout(gbAfspraak);
  rbAfspraakbevestiging = new QRadioButton(QStringLiteral("Afspraakbevestiging"), gbAfspraak);
  rbAfspraakbevestiging->setObjectName(QStringLiteral("rbAfspraakbevestiging"));
  rbOntvangsbevestiging = new QRadioButton(QStringLiteral("Ontvangsbevestiging"), gbAfspraak);
  rbOntvangsbevestiging->setObjectName(QStringLiteral("rbOntvangsbevestiging"));
  rbAfspraakbevestiging->setChecked(true);
  lblAfspraak = Label(gbAfspraak, "lblAfspraak", QStringLiteral("Datum afspraak"));
  dtpAfspraak = new QDateTimeEdit(gbAfspraak);
  dtpAfspraak->setObjectName(QStringLiteral("dtpAfspraak"));
  dtpAfspraak->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpAfspraak->setCalendarPopup(true);
  lblAfspraakVan = Label(gbAfspraak, "lblAfspraakVan", QStringLiteral("van"));
  dtpAfspraakVan = new QTimeEdit(gbAfspraak);
  dtpAfspraakVan->setObjectName(QStringLiteral("dtpAfspraakVan"));
  dtpAfspraakVan->setDisplayFormat(QStringLiteral("HH:mm"));
  lblAfspraakTot = Label(gbAfspraak, "lblAfspraakTot", QStringLiteral("tot"));
  dtpAfspraakTot = new QTimeEdit(gbAfspraak);
  dtpAfspraakTot->setObjectName(QStringLiteral("dtpAfspraakTot"));
  dtpAfspraakTot->setDisplayFormat(QStringLiteral("HH:mm"));
  chkTerras = new QCheckBox(QStringLiteral("Heeft terras"), gbAfspraak);
  chkTerras->setObjectName(QStringLiteral("chkTerras"));
  afspraak->addWidget(rbAfspraakbevestiging, 0, 0);
  afspraak->addWidget(rbOntvangsbevestiging, 0, 1);
  afspraak->addWidget(lblAfspraak, 1, 0);
  afspraak->addWidget(dtpAfspraak, 1, 1);
  afspraak->addWidget(lblAfspraakVan, 2, 0);
  afspraak->addWidget(dtpAfspraakVan, 2, 1);
  afspraak->addWidget(lblAfspraakTot, 3, 0);
  afspraak->addWidget(dtpAfspraakTot, 3, 1);
  afspraak->addWidget(chkTerras, 4, 0, 1, 2);
  links->addWidget(gbAfspraak);

  // Applicant.
  auto* gegevens = new QGroupBox(QStringLiteral("Gegevens"), this);
  gegevens->setObjectName(QStringLiteral("gbGegevens"));
  auto* g = new QGridLayout(gegevens);
  cbxAanvraagVoornaam = Box(gegevens, "cbxAanvraagVoornaam", true);
  cbxAanvraagTussenvoegsel = Box(gegevens, "cbxAanvraagTussenvoegsel", true);
  cbxAanvraagAchternaam = Box(gegevens, "cbxAanvraagAchternaam", true);
  cmdLeidinggevende = Knop(gegevens, "cmdLeidinggevende", QStringLiteral("..."));
  txtTelefoon = Veld(gegevens, "txtTelefoon");
  cbxGeslacht = Box(gegevens, "cbxGeslacht", false);
  cbxGeslacht->addItems({QStringLiteral("Man"), QStringLiteral("Vrouw"), QStringLiteral("Onbekend")});
  txtEmail = Veld(gegevens, "txtEmail");
  lblRedenAanvraag = Label(gegevens, "lblRedenAanvraag", QStringLiteral("Reden aanvraag"));
  cbxRedenAanvraag = Box(gegevens, "cbxRedenAanvraag", false);
  cbxSubjectSoort = Box(gegevens, "cbxSubjectSoort", false);
  lblReden = Label(gegevens, "lblReden", QStringLiteral("Vrije tekst"));
  txtReden = Veld(gegevens, "txtReden", 255);
  int rij = 0;
  g->addWidget(new QLabel(QStringLiteral("Aanvrager voornaam"), gegevens), rij, 0);
  g->addWidget(cbxAanvraagVoornaam, rij++, 1);
  g->addWidget(new QLabel(QStringLiteral("Tussenvgl"), gegevens), rij, 0);
  g->addWidget(cbxAanvraagTussenvoegsel, rij++, 1);
  g->addWidget(new QLabel(QStringLiteral("Achternaam"), gegevens), rij, 0);
  g->addWidget(cbxAanvraagAchternaam, rij, 1);
  g->addWidget(cmdLeidinggevende, rij++, 2);
  g->addWidget(new QLabel(QStringLiteral("Telefoonnummer"), gegevens), rij, 0);
  g->addWidget(txtTelefoon, rij++, 1);
  g->addWidget(new QLabel(QStringLiteral("Geslacht"), gegevens), rij, 0);
  g->addWidget(cbxGeslacht, rij++, 1);
  g->addWidget(new QLabel(QStringLiteral("Email adres"), gegevens), rij, 0);
  g->addWidget(txtEmail, rij++, 1);
  g->addWidget(lblRedenAanvraag, rij, 0);
  g->addWidget(cbxRedenAanvraag, rij++, 1);
  g->addWidget(new QLabel(QStringLiteral("Soort"), gegevens), rij, 0);
  g->addWidget(cbxSubjectSoort, rij++, 1);
  g->addWidget(lblReden, rij, 0);
  g->addWidget(txtReden, rij++, 1);
  links->addWidget(gegevens);
  links->addStretch(1);

  // Addresses.
  auto* adres = new QGroupBox(QStringLiteral("Adres"), this);
  auto* adresLayout = new QVBoxLayout(adres);
  pcAdres = new QTabWidget(adres);
  pcAdres->setObjectName(QStringLiteral("pcAdres"));
  adresLayout->addWidget(pcAdres);
  tabBedrijfsadres = new QWidget(pcAdres);
  tabBedrijfsadres->setObjectName(QStringLiteral("tabBedrijfsadres"));
  {
    auto* l = new QGridLayout(tabBedrijfsadres);
    lblStraatNaam = Label(tabBedrijfsadres, "lblStraatNaam", QStringLiteral("Straat"));
    txtStraatNaam = Veld(tabBedrijfsadres, "txtStraatNaam");
    cmdStratenTabel = Knop(tabBedrijfsadres, "cmdStratenTabel", QStringLiteral("ST"));
    lblStraatNummer = Label(tabBedrijfsadres, "lblStraatNummer", QStringLiteral("Nummer"));
    txtStraatNummer = Veld(tabBedrijfsadres, "txtStraatNummer");
    txtStraatLetter = Veld(tabBedrijfsadres, "txtStraatLetter");
    txtBedrijfPostcodeCijfer = Veld(tabBedrijfsadres, "txtBedrijfPostcodeCijfer", 4);
    txtBedrijfPostcodeLetter = Veld(tabBedrijfsadres, "txtBedrijfPostcodeLetter", 2);
    txtPlaats = Veld(tabBedrijfsadres, "txtPlaats");
    cbxStadsdeel = Box(tabBedrijfsadres, "cbxStadsdeel", false);
    txtKadaster = Veld(tabBedrijfsadres, "txtKadaster");
    l->addWidget(lblStraatNaam, 0, 0);
    l->addWidget(txtStraatNaam, 0, 1, 1, 3);
    l->addWidget(cmdStratenTabel, 0, 4);
    l->addWidget(lblStraatNummer, 1, 0);
    l->addWidget(txtStraatNummer, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("toev."), tabBedrijfsadres), 1, 2);
    l->addWidget(txtStraatLetter, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Postcode"), tabBedrijfsadres), 2, 0);
    l->addWidget(txtBedrijfPostcodeCijfer, 2, 1);
    l->addWidget(txtBedrijfPostcodeLetter, 2, 2);
    l->addWidget(new QLabel(QStringLiteral("Plaats"), tabBedrijfsadres), 3, 0);
    l->addWidget(txtPlaats, 3, 1, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Stadsdeel"), tabBedrijfsadres), 4, 0);
    l->addWidget(cbxStadsdeel, 4, 1, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Kadaster"), tabBedrijfsadres), 5, 0);
    l->addWidget(txtKadaster, 5, 1, 1, 3);
  }
  tabPostadres = new QWidget(pcAdres);
  tabPostadres->setObjectName(QStringLiteral("tabPostadres"));
  {
    auto* l = new QGridLayout(tabPostadres);
    lblPostStraatNaam = Label(tabPostadres, "lblPostStraatNaam", QStringLiteral("Straat"));
    txtPostStraatNaam = Veld(tabPostadres, "txtPostStraatNaam");
    cmdPostStratenTabel = Knop(tabPostadres, "cmdPostStratenTabel", QStringLiteral("ST"));
    lblPostStraatNummer = Label(tabPostadres, "lblPostStraatNummer", QStringLiteral("Nummer"));
    txtPostStraatNummer = Veld(tabPostadres, "txtPostStraatNummer");
    txtPostStraatLetter = Veld(tabPostadres, "txtPostStraatLetter");
    txtPostPostcodeCijfer = Veld(tabPostadres, "txtPostPostcodeCijfer", 4);
    txtPostPostcodeLetter = Veld(tabPostadres, "txtPostPostcodeLetter", 2);
    txtPostPlaats = Veld(tabPostadres, "txtPostPlaats");
    l->addWidget(lblPostStraatNaam, 0, 0);
    l->addWidget(txtPostStraatNaam, 0, 1, 1, 3);
    l->addWidget(cmdPostStratenTabel, 0, 4);
    l->addWidget(lblPostStraatNummer, 1, 0);
    l->addWidget(txtPostStraatNummer, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("toev."), tabPostadres), 1, 2);
    l->addWidget(txtPostStraatLetter, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Postcode"), tabPostadres), 2, 0);
    l->addWidget(txtPostPostcodeCijfer, 2, 1);
    l->addWidget(txtPostPostcodeLetter, 2, 2);
    l->addWidget(new QLabel(QStringLiteral("Plaats"), tabPostadres), 3, 0);
    l->addWidget(txtPostPlaats, 3, 1, 1, 3);
  }
  tabPostbus = new QWidget(pcAdres);
  tabPostbus->setObjectName(QStringLiteral("tabPostbus"));
  {
    auto* l = new QGridLayout(tabPostbus);
    lblPostbus = Label(tabPostbus, "lblPostbus", QStringLiteral("Postbus"));
    txtPostbus = Veld(tabPostbus, "txtPostbus");
    txtPostbusPostcodeCijfer = Veld(tabPostbus, "txtPostbusPostcodeCijfer", 4);
    txtPostbusPostcodeLetter = Veld(tabPostbus, "txtPostbusPostcodeLetter", 2);
    txtPostbusPlaats = Veld(tabPostbus, "txtPostbusPlaats");
    l->addWidget(lblPostbus, 0, 0);
    l->addWidget(txtPostbus, 0, 1, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Postcode"), tabPostbus), 1, 0);
    l->addWidget(txtPostbusPostcodeCijfer, 1, 1);
    l->addWidget(txtPostbusPostcodeLetter, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Plaats"), tabPostbus), 2, 0);
    l->addWidget(txtPostbusPlaats, 2, 1, 1, 2);
  }
  pcAdres->addTab(tabBedrijfsadres, QStringLiteral("Bedrijfsadres"));
  pcAdres->addTab(tabPostadres, QStringLiteral("Postadres"));
  pcAdres->addTab(tabPostbus, QStringLiteral("Postbus"));
  // Upper-cases the postcode letters while typing. textEdited reports the user's edits and not
  // setText, so the correction does not call this handler again, though textChanged still fires
  // and refreshes the display. The test on a difference keeps the cursor in place when the text is
  // upper case already.
  for (QLineEdit* letters : {txtBedrijfPostcodeLetter, txtPostPostcodeLetter, txtPostbusPostcodeLetter})
    connect(letters, &QLineEdit::textEdited, letters, [letters](const QString& text) {
      if (text != text.toUpper()) letters->setText(text.toUpper());
    });
  pmAdres = new QMenu(this);
  QAction* favoriet = pmAdres->addAction(QStringLiteral("Maak dit adres het favoriete adres"));
  favoriet->setObjectName(QStringLiteral("mnuFavoriet"));
  pcAdres->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pcAdres, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmAdres->popup(pcAdres->mapToGlobal(pos)); });
  connect(favoriet, &QAction::triggered, this, [this] { RunHandler([this] { mnuFavorietClick(); }); });
  rechts->addWidget(adres);

  // Products.
  gbProcessen = new QGroupBox(QStringLiteral("Processen"), this);
  gbProcessen->setObjectName(QStringLiteral("gbProcessen"));
  auto* processen = new QGridLayout(gbProcessen);
  // Builds the boxes from the product table in two columns: row index 5 lands in grid row 2,
  // column 1. The object names come from the table as well, so a box can be found by the name
  // given there.
  for (int i = 0; i < kAanvraagProduktAantal; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kAanvraagProdukten[i].Caption), gbProcessen);
    box->setObjectName(QLatin1String(kAanvraagProdukten[i].Naam));
    processen->addWidget(box, i / 2, i % 2);
    FProduktBoxen[i] = box;
  }
  // The named members are aliases of the array entries, for code that needs one particular
  // product. They follow the table's row order, so moving a row there without changing these lines
  // would make a name point to another product's box.
  chkDH = FProduktBoxen[0];
  chkExploitatie = FProduktBoxen[1];
  chkAanwezigheid = FProduktBoxen[2];
  chkArtikel35 = FProduktBoxen[3];
  chkEvenementen = FProduktBoxen[4];
  chkVoorlopigeVergunning = FProduktBoxen[5];
  chkSeksInrichting = FProduktBoxen[6];
  chkSpeelautomatenhal = FProduktBoxen[7];
  chkCoffeeshop = FProduktBoxen[8];
  chkBibob = FProduktBoxen[9];
  chkOverigeVergunningen = FProduktBoxen[10];
  rechts->addWidget(gbProcessen);
  rechts->addStretch(1);

  auto* onder = new QHBoxLayout;
  chkKeepInfo = new QCheckBox(QStringLiteral("Behoud eerdere informatie"), this);
  chkKeepInfo->setObjectName(QStringLiteral("chkKeepInfo"));
  cmdOK = Knop(this, "cmdOK", QStringLiteral("&OK"));
  cmdOK->setDefault(true);
  cmdAnnuleren = Knop(this, "cmdAnnuleren", QStringLiteral("&Annuleren"));
  onder->addWidget(chkKeepInfo);
  onder->addStretch(1);
  onder->addWidget(cmdOK);
  onder->addWidget(cmdAnnuleren);
  hoofd->addLayout(onder);

  // Every input the rules read runs the display update; the boxes react on
  // toggled and the combos on activated, so the front office's code changes
  // count as much as clicks.
  auto update = [this] { UpdateDisplay(); };
  for (QLineEdit* edit : {txtHandelsNaam, txtStraatNaam, txtStraatNummer, txtBedrijfPostcodeCijfer,
                          txtBedrijfPostcodeLetter, txtPostStraatNaam, txtPostStraatNummer, txtPostbus})
    connect(edit, &QLineEdit::textChanged, this, update);
  connect(cbxRedenAanvraag, &QComboBox::currentIndexChanged, this, update);
  connect(cbxSubjectSoort, &QComboBox::currentIndexChanged, this, update);
  connect(dtpAfspraakVan, &QTimeEdit::timeChanged, this, update);
  connect(dtpAfspraakTot, &QTimeEdit::timeChanged, this, update);
  // Watching one of the two radio buttons is enough: they share a parent and exclude each other,
  // so this one toggles whenever the choice between them changes.
  connect(rbAfspraakbevestiging, &QRadioButton::toggled, this, update);
  // A change of type toggles two buttons, the old one off and the new one on. Acting on the
  // checked one gives a single update, made when the new choice is in place.
  connect(bgSubject, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) UpdateDisplay();
  });
  // Clicks are handled apart from toggles because a user who picks Evenement gets the postal
  // address, tab 1, as preferred address. SetSubjectType does not raise a click, so loading a
  // subject does not overwrite PrefAdres this way.
  connect(bgSubject, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == astEvenement) PrefAdres = 1;
    UpdateDisplay();
  });
  for (QCheckBox* box : FProduktBoxen) connect(box, &QCheckBox::toggled, this, update);
  connect(cbxAanvraagAchternaam, &QComboBox::activated, this, [this](int index) { AchternaamGewijzigd(index); });
  // Typing in the surname field reports index -1, for a name that belongs to no line of the lists.
  // The test on FBezig keeps changes made by the form itself, such as filling the lists, from
  // being taken for typing and forgetting the chosen person.
  connect(cbxAanvraagAchternaam, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (!FBezig) AchternaamGewijzigd(-1);
  });
  connect(cbxAanvraagVoornaam->lineEdit(), &QLineEdit::editingFinished, this, [this] { VoornaamVerlaten(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdLeidinggevende, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdLeidinggevendeClick(); }); });
  connect(cmdStratenTabel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdStratenTabelClick(); }); });
  connect(cmdPostStratenTabel, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdPostStratenTabelClick(); }); });
}

TfrmAanvraag::~TfrmAanvraag() = default;

// Initialize runs each time the program shows the window, so one form object can serve many
// applications and carries no state from the previous one. Spontaneous show events come from the
// window system, for example on restoring a minimised window; initialising then would wipe what
// the user has typed.
void TfrmAanvraag::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) RunHandler([this] { Initialize(); });
}

// No checked button is read as a company, so callers get a valid type in that case too.
TAanvraagSubjectType TfrmAanvraag::SubjectType() const {
  const int id = bgSubject->checkedId();
  return id < 0 ? astBedrijf : TAanvraagSubjectType(id);
}

void TfrmAanvraag::SetSubjectType(TAanvraagSubjectType Type) { bgSubject->button(int(Type))->setChecked(true); }

// The value holds a time of day besides the date on display, because LeegFormulier fills the field
// with the current moment. The hours of the appointment itself are in dtpAfspraakVan and
// dtpAfspraakTot and are not part of this value.
TDateTime TfrmAanvraag::AfspraakDatum() const { return QDateTimeToDateTime(dtpAfspraak->dateTime()); }

void TfrmAanvraag::SetAfspraakDatum(TDateTime Value) { dtpAfspraak->setDateTime(DateTimeToQDateTime(Value)); }

// Gives null for a product type outside the table. Aangevinkt turns that into false; the loops
// over the order lists use the result directly and so depend on those lists holding known types.
QCheckBox* TfrmAanvraag::ProduktBox(int ProduktType) const {
  const int i = AanvraagProduktIndex(ProduktType);
  return i < 0 ? nullptr : FProduktBoxen[i];
}

bool TfrmAanvraag::Aangevinkt(int ProduktType) const {
  const QCheckBox* box = ProduktBox(ProduktType);
  return box && box->isChecked();
}

// Red marks a field that still needs input. The normal colour is taken from the application's
// palette and not from the label, whose own palette may still hold the red of an earlier call.
void TfrmAanvraag::ZetLabelKleur(QLabel* Label, bool Rood) {
  QPalette palette = Label->palette();
  palette.setColor(QPalette::WindowText, Rood ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
  Label->setPalette(palette);
}

// --- Initialisation -----------------------------------------------------------------

void TfrmAanvraag::VulRedenen() {
  // The reason "wijziging modules" is offered only when the subject has information in one of the
  // module chapters, so the list can hold six or seven entries. Positions after the second
  // therefore shift, and other code must look a reason up by its text. Position 0, "vernieuwing",
  // stays fixed and serves as the default.
  const int modules = Db().CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(*) FROM SUBJECTINFO WHERE SUBJECTNR = %d AND INFONR IN (SELECT I.INFOID FROM INFO I "
                         "JOIN INFOCHAPTER C ON C.INFOCHAPTERID = I.INFOCHAPTERNR WHERE C.CHAPTER IN ('Module eten', "
                         "'Module drinken', 'Module openingstijden', 'Module terras', 'Module geluid en entertainment'))"),
          SubjectId),
      ltDebug);
  QStringList redenen{QStringLiteral("vernieuwing"), kNieuweVestiging};
  if (modules > 0) redenen << kWijzigingModules;
  redenen << QStringLiteral("overname zonder wijziging") << kOvernameMetWijziging
          << QStringLiteral("uitbreiding of wijziging bestaande inrichting") << QStringLiteral("kortlopende vergunning");
  cbxRedenAanvraag->clear();
  cbxRedenAanvraag->addItems(redenen);
  cbxRedenAanvraag->setCurrentIndex(0);
}

void TfrmAanvraag::Initialize() {
  LogDebug(Fmt(QStringLiteral("TfrmAanvraag.Initialize(SubjectId: %d; NavRequestFrontOffice: %s)"), SubjectId,
               TF(NavRequestFrontOffice)));
  // With FActive off, UpdateDisplay returns at once, so the many changes below do not run the
  // rules on a half-filled form. It goes on again when the fields are loaded, and one
  // UpdateDisplay at the end brings everything in line.
  FActive = false;
  Wijk.clear();
  OstvZaaksleutel.clear();
  FBibobRunning = false;
  FInAanvraag = false;
  NieuweSubPersoon = false;
  FGeladenNaam.clear();
  VulRedenen();
  // The number in the title is a proposal. InsertProces asks for one again for each product it
  // starts, with the chosen district, and stores that one, so the two can differ.
  if (!NavRequestFrontOffice)
    setWindowTitle(QStringLiteral("Aanvraag, registratienummer ") +
                   modData->GetVoorstelRegNummer(SubjectId, 3, -1, false));
  const bool stratenTabel = InstellingJa("koppeling_stratentabel", 1);
  cmdStratenTabel->setVisible(stratenTabel);
  cmdPostStratenTabel->setVisible(stratenTabel);

  // Clearing an editable list can change its text, which would reach AchternaamGewijzigd as if the
  // user had typed. FBezig blocks that.
  FBezig = true;
  cbxAanvraagVoornaam->clear();
  cbxAanvraagTussenvoegsel->clear();
  cbxAanvraagAchternaam->clear();
  FBezig = false;
  TStringObjectList lijst;
  modDataParent->GetStadsdelen(lijst, true);
  cbxStadsdeel->clear();
  // The id travels as item data beside the text. LaadSubject finds the district by that data, and
  // UpdateGegevens and InsertProces read the id back from the current item.
  for (const auto& item : lijst) cbxStadsdeel->addItem(item.Text, item.Object);
  modDataParent->GetSubjectSoortList(lijst);
  cbxSubjectSoort->clear();
  // The blank first entry with id 0 stands for "no type". LaadSubject falls back on it when the
  // stored text is not in the list, and UpdateGegevens then writes 0 as SUBJECTSOORTNR.
  cbxSubjectSoort->addItem(QString(), 0);
  for (const auto& item : lijst) cbxSubjectSoort->addItem(item.Text, item.Object);

  // A SubjectId of -1 means a new application. VerwerkAanvraag may still find an existing record
  // at the address typed in and take over that subject.
  if (SubjectId == -1)
    LeegFormulier();
  else
    LaadSubject();

  // Discarding the earlier information is reserved for role 9 of the department, so for others the
  // box is ticked and locked. It comes after loading, because both LeegFormulier and LaadSubject
  // set the box's enabled state. UpdateDisplay reads the flag again on each pass, or it would
  // unlock the box.
  FCheckInfoMoetUit = !NavRequestFrontOffice && !modDataParent->HasRole(modData->AfdelingNR(), 9);
  if (FCheckInfoMoetUit) {
    chkKeepInfo->setChecked(true);
    chkKeepInfo->setEnabled(false);
  }
  FActive = true;
  // Rights are applied after loading and skip boxes that are already disabled, so a product with a
  // running application stays locked even for a user who has the right to it. The front office has
  // no such restriction here.
  if (!NavRequestFrontOffice) ProduktRechten();
  UpdateDisplay();
}

// Puts every input back to its starting state, including what an earlier load locked: the product
// boxes, the business address fields and the box for keeping information. LaadSubject calls it
// first as well, so a column it does not fill cannot show the previous subject's value.
void TfrmAanvraag::LeegFormulier() {
  PrefAdres = 0;
  SetSubjectType(astBedrijf);
  txtHandelsNaam->clear();
  chkKeepInfo->setChecked(true);
  chkKeepInfo->setEnabled(true);
  FGekopieerdVanPersoonID = -1;
  const QDateTime nu = DateTimeToQDateTime(Now());
  // The field refuses an appointment before the moment of opening. The minimum and the value use
  // the same moment; reading the clock twice could put the value just after the minimum and make
  // the two differ for no reason.
  dtpAfspraak->setMinimumDateTime(nu);
  dtpAfspraak->setDateTime(nu);
  dtpAfspraakVan->setTime(QTime(10, 0));
  dtpAfspraakTot->setTime(QTime(12, 0));
  FBezig = true;
  cbxAanvraagVoornaam->setEditText(QString());
  cbxAanvraagTussenvoegsel->setEditText(QString());
  cbxAanvraagAchternaam->setEditText(QString());
  FBezig = false;
  txtTelefoon->clear();
  txtEmail->clear();
  cbxGeslacht->setCurrentIndex(-1);
  cbxRedenAanvraag->setCurrentIndex(0);
  if (cbxSubjectSoort->count() > 0) cbxSubjectSoort->setCurrentIndex(0);
  pcAdres->setCurrentWidget(tabBedrijfsadres);
  for (QLineEdit* edit : {txtStraatNaam, txtStraatNummer, txtStraatLetter, txtBedrijfPostcodeCijfer,
                          txtBedrijfPostcodeLetter, txtPlaats, txtKadaster, txtPostStraatNaam, txtPostStraatNummer,
                          txtPostStraatLetter, txtPostPostcodeCijfer, txtPostPostcodeLetter, txtPostPlaats, txtPostbus,
                          txtPostbusPostcodeCijfer, txtPostbusPostcodeLetter, txtPostbusPlaats, txtReden})
    edit->clear();
  cbxStadsdeel->setCurrentIndex(-1);
  for (QCheckBox* box : FProduktBoxen) {
    box->setChecked(false);
    box->setEnabled(true);
  }
  for (QWidget* w : {static_cast<QWidget*>(txtStraatNaam), static_cast<QWidget*>(txtStraatNummer),
                     static_cast<QWidget*>(txtStraatLetter), static_cast<QWidget*>(cmdStratenTabel)})
    w->setEnabled(true);
}

// Fills the form from the database, starting from an empty one. A subject with a row in SUBPERSOON
// is loaded as a person, otherwise its BEDRIJF row is used; when neither exists the fields stay
// empty. A SubjectId without a SUBJECT row throws, since nothing that follows could be saved
// against it. Products with a running application are ticked and locked, which VerwerkAanvraag
// later reads as "look up, do not start again".
void TfrmAanvraag::LaadSubject() {
  LogDebug(Fmt(QStringLiteral("TfrmAanvraag.LaadSubject(%d)"), SubjectId));
  LeegFormulier();
  TDataSetPtr subject =
      Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM SUBJECT WHERE SUBJECTID = %d"), SubjectId));
  if (subject->Eof()) throw Exception(Fmt(QStringLiteral("internal error; cannot find subjectid (%d)"), SubjectId));

  // The temporary data set lives until the end of this whole expression, so the date is read
  // before the set is released.
  const TDateTime laatste = FieldDateTime(
      *Db().OpenQuery(Fmt(QStringLiteral("SELECT MAX(AANVRAAGDD) AS AANVRAAGDD FROM ZAAK WHERE SUBJECTNR = %d"), SubjectId)),
      QStringLiteral("AANVRAAGDD"));
  // A latest application date in the future is taken to be the appointment that still stands. An
  // earlier one is ignored, and the field keeps the present moment set by LeegFormulier.
  if (laatste > Now()) SetAfspraakDatum(laatste);

  const bool persoon =
      Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(*) FROM SUBPERSOON WHERE SUBJECTNR = %d"), SubjectId), ltDebug) >
      0;
  TDataSetPtr rij = Db().OpenQuery(Fmt(persoon ? QStringLiteral("SELECT * FROM SUBPERSOON WHERE SUBJECTNR = %d")
                                               : QStringLiteral("SELECT * FROM BEDRIJF WHERE SUBJECTNR = %d"),
                                       SubjectId));
  if (!rij->Eof()) {
    chkKeepInfo->setChecked(true);
    SetSubjectType(persoon ? astPersoon : astBedrijf);
    if (persoon) {
      // The joined name is kept beside the field, so that saving can tell whether the user changed
      // it; see AanvraagSchrijftPersoonNaam.
      FGeladenNaam = AanvraagPersoonNaam(FieldText(*rij, QStringLiteral("VOORNAAM")),
                                         FieldText(*rij, QStringLiteral("TUSSENVOEGSEL")),
                                         FieldText(*rij, QStringLiteral("ACHTERNAAM")));
      txtHandelsNaam->setText(FGeladenNaam);
    } else {
      txtHandelsNaam->setText(FieldText(*rij, QStringLiteral("NAAM")));
    }
    PrefAdres = FieldIntDef(*rij, QStringLiteral("PREF_ADRES"), 0);
    cbxRedenAanvraag->setCurrentIndex(0);
    // A person has no company, so the id becomes -1 and the terrace box stays off without asking
    // the database.
    const int bedrijfID = persoon ? -1 : FieldIntDef(*rij, QStringLiteral("BEDRIJFID"), -1);
    chkTerras->setChecked(!persoon && Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(*) FROM TERRAS WHERE "
                                                                          "BEDRIJFNR = %d"),
                                                           bedrijfID),
                                                       ltDebug) > 0);

    const int stadsdeel = FieldIntDef(*subject, QStringLiteral("STADSDEELNR"), -1);
    cbxStadsdeel->setCurrentIndex(stadsdeel < 0 ? -1 : cbxStadsdeel->findData(stadsdeel));
    const int soort = cbxSubjectSoort->findText(FieldText(*subject, QStringLiteral("SUBJECTSOORT")), Qt::MatchExactly);
    cbxSubjectSoort->setCurrentIndex(soort < 0 ? 0 : soort);

    // The persons with a role fill the pick lists; the first applicant
    // (role 0, by product type) is selected.
    const int aanvrager = Db().GetInteger(
        Fmt(QStringLiteral("SELECT FIRST 1 PERSOONNR FROM ROLPERSOON WHERE SUBJECTNR = %d AND ROLNR = 0 ORDER BY "
                           "PRODUKTTYPENR"),
            SubjectId),
        -1);
    // The three lists are filled side by side, one line per person, so that equal positions belong
    // to the same person. AchternaamGewijzigd depends on this, which is why an empty first name or
    // prefix is added as well. FBezig keeps the changing text from being handled as typing.
    FBezig = true;
    TDataSetPtr personen = Db().OpenQuery(
        QStringLiteral("SELECT P.PERSOONID, P.VOORNAAM, P.TUSSENVOEGSEL, P.ACHTERNAAM, P.GESLACHT FROM ") +
        SubjectPersonenBron(SubjectId) + QStringLiteral(" ORDER BY P.PERSOONID"));
    for (; !personen->Eof(); personen->Next()) {
      cbxAanvraagVoornaam->addItem(FieldText(*personen, QStringLiteral("VOORNAAM")));
      cbxAanvraagTussenvoegsel->addItem(FieldText(*personen, QStringLiteral("TUSSENVOEGSEL")));
      cbxAanvraagAchternaam->addItem(FieldText(*personen, QStringLiteral("ACHTERNAAM")));
      if (FieldIntDef(*personen, QStringLiteral("PERSOONID"), -1) == aanvrager) {
        cbxAanvraagVoornaam->setCurrentIndex(cbxAanvraagVoornaam->count() - 1);
        cbxAanvraagTussenvoegsel->setCurrentIndex(cbxAanvraagTussenvoegsel->count() - 1);
        cbxAanvraagAchternaam->setCurrentIndex(cbxAanvraagAchternaam->count() - 1);
        const QString geslacht = FieldText(*personen, QStringLiteral("GESLACHT"));
        cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 0 : geslacht == QLatin1String("V") ? 1 : 2);
      }
    }
    // An empty combo box selects its first item as soon as one is added. Without this reset a
    // subject without an applicant would show the first person in the list as one.
    if (aanvrager == -1) {
      cbxAanvraagVoornaam->setCurrentIndex(-1);
      cbxAanvraagTussenvoegsel->setCurrentIndex(-1);
      cbxAanvraagAchternaam->setCurrentIndex(-1);
    }
    FBezig = false;

    txtTelefoon->setText(FieldText(*rij, QStringLiteral("TELEFOONNUMMER")));
    txtEmail->setText(FieldText(*rij, QStringLiteral("EMAILADRES")));
    pcAdres->setCurrentWidget(tabBedrijfsadres);
    txtStraatNaam->setText(FieldText(*rij, QStringLiteral("STRAATNAAM")));
    // Numbers of 0 and below are shown as an empty field. That covers NULL, read here as -1, and
    // the -1 that UpdateGegevens itself stores for a missing postal house number.
    const int nummer = FieldIntDef(*rij, QStringLiteral("STRAATNUMMER"), -1);
    txtStraatNummer->setText(nummer > 0 ? QString::number(nummer) : QString());
    txtStraatLetter->setText(FieldText(*rij, QStringLiteral("STRAATLETTER")));
    txtBedrijfPostcodeCijfer->setText(FieldText(*rij, QStringLiteral("POSTCODECIJFER")));
    txtBedrijfPostcodeLetter->setText(FieldText(*rij, QStringLiteral("POSTCODELETTER")));
    txtPlaats->setText(FieldText(*rij, QStringLiteral("PLAATS")));
    txtPostStraatNaam->setText(FieldText(*rij, QStringLiteral("POST_STRAATNAAM")));
    const int postNummer = FieldIntDef(*rij, QStringLiteral("POST_STRAATNUMMER"), -1);
    txtPostStraatNummer->setText(postNummer > 0 ? QString::number(postNummer) : QString());
    txtPostStraatLetter->setText(FieldText(*rij, QStringLiteral("POST_STRAATLETTER")));
    txtPostPostcodeCijfer->setText(FieldText(*rij, QStringLiteral("POST_POSTCODECIJFER")));
    txtPostPostcodeLetter->setText(FieldText(*rij, QStringLiteral("POST_POSTCODELETTER")));
    txtPostPlaats->setText(FieldText(*rij, QStringLiteral("POST_PLAATS")));
    txtPostbus->setText(FieldText(*rij, QStringLiteral("POSTBUSNUMMER")));
    txtPostbusPostcodeCijfer->setText(FieldText(*rij, QStringLiteral("POSTB_POSTCODECIJFER")));
    txtPostbusPostcodeLetter->setText(FieldText(*rij, QStringLiteral("POSTB_POSTCODELETTER")));
    txtPostbusPlaats->setText(FieldText(*rij, QStringLiteral("POSTB_PLAATS")));
    if (!persoon) txtKadaster->setText(FieldText(*rij, QStringLiteral("KADASTER")));

    // The reason of the first process; the free text of a takeover with
    // changes starts after "overname met wijziging, namelijk ".
    QString reden = Db().GetText(
        Fmt(QStringLiteral("SELECT FIRST 1 REDENAANVRAAG FROM PROCES WHERE SUBJECTNR = %d ORDER BY PROCESID"), SubjectId));
    // The reason and its free text are stored as one string by Reden, with a space between them.
    // The fixed text "overname met wijziging, namelijk" has 32 characters, so with the space the
    // free text begins at position 33. "overname met wijziging, namelijk nieuwe keuken" gives
    // "nieuwe keuken" in the text field and the bare reason in the list.
    if (reden.startsWith(QLatin1String("overname met wijziging, "))) {
      txtReden->setText(reden.mid(33).left(255));
      reden = kOvernameMetWijziging;
    }
    const int positie = cbxRedenAanvraag->findText(reden, Qt::MatchExactly);
    // Position 0 is selected already and -1 means that the stored reason is not on offer, so
    // neither needs a change.
    if (positie > 0) cbxRedenAanvraag->setCurrentIndex(positie);

    // A product is ticked as soon as the subject has a process for it, and its box is locked when
    // one of those processes has a running application. The inner loop stops at the first running
    // one.
    for (int i = 0; i < kAanvraagProduktAantal; ++i) {
      TIntegerList processen;
      modDataParent->GetProcesses(SubjectId, kAanvraagProdukten[i].ProduktType, processen);
      if (processen.Count() == 0) continue;
      FProduktBoxen[i]->setChecked(true);
      bool lopend = false;
      for (int p = 0; p < processen.Count() && !lopend; ++p)
        lopend = modProcesControl->HeeftLopendeAanvraag(processen.GetInteger(p));
      if (lopend) {
        FProduktBoxen[i]->setEnabled(false);
        // Bibob needs its own flag because the state of its box is no sure sign of a running
        // application: ProduktRechten can disable it for lack of a right, while UpdateChkBibob can
        // still tick it.
        if (FProduktBoxen[i] == chkBibob) FBibobRunning = true;
      }
    }
  }

  // A loaded subject keeps its business address.
  for (QWidget* w : {static_cast<QWidget*>(txtStraatNaam), static_cast<QWidget*>(txtStraatNummer),
                     static_cast<QWidget*>(txtStraatLetter), static_cast<QWidget*>(cmdStratenTabel)})
    w->setEnabled(false);
  // While the subject is in an application, its earlier information must be kept. The box is
  // ticked and locked here, and VerwerkAanvraag reads ISINAANVRAAG again from the database before
  // it clears anything.
  FInAanvraag = FieldIntDef(*subject, QStringLiteral("ISINAANVRAAG"), 0) == 1;
  chkKeepInfo->setEnabled(!FInAanvraag);
  if (FInAanvraag) chkKeepInfo->setChecked(true);
}

// Disables the products for which the user has no active right. The right code is matched as a
// prefix, so a longer code that starts with it counts too. Boxes already disabled are passed over,
// so this can take a product away but never give back one that LaadSubject locked.
void TfrmAanvraag::ProduktRechten() {
  for (int i = 0; i < kAanvraagProduktAantal; ++i) {
    QCheckBox* box = FProduktBoxen[i];
    if (!box->isEnabled()) continue;
    const int rechten = Db().CountRecord(
        Fmt(QStringLiteral("SELECT COUNT(*) FROM GEBRUIKERRECHTEN WHERE GEBRUIKERNR = %d AND STATUS = 1 AND "
                           "ONDERDEELNR LIKE '%s%%'"),
            modData->Gebruikernummer(), SqlEscape(QLatin1String(kAanvraagProdukten[i].RechtCode))),
        ltDebug);
    box->setEnabled(rechten > 0);
  }
}

// --- Display ------------------------------------------------------------------------

void TfrmAanvraag::UpdateDisplay() {
  // Does nothing while the form is being filled or while a pass is already running. The pass
  // itself changes boxes, lists and texts whose signals lead back here, so without FBezig it would
  // call itself over and over.
  if (!FActive || FBezig) return;
  FBezig = true;
  // Clears the flag on each way out, also when a step throws. Otherwise the form would stop
  // reacting to input for good.
  struct TKlaar {
    bool& Vlag;
    ~TKlaar() { Vlag = false; }
  } klaar{FBezig};

  const TAanvraagSubjectType type = SubjectType();
  const bool evenement = type == astEvenement;
  const bool afspraak = rbAfspraakbevestiging->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(lblAfspraak), static_cast<QWidget*>(dtpAfspraak),
                     static_cast<QWidget*>(lblAfspraakVan), static_cast<QWidget*>(dtpAfspraakVan),
                     static_cast<QWidget*>(lblAfspraakTot), static_cast<QWidget*>(dtpAfspraakTot)})
    w->setVisible(afspraak);

  // A product that does not suit the chosen type is hidden and unticked. Unticking matters because
  // VerwerkAanvraag and UpdateOk look at the ticks and not at visibility; a hidden tick would
  // start a process the user cannot see.
  for (int i = 0; i < kAanvraagProduktAantal; ++i) {
    const TAanvraagProdukt& p = kAanvraagProdukten[i];
    const bool zichtbaar = p.AlleenBedrijf ? type == astBedrijf : p.AlleenPersoonEvent ? type != astBedrijf : true;
    FProduktBoxen[i]->setVisible(zichtbaar);
    if (!zichtbaar) FProduktBoxen[i]->setChecked(false);
  }

  const bool postbusLeeg = txtPostbus->text().trimmed().isEmpty();
  ZetLabelKleur(lblStraatNaam, txtStraatNaam->text().trimmed().isEmpty());
  ZetLabelKleur(lblStraatNummer, txtStraatNummer->text().trimmed().isEmpty() && !evenement);
  // The postal labels turn red for an event alone, and a filled Postbus clears them all. This
  // mirrors the address rule of AanvraagOkToegestaan, so the two should be changed together.
  ZetLabelKleur(lblPostStraatNaam, evenement && txtPostStraatNaam->text().trimmed().isEmpty() && postbusLeeg);
  ZetLabelKleur(lblPostStraatNummer, evenement && txtPostStraatNummer->text().trimmed().isEmpty() && postbusLeeg);
  ZetLabelKleur(lblPostbus, evenement && txtPostStraatNummer->text().trimmed().isEmpty() && postbusLeeg);
  lblWarning->setVisible(txtHandelsNaam->text().isEmpty());
  // The start must lie strictly before the end: 10:00 to 10:00 is refused. UpdateOk applies the
  // same test.
  const bool vanVoorTot = dtpAfspraakVan->time() < dtpAfspraakTot->time();
  ZetLabelKleur(lblAfspraakVan, !vanVoorTot);
  ZetLabelKleur(lblAfspraakTot, !vanVoorTot);

  lblRedenAanvraag->setVisible(!evenement);
  cbxRedenAanvraag->setVisible(!evenement);
  // An event has no reason on the form. Going back to position 0 keeps a reason chosen earlier for
  // a company from still counting in the Bibob rule and from leaving the free text open.
  if (evenement) cbxRedenAanvraag->setCurrentIndex(0);
  const bool vrijeTekst = cbxRedenAanvraag->currentText() == kOvernameMetWijziging;
  lblReden->setEnabled(vrijeTekst);
  txtReden->setEnabled(vrijeTekst);
  // The free text belongs to a takeover with changes alone. Reden adds it when the field is
  // enabled, so the enabled state set here also decides what is stored.
  if (!vrijeTekst) txtReden->clear();

  // Bibob goes first because it may tick a box that UpdateOk counts as a chosen product. Both come
  // after the hidden boxes and the reason have been put right, since they read those.
  UpdateChkBibob();
  UpdateOk();

  gbNaam->setTitle(type == astBedrijf   ? QStringLiteral("Handelsnaam")
                   : type == astPersoon ? QStringLiteral("Naam persoon")
                                        : QStringLiteral("Naam evenement"));
  const QString titels[3] = {type == astBedrijf   ? QStringLiteral("Bedrijfsadres")
                             : type == astPersoon ? QStringLiteral("Adres")
                                                  : QStringLiteral("Locatie"),
                             QStringLiteral("Postadres"), QStringLiteral("Postbus")};
  // The star marks the preferred address. PrefAdres is a tab position, 0 for the business address,
  // 1 for the postal address and 2 for the Postbus, and is stored as such in PREF_ADRES, so the
  // order of the tabs cannot change without touching stored data.
  for (int i = 0; i < 3; ++i) pcAdres->setTabText(i, titels[i] + (PrefAdres == i ? QStringLiteral(" *") : QString()));
  // Three grounds lock the box: an event, which always becomes a new subject, a user without role
  // 9, and a subject that is in an application already.
  chkKeepInfo->setEnabled(!evenement && !FCheckInfoMoetUit && !FInAanvraag);
}

// Collects the form's state for AanvraagBibobRegel and puts the outcome in the box. The present
// tick is part of the input, because a user with the right may keep it on. It runs inside
// UpdateDisplay, where FBezig stops the box's own signal from starting another pass.
void TfrmAanvraag::UpdateChkBibob() {
  TBibobInvoer invoer;
  invoer.Exploitatie = chkExploitatie->isChecked();
  invoer.DrankHoreca = chkDH->isChecked();
  invoer.Reden = cbxRedenAanvraag->currentText();
  invoer.RedenAanvraagDH = RedenAanvraagDH;
  invoer.SubjectSoort = cbxSubjectSoort->currentText();
  invoer.Coffeeshop = chkCoffeeshop->isChecked();
  invoer.Seksbedrijf = chkSeksInrichting->isChecked();
  invoer.Speelautomatenhal = chkSpeelautomatenhal->isChecked();
  invoer.BibobAangevinkt = chkBibob->isChecked();
  invoer.FrontOffice = NavRequestFrontOffice;
  // The front office is tested first, so the user's rights are not looked up for it at all.
  invoer.HeeftRechtBt21 = !NavRequestFrontOffice && ToegangVan(modDataParent->GebruikerHasCode(QStringLiteral("bt21"))) >= TToegang::Invoer;
  chkBibob->setChecked(AanvraagBibobRegel(invoer));
}

// Gathers whether some product box is enabled and some box is ticked, in two separate flags, and
// passes the texts on untrimmed; AanvraagOkToegestaan does the trimming. The start and end time
// are compared for both kinds of confirmation. VerwerkAanvraag relies on the button's state as the
// verdict for a front office request.
void TfrmAanvraag::UpdateOk() {
  TOkInvoer invoer;
  for (const QCheckBox* box : FProduktBoxen) {
    invoer.ProduktIngeschakeld = invoer.ProduktIngeschakeld || box->isEnabled();
    invoer.ProduktAangevinkt = invoer.ProduktAangevinkt || box->isChecked();
  }
  invoer.Straatnaam = txtStraatNaam->text();
  invoer.Straatnummer = txtStraatNummer->text();
  invoer.PostStraatnaam = txtPostStraatNaam->text();
  invoer.PostStraatnummer = txtPostStraatNummer->text();
  invoer.Postbus = txtPostbus->text();
  invoer.Naam = txtHandelsNaam->text();
  invoer.Evenement = SubjectType() == astEvenement;
  invoer.VanVoorTot = dtpAfspraakVan->time() < dtpAfspraakTot->time();
  cmdOK->setEnabled(AanvraagOkToegestaan(invoer));
}

// The tab on display when the menu is used becomes the preferred address. It is held in PrefAdres
// until OK writes it; UpdateDisplay just moves the star.
void TfrmAanvraag::mnuFavorietClick() {
  PrefAdres = pcAdres->currentIndex();
  UpdateDisplay();
}

void TfrmAanvraag::VoegToe(QComboBox* Box, const QString& Tekst) {
  if (Box->findText(Tekst, Qt::MatchExactly) < 0) Box->addItem(Tekst);
}

// Keeps first name and prefix in step with the surname and forgets a person picked earlier with
// the search button, since the new name may be someone else's. A chosen line selects the same
// position in the other two lists, provided all three are equally long. The lists can drift apart,
// because VoornaamVerlaten and VoegToe may add to one and not to another, and then the position
// says nothing about the person.
void TfrmAanvraag::AchternaamGewijzigd(int Index) {
  FGekopieerdVanPersoonID = -1;
  const bool gelijk = cbxAanvraagVoornaam->count() == cbxAanvraagAchternaam->count() &&
                      cbxAanvraagTussenvoegsel->count() == cbxAanvraagAchternaam->count();
  FBezig = true;
  if (Index >= 0 && gelijk) {
    cbxAanvraagVoornaam->setCurrentIndex(Index);
    cbxAanvraagTussenvoegsel->setCurrentIndex(Index);
  } else if (Index < 0) {
    // A typed surname belongs to no line of the lists.
    const QString voornaam = cbxAanvraagVoornaam->currentText();
    const QString tussenvoegsel = cbxAanvraagTussenvoegsel->currentText();
    // Dropping the selection also clears the visible text, so both texts are saved first and put
    // back as loose input.
    cbxAanvraagVoornaam->setCurrentIndex(-1);
    cbxAanvraagTussenvoegsel->setCurrentIndex(-1);
    cbxAanvraagVoornaam->setEditText(voornaam);
    cbxAanvraagTussenvoegsel->setEditText(tussenvoegsel);
  }
  FBezig = false;
}

void TfrmAanvraag::VoornaamVerlaten() {
  const QString voornaam = cbxAanvraagVoornaam->currentText();
  // Adds a typed first name to the list once, on leaving the field or pressing Enter, and selects
  // it. An empty text or one already listed is left alone.
  if (!voornaam.isEmpty() && cbxAanvraagVoornaam->findText(voornaam, Qt::MatchExactly) < 0) {
    FBezig = true;
    cbxAanvraagVoornaam->addItem(voornaam);
    cbxAanvraagVoornaam->setCurrentIndex(cbxAanvraagVoornaam->count() - 1);
    FBezig = false;
  }
}

void TfrmAanvraag::cmdLeidinggevendeClick() {
  int persoon = -1;
  // Cancelling the search or getting no valid id leaves the form as it was. The surname on the
  // form is passed along as the search text.
  if (ShellZoekPersoon(cbxAanvraagAchternaam->currentText(), persoon) != mrOk || persoon <= 0) return;
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("SELECT * FROM PERSOON WHERE PERSOONID = %d"), persoon));
  if (q->Eof()) return;
  const QString achternaam = FieldText(*q, QStringLiteral("ACHTERNAAM"));
  const QString tussenvoegsel = FieldText(*q, QStringLiteral("TUSSENVOEGSEL"));
  const QString voornaam = FieldText(*q, QStringLiteral("VOORNAAM"));
  VoegToe(cbxAanvraagAchternaam, achternaam);
  VoegToe(cbxAanvraagTussenvoegsel, tussenvoegsel);
  VoegToe(cbxAanvraagVoornaam, voornaam);
  // The surname first: its handler forgets the chosen person.
  FBezig = true;
  cbxAanvraagAchternaam->setCurrentIndex(cbxAanvraagAchternaam->findText(achternaam, Qt::MatchExactly));
  cbxAanvraagTussenvoegsel->setCurrentIndex(cbxAanvraagTussenvoegsel->findText(tussenvoegsel, Qt::MatchExactly));
  cbxAanvraagVoornaam->setCurrentIndex(cbxAanvraagVoornaam->findText(voornaam, Qt::MatchExactly));
  FBezig = false;
  txtTelefoon->setText(FieldText(*q, QStringLiteral("TELEFOONNUMMER")));
  txtEmail->setText(FieldText(*q, QStringLiteral("EMAILADRES")));
  const QString geslacht = FieldText(*q, QStringLiteral("GESLACHT"));
  cbxGeslacht->setCurrentIndex(geslacht == QLatin1String("M") ? 0 : geslacht == QLatin1String("V") ? 1 : 2);
  // Set last, because the surname's handler resets it to -1. SchrijfAanvrager uses this id when
  // the subject has no person of that name yet, so the applicant is linked to the existing person
  // and no second one is created.
  FGekopieerdVanPersoonID = persoon;
}

void TfrmAanvraag::cmdStratenTabelClick() {
  TfrmStratenTabel tabel(this);
  // The pointer may be outside all screens, for which screenAt gives null; the window then opens
  // at its default place.
  if (const QScreen* scherm = QGuiApplication::screenAt(QCursor::pos()))
    tabel.move(PlaceFormAtMouse(tabel.size(), QCursor::pos(), scherm->availableGeometry()));
  // Nothing on the form changes unless a street was chosen. After that the whole address is
  // replaced, also the parts that come back empty, so no house number or letter of the former
  // address is left beside the new street.
  if (tabel.FindStraat(txtStraatNaam->text()) != mrOk) return;
  txtStraatNaam->setText(tabel.StraatNaam());
  txtStraatNummer->setText(tabel.Huisnummer() > 0 ? QString::number(tabel.Huisnummer()) : QString());
  txtStraatLetter->setText(tabel.Toevoeging());
  ZetPostcode(tabel.Postcode(), txtBedrijfPostcodeCijfer, txtBedrijfPostcodeLetter);
  txtPlaats->setText(tabel.Woonplaats());
  const int stadsdeel = modDataParent->GetStadsdeelIDFromCode(tabel.WijkCode());
  cbxStadsdeel->setCurrentIndex(stadsdeel < 0 ? -1 : cbxStadsdeel->findData(stadsdeel));
  // The district text has no field of its own on the form. It is kept for SchrijfAfdeling, which
  // uses it to find the matching authority.
  Wijk = tabel.Wijk();
  UpdateDisplay();
}

void TfrmAanvraag::cmdPostStratenTabelClick() {
  TfrmStratenTabel tabel(this);
  if (const QScreen* scherm = QGuiApplication::screenAt(QCursor::pos()))
    tabel.move(PlaceFormAtMouse(tabel.size(), QCursor::pos(), scherm->availableGeometry()));
  // Works as for the business address but leaves district and Wijk alone, because those describe
  // the location and not where the post goes.
  if (tabel.FindStraat(txtPostStraatNaam->text()) != mrOk) return;
  txtPostStraatNaam->setText(tabel.StraatNaam());
  txtPostStraatNummer->setText(tabel.Huisnummer() > 0 ? QString::number(tabel.Huisnummer()) : QString());
  txtPostStraatLetter->setText(tabel.Toevoeging());
  ZetPostcode(tabel.Postcode(), txtPostPostcodeCijfer, txtPostPostcodeLetter);
  txtPostPlaats->setText(tabel.Woonplaats());
  UpdateDisplay();
}

// --- OK ---------------------------------------------------------------------------------

void TfrmAanvraag::cmdOKClick() {
  // Stores the application and closes the window when that succeeds. The letter is made after the
  // commit, so a failing printer or template cannot undo a stored application. When storing fails
  // the window stays open with its input, and the user can correct it and press OK again.
  LogDebug(QStringLiteral("TfrmAanvraag.cmdOKClick"));
  cmdOK->setEnabled(false);
  // Painted now, without running the event loop: the intake ends in its
  // letter, and nothing else may run while it is on the stack.
  cmdOK->repaint();
  // VerwerkAanvraag may put a new or found subject in SubjectId. After a failure that subject may
  // no longer exist, so the old value is put back and a second attempt starts from the same point.
  const int oudSubject = SubjectId;
  try {
    ControleerRechten();
    // Everything of the intake or nothing: one savepoint, the data calls
    // told not to commit, one commit at the end.
    TSavepointGuard guard(Db());
    VerwerkAanvraag();
    BevestigingGegevens();
    guard.Release();
  } catch (const std::exception& e) {
    const QString melding = ExceptionMessage(e);
    GlobalLog->AddLog(ltError, QStringLiteral("Aanvraag niet opgeslagen: ") + melding);
    // A case opened in the external register lies outside the database transaction and is not
    // undone with it. Its key is logged so that it can be traced.
    if (!OstvZaaksleutel.isEmpty())
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("De externe zaak %s is aangemaakt; de aanvraag is teruggedraaid."),
                                     OstvZaaksleutel));
    SubjectId = oudSubject;
    ShowError(melding);
    // The button is enabled first and then judged by UpdateDisplay, which may switch it off again
    // if the input does not meet the rules.
    cmdOK->setEnabled(true);
    UpdateDisplay();
    return;
  }
  Db().CommitRetaining();
  PrintBevestiging();
  // The second commit keeps what making the letter has written, such as the changed signals, apart
  // from the application stored before it.
  Db().CommitRetaining();
  accept();
}

void TfrmAanvraag::ControleerRechten() {
  // The rights as stored when OK is pressed: the form read them when it
  // opened. A view-only user records nothing; clearing the company's old
  // data (the previous information not kept) is the department's role 9's.
  ControleerNietInkijk();
  if (!chkKeepInfo->isChecked() && SubjectType() == astBedrijf && !AlleenAanwezigheid) ControleerRol(9);
}

QString TfrmAanvraag::GekozenReden() const { return cbxRedenAanvraag->currentText(); }

QString TfrmAanvraag::Reden() const {
  // Adds the free text after one space when its field is enabled, which UpdateDisplay allows for a
  // takeover with changes. LaadSubject splits the string at that same place, so the separator must
  // stay a single space.
  QString reden = GekozenReden();
  if (txtReden->isEnabled()) reden += QLatin1Char(' ') + txtReden->text();
  return reden;
}

// --- Writing -----------------------------------------------------------------------------

int TfrmAanvraag::ZoekRecord(const QString& Tabel) {
  // Gives the id of the company or person to update, or -1 when a new subject must be made. An
  // event always gives -1. A loaded person is found through its subject; a loaded company is used
  // when it still lies at the address on the form. In the other cases the address decides, and a
  // hit there also replaces SubjectId, so the caller must read SubjectId after this call and not
  // before.
  const TAanvraagSubjectType type = SubjectType();
  if (type == astEvenement) return -1;
  if (type == astPersoon && SubjectId != -1) return modDataParent->GetSubPersoonIDFromSubjectID(SubjectId);
  if (type == astBedrijf && SubjectId != -1) {
    // With two companies at one address the look-up may find the neighbour:
    // the loaded subject's own company wins when it lies at the address.
    const int eigen = modDataParent->GetBedrijfIDFromSubjectID(SubjectId);
    if (eigen != -1) {
      TDataSetPtr q =
          Db().OpenQuery(Fmt(QStringLiteral("SELECT STRAATNAAM, STRAATNUMMER, STRAATLETTER FROM BEDRIJF WHERE BEDRIJFID = %d"),
                             eigen));
      // Brings house letters to one form before comparing: "-A", " a" and "A" all become "a", so a
      // difference in notation does not hide the subject's own company.
      auto letter = [](const QString& l) {
        QString s = l.trimmed().toLower();
        if (s.startsWith(QLatin1Char('-'))) s = s.mid(1).trimmed();
        return s;
      };
      if (!q->Eof() &&
          FieldText(*q, QStringLiteral("STRAATNAAM")).trimmed().toLower() == txtStraatNaam->text().trimmed().toLower() &&
          FieldIntDef(*q, QStringLiteral("STRAATNUMMER"), -1) == StrToIntOrMinusOne(txtStraatNummer->text()) &&
          letter(FieldText(*q, QStringLiteral("STRAATLETTER"))) == letter(txtStraatLetter->text()))
        return eigen;
    }
  }
  int subject = -1;
  const int id = modDataParent->GetBedrijfOrSubpersoonByAdres(txtStraatNaam->text(), txtStraatNummer->text(),
                                                             txtStraatLetter->text(), Tabel, subject, true);
  if (id != -1) SubjectId = subject;
  return id;
}

// Creates the subject and its BEDRIJF or SUBPERSOON row, with the address and postcode. Table
// names shape the SQL: for BEDRIJF the sequence is GEN_BEDRIJFID, the key BEDRIJFID and the name
// column NAAM; for SUBPERSOON they are GEN_SUBPERSOONID, SUBPERSOONID and ACHTERNAAM. The name
// starts empty, and UpdateGegevens deals with it later along with the other fields. SubjectId is
// overwritten with the new subject.
void TfrmAanvraag::MaakSubject(const QString& Tabel, int& ID) {
  ID = Db().GetAnyID(QStringLiteral("GEN_") + Tabel + QStringLiteral("ID"));
  SubjectId = modDataParent->CreateSubject(1);
  const QString prefix = Tabel == QLatin1String("BEDRIJF") ? QString() : QStringLiteral("ACHTER");
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO %s (%sID, SUBJECTNR, %sNAAM) VALUES (%d, %d, '%s')"), Tabel,
                               Tabel, prefix, ID, SubjectId, QString()));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET STRAATNAAM = '%s', STRAATNUMMER = %s, STRAATLETTER = '%s' "
                                              "WHERE %sID = %d"),
                               Tabel, SqlEscape(txtStraatNaam->text()), AanvraagHuisnummerSql(txtStraatNummer->text()),
                               SqlEscape(txtStraatLetter->text()), Tabel, ID));
  const QString cijfers = txtBedrijfPostcodeCijfer->text();
  const QString letters = txtBedrijfPostcodeLetter->text();
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POSTCODECIJFER = '%s', POSTCODELETTER = '%s', POSTCODE = "
                                              "'%s', PLAATS = '%s' WHERE %sID = %d"),
                               Tabel, SqlEscape(cijfers), SqlEscape(letters), SqlEscape(cijfers + letters),
                               SqlEscape(txtPlaats->text()), Tabel, ID));
  if (Tabel == QLatin1String("BEDRIJF")) {
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET KADASTER = '%s' WHERE BEDRIJFID = %d"),
                                 SqlEscape(txtKadaster->text()), ID));
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE BEDRIJF SET RECHTSVORMNR = 1, ONDERNEMINGSVORMNR=4, ONDERNEMINGSTYPENR=4 WHERE "
                           "BEDRIJFID = %d"),
            ID));
  }
}

// Removes the company's dependent data and the subject's persons but keeps the company row. It
// works on SubjectId as well as on the given id, so SubjectId must already be the subject of this
// company. Called inside the savepoint of cmdOKClick, the removal is undone when a later step
// fails.
void TfrmAanvraag::LeegBedrijf(int BedrijfID) {
  for (const char* tabel : {"LOKALITEIT", "SPEELAUTO", "HANDHAVING", "BEDRIJFOPTIJDEN", "SCHENKTIJDEN"})
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("Delete from %s where bedrijfnr = %d"), QLatin1String(tabel), BedrijfID));
  // The opening hours go before the terraces themselves, because they are found through a
  // sub-query on TERRAS; with the terraces gone first, their hours would be left behind.
  Db().ExecuteSQLStatement(
      SqlDeleteByKeys(QStringLiteral("TERRASOPTIJDEN"), QStringLiteral("TERRASNR"),
                      Fmt(QStringLiteral("SELECT TERRASID FROM TERRAS WHERE BEDRIJFNR = %d"), BedrijfID)));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("Delete from TERRAS where bedrijfnr = %d"), BedrijfID));
  modData->DeletePersonen(SubjectId);
}

int TfrmAanvraag::VerwerkAanvraag() {
  LogDebug(QStringLiteral("TfrmAanvraag.VerwerkAanvraag"));
  if (NavRequestFrontOffice) {
    // The rules run here once more, since a front office request fills the form from code. FActive
    // is switched on for this one pass, because UpdateDisplay would otherwise return at once, and
    // is then put back. The OK button's state serves as the verdict.
    const bool actief = FActive;
    FActive = true;
    UpdateDisplay();
    FActive = actief;
    if (!cmdOK->isEnabled()) throw Exception(QStringLiteral("Aanvraag incorrect: cmdOK staat uit."));
  } else {
    // For the front office this is skipped, so Briefaanhef and Briefhoofd keep the values they had
    // on entry; the statements further on insert them without escaping.
    AanvraagAanhef(AanvraagGeslachtLetter(cbxGeslacht->currentText()), cbxAanvraagTussenvoegsel->currentText(),
                   cbxAanvraagAchternaam->currentText(), Briefaanhef, Briefhoofd);
  }
  const TAanvraagSubjectType type = SubjectType();
  if (type == astEvenement) chkKeepInfo->setChecked(false);
  const QString tabel = type == astPersoon ? QStringLiteral("SUBPERSOON") : QStringLiteral("BEDRIJF");

  int id = ZoekRecord(tabel);
  const bool isNew = id == -1;
  if (isNew) {
    MaakSubject(tabel, id);
  } else {
    // ZoekRecord normally sets the subject along with the id. These lines fill it in when the
    // record was found but SubjectId is still -1, since everything below is keyed on it.
    if (type == astPersoon && SubjectId == -1) SubjectId = modData->GetSubjectIDFromSubPersoonID(id);
    if (type == astBedrijf && SubjectId == -1) SubjectId = modData->GetSubjectIDFromBedrijfID(id);
    // A subject marked as deleted becomes visible again when a new application arrives for it.
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET DELETED = 0 WHERE SUBJECTID = %d"), SubjectId));
    const bool inAanvraag =
        Db().GetInteger(Fmt(QStringLiteral("SELECT ISINAANVRAAG FROM SUBJECT WHERE SUBJECTID = %d"), SubjectId), 0) == 1;
    // Clearing is done once, at the start of an application. When the subject is in one already,
    // its marks and company data belong to that running application and stay as they are. The
    // state is read from the database and not from the form, as it may have changed since loading.
    if (!inAanvraag) {
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BESCHDN SET ISOK = NULL WHERE SUBJECTNR = %d"), SubjectId));
      if (!chkKeepInfo->isChecked() && tabel == QLatin1String("BEDRIJF") && !AlleenAanwezigheid) {
        // Emptying the company is the department's role 9's, as it is now:
        // the form read it when it opened.
        if (!NavRequestFrontOffice) ControleerRol(9);
        LeegBedrijf(id);
      }
    }
  }

  const QString signaal = NavRequestFrontOffice ? QStringLiteral("aanvraag_via_fo") : QString();
  // Comes before the products, because InsertAanvraagZaak writes the external key into each new
  // case, and after the subject is settled, because the registration looks up the company or
  // person by SubjectId. A front office request must bring its own key; InsertProces throws
  // without one.
  if (!NavRequestFrontOffice) RegistreerZaakExtern();

  for (int produkt : kStartVolgorde) {
    QCheckBox* box = ProduktBox(produkt);
    if (!box->isChecked()) continue;
    const TAanvraagProdukt& p = kAanvraagProdukten[AanvraagProduktIndex(produkt)];
    const QString code =
        modData->GetF2Code(produkt, false, NavRequestFrontOffice && p.FoSlaatEersteStapOver);
    // A locked box means that the product's application is running, so InsertProces just looks up
    // its case. Bibob uses its own flag: its box can be locked for lack of a right while the rule
    // has ticked it, and then the process must really be started.
    const bool alleenControle = produkt == 17 ? FBibobRunning : !box->isEnabled();
    InsertProces(produkt, code, alleenControle, signaal, false);
  }

  // Follows the processes on purpose: a new process recomputes the subject's notice, and
  // UpdateGegevens writes the appointment into it.
  UpdateGegevens(tabel, id, SubjectId, isNew);
  if (NavRequestFrontOffice)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update subject set eigenaar='%s' where subjectid=%d"),
                                 modDataParent->GetCurrentDBGebruikerNaam(), SubjectId));
  LogDebug(Fmt(QStringLiteral("Subjectid: %d; persoon- / bedrijfid: %d"), SubjectId, id));
  return id;
}

void TfrmAanvraag::RegistreerZaakExtern() {
  // A failure here is logged and shown but does not stop the application; the cases are then
  // stored with whatever key was obtained, possibly none. That is why the whole method sits in its
  // own try block and does not leave errors to cmdOKClick.
  try {
    if (InstellingJa("zakenmagazijn_koppeling", 1)) {
      QString bsn, vestiging;
      // A person is identified by BSN, and a company or event by the establishment number found
      // through its KvK data. At least one of the two is needed to create the case; without them a
      // number is still drawn and kept.
      if (SubjectType() == astPersoon) {
        bsn = modDataParent->GetBsnBySubPersoonID(modDataParent->GetSubPersoonIDFromSubjectID(SubjectId));
      } else {
        QString kvk, nummer;
        modDataParent->GetKvKNummer(modDataParent->GetBedrijfIDFromSubjectID(SubjectId), kvk, nummer);
        vestiging = modDataParent->GetBIN(kvk, nummer);
      }
      std::unique_ptr<IZakenmagazijn> client = NewZakenmagazijnClient(modDataParent->GetGebiedID(SubjectId));
      const QDate vandaag = DateTimeToQDate(Now());
      OstvZaaksleutel = client->NieuwZaaknummer(QStringLiteral("ZAV"), vandaag.year(), vandaag.month());
      // The term is given in hours and TDateTime counts in days, hence the division by 24. With
      // Evenementen or Overige vergunningen ticked it is 1008 hours, or 42 days; otherwise 1344
      // hours, or 56 days.
      const double uren = Aangevinkt(22) || Aangevinkt(29) ? 1008 : 1344;
      const TDateTime eind = Now() + uren / 24.0;
      if (!vestiging.isEmpty() || !bsn.isEmpty())
        client->CreeerZaak(OstvZaaksleutel, vestiging, bsn, QStringLiteral("Handmatige aanvraag"), eind);
      if (InstellingJa("edocs_koppeling", 1) && !OstvZaaksleutel.isEmpty())
        EDocs().RegistreerZaak(1, modDataParent->GetCurrentGebruikerNaam(), OstvZaaksleutel);
    }
  } catch (const std::exception& e) {
    const QString melding = Fmt(QStringLiteral("Registratie zaak niet gelukt. Oorspronkelijke foutmelding: %s"),
                                ExceptionMessage(e));
    GlobalLog->AddLog(ltError, melding);
    ShowError(melding);
  }
  LogDebug(Fmt(QStringLiteral("FOstvZaaksleutel: %s"), OstvZaaksleutel));
}

// Writes the form to the subject and to its BEDRIJF or SUBPERSOON row, and the applicant through
// SchrijfAanvrager. It serves new and existing records alike, in small updates that share the
// table name and id. The business address is not written to that row here: a new record got it
// from MaakSubject, and for a loaded one those fields are locked.
void TfrmAanvraag::UpdateGegevens(const QString& Tabel, int ID, int ASubjectID, bool IsNew) {
  LogDebug(Fmt(QStringLiteral("TfrmAanvraag.UpdateGegevens(SubjectType: %s; ID: %d; SubjectID: %d; IsNew: %s)"), Tabel,
               ID, ASubjectID, TF(IsNew)));
  LogDebug(Fmt(QStringLiteral("FNavRequestFrontOffice: %s; FNieuweSubPersoon: %s"), TF(NavRequestFrontOffice),
               TF(NieuweSubPersoon)));
  const bool persoon = Tabel == QLatin1String("SUBPERSOON");
  // The particulars process first: a new process recomputes the subject's
  // notice, which would wipe the appointment written below.
  if (!Aangevinkt(22) && !Aangevinkt(9) && !Aangevinkt(29) && modDataParent->GetProcesID(ASubjectID, 28, 0, true) == -1)
    modData->InsertProces(true, ASubjectID, modData->Gebruikernummer(), 28, false, 0, false);
  int soortNr = cbxSubjectSoort->currentIndex() < 0 ? 0 : cbxSubjectSoort->currentData().toInt();
  QString soort = cbxSubjectSoort->currentText();

  SchrijfAanvrager(ASubjectID);

  const QString naam = SqlEscape(txtHandelsNaam->text(), 80);
  const QString plaats = SqlEscape(txtPlaats->text(), 50);
  // The prefix turns %sNAAM into ACHTERNAAM for a person and leaves NAAM for a company.
  const QString prefix = persoon ? QStringLiteral("ACHTER") : QString();
  if (persoon) {
    // A person's subject type is fixed, so the choice in cbxSubjectSoort is overruled by number 0
    // and the text "persoon".
    soortNr = 0;
    soort = QStringLiteral("persoon");
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE SUBJECT SET SUBJECTTYPE = 'Persoon', SUBJECTTYPENR = 5 WHERE SUBJECTID = %d"),
            ASubjectID));
  }
  const int nummer = StrToIntOrMinusOne(txtStraatNummer->text());
  const int postNummer = StrToIntOrMinusOne(txtPostStraatNummer->text());
  const QString straat = FormatStraatHuisnummer(txtStraatNaam->text(), nummer, txtStraatLetter->text(), true);
  const QString postStraat =
      FormatStraatHuisnummer(txtPostStraatNaam->text(), postNummer, txtPostStraatLetter->text(), true);
  const QString melding =
      NavRequestFrontOffice
          ? QStringLiteral("Zaak aangemeld door Front Office")
          : Fmt(QStringLiteral("Afspraak op %s van %s tot %s"), FormatDateTime(QStringLiteral("d mm yyyy"), AfspraakDatum()),
                dtpAfspraakVan->time().toString(QStringLiteral("HH:mm")),
                dtpAfspraakTot->time().toString(QStringLiteral("HH:mm")));
  // NULL is written as a bare word, so the statement takes the district as %s without quotes; a
  // district id goes in as plain digits.
  const QString stadsdeel = cbxStadsdeel->currentIndex() < 0 ? QStringLiteral("NULL")
                                                              : QString::number(cbxStadsdeel->currentData().toInt());
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET SUBJECTSOORTNR =  %d, SUBJECTSOORT='%s', MELDING='%s', "
                                              "STADSDEELNR=%s WHERE SUBJECTID = %d"),
                               soortNr, SqlEscape(soort), SqlEscape(melding), stadsdeel, ASubjectID));
  // Briefhoofd went through SqlEscape when AanvraagAanhef built it and goes in as it is, while the
  // phone number comes straight from the field and is escaped here.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET NAAM = '%s', STRAAT ='%s', PLAATS='%s', "
                                              "TELEFOONNUMMER='%s', CONTACTPERSOON = '%s', EIGENAAR='%s' WHERE SUBJECTID = %d"),
                               naam, straat, plaats, SqlEscape(txtTelefoon->text()), Briefhoofd,
                               modDataParent->GetCurrentDBGebruikerNaam(), ASubjectID));
  const QString email = SqlEscape(txtEmail->text(), 80);
  // A person's own name stays as the person dialog or the register gave it
  // unless the name on the form was changed.
  const bool zonderNaam =
      persoon && (NavRequestFrontOffice || !AanvraagSchrijftPersoonNaam(IsNew, FGeladenNaam, txtHandelsNaam->text()));
  if (zonderNaam)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET TELEFOONNUMMER = '%s', EMAILADRES = '%s', PREF_ADRES=%d "
                                                "WHERE %sID = %d"),
                                 Tabel, SqlEscape(txtTelefoon->text()), email, PrefAdres, Tabel, ID));
  else
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET %sNAAM = '%s', TELEFOONNUMMER = '%s', EMAILADRES = '%s', "
                                                "PREF_ADRES=%d WHERE %sID = %d"),
                                 Tabel, prefix, naam, SqlEscape(txtTelefoon->text()), email, PrefAdres, Tabel, ID));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POST_STRAATNAAM = '%s', POST_STRAATNUMMER = %d, "
                                              "POST_STRAATLETTER = '%s', POST_STRAAT = '%s' WHERE %sID = %d"),
                               Tabel, SqlEscape(txtPostStraatNaam->text()), postNummer,
                               SqlEscape(txtPostStraatLetter->text()), postStraat, Tabel, ID));
  const QString postCijfers = txtPostPostcodeCijfer->text();
  const QString postLetters = txtPostPostcodeLetter->text();
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POST_POSTCODECIJFER = '%s', POST_POSTCODELETTER = '%s', "
                                              "POST_POSTCODE = '%s' WHERE %sID = %d"),
                               Tabel, SqlEscape(postCijfers), SqlEscape(postLetters),
                               SqlEscape(postCijfers + postLetters), Tabel, ID));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POST_PLAATS = '%s' WHERE %sID = %d"), Tabel,
                               SqlEscape(txtPostPlaats->text()), Tabel, ID));
  const QString busCijfers = txtPostbusPostcodeCijfer->text();
  const QString busLetters = txtPostbusPostcodeLetter->text();
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POSTB_POSTCODECIJFER = '%s', POSTB_POSTCODELETTER = '%s', "
                                              "POSTB_POSTCODE = '%s' WHERE %sID = %d"),
                               Tabel, SqlEscape(busCijfers), SqlEscape(busLetters), SqlEscape(busCijfers + busLetters),
                               Tabel, ID));
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET POSTBUSNUMMER = '%s', POSTB_PLAATS = '%s' WHERE %sID = %d"),
                               Tabel, SqlEscape(txtPostbus->text()), SqlEscape(txtPostbusPlaats->text()), Tabel, ID));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE %s SET AANVRAAGNAAM = '%s' WHERE %sID = %d"), Tabel, Briefhoofd, Tabel, ID));
  // Copies the subject's present values into the ORG_ columns, as a record of what the first
  // application said. It must follow the updates of SUBJECT above, or it would copy the old
  // values. An existing subject keeps its record, except when the front office has just added the
  // person.
  if (IsNew || (NavRequestFrontOffice && NieuweSubPersoon))
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE SUBJECT SET ORG_NAAM = NAAM, ORG_TELEFOON = TELEFOONNUMMER, "
                                                "ORG_CONTACTPERSOON = CONTACTPERSOON, ORG_SUBJECTSOORTNR = SUBJECTSOORTNR,  "
                                                "ORG_SUBJECTSOORT = SUBJECTSOORT WHERE SUBJECTID=%d"),
                                 ASubjectID));
  if (!persoon) {
    SchrijfAfdeling(ID);
    // A slijterij gets business form 2, also when it existed already. Another company gets 1 when
    // it is new, which replaces the 4 set by MaakSubject, and keeps its value when it is not.
    if (soort.toLower() == QLatin1String("slijterij"))
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET ONDERNEMINGSVORMNR = 2 WHERE BEDRIJFID = %d"), ID));
    else if (IsNew)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE BEDRIJF SET ONDERNEMINGSVORMNR = 1 WHERE BEDRIJFID = %d"), ID));
  }
}

void TfrmAanvraag::SchrijfAanvrager(int ASubjectID) {
  // Without a surname there is no applicant to store, so no person is made and no roles are added.
  if (cbxAanvraagAchternaam->currentText().trimmed().isEmpty()) return;
  const QString achternaam = SqlEscape(cbxAanvraagAchternaam->currentText(), 50);
  const QString voornaam = SqlEscape(cbxAanvraagVoornaam->currentText(), 50);
  const QString tussenvoegsel = SqlEscape(cbxAanvraagTussenvoegsel->currentText(), 20);
  const QString geslacht = AanvraagGeslachtLetter(cbxGeslacht->currentText());
  const QString telefoon = SqlEscape(txtTelefoon->text(), 14);
  const QString email = SqlEscape(txtEmail->text(), 80);
  // The subject's persons by name, found from its roles (a sub-query on
  // PERSOON would be tested against every person); the lowest id of equal
  // names is taken.
  int persoon = Db().GetInteger(Fmt(QStringLiteral("select p.persoonid from %s where p.voornaam ='%s' and "
                                                   "p.achternaam = '%s' order by p.persoonid"),
                                    SubjectPersonenBron(ASubjectID), voornaam, achternaam),
                                -1);
  // The applicant is sought in three steps: a person of this subject with the same first name and
  // surname, then the person picked with the search button, and then a new PERSOON row. The prefix
  // plays no part in the first step. Whatever the outcome, the update below gives the person the
  // gender, phone and email of the form.
  if (persoon == -1) persoon = FGekopieerdVanPersoonID;
  if (persoon == -1) {
    persoon = Db().GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO PERSOON(PERSOONID, VOORNAAM, TUSSENVOEGSEL, ACHTERNAAM, "
                                                "RECHTSPERSOONNR) VALUES (%d, '%s', '%s', '%s', -1)"),
                                 persoon, voornaam, tussenvoegsel, achternaam));
  }
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE PERSOON SET GESLACHT = '%s', TELEFOONNUMMER='%s', EMAILADRES='%s' "
                                              "WHERE PERSOONID = %d"),
                               geslacht, telefoon, email, persoon));
  for (int produkt : kRolVolgorde) {
    if (!Aangevinkt(produkt)) continue;
    // Role 4 is given when the person has no role yet for this product. The count has to come
    // before roles 0 and 1 are added, since these would make it non-zero and role 4 would never be
    // given.
    if (Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(*) FROM ROLPERSOON WHERE PERSOONNR = %d AND SUBJECTNR = %d AND "
                                            "PRODUKTTYPENR = %d"),
                             persoon, ASubjectID, produkt),
                         ltDebug) == 0)
      modDataParent->AddRolPersoon(4, persoon, produkt, ASubjectID, Now());
    modDataParent->AddRolPersoon(0, persoon, produkt, ASubjectID, Now());
    modDataParent->AddRolPersoon(1, persoon, produkt, ASubjectID, Now());
  }
}

void TfrmAanvraag::SchrijfAfdeling(int BedrijfID) {
  const int instantie = Db().GetInteger(
      Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE TYPEINST=1 AND LOWER(REGIO) = '%s'"), SqlEscape(Wijk.toLower())),
      -1);
  // Without an authority for the district, the present link is left as it is.
  if (instantie == -1) return;
  // Keeps one link of type 1 per company: the first time a row is added, and after that the same
  // row is pointed to the new authority.
  if (Db().CountRecord(
          Fmt(QStringLiteral("SELECT COUNT(*) FROM BEDRIJF_INST WHERE TYPEINST = 1 AND BEDRIJFNR = %d"), BedrijfID),
          ltDebug) == 0)
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("INSERT INTO BEDRIJF_INST (BEDRIJF_INSTID, BEDRIJFNR, INSTANTIENR, "
                                                "TYPEINST) VALUES (%s, %d, %d, 1)"),
                                 SqlNextIdExpr(QStringLiteral("GEN_BEDRIJF_INSTID"), 1, ZavDatabase->DatabaseType()),
                                 BedrijfID, instantie));
  else
    Db().ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE BEDRIJF_INST SET INSTANTIENR=%d WHERE TYPEINST=1 AND BEDRIJFNR=%d"), instantie,
            BedrijfID));
}

// --- Starting a product's process ----------------------------------------------------

void TfrmAanvraag::InsertProces(int ProduktTypeNR, const QString& Code, bool JustCheckLopendZaak, const QString& Signal,
                                bool IsWijzigingLeidinggevende) {
  // Starts one product for the subject, or with JustCheckLopendZaak just finds its running case. A
  // missing process is made first in both cases. Starting means finding or adding the case,
  // writing reason and case to the process, restarting it at the given code and storing the
  // signal. It ends with a case id or throws, so that cmdOKClick rolls the whole application back.
  LogDebug(Fmt(QStringLiteral("TfrmAanvraag.InsertProces(ProduktTypeNR: %d; Code: '%s'; JustCheckLopendZaak: %s; "
                              "IsWijzigingLeidinggevende: %s; Signal: %s)"),
               ProduktTypeNR, Code, TF(JustCheckLopendZaak), TF(IsWijzigingLeidinggevende), Signal));
  LogDebug(Fmt(QStringLiteral("FOstvZaaksleutel: %s"), OstvZaaksleutel));
  LogDebug(Fmt(QStringLiteral("FNavRequestFrontOffice: %s"), TF(NavRequestFrontOffice)));
  if (NavRequestFrontOffice && OstvZaaksleutel.isEmpty())
    throw EAssertionFailed(QStringLiteral("Geen OstvZaaksleutel in InsertProces. (uAanvraag)"));

  int proces = modDataParent->GetProcesID(SubjectId, ProduktTypeNR, 0, true);
  if (proces == -1)
    proces = modData->InsertProces(true, SubjectId, modData->Gebruikernummer(), ProduktTypeNR, false, 0, false);

  int zaak = -1;
  const TDateTime afspraak = AfspraakDatum();
  if (JustCheckLopendZaak) {
    LogDebug(QStringLiteral("JustCheckLopendZaak"));
    zaak = modDataParent->GetLopendZaakID(proces);
  } else {
    QString reden = SubjectType() == astEvenement ? QString() : Reden();
    if (IsWijzigingLeidinggevende) reden = QStringLiteral("wijziging beheerdersbijlage");
    // Cut to 255 characters before escaping. Doing it afterwards could split a doubled quote and
    // break the statement.
    reden = reden.left(255);
    const int stadsdeel = cbxStadsdeel->currentIndex() < 0 ? -1 : cbxStadsdeel->currentData().toInt();
    const QString voorstel = modData->GetVoorstelRegNummer(SubjectId, ProduktTypeNR, stadsdeel, IsWijzigingLeidinggevende);
    // A running application keeps its case, which gets the new date and registration number. If
    // none is running, or no case is found for it, a new case is added.
    zaak = modProcesControl->HeeftLopendeAanvraag(proces) ? modDataParent->GetLopendZaakID(proces) : -1;
    if (zaak == -1)
      zaak = InsertAanvraagZaak(proces, ProduktTypeNR, voorstel);
    else
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set aanvraagdd = %s, registratienummer='%s' where zaakid = %d"),
                                   SqlDateTimeLiteral(ZavDatabase->DatabaseType(), afspraak), SqlEscape(voorstel), zaak));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set contactpersoon = '%s', aanvraagnaam = '%s', zaaknr = %d, "
                                                "redenaanvraag = '%s' where procesid = %d"),
                                 Briefaanhef, Briefaanhef, zaak, SqlEscape(reden), proces));
    // The process must hold its new case and reason before it is restarted, so the update above
    // comes first. The front office's dates come after the restart, so that they are the ones that
    // remain.
    modProcesControl->RestartProces(SubjectId, proces, afspraak, Code, false);
    // For the front office the term runs 1344 / 24 = 56 days from the application date: 1 March
    // gives 26 April. Start of term and application date are the same moment.
    if (NavRequestFrontOffice)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update proces set aanvraagdatum=%s, starttermijn=%s, eindtermijn=%s, "
                                                  "gebruikernr=%d where procesid=%d"),
                                   SqlDateTimeLiteral(ZavDatabase->DatabaseType(), afspraak),
                                   SqlDateTimeLiteral(ZavDatabase->DatabaseType(), afspraak),
                                   SqlDateTimeLiteral(ZavDatabase->DatabaseType(), afspraak + 1344 / 24.0),
                                   modData->Gebruikernummer(), proces));
    if (!Signal.isEmpty())
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("insert into signal (signalid, procesnr, code) values (%d, %d, '%s')"),
                                   Db().GetAnyID(QStringLiteral("GEN_SIGNALID")), proces, SqlEscape(Signal)));
  }
  if (zaak == -1) throw EAssertionFailed(QStringLiteral("Geen zaakid na InsertProces. (uAanvraag)"));
  if (NavRequestFrontOffice && !JustCheckLopendZaak) {
    // The case found or made must carry the key the request came with. If a running case has
    // another key, the request would be filed under the wrong external case, so it is refused.
    const QString sleutel = modDataParent->GetExternZaakIDByZaakID(zaak);
    if (sleutel != OstvZaaksleutel)
      throw EAssertionFailed(
          Fmt(QStringLiteral("OstvZaaksleutel huidige zaak (%s) komt niet overeen met FOstvZaaksleutel (%s) (uAanvraag)"),
              sleutel, OstvZaaksleutel));
  }
  // A subject that is not in an application yet gets its full history saved, also when the product
  // was just looked up. If it is in one already, only the documents are saved, and only for a
  // product that was really started.
  if (modDataParent->IsInAanvraag(SubjectId, false) == -1)
    modHistory->SaveToHistoryForAanvraag(SubjectId, ProduktTypeNR, false);
  else if (!JustCheckLopendZaak)
    modHistory->SaveDocumentsToHistoryForAanvraag(SubjectId, ProduktTypeNR, false);
}

// Adds the case with the key from the external registration and returns its id. The key may be
// empty for an application entered at the office. The initiator is 2 for the front office and 1
// otherwise.
int TfrmAanvraag::InsertAanvraagZaak(int ProcesID, int ProduktType, const QString& RegistratieNummer) {
  const int zaak = Db().GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Db().ExecuteSQLStatement(
      QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, registratienummer, gebruikernr, produkttypenr, "
                     "aanvraagdd, externezaaksleutel, zaakinitiatornr) ") +
      Fmt(QStringLiteral("values (%d, %d, %d, '%s', %d, %d, %s, '%s', %d)"), zaak, SubjectId, ProcesID,
          SqlEscape(RegistratieNummer), modData->Gebruikernummer(), ProduktType,
          SqlDateTimeLiteral(ZavDatabase->DatabaseType(), AfspraakDatum()), SqlEscape(OstvZaaksleutel),
          NavRequestFrontOffice ? 2 : 1));
  return zaak;
}

// --- Confirmation ------------------------------------------------------------------------

void TfrmAanvraag::BevestigingGegevens() {
  // Prepares the data for the letter within the same savepoint as the application. Every process
  // of the subject gets the signals of all products started now; products with a locked box give
  // none, as they are not part of this application.
  TIntegerList processen;
  Db().GetIntegerList(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d"), SubjectId), processen,
                      false, true, -1);
  for (int i = 0; i < processen.Count(); ++i)
    for (int produkt : kSignaalVolgorde) {
      const QCheckBox* box = ProduktBox(produkt);
      if (box->isChecked() && box->isEnabled())
        modProcesControl->AddSignal(processen.GetInteger(i),
                                    QLatin1String(kAanvraagProdukten[AanvraagProduktIndex(produkt)].Signaal));
    }
  // The text with the appointment goes to the process with the lowest product type.
  // PrintBevestiging selects its process with the same ordering, so both must be changed together
  // or the letter would miss the text.
  const int eerste = Db().GetInteger(
      Fmt(QStringLiteral("SELECT FIRST 1 PROCESID FROM PROCES WHERE SUBJECTNR = %d ORDER BY PRODUKTTYPENR"), SubjectId), 0);
  const QDate datum = DateTimeToQDate(AfspraakDatum());
  // Month names are counted from 0 and months from 1, so March takes the name at position 2. The
  // time is the start of the appointment; the end is not mentioned.
  const QString tekst = Fmt(QStringLiteral("%d %s %d, om %s"), datum.day(), FormatSettings().LongMonthNames.at(datum.month() - 1),
                            datum.year(), dtpAfspraakVan->time().toString(QStringLiteral("HH:mm")));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("update proces set temptext = '%s' where procesid = %d"), SqlEscape(tekst), eerste));
}

void TfrmAanvraag::PrintBevestiging() {
  // The letter belongs to an appointment; with a confirmation of receipt chosen, nothing is
  // printed and the signals stay untouched.
  if (!rbAfspraakbevestiging->isChecked()) return;
  const int proces = Db().GetInteger(
      Fmt(QStringLiteral("SELECT FIRST 1 PROCESID FROM PROCES WHERE SUBJECTNR = %d ORDER BY PRODUKTTYPENR"), SubjectId), 0);
  // The producer is obtained by reference and keeps its settings after this call, so everything
  // the letter depends on is set here, and the start file name and linked document are emptied.
  TPapaTekstProd& produktie = PrintTekstProduktie();
  produktie.SetProcesID(proces);
  produktie.SetSubjectID(SubjectId);
  produktie.SetSubPersoonID(modDataParent->GetSubPersoonIDFromSubjectID(SubjectId));
  produktie.SetBedrijfID(modDataParent->GetBedrijfIDFromSubjectID(SubjectId));
  produktie.SetHuidigGebied(modDataParent->GetGebiedID(SubjectId));
  produktie.SetGebruikerID(modData->Gebruikernummer());
  produktie.SetStartedMRUFilename(QString());
  // Gives the producer an empty prints element to work on. The document is local to this method,
  // so both ways out below set the producer's XML info back to an empty node.
  TXmlDocument prints = TXmlDocument::create();
  prints.loadXML(QStringLiteral("<prints></prints>"));
  produktie.SetXMLInfo(prints.selectSingleNode(QStringLiteral("//prints")));
  produktie.SetLinkDoc(TXmlNode());

  // "terras" is a run-wide signal only while the letter is made, also when
  // making it fails.
  auto zonderTerras = [] {
    while (modProcesControl->InteralSignals().contains(kTerras)) modProcesControl->RemoveSignal(-1, kTerras);
  };
  try {
    TIntegerList processen;
    Db().GetIntegerList(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d"), SubjectId), processen,
                        false, true, -1);
    // Terrace signals left on the processes by an earlier application are removed first, so that
    // the box on the form alone decides about the terrace text in this letter.
    for (int i = 0; i < processen.Count(); ++i) modProcesControl->RemoveSignal(processen.GetInteger(i), kTerras);
    zonderTerras();
    if (chkTerras->isChecked()) modProcesControl->AddSignal(-1, kTerras);
    produktie.GenerateDocument(kAfspraakBrief);
  } catch (const std::exception& e) {
    // The application has been committed by now, so a failure is shown and then left behind: the
    // signal and the XML info are cleaned up and cmdOKClick closes the window as usual.
    zonderTerras();
    produktie.SetXMLInfo(TXmlNode());
    ShowError(QStringLiteral("Programma zei : ") + QLatin1Char('\r') + ExceptionMessage(e));
    ShowError(QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
    return;
  }
  zonderTerras();
  produktie.SetXMLInfo(TXmlNode());
}

// --- Registration with the main window -------------------------------------------------

void RegisterAanvraag() {
  // Installs the hook by which the main window opens the intake without knowing this form. Both
  // fields are set before exec, because showing the window runs Initialize, which reads them. The
  // flag is set back to false each time, as the same form can have handled a front office request
  // before.
  ShellServices().StartAanvraag = [](int Subject) {
    frmAanvraag->SubjectId = Subject;
    frmAanvraag->NavRequestFrontOffice = false;
    return frmAanvraag->exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  };
}

// Takes the hook away again, to be done before the form is destroyed, so that the main window
// cannot call into a form that is gone.
void UnregisterAanvraag() { ShellServices().StartAanvraag = nullptr; }
