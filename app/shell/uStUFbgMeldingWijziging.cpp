/*
 * Fills a two-column list with notifications from the person register and records that the user
 * has seen them. The two free functions at the end decide whether there is something to show, set
 * the user and the mode on the single dialog and run it modally. A show event then runs FormShow,
 * which reads the notifications and has ToonKennisgeving write the lines of each one.
 * ToonOverledenen decides which notifications are read, what the tick box says and what OK stores.
 * In the death mode FGetoondeIDs links showing to storing: OK acknowledges the IDs collected
 * there.
 */
#include "uStUFbgMeldingWijziging.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uInlog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmStUFbgMeldingWijziging* frmStUFbgMeldingWijziging = nullptr;

namespace {

// The register's fields, in the order they are listed, with their labels.
const QList<QPair<const char*, const char*>>& Velden() {
  // The first of each pair is a column name of StUFbgKennisgeving; ToonKennisgeving adds "_org" to
  // it to find the old value. A column renamed on one side only would read as empty there.
  static const QList<QPair<const char*, const char*>> velden = {
      {"bsnummer", "BSN"},
      {"geboortedatum", "Geboortedatum"},
      {"geslacht", "Geslacht"},
      {"geboorteplaats", "Geboorteplaats"},
      {"geboorteland", "Geboorteland"},
      {"achternaam", "Geslachtsnaam"},
      {"tussenvoegsel", "Voorvoegsel geslachtsnaam"},
      {"voornaam", "Voornaam"},
      {"voorletters", "Voorletters"},
      {"straatnaam", "Straatnaam"},
      {"straatnummer", "Huisnummer"},
      {"straatletter", "Toevoeging huisnummer"},
      {"postcode", "Postcode"},
      {"woonplaats", "Woonplaats"},
      {"indicatiegeheim", "Indicatie geheim"},
      {"adresinonderzoek", "Adres inonderzoek"},
      {"datumvertrekuitnederland", "Datum vertrek uit Nederland"},
      {"landemigratie", "Land emigratie"},
      {"telefoonnummer", "Telefoonnummer"},
      {"faxnummer", "Faxnummer"},
      {"emailadres", "E-mailadres"},
      {"indicatiecuratelestelling", "Indicatie curatelestelling"},
      {"verblijfstitel", "Verblijfstitel"},
      {"aanduidingnaamgebruik", "Aanduiding naamgebruik"},
      {"geslachtsnaampartner", "Geslachtsnaam partner"},
      {"vrvgslgeslachtsnaampartner", "Voorvoegsel geslachtsnaam partner"},
  };
  return velden;
}

// A column the record does not have gives an empty text instead of an error. Where both the new
// and the old column are absent, the two compare as equal and the field is left out of the list.
QString Text(const TDataSet& q, const QString& veld) {
  const TField* field = q.FindField(veld);
  return field ? field->AsString() : QString();
}

}  // namespace

