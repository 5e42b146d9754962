/*
 * Fills a read-only panel with one PERSOON row and the state kept around it: role, subscription,
 * residence title and warnings. The constructor builds the grid once; each UpdateUI call then runs
 * one query on PERSOON and either sets the labels from that row or, without a row, empties the
 * panel and returns early. The area number derived from the subject selects the settings that
 * apply, so it is worked out before any of them is read. The free functions supply texts and
 * subscription state, and the two that look something up turn a raised Exception into a fallback
 * plus a log line, so the rest of the panel still fills.
 */
#include "fmPersoonInfo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

#include "dmDataParent.h"
#include "dmPersoonLib.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uCouplingServices.h"
#include "uLog.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// Only a date above 0 counts as a death, so neither 0 nor the -1 that UpdateUI stores for a
// missing person adds a part.
QString PersoonWaarschuwing(bool IndicatieCuratele, bool AdresInOnderzoek, TDateTime Overlijden) {
  QStringList delen;
  if (IndicatieCuratele) delen << QStringLiteral("Indicatie curatelestelling");
  if (AdresInOnderzoek) delen << QStringLiteral("Adres in onderzoek");
  if (Overlijden > 0) delen << QStringLiteral("Overleden op ") + FormatDateTime(QStringLiteral("dd-mm-yyyy"), Overlijden);
  // With both flags set and no death date the result is "Indicatie curatelestelling", a tab,
  // "Adres in onderzoek" and a blank. With no parts the blank is left off too, because UpdateUI
  // shows the warning label whenever the text is not empty.
  return delen.isEmpty() ? QString() : delen.join(QLatin1Char('\t')) + QLatin1Char(' ');
}

// Both paths keep the same prefix: when the lookup raises for code 99, the label reads
// "Verblijfstitel: 99".
QString VerblijfstitelTekst(int Verblijfstitel) {
  try {
    return QStringLiteral("Verblijfstitel: ") + modDataParent->GetVerblijfstitel(Verblijfstitel);
  } catch (const Exception& e) {
    GlobalLog->AddLog(ltError, e.Message());
    return QStringLiteral("Verblijfstitel: ") + QString::number(Verblijfstitel);
  }
}

bool PersoonHeeftAbonnement(const QString& BSN, bool& Bevestigd) {
  Bevestigd = false;
  try {
    return PersoonAbonnementen().HeeftAbonnement(BSN, Bevestigd);
  } catch (const Exception& e) {
    GlobalLog->AddLog(ltError, e.Message());
    // Reset once more, since the call may have set the flag before it raised. Callers can thus
    // rely on a false result coming with a false flag after a failure.
    Bevestigd = false;
    return false;
  }
}

namespace {

// The text can be selected with the mouse, so a user can copy a BSN or address from the panel. The
// parent owns the label.
QLabel* Waarde(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Icons start hidden; UpdateUI decides for each person which of them appear.
QLabel* Icoon(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap, const QString& hint) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setPixmap(parent->style()->standardIcon(pixmap).pixmap(16, 16));
  label->setToolTip(hint);
  label->hide();
  return label;
}

}  // namespace

