/*
 * Builds a new tap exemption for a company by copying the case, exemption and print data of an
 * earlier one. Bereid has to run first: it finds or registers the process, fills the lists and
 * suggests a number. The number handlers then keep the OK button in step with whether the typed
 * number is taken. MaakAan reads what they left in the F-fields, writes the new rows inside a
 * savepoint, has TapOntheffingPrintData rework the stored XML and hands the result to a print job.
 * The earlier registration number in FOrgRegistratienummer is the key to everything that is
 * copied.
 */
#include "uMaakTapOntheffing.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmXmlMotorHelper.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uNotify.h"
#include "uPrintDocument.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uSubjectPersonen.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// The product type used to find or register the process and to suggest a number; the person query
// in Bereid spells out the same 9 in its SQL text, so the two must change together.
constexpr int kTapOntheffing = 9;
constexpr int kTypeTapOntheffing = 6;

// A null Tekst leaves the element without text, while an empty but non-null one is still set. The
// new node is returned so that children can be hung under it.
TXmlNode Element(TXmlNode Parent, const QString& Naam, const QString& Tekst = QString()) {
  TXmlNode node = Parent.ownerDocument().createElement(Naam);
  if (!Tekst.isNull()) node.setText(Tekst);
  return Parent.appendChild(node);
}

// Accepts a null node, so callers can pass a selectSingleNode result straight on when the element
// may be absent.
void Verwijder(const TXmlNode& Node) {
  if (!Node.isNull()) {
    TXmlNode parent = Node.parentNode();
    parent.removeChild(Node);
  }
}

// Raises instead of dereferencing a null module pointer; the returned writer is the program's
// shared one, not a private copy.
TmodXmlMotorHelper& Schrijver() {
  if (!modXmlMotorHelper) throw EAssertionFailed(QStringLiteral("Er is geen XML-module voor de tapontheffing."));
  return *modXmlMotorHelper;
}

}  // namespace

// Works on a fresh document parsed from PrnFile, so the stored text is untouched. The old person
// groups are removed before new ones are added, because otherwise persons of the earlier letter
// would stay in the new one. Unreadable XML or a missing "prints" element raises before anything
// is built.
TXmlDocument TapOntheffingPrintData(const QString& PrnFile, const QString& Registratienummer, int SubjectID,
                                    int BedrijfID, const QSet<int>& Leidinggevenden) {
  TXmlDocument doc = TXmlDocument::create();
  if (!doc.loadXML(PrnFile)) throw Exception(QStringLiteral("De printgegevens van de tapontheffing zijn onleesbaar."));
  const TXmlNode prints = doc.selectSingleNode(QStringLiteral("//prints"));
  if (prints.isNull()) throw Exception(QStringLiteral("De printgegevens van de tapontheffing zijn onleesbaar."));
  TXmlNode nummer = doc.selectSingleNode(QStringLiteral("//linkdoc/tdocumenten/registratienummer"));
  // Print data without this element is accepted and simply gets no number here.
  if (!nummer.isNull()) nummer.setText(Registratienummer);
  Verwijder(doc.selectSingleNode(QStringLiteral("//prints/printpersonen")));

  TmodXmlMotorHelper& schrijver = Schrijver();
  // The writer is shared, so the subject is set before the first persons are written; the three
  // person groups below all depend on it.
  schrijver.SetSubjectID(SubjectID);
  // All persons are first written to a scratch element, from which the loop below picks the ticked
  // ones. It sits under "prints" and therefore has to be removed before the document is returned.
  const TXmlNode temp = Element(prints, QStringLiteral("temppersonen"));
  schrijver.XmlCustomWritePersonen(temp, QStringLiteral("printpersonen"), QStringLiteral("printpersonen"), {}, false);

  Verwijder(doc.selectSingleNode(QStringLiteral("//prints/rechtspersonen")));
  const TXmlNode rechtspersonen = Element(prints, QStringLiteral("rechtspersonen"));
  schrijver.XmlCustomWritePersonen(prints, QStringLiteral("rechtspersonen"), QStringLiteral("rechtspersonen"), {10}, true);
  const int rechtsvorm = modDataParent->GetRechtsvormNR(BedrijfID);
  // For these two legal forms the company is listed as a legal person itself, beside the persons
  // of role 10. If the company row is not found, the entry is still made, with "naam" and "plaats"
  // left without text.
  if (rechtsvorm == 2 || rechtsvorm == 3) {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select handelsnaam, plaats from bedrijf where bedrijfid = %d"), BedrijfID));
    const TXmlNode bedrijf = Element(rechtspersonen, QStringLiteral("rechtspersonen"));
    Element(bedrijf, QStringLiteral("naam"), q->Eof() ? QString() : FieldText(*q, QStringLiteral("HANDELSNAAM")));
    Element(bedrijf, QStringLiteral("plaats"), q->Eof() ? QString() : FieldText(*q, QStringLiteral("PLAATS")));
    Element(bedrijf, QStringLiteral("isrechtspersoon"), QStringLiteral("1"));
  }
  schrijver.XmlCustomWritePersonen(prints, QStringLiteral("natpersonen"), QStringLiteral("natpersonen"), {3}, true);

  TXmlNode printpersonen = Element(prints, QStringLiteral("printpersonen"));
  // The full path through "temppersonen" keeps this selection apart from the new, still empty
  // "printpersonen" made just above, which a search on the bare name would also hit.
  const TXmlNodeList items = doc.selectNodes(QStringLiteral("//temppersonen/printpersonen/printpersonen"));
  for (int i = 0; i < items.length(); ++i) {
    const TXmlNode item = items.item(i);
    const int persoon = item.selectSingleNode(QStringLiteral("persoonid")).text().toInt();
    // A deep copy is appended, so the scratch tree stays whole while its items are walked. An
    // empty Leidinggevenden leaves "printpersonen" without children.
    if (Leidinggevenden.contains(persoon)) printpersonen.appendChild(item.cloneNode(true));
  }
  Verwijder(doc.selectSingleNode(QStringLiteral("//temppersonen")));
  return doc;
}