TfrmStUFbgMeldingWijziging::TfrmStUFbgMeldingWijziging(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStUFbgMeldingWijziging"));
  setWindowTitle(QStringLiteral("Wijziging gegevens"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  lblKop = new QLabel(QStringLiteral("Onderstaande wijzigingen zijn doorgevoerd n.a.v. een kennisgeving van het GBA:"),
                      this);
  layout->addWidget(lblKop);
  lvWijzigingen = new QTreeWidget(this);
  lvWijzigingen->setObjectName(QStringLiteral("lvWijzigingen"));
  lvWijzigingen->setColumnCount(2);
  lvWijzigingen->setHeaderHidden(true);
  lvWijzigingen->setRootIsDecorated(false);
  lvWijzigingen->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvWijzigingen->setColumnWidth(0, 200);
  layout->addWidget(lvWijzigingen, 1);
  auto* onder = new QHBoxLayout;
  chkGelezen = new QCheckBox(this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  onder->addWidget(chkGelezen, 1);
  onder->addWidget(btnOK);
  layout->addLayout(onder);
  connect(btnOK, &QPushButton::clicked, this, [this] { RunHandler([this] { btnOKClick(); }); });
  resize(560, 420);
}

// The list is filled here and not in the constructor, because the one dialog is shown again for
// other subjects and in the other mode.
void TfrmStUFbgMeldingWijziging::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

void TfrmStUFbgMeldingWijziging::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The second column takes what the fixed 200 pixels of the first leave over: a viewport of 540
  // gives 340, and one of 150 gives 0 instead of a negative width.
  lvWijzigingen->setColumnWidth(1, qMax(0, lvWijzigingen->viewport()->width() - 200));
}

QList<QPair<QString, QString>> TfrmStUFbgMeldingWijziging::Regels() const {
  QList<QPair<QString, QString>> regels;
  for (int i = 0; i < lvWijzigingen->topLevelItemCount(); ++i)
    regels.append({lvWijzigingen->topLevelItem(i)->text(0), lvWijzigingen->topLevelItem(i)->text(1)});
  return regels;
}

// The item adds itself to the tree through its constructor, and the tree owns it from then on;
// clear() in FormShow deletes it.
void TfrmStUFbgMeldingWijziging::AddRegel(const QString& Caption, const QString& Value) {
  new QTreeWidgetItem(lvWijzigingen, {Caption, Value});
}

// Starts from an empty list and an unticked box at each showing, so that a tick given for one
// subject does not count for the next.
void TfrmStUFbgMeldingWijziging::FormShow() {
  lvWijzigingen->clear();
  chkGelezen->setChecked(false);
  chkGelezen->setText(ToonOverledenen ? QStringLiteral("Toon dit bericht niet meer.")
                                      : QStringLiteral("Ik heb gezien welke wijzigingen er zijn doorgevoerd."));
  TDataSetPtr meldingen = ToonOverledenen ? PersoonAbonnementen().GetOverledenen()
                                          : PersoonAbonnementen().GetWijzigingenSubject(SubjectId);
  // The numbers are copied out first and the data set is closed, before ToonKennisgeving opens
  // queries of its own for each of them.
  QList<QPair<int, bool>> kennisgevingen;
  for (; !meldingen->Eof(); meldingen->Next())
    kennisgevingen.append({FieldIntDef(*meldingen, QStringLiteral("StUFbgKennisgevingNr"), 0),
                           FieldIntDef(*meldingen, QStringLiteral("AdresWijziging"), 0) == 1});
  meldingen.reset();
  for (const auto& [nr, adres] : kennisgevingen) ToonKennisgeving(nr, adres);
}

// Writes one notification as a block of lines: a heading with the person, then either the changed
// fields or the death, then an empty line. A number without a record writes nothing.
void TfrmStUFbgMeldingWijziging::ToonKennisgeving(int KennisgevingNr, bool AdresWijziging) {
  TFbBaseDatabase& db = *ZavDatabase;
  TDataSetPtr k = db.OpenQuery(
      Fmt(QStringLiteral("Select * From StUFbgKennisgeving Where StUFbgKennisgevingID = %d"), KennisgevingNr));
  if (k->Eof()) return;
  const QString bsn = FieldText(*k, QStringLiteral("SleutelOntvangend"));
  const bool overleden = !k->FieldByName(QStringLiteral("DatumOverlijden")).IsNull();
  const bool nieuw = FGetoondeIDs.IndexOf(KennisgevingNr) < 0;
  // False in one case only: a death already in FGetoondeIDs while the death mode is on. Such a
  // notification adds no lines at all, so a death that comes by twice is listed once.
  const bool kop = !overleden || nieuw || !ToonOverledenen;
  if (kop) {
    AddRegel(QStringLiteral("Wijziging(en) betreffende:"));
    // The BSN comes from the register: a literal of its own.
    TDataSetPtr p = db.OpenQuery(Fmt(QStringLiteral("Select Voorletters as Voornaam, Tussenvoegsel, Achternaam, "
                                                    "Geboortedatum, SofiNummer as BSNummer From Persoon Where "
                                                    "Sofinummer = '%s'"),
                                     SqlEscape(bsn)));
    // Not found as a person, the number is looked up among the sub-persons. The first query names
    // its columns as this one does (Voorletters as Voornaam, SofiNummer as BSNummer), so the code
    // below reads either result.
    if (p->Eof())
      p = db.OpenQuery(Fmt(QStringLiteral("Select Voornaam, Tussenvoegsel, Achternaam, Geboortedatum, BSNummer From "
                                          "SubPersoon Where BSNummer = '%s'"),
                           SqlEscape(bsn)));
    // These stay empty when neither table knows the number; the three lines are still written,
    // without a value.
    QString naam, nummer, geboren;
    if (!p->Eof()) {
      naam = FieldText(*p, QStringLiteral("Achternaam"));
      const QString tussenvoegsel = FieldText(*p, QStringLiteral("Tussenvoegsel"));
      // The name is built from back to front, and an empty part brings no stray space: "Berg"
      // becomes "van Berg" and then "Jan van Berg"; without a prefix it is "Jan Berg".
      if (!tussenvoegsel.isEmpty()) naam = tussenvoegsel + QLatin1Char(' ') + naam;
      const QString voornaam = FieldText(*p, QStringLiteral("Voornaam"));
      if (!voornaam.isEmpty()) naam = voornaam + QLatin1Char(' ') + naam;
      nummer = FieldText(*p, QStringLiteral("BSNummer"));
      geboren = FieldText(*p, QStringLiteral("Geboortedatum"));
    }
    AddRegel(QStringLiteral("Naam"), naam);
    AddRegel(QStringLiteral("BSNummer"), nummer);
    AddRegel(QStringLiteral("Geboortedatum"), geboren);
  }
  if (!overleden) {
    AddRegel(QStringLiteral("Wijziging(en):"));
    for (const auto& [kolom, label] : Velden()) {
      const QString veld = QString::fromLatin1(kolom);
      const QString nieuwe = Text(*k, veld);
      const QString oude = Text(*k, veld + QStringLiteral("_org"));
      // Only fields that differ are listed, each as two lines: a Woonplaats that went from "Delft"
      // to "Leiden" gives "Woonplaats (oud)" with Delft and "Woonplaats (nieuw)" with Leiden.
      if (nieuwe == oude) continue;
      AddRegel(QString::fromLatin1(label) + QStringLiteral(" (oud)"), oude);
      AddRegel(QString::fromLatin1(label) + QStringLiteral(" (nieuw)"), nieuwe);
    }
    if (AdresWijziging)
      AddRegel(QStringLiteral("Postadres"), QStringLiteral("N.a.v. deze adreswijziging is ook het postadres van dit "
                                                           "subject aangepast."));
  } else if (nieuw || !ToonOverledenen) {
    AddRegel(QStringLiteral("Deze betrokkene is overleden."));
    if (ToonOverledenen) {
      // Remembered for btnOKClick, which acknowledges these numbers, and for a repeat of the same
      // notification, which is then skipped.
      FGetoondeIDs.Add(KennisgevingNr);
      AddRegel(QStringLiteral("Gerelateerde subjecten:"));
      // The same number can be known as a person, as a sub-person or as both, so both are looked
      // up; a negative ID means not found.
      const int persoon = modDataParent->GetIdFromBSN(bsn, QStringLiteral("Persoon"));
      if (persoon >= 0) {
        TDataSetPtr subjecten = modDataParent->GetSubjectenBijPersoon(persoon);
        AddSubjecten(*subjecten);
      }
      // A sub-person belongs to one subject: that is its related subject.
      const int subpersoon = modDataParent->GetIdFromBSN(bsn, QStringLiteral("SubPersoon"));
      if (subpersoon >= 0) {
        TDataSetPtr subjecten = modDataParent->GetSubjectBijSubPersoon(subpersoon);
        AddSubjecten(*subjecten);
      }
    }
  }
  if (kop) AddRegel(QString());
}

// Reads from the current record to the end, so the data set must come in freshly opened. An empty
// line closes each subject.
void TfrmStUFbgMeldingWijziging::AddSubjecten(TDataSet& Subjecten) {
  for (; !Subjecten.Eof(); Subjecten.Next()) {
    AddRegel(QStringLiteral("naam"), FieldText(Subjecten, QStringLiteral("Subjectnaam")));
    AddRegel(QStringLiteral("straat"), FieldText(Subjecten, QStringLiteral("Straat")));
    AddRegel(QString());
  }
}

// The tick box is optional in the death mode and required for a subject's changes. Unticked, OK on
// the deaths just closes and stores nothing, so they remain unacknowledged.
void TfrmStUFbgMeldingWijziging::btnOKClick() {
  if (ToonOverledenen) {
    if (chkGelezen->isChecked())
      for (int i = 0; i < FGetoondeIDs.Count(); ++i)
        PersoonAbonnementen().SetKennisgevingOverlijdenAkkoord(FGetoondeIDs[i], GebruikerID);
    done(mrOk);
    return;
  }
  if (!chkGelezen->isChecked()) {
    ShowWarning(QStringLiteral("U heeft nog niet aangegeven dat u de wijzigingen heeft gelezen."));
    return;
  }
  PersoonAbonnementen().SetWijzigingenSubjectAkkoord(SubjectId, GebruikerID);
  done(mrOk);
}

// The tests run in this order for a reason: without the dialog nothing is looked up, and the
// register is asked only where the service is on for the subject's area. An unavailable coupling
// counts as nothing to show; other exceptions go on to the caller.
void ToonStUFbgWijzigingenSubject(int SubjectID, int GebruikerID) {
  if (!frmStUFbgMeldingWijziging ||
      !TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), modDataParent->GetGebiedID(SubjectID)))
    return;
  try {
    if (!PersoonAbonnementen().SubjectGewijzigd(SubjectID)) return;
  } catch (const ECouplingUnavailable&) {
    return;
  }
  frmStUFbgMeldingWijziging->SubjectId = SubjectID;
  frmStUFbgMeldingWijziging->GebruikerID = GebruikerID;
  frmStUFbgMeldingWijziging->exec();
}

void ToonStUFbgOverledenen(int GebruikerID) {
  if (!frmStUFbgMeldingWijziging || !TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), 1)) return;
  if (frmInlog && frmInlog->IsInkijk()) return;
  try {
    if (!PersoonAbonnementen().NieuweOverledenenGemeld()) return;
  } catch (const ECouplingUnavailable&) {
    return;
  }
  frmStUFbgMeldingWijziging->ToonOverledenen = true;
  frmStUFbgMeldingWijziging->GebruikerID = GebruikerID;
  // Its destructor puts the mode back when the function is left, also by an exception.
  // ToonStUFbgWijzigingenSubject does not set the mode itself and relies on finding it false.
  struct TTerug {
    ~TTerug() { frmStUFbgMeldingWijziging->ToonOverledenen = false; }
  } terug;
  frmStUFbgMeldingWijziging->exec();
}