TsfmPersoonInfo::TsfmPersoonInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmPersoonInfo"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  // Captured by reference by pair, which moves it on after each call. The ten pairs take rows 0 to
  // 9, the role row 10, the status line row 11 and the warning row 12.
  int row = 0;
  // A value without a partner has the whole row. Each value asks for the
  // width of its text, so the layout never clips one.
  auto pair = [&](const QString& caption, QLabel* left, QLabel* right) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(left, row, 1, 1, right ? 1 : 2);
    if (right) grid->addWidget(right, row, 2);
    ++row;
  };
  lblTussenvoegsel = Waarde(this, "lblTussenvoegsel");
  lblAchternaam = Waarde(this, "lblAchternaam");
  pair(QStringLiteral("voorvgsl, achternaam"), lblTussenvoegsel, lblAchternaam);
  lblVoorletters = Waarde(this, "lblVoorletters");
  lblVoornaam = Waarde(this, "lblVoornaam");
  pair(QStringLiteral("voorletter, -naam"), lblVoorletters, lblVoornaam);
  lblStraat = Waarde(this, "lblStraat");
  pair(QStringLiteral("straat"), lblStraat, nullptr);
  lblPostcode = Waarde(this, "lblPostcode");
  lblPlaats = Waarde(this, "lblPlaats");
  pair(QStringLiteral("postcode/plaats"), lblPostcode, lblPlaats);
  lblLand = Waarde(this, "lblLand");
  pair(QStringLiteral("land"), lblLand, nullptr);
  lblBSN = Waarde(this, "lblBSN");
  lblEmail = Waarde(this, "lblEmail");
  pair(QStringLiteral("BSN/email"), lblBSN, lblEmail);
  lblTelefoon = Waarde(this, "lblTelefoon");
  lblMobiel = Waarde(this, "lblMobiel");
  pair(QStringLiteral("telefoon/mobiel"), lblTelefoon, lblMobiel);
  lblGeboortedatum = Waarde(this, "lblGeboortedatum");
  lblGeslacht = Waarde(this, "lblGeslacht");
  pair(QStringLiteral("geb.datum/geslacht"), lblGeboortedatum, lblGeslacht);
  lblGeboorteplaats = Waarde(this, "lblGeboorteplaats");
  lblGeboorteland = Waarde(this, "lblGeboorteland");
  pair(QStringLiteral("geboorteplaats/land"), lblGeboorteplaats, lblGeboorteland);
  lblIndicatieGeheim = Waarde(this, "lblIndicatieGeheim");
  imgIndicatieGeheim = Icoon(this, "imgIndicatieGeheim", QStyle::SP_MessageBoxWarning, QStringLiteral("Indicatie geheim adres"));
  pair(QStringLiteral("indicatie geheim adr."), lblIndicatieGeheim, imgIndicatieGeheim);

  lblRol = new QLabel(QStringLiteral("rol betrokkene"), this);
  lblRol->setObjectName(QStringLiteral("lblRol"));
  memRol = new QPlainTextEdit(this);
  memRol->setObjectName(QStringLiteral("memRol"));
  memRol->setReadOnly(true);
  memRol->setMaximumHeight(60);
  // Caption and memo share one row, so the counter moves on only with the second of the two.
  grid->addWidget(lblRol, row, 0);
  grid->addWidget(memRol, row++, 1, 1, 2);

  auto* status = new QHBoxLayout;
  lblRechtspersoon = new QLabel(QStringLiteral("Rechtspersoon"), this);
  lblRechtspersoon->setObjectName(QStringLiteral("lblRechtspersoon"));
  lblRechtspersoon->hide();
  lblBibob = new QLabel(QStringLiteral("BIBOB-indicatie!"), this);
  lblBibob->setObjectName(QStringLiteral("lblBibob"));
  lblBibob->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  lblBibob->hide();
  imgGbaBevestigd = Icoon(this, "imgGbaBevestigd", QStyle::SP_DialogApplyButton,
                          QStringLiteral("Persoon heeft een bevestigd abonnement bij het GBA"));
  imgGbaNietGesynchroniseerd = Icoon(this, "imgGbaNietGesynchroniseerd", QStyle::SP_BrowserReload,
                                     QStringLiteral("Abonnement bij het GBA is nog niet gesynchroniseerd"));
  lblVerblijfstitel = Waarde(this, "lblVerblijfstitel");
  lblVerblijfstitel->hide();
  // The order here is the order on screen. A hidden widget takes no room in the box layout, so the
  // visible ones close up to the left against the stretch.
  for (QWidget* w : std::initializer_list<QWidget*>{lblRechtspersoon, lblBibob, imgGbaBevestigd,
                                                    imgGbaNietGesynchroniseerd, lblVerblijfstitel})
    status->addWidget(w);
  status->addStretch(1);
  grid->addLayout(status, row++, 0, 1, 3);
  lblWaarschuwing = Waarde(this, "lblWaarschuwing");
  lblWaarschuwing->setStyleSheet(QStringLiteral("color: red; font-style: italic"));
  lblWaarschuwing->hide();
  grid->addWidget(lblWaarschuwing, row++, 0, 1, 3);
  // By now row is 13, an empty row that takes the spare height and keeps the filled rows together
  // at the top.
  grid->setRowStretch(row, 1);
  // Columns 1 and 2 share the spare width equally, while the caption column gets no stretch.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