TfrmMaakTapOntheffing::TfrmMaakTapOntheffing(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMaakTapOntheffing"));
  setWindowTitle(QStringLiteral("Maken van een tapontheffing"));
  cbxTapOntheffing = new QComboBox(this);
  cbxTapOntheffing->setObjectName(QStringLiteral("cbxTapOntheffing"));
  txtOrgRegistratienummer = new QLabel(this);
  txtOrgRegistratienummer->setObjectName(QStringLiteral("txtOrgRegistratienummer"));
  txtRegistratienummer = new QLineEdit(this);
  txtRegistratienummer->setObjectName(QStringLiteral("txtRegistratienummer"));
  lbxLeidinggevenden = new QListWidget(this);
  lbxLeidinggevenden->setObjectName(QStringLiteral("lbxLeidinggevenden"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  // Without this, Enter could press Annuleren when it has the focus order's turn as auto-default
  // button; OK keeps that role.
  cmdAnnuleren->setAutoDefault(false);

  auto* nummer = new QHBoxLayout;
  nummer->addWidget(txtRegistratienummer, 1);
  nummer->addWidget(txtOrgRegistratienummer);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Verleende ontheffing"), cbxTapOntheffing);
  form->addRow(QStringLiteral("Registratienummer"), nummer);
  form->addRow(QStringLiteral("Leidinggevenden"), lbxLeidinggevenden);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(knoppen);
  resize(480, 320);

  connect(cbxTapOntheffing, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { cbxTapOntheffingChange(); }); });
  connect(txtRegistratienummer, &QLineEdit::editingFinished, this,
          [this] { RunHandler([this] { txtRegistratienummerExit(); }); });
  // Fires on typing as well as on setText, so a suggested number is checked against the database
  // just like a typed one.
  connect(txtRegistratienummer, &QLineEdit::textChanged, this, [this] { RunHandler([this] { ControleerOK(); }); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// The one form in which a number is compared and kept: " ab-12 " becomes "AB-12". NummerBestaat
// relies on the upper case, since its SQL compares with upper( registratienummer ).
QString TfrmMaakTapOntheffing::Nummer() const { return txtRegistratienummer->text().trimmed().toUpper(); }

bool TfrmMaakTapOntheffing::NummerBestaat(const QString& Nummer) const {
  // A number that a letter's or an exemption's row still carries is taken
  // too, though its case is gone.
  return ZavDatabase->GetInteger(Fmt(QStringLiteral("select count(zaakid) from zaak where upper( registratienummer ) = '%s'"),
                                     SqlEscape(Nummer)),
                                 0) > 0 ||
         modData->RegistratienummerBezet(Nummer);
}

void TfrmMaakTapOntheffing::ControleerOK() { cmdOK->setEnabled(!NummerBestaat(Nummer())); }

// Returns true when the dialog is ready to be shown. The check for an earlier exemption comes
// first, so that a failure there leaves the fields and the database as they were.
bool TfrmMaakTapOntheffing::Bereid(int SubjectID) {
  // The exemptions are found from the tap-exemption cases, which are few; a
  // sub-query would be asked for every exemption of every company.
  if (ZavDatabase->GetInteger(QStringLiteral("SELECT count(O.ONTHEFFINGID) FROM (SELECT DISTINCT ZAAKNR FROM TAPONTHEFFING) "
                                             "T JOIN ONTHEFFING O ON O.ZAAKNR = T.ZAAKNR"),
                              0) == 0)
    throw Exception(QStringLiteral("Maak eerst een artikel 35 tapontheffing op de gangbare manier."));
  FSubjectID = SubjectID;
  FBedrijfID = modDataParent->GetBedrijfIDFromSubjectID(SubjectID);
  // Only a tap-exemption process will do: a case hung on another product's
  // process would take over that process.
  FProcesID = modDataParent->GetProcesID(SubjectID, kTapOntheffing, 0, true);
  // A second, direct search before the user is asked to register; the ordering puts the lowest
  // PROCESID first, and -1 stands for none.
  if (FProcesID <= 0)
    FProcesID = ZavDatabase->GetInteger(
        Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR = %d AND PRODUKTTYPENR = %d ORDER BY PROCESID"),
            SubjectID, kTapOntheffing),
        -1);
  if (FProcesID <= 0) {
    if (MessageDlg(QStringLiteral("Dit bedrijf is nog niet aangemeld voor de tapontheffing, wilt u dit doen?"), mtWarning,
                   MsgButtons({mbYes, mbNo})) != mrYes)
      return false;
    // A view-only user, as he is stored when he answers, registers nothing.
    ControleerNietInkijk();
    // Registered before the dialog is shown and outside MaakAan's savepoint. MaakAan uses the id
    // for the rights check, the new case and the letter.
    FProcesID = modData->InsertProces(true, SubjectID, modDataParent->Gebruikernummer(), kTapOntheffing, false, 0, true);
  }

  // Signals are held back while the list is filled; otherwise the first item added would already
  // start a lookup and a number suggestion. The handler is called once by hand afterwards, as the
  // blocked selection did not trigger it.
  cbxTapOntheffing->blockSignals(true);
  cbxTapOntheffing->clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("SELECT O.ONTHEFFINGID, O.BESCHRIJVING, O.DATUMVERLENING FROM (SELECT DISTINCT ZAAKNR FROM "
                     "TAPONTHEFFING) T JOIN ONTHEFFING O ON O.ZAAKNR = T.ZAAKNR ORDER BY O.DATUMVERLENING, "
                     "O.ONTHEFFINGID"));
  for (; !q->Eof(); q->Next())
    cbxTapOntheffing->addItem(FieldText(*q, QStringLiteral("BESCHRIJVING")) + QStringLiteral(" op ") +
                                  FormatDateTime(QStringLiteral("d mmmm yyyy"), FieldDateTime(*q, QStringLiteral("DATUMVERLENING"))),
                              FieldIntDef(*q, QStringLiteral("ONTHEFFINGID"), -1));
  // The query sorts by grant date, so the last item is the most recent exemption. With an empty
  // list this gives -1, which the change handler treats as no choice.
  cbxTapOntheffing->setCurrentIndex(cbxTapOntheffing->count() - 1);
  cbxTapOntheffing->blockSignals(false);
  cbxTapOntheffingChange();

  lbxLeidinggevenden->clear();
  TDataSetPtr p = ZavDatabase->OpenQuery(
      QStringLiteral("select p.persoonid, p.voornaam, p.achternaam from ") +
      SubjectPersonenBron(SubjectID, QStringLiteral("PRODUKTTYPENR = 9")) + QStringLiteral(" order by p.persoonid"));
  for (; !p->Eof(); p->Next()) {
    auto* item = new QListWidgetItem(
        FieldText(*p, QStringLiteral("ACHTERNAAM")) + QStringLiteral(", ") + FieldText(*p, QStringLiteral("VOORNAAM")),
        lbxLeidinggevenden);
    // The person id travels with the item, because MaakAan needs ids while the list shows only
    // names.
    item->setData(Qt::UserRole, FieldIntDef(*p, QStringLiteral("PERSOONID"), -1));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Nobody is ticked to begin with, so only persons the user chooses end up in "printpersonen".
    item->setCheckState(Qt::Unchecked);
  }
  return true;
}

void TfrmMaakTapOntheffing::MaakTapOntheffing(int SubjectID) {
  if (Bereid(SubjectID)) exec();
}

// Looks up the number of the case behind the chosen exemption and suggests a fresh one for the new
// case. FRegistratienummer is not touched here; that happens when the number field is left.
void TfrmMaakTapOntheffing::cbxTapOntheffingChange() {
  if (cbxTapOntheffing->currentIndex() < 0) {
    FOrgRegistratienummer.clear();
    txtOrgRegistratienummer->clear();
    txtRegistratienummer->clear();
    return;
  }
  FOrgRegistratienummer = ZavDatabase->GetText(
      Fmt(QStringLiteral("select z.registratienummer from ontheffing o join zaak z on z.zaakid = o.zaaknr where "
                         "o.ontheffingid = %d"),
          cbxTapOntheffing->currentData().toInt()));
  txtOrgRegistratienummer->setText(Fmt(QStringLiteral("( %s )"), FOrgRegistratienummer));
  txtRegistratienummer->setText(modData->GetVoorstelRegNummer(FSubjectID, kTapOntheffing, -1, false));
  ControleerOK();
}

// On "no" the taken number stays in the field and ControleerOK keeps OK disabled. The number is
// stored last, so that an accepted suggestion is what gets kept.
void TfrmMaakTapOntheffing::txtRegistratienummerExit() {
  if (NummerBestaat(Nummer()) &&
      MessageDlg(QStringLiteral("registratienummer is niet uniek. Moet ZAV een registratienummer voorstellen?"), mtError,
                 MsgButtons({mbYes, mbNo})) == mrYes)
    txtRegistratienummer->setText(modData->GetVoorstelRegNummer(FSubjectID, kTapOntheffing, -1, false));
  ControleerOK();
  FRegistratienummer = Nummer();
}

void TfrmMaakTapOntheffing::cmdOKClick() {
  // The dialog closes whether or not the work succeeded.
  try {
    MaakAan();
  } catch (...) {
    // Closing before the rethrow lets RunHandler deal with the error while the dialog already has
    // its result; a caller therefore sees mrOk after a failure too.
    done(mrOk);
    throw;
  }
  done(mrOk);
}

// Every exception thrown before guard.Release() leaves with the savepoint still armed, so the
// steps that can fail on missing or ambiguous source data all come before it.
void TfrmMaakTapOntheffing::MaakAan() {
  // The user may have been made view-only, or lost the code of the
  // exemption's process, while the dialog was open.
  ControleerToegang(ProcesRechtNu(FProcesID));
  const QString org = SqlEscape(FOrgRegistratienummer);
  // Taken once, so the decision date of the case and the grant date of the exemption are the same
  // moment.
  const QString nu = SqlDateTimeLiteral(kDialect, Now());
  // Case, exemption and print data stand or fall together; the letter's
  // production commits them.
  TSavepointGuard guard(*ZavDatabase);

  TDateTime start = 0, eind = 0, aanvraag = 0;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select starttermijn, eindtermijn, aanvraagdd from zaak where registratienummer = '%s'"), org));
    // The number has to point at exactly one case: none or two would leave unclear whose terms to
    // copy.
    if (q->RecordCount() != 1) throw Exception(QStringLiteral("Oorspronkelijke zaak niet gevonden!"));
    start = FieldDateTime(*q, QStringLiteral("STARTTERMIJN"));
    eind = FieldDateTime(*q, QStringLiteral("EINDTERMIJN"));
    aanvraag = FieldDateTime(*q, QStringLiteral("AANVRAAGDD"));
  }
  QString nummer = SqlEscape(FRegistratienummer);
  FZaakID = modData->InsertZaak(FSubjectID, FProcesID, nummer, start, eind, QString());
  // FRegistratienummer is filled only when the number field is left, so it can be empty here; it
  // then takes over what nummer holds after InsertZaak.
  if (FRegistratienummer.isEmpty()) FRegistratienummer = nummer;
  // The new case is decided at once: it keeps the original's application date, or NULL when there
  // was none, but gets the present moment as its decision date.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("update zaak set beoordeling = 'besluit', besluit = 'verleend', redenaanvraag='nieuwe "
                         "ontheffing, automatisch',  aanvraagdd = %s, besluitdd = %s where zaakid = %d"),
          SqlDateTimeOrNull(kDialect, aanvraag), nu, FZaakID));

  int orgZaak = -1;
  {
    // Asked again now that the new case exists: had it received the original's number, two rows
    // would match and the work would be abandoned.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select zaakid from zaak where registratienummer = '%s'"), org));
    if (q->RecordCount() != 1) throw Exception(QStringLiteral("Oorspronkelijke zaak van ontheffing niet gevonden!"));
    orgZaak = FieldIntDef(*q, QStringLiteral("ZAAKID"), -1);
  }
  QString beschrijving, locatie;
  TDateTime einde = 0;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select beschrijving, locatie, geldigheidsdatumeinde from ontheffing where zaaknr = %d"),
            orgZaak));
    if (q->RecordCount() != 1) throw Exception(QStringLiteral("Oorspronkelijke ontheffing niet gevonden!"));
    beschrijving = FieldText(*q, QStringLiteral("BESCHRIJVING"));
    locatie = FieldText(*q, QStringLiteral("LOCATIE"));
    einde = FieldDateTime(*q, QStringLiteral("GELDIGHEIDSDATUMEINDE"));
  }
  // Description, location and end date are taken over from the original, so the new exemption ends
  // when that one does; only the grant date is new.
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("INSERT INTO ONTHEFFING(ONTHEFFINGID, SUBJECTNR, TYPEONTHEFFINGNR, ZAAKNR, BESCHRIJVING, "
                     "DATUMVERLENING, LOCATIE, GELDIGHEIDSDATUMEINDE) VALUES ") +
      Fmt(QStringLiteral("(%d,%d,%d,%d,'%s',%s,'%s',%s)"), ZavDatabase->GetAnyID(QStringLiteral("GEN_ONTHEFFINGID")),
          FSubjectID, kTypeTapOntheffing, FZaakID, SqlEscape(beschrijving), nu, SqlEscape(locatie),
          SqlDateTimeLiteral(kDialect, einde)));

  const QString prnFile = ZavDatabase->GetText(Fmt(QStringLiteral("select prnfile from tapontheffing where registratienummer = '%s'"), org));
  QSet<int> leidinggevenden;
  for (int i = 0; i < lbxLeidinggevenden->count(); ++i)
    if (lbxLeidinggevenden->item(i)->checkState() == Qt::Checked)
      leidinggevenden.insert(lbxLeidinggevenden->item(i)->data(Qt::UserRole).toInt());
  // Built before the release, so unreadable print data also undoes the new case and exemption.
  const TXmlDocument printData =
      TapOntheffingPrintData(prnFile, FRegistratienummer, FSubjectID, FBedrijfID, leidinggevenden);
  // From here on the guard no longer undoes the rows, so a failure in the job below is outside its
  // reach.
  guard.Release();

  TPrintDocument job;
  job.SubjectID = FSubjectID;
  job.ProcesID = FProcesID;
  job.StartedMRUFilename = QStringLiteral("dh15_5_verlenen_ontheffing");
  job.Document = QStringLiteral("dh15_5_ontheffing");
  // The job gets a node inside printData, which stays in scope until Generate has returned.
  job.XMLInfo = printData.selectSingleNode(QStringLiteral("//prints"));
  job.Generate();
}

void RegisterMaakTapOntheffing() {
  // Each opening builds its own dialog on the stack, so no choices carry over. When Bereid returns
  // false, exec never ran and result() is still QDialog's initial 0.
  ShellServices().Screens[TShellScreen::MaakTapOntheffing] = [](const TShellScreenParams& Params) {
    TfrmMaakTapOntheffing dialog(QApplication::activeWindow());
    dialog.MaakTapOntheffing(Params.SubjectID);
    return dialog.result();
  };
}

void UnregisterMaakTapOntheffing() { ShellServices().Screens.erase(TShellScreen::MaakTapOntheffing); }