// Empties texts only; visibility and the stored fields are up to the caller. The icon labels are
// left out on purpose of the list's use: clear() would also drop their pixmap, which is set only
// in the constructor. The same goes for the fixed texts of lblRol, lblRechtspersoon and lblBibob.
void TsfmPersoonInfo::Leeg() {
  for (QLabel* l : {lblAchternaam, lblTussenvoegsel, lblVoorletters, lblVoornaam, lblStraat, lblPostcode, lblPlaats,
                    lblLand, lblBSN, lblEmail, lblTelefoon, lblMobiel, lblGeboortedatum, lblGeslacht,
                    lblGeboorteplaats, lblGeboorteland, lblIndicatieGeheim, lblVerblijfstitel, lblWaarschuwing})
    l->clear();
  memRol->clear();
}

void TsfmPersoonInfo::UpdateUI(int PersoonID, int SubjectID, int ProduktTypeNR) {
  FPersoonID = PersoonID;
  // Set first, because the settings lookups and the role description below depend on it.
  FHuidigGebied = SubjectID <= 0 ? 1 : modDataParent->GetGebiedID(SubjectID);
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("Select * from Persoon where PersoonID=") +
                                         QString::number(PersoonID));
  // Hidden before anything is known, since later code does not touch each of them on every path.
  // With the GBA coupling off, for example, the subscription icons are not set again and would
  // otherwise still show the previous person's state.
  for (QWidget* w : std::initializer_list<QWidget*>{imgGbaBevestigd, imgGbaNietGesynchroniseerd, imgIndicatieGeheim,
                                                    lblVerblijfstitel})
    w->hide();
  if (q->Eof()) {
    // The fields go back to their no-person values together with the labels, so IsRechtspersoon()
    // does not answer for the person shown before.
    FPersonFound = false;
    FIsRechtspersoon = false;
    FIndicatieCuratele = false;
    FAdresInOnderzoek = false;
    FOverlijden = -1;
    FVerblijfstitel = -1;
    Leeg();
    lblRol->hide();
    memRol->hide();
    lblRechtspersoon->hide();
    lblBibob->hide();
    lblWaarschuwing->hide();
    return;
  }
  FPersonFound = true;
  // Reads from the row the query stands on; q is not moved after the Eof test, so all the texts
  // come from the same person.
  auto text = [&q](const char* name) { return FieldText(*q, QLatin1String(name)); };
  FIsRechtspersoon = FieldIntDef(*q, QStringLiteral("ISRECHTSPERSOON"), 0) == 1;
  if (FIsRechtspersoon) {
    // A legal person goes by NAAM, with ACHTERNAAM as the fallback when that is empty. The prefix
    // is cleared because the label may still hold one from an earlier person.
    lblAchternaam->setText(text("NAAM").isEmpty() ? text("ACHTERNAAM") : text("NAAM"));
    lblTussenvoegsel->clear();
  } else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_koppeling_aan"), FHuidigGebied) &&
             TmodZavIniFile::InstellingIsJa(QStringLiteral("toon_aanschrijfnaam"), FHuidigGebied)) {
    // Reached only when both settings are on for the area. The name and prefix are then composed
    // from the person's own name, the partner's name and the stored naming preference, instead of
    // being taken straight from the columns.
    QString naam, voorvoegsel;
    GetNaamVolgensNaamgebruik(text("ACHTERNAAM"), text("TUSSENVOEGSEL"), text("GESLACHTSNAAMPARTNER"),
                              text("VRVGSLGESLACHTSNAAMPARTNER"), text("AANDUIDINGNAAMGEBRUIK"), naam, voorvoegsel);
    lblAchternaam->setText(naam);
    lblTussenvoegsel->setText(voorvoegsel);
  } else {
    lblAchternaam->setText(text("ACHTERNAAM"));
    lblTussenvoegsel->setText(text("TUSSENVOEGSEL"));
  }
  lblRechtspersoon->setVisible(FIsRechtspersoon);
  lblVoorletters->setText(text("VOORLETTERS"));
  lblVoornaam->setText(text("VOORNAAM"));
  lblStraat->setText(text("STRAAT"));
  // The call hands back three strings; only the complete postcode is shown.
  QString cijfers, letters, postcode;
  NormalizePostcodeString(text("POSTCODE"), cijfers, letters, postcode, true, false);
  lblPostcode->setText(postcode);
  lblPlaats->setText(text("PLAATS"));
  lblLand->setText(text("LAND"));
  lblBSN->setText(text("SOFINUMMER"));
  lblEmail->setText(text("EMAILADRES"));
  lblTelefoon->setText(text("TELEFOONNUMMER"));
  lblMobiel->setText(text("MOBIEL"));
  // Values up to and including 10 are taken as no real birth date: 0 and 10 both give "Onbekend",
  // 11 is formatted as a date.
  const TDateTime geboren = FieldDateTime(*q, QStringLiteral("GEBOORTEDATUM"));
  lblGeboortedatum->setText(geboren > 10 ? FormatDateTime(QStringLiteral("dd-mm-yyyy"), geboren)
                                         : QStringLiteral("Onbekend"));
  // Upper-cased first, so "v" also gives "Vrouw". An empty or different code gives "Onbekend".
  const QString geslacht = text("GESLACHT").toUpper();
  lblGeslacht->setText(geslacht == QLatin1String("M")   ? QStringLiteral("Man")
                       : geslacht == QLatin1String("V") ? QStringLiteral("Vrouw")
                                                        : QStringLiteral("Onbekend"));
  lblGeboorteplaats->setText(text("GEBOORTEPLAATS"));
  lblGeboorteland->setText(text("GEBOORTELAND"));
  const int geheim = FieldIntDef(*q, QStringLiteral("INDICATIEGEHEIM"), 0);
  // The stored number is shown as it is, 0 included; the icon joins it from 1 upwards.
  lblIndicatieGeheim->setText(QString::number(geheim));
  imgIndicatieGeheim->setVisible(geheim > 0);

  if (SubjectID <= 0) {
    lblRol->hide();
    memRol->hide();
    memRol->clear();
  } else {
    lblRol->show();
    memRol->show();
    // Without a product type the library picks the role text from the subject and person alone.
    // With one, the area and the person's VOLMACHTNR go along, -1 standing for no number.
    memRol->setPlainText(
        ProduktTypeNR <= 0
            ? modPersoonLib->GetPersoonBeschrijvingWillekeurigProdukt(SubjectID, PersoonID, true)
            : modPersoonLib->GetPersoonBeschrijving(PersoonID, SubjectID, FHuidigGebied, ProduktTypeNR,
                                                    FieldIntDef(*q, QStringLiteral("VOLMACHTNR"), -1), -1));
  }
  memRol->setToolTip(Fmt(QStringLiteral("Persoon ID: %d"), PersoonID));

  FOverlijden = FieldDateTime(*q, QStringLiteral("DATUMOVERLIJDEN"));
  FIndicatieCuratele = FieldIntDef(*q, QStringLiteral("INDICATIECURATELESTELLING"), 0) == 1;
  FAdresInOnderzoek = FieldIntDef(*q, QStringLiteral("ADRESINONDERZOEK"), 0) == 1;
  FVerblijfstitel = FieldIntDef(*q, QStringLiteral("VERBLIJFSTITEL"), -1);
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_koppeling_aan"), FHuidigGebied)) {
    // At most one icon results: a confirmed subscription shows the tick, an unconfirmed one the
    // reload sign, and no subscription or a failed lookup neither.
    bool bevestigd = false;
    const bool abonnement = PersoonHeeftAbonnement(text("SOFINUMMER"), bevestigd);
    imgGbaBevestigd->setVisible(abonnement && bevestigd);
    imgGbaNietGesynchroniseerd->setVisible(abonnement && !bevestigd);
  }
  // Needs both the indication and a right on code bt21. The right is looked up only for a person
  // who has the indication.
  lblBibob->setVisible(modDataParent->PersoonHeeftBibobIndicatie(PersoonID) &&
                       ToegangVan(modDataParent->GebruikerHasCode(QStringLiteral("bt21"))) != TToegang::Geen);
  // Code 0 is a title like the others; only a negative value, such as the default -1, means there
  // is none.
  if (FVerblijfstitel >= 0) {
    lblVerblijfstitel->setText(VerblijfstitelTekst(FVerblijfstitel));
    lblVerblijfstitel->setToolTip(lblVerblijfstitel->text());
    lblVerblijfstitel->show();
  } else {
    lblVerblijfstitel->clear();
  }
  lblWaarschuwing->setText(PersoonWaarschuwing(FIndicatieCuratele, FAdresInOnderzoek, FOverlijden));
  lblWaarschuwing->setVisible(!lblWaarschuwing->text().isEmpty());
}
