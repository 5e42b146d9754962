/*
 * Shows the Front Office messages parked in FOFOUTBERICHT and lets an administrator run one again,
 * delete it, read it or, in debug mode, feed in a message from a file. A message's text comes from
 * the database or from the external document store, is parsed to find its request type, and goes
 * to the Front Office or the ZS-DMS intake as the settings of area 1 decide. The intake runs under
 * the service user, and its answer tells the click handler whether the parked row may go. The list
 * holds row ids as item data, so a handler reads the row afresh from the database before it
 * processes it.
 */
#include "uFailedFORequests.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringDecoder>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "dmInstance.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uActieRechten.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOstvFoRequest.h"
#include "uQvShowMessage.h"
#include "uSchrijfPoort.h"
#include "uShellServices.h"
#include "uTestPoint.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"
#include "uZsDmsClient.h"
#include "uZsDmsLib.h"
#include "uZsDmsRequest.h"
#include "uZsDmsZaakDocumenten.h"
#include "ueDocsClient.h"

// Null until a window is assigned. The screen action registered below reads it when it is called,
// not when it is registered, so the window may be created after the registration.
TfrmFailedFORequests* frmFailedFORequests = nullptr;

namespace {

// Looks up ZavDatabase at each call instead of keeping a reference, so it must not be used before
// that pointer is set.
TFbBaseDatabase& Db() { return *ZavDatabase; }
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

const QString kLineBreak = QStringLiteral("\n");

// The text of a file: the encoding of its byte-order mark, else Fallback.
QString ReadText(const QString& FileName, QStringConverter::Encoding Fallback) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(Fmt(QStringLiteral("Cannot open file %s."), FileName));
  const QByteArray bytes = file.readAll();
  // Without a second argument encodingForData goes by the byte-order mark alone: a file that
  // starts with FF FE is read as UTF-16 little-endian, one that starts with plain "<?xml" gives no
  // value and falls to Fallback. The encoding named in the XML declaration plays no part here.
  const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
  QStringDecoder decoder(bom.value_or(Fallback));
  QString text = decoder(bytes);
  // A mark that came through the decoding would stand before the "<" of the XML, where a parser
  // expects the document to begin.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// The service user stands in for the logged-in user in the three data
// modules while a message is processed; the user comes back whatever
// happens.
class TServiceGebruiker {
 public:
  // The write gate goes on judging the user who asked for the processing.
  TServiceGebruiker() : FNamens(schrijfpoort::Gebruiker()) {
    // The old numbers are kept before anything is changed, since the destructor puts back exactly
    // what these fields hold.
    if (modInstance) FInstance = modInstance->Gebruikernummer();
    if (modDataParent) FDataParent = modDataParent->Gebruikernummer();
    if (modData) FData = modData->Gebruikernummer();
    QString naam;
    // Asked before the first SetGebruikernummer: when this raises, the object was never
    // constructed and its destructor does not run, so no module may have been switched yet.
    const int service = modDataParent->GetGebruikerExterneBron(naam);
    if (modInstance) modInstance->SetGebruikernummer(service);
    modDataParent->SetGebruikernummer(service);
    if (modData) modData->SetGebruikernummer(service);
  }
  ~TServiceGebruiker() {
    if (modInstance) modInstance->SetGebruikernummer(FInstance);
    if (modDataParent) modDataParent->SetGebruikernummer(FDataParent);
    if (modData) modData->SetGebruikernummer(FData);
  }
  // A copy would put the users back a second time, at the end of its own life and possibly in the
  // middle of the processing.
  TServiceGebruiker(const TServiceGebruiker&) = delete;
  TServiceGebruiker& operator=(const TServiceGebruiker&) = delete;

 private:
  // Declared first, so it is built from the asking user before the constructor body switches the
  // numbers, and destroyed last, after the destructor body has put them back. Keep it above the
  // other fields.
  schrijfpoort::TNamens FNamens;
  int FInstance = 0;
  int FDataParent = 0;
  int FData = 0;
};

// Shared by the details window and the processing, which both need the two places a text can be
// in: FOBERICHTNR for a row of FOBERICHT, SOAPEXTERNDOCNR for a document in the external store.
const QString kFoutBerichtQuery =
    QStringLiteral("SELECT SOAPEXTERNDOCNR, FOBERICHTNR, DATUM FROM FOFOUTBERICHT WHERE FOFOUTBERICHTID = %d");

}  // namespace

// The widgets get a parent at creation and are deleted with the dialog, so nothing here is freed
// by hand. The handlers that touch the database or a message go through RunHandler; closing does
// not need it.
TfrmFailedFORequests::TfrmFailedFORequests(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFailedFORequests"));
  setWindowTitle(QStringLiteral("Niet gelukte Front Office aanvragen"));
  auto* layout = new QVBoxLayout(this);
  lstvAanvragen = new QTreeWidget(this);
  lstvAanvragen->setObjectName(QStringLiteral("lstvAanvragen"));
  lstvAanvragen->setRootIsDecorated(false);
  lstvAanvragen->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The order of the columns is relied on elsewhere: the double-click takes the date from column 0
  // and cmdToonDocumentenClick the case key from column 1. Moving a column means changing those,
  // the item built in RefreshList and its item data.
  lstvAanvragen->setHeaderLabels(
      {QStringLiteral("Datum"), QStringLiteral("Zaaksleutel"), QStringLiteral("Categorie"), QStringLiteral("Melding")});
  lstvAanvragen->setColumnWidth(0, 100);
  lstvAanvragen->setColumnWidth(1, 100);
  lstvAanvragen->setColumnWidth(2, 100);
  lstvAanvragen->header()->setStretchLastSection(true);
  layout->addWidget(lstvAanvragen, 1);
  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  auto* buttons = new QHBoxLayout(pnlControl);
  buttons->setContentsMargins(0, 0, 0, 0);
  // Adds the button to the row at once, so the order of the calls is the order on the screen. The
  // object name is the handle by which a button can be found from outside.
  const auto knop = [this, buttons](const char* naam, const QString& tekst) {
    auto* button = new QPushButton(tekst, pnlControl);
    button->setObjectName(QLatin1String(naam));
    buttons->addWidget(button);
    return button;
  };
  cmdVerwerken = knop("cmdVerwerken", QStringLiteral("Verwerken"));
  cmdVerwijderen = knop("cmdVerwijderen", QStringLiteral("Verwijderen"));
  cmdVerwerkBestand = knop("cmdVerwerkBestand", QStringLiteral("Verwerk bestand"));
  cmdToonDocumenten = knop("cmdToonDocumenten", QStringLiteral("Toon documenten"));
  // The stretch takes up the free width, which keeps Sluiten at the right edge, apart from the
  // actions.
  buttons->addStretch(1);
  cmdSluiten = knop("cmdSluiten", QStringLiteral("Sluiten"));
  layout->addWidget(pnlControl);
  connect(cmdVerwerken, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwerkenClick(); }); });
  connect(cmdVerwijderen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerwijderenClick(); }); });
  connect(cmdSluiten, &QPushButton::clicked, this, [this] { cmdSluitenClick(); });
  connect(cmdVerwerkBestand, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdVerwerkBestandClick(); }); });
  connect(cmdToonDocumenten, &QPushButton::clicked, this,
          [this] { RunHandler([this] { cmdToonDocumentenClick(); }); });
  connect(lstvAanvragen, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunHandler([this] { lstvAanvragenDblClick(); }); });
  resize(720, 400);
}

// Qt sends a show event when the dialog opens and also when the window system shows it again, for
// instance after being minimised. FormShow must therefore stand being run repeatedly on the same
// window.
void TfrmFailedFORequests::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Settles which optional buttons this user gets before filling the list. Such a button is disabled
// as well as hidden, and both are set on each show, so a changed setting takes effect without
// making a new window.
void TfrmFailedFORequests::FormShow() {
  const bool debug = modInstance && modInstance->DebugMode();
  cmdVerwerkBestand->setEnabled(debug);
  cmdVerwerkBestand->setVisible(debug);
  bool documenten = false;
  // With the service off in all areas the supplier is not looked up, so an installation without
  // ZS-DMS logs no error about it.
  if (TmodZavIniFile::InstellingIsErgensJa(QStringLiteral("zsdms_service_aan"))) {
    try {
      documenten = GetLeverancierZsDms(1) == lvHalvern;
    } catch (const std::exception& e) {
      // An unknown supplier is no Halvern: the button stays away.
      GlobalLog->AddLog(ltError, ExceptionMessage(e));
    }
  }
  cmdToonDocumenten->setEnabled(documenten);
  cmdToonDocumenten->setVisible(documenten);
  RefreshList();
}

// Rebuilds the list from the database. The old items are deleted by clear, so a QTreeWidgetItem
// pointer taken before this call must not be used after it, and the user's selection is gone.
void TfrmFailedFORequests::RefreshList() {
  lstvAanvragen->setUpdatesEnabled(false);
  lstvAanvragen->clear();
  const std::vector<TFoutBerichtRegel> regels = VulAanvragenLijst();
  QList<QTreeWidgetItem*> items;
  items.reserve(int(regels.size()));
  for (const TFoutBerichtRegel& r : regels) {
    auto* item = new QTreeWidgetItem({r.Datum, r.Zaaksleutel, r.Categorie, r.Melding});
    // This is the id that GeselecteerdID gives back; the visible columns do not show it, and a
    // date or case key need not be unique.
    item->setData(0, Qt::UserRole, r.FoutBerichtID);
    item->setData(1, Qt::UserRole, r.Subject);
    items.append(item);
  }
  // Handing over the items in one call spares the view an insertion per row; from here the tree
  // owns them.
  lstvAanvragen->addTopLevelItems(items);
  lstvAanvragen->setUpdatesEnabled(true);
}

// Makes one line per parked message, oldest first. Every message costs a further query for its
// reasons and, when it has one, another for the category, so the time taken grows with the number
// of parked messages.
std::vector<TFoutBerichtRegel> TfrmFailedFORequests::VulAanvragenLijst() {
  std::vector<TFoutBerichtRegel> result;
  const QString datumformaat = TmodZavIniFile::InstellingByName(QStringLiteral("datumformaat"), 1);
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("SELECT * FROM FOFOUTBERICHT ORDER BY DATUM"));
  LogDebug(Fmt(QStringLiteral("Er zijn %d records in FOFOUTBERICHT gevonden."), q->RecordCount()));
  for (; !q->Eof(); q->Next()) {
    TFoutBerichtRegel r;
    r.FoutBerichtID = FieldIntDef(*q, QStringLiteral("FOFOUTBERICHTID"), -1);
    const TDateTime datum = FieldDateTime(*q, QStringLiteral("DATUM"));
    // A date of zero or less counts as not filled in; formatted, it would show a day around the
    // end of 1899.
    r.Datum = datum <= 0 ? QStringLiteral("onbekend") : FormatDateTime(datumformaat, datum);
    r.Zaaksleutel = FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    {
      TDataSetPtr redenen = Db().OpenQuery(
          Fmt(QStringLiteral("SELECT * FROM FOFOUTREDEN WHERE FOFOUTBERICHTNR = %d ORDER BY FOFOUTREDENID"),
              r.FoutBerichtID));
      LogDebug(Fmt(QStringLiteral("Er zijn %d records in FOFOUTREDEN gevonden."), redenen->RecordCount()));
      // Only the first reason, the one with the lowest FOFOUTREDENID, reaches the list;
      // BerichtDetails shows them all. A message without a reason still gets a line, with an empty
      // category, so that it can be processed or deleted.
      if (redenen->Eof()) {
        r.Melding = QStringLiteral("Geen foutreden gevonden.");
      } else {
        r.Categorie = Db().GetText(Fmt(QStringLiteral("SELECT CATEGORIE FROM FOFOUTREDENCAT WHERE FOFOUTREDENCATID = %d"),
                                       FieldIntDef(*redenen, QStringLiteral("FOFOUTREDENCATNR"), -1)));
        r.Melding = FieldText(*redenen, QStringLiteral("MELDING"));
      }
    }
    LogDebug(Fmt(QStringLiteral("| datum: %s |"), r.Datum) + Fmt(QStringLiteral(" zaaksleutel: %s |"), r.Zaaksleutel) +
             Fmt(QStringLiteral(" categorie: %s |"), r.Categorie) + Fmt(QStringLiteral(" reden: %s |"), r.Melding) +
             Fmt(QStringLiteral(" subject: %s |"), r.Subject) +
             Fmt(QStringLiteral(" foutBerichtID: %s |"), QString::number(r.FoutBerichtID)));
    result.push_back(std::move(r));
  }
  return result;
}

bool TfrmFailedFORequests::HeeftSelectie() const { return lstvAanvragen->currentItem() != nullptr; }

// Gives -1 both when no row is current and when the item carries no readable number, so a caller
// that must tell these apart asks HeeftSelectie or the item first.
int TfrmFailedFORequests::GeselecteerdID() const {
  const QTreeWidgetItem* item = lstvAanvragen->currentItem();
  if (!item) return -1;
  bool ok = false;
  const int id = item->data(0, Qt::UserRole).toInt(&ok);
  return ok ? id : -1;
}

// Builds the text for the message window. With one reason "Adres: onbekend" it reads "Niet
// verwerkt vanwege:", that reason, a blank line, "Soap bericht:" and then the message itself;
// without reasons it starts at "Soap bericht:". Datum is the text already shown in the list. An
// error while fetching the message is passed on, so no half-filled window appears.
void TfrmFailedFORequests::BerichtDetails(int FoutBerichtID, const QString& Datum, QString& Titel, QString& Tekst) {
  Titel = Fmt(QStringLiteral("Aanvraag van %s"), Datum);
  LogDebug(Titel);
  Tekst.clear();
  {
    TDataSetPtr redenen = Db().OpenQuery(Fmt(
        QStringLiteral("SELECT * FROM FOFOUTREDEN WHERE FOFOUTBERICHTNR = %d ORDER BY FOFOUTREDENID"), FoutBerichtID));
    LogDebug(Fmt(QStringLiteral("Er zijn %d records in FOFOUTREDEN gevonden."), redenen->RecordCount()));
    if (!redenen->Eof()) {
      Tekst = QStringLiteral("Niet verwerkt vanwege:") + kLineBreak;
      for (; !redenen->Eof(); redenen->Next()) {
        const QString categorie =
            Db().GetText(Fmt(QStringLiteral("SELECT CATEGORIE FROM FOFOUTREDENCAT WHERE FOFOUTREDENCATID = %d"),
                             FieldIntDef(*redenen, QStringLiteral("FOFOUTREDENCATNR"), -1)));
        const QString regel = Fmt(QStringLiteral("%s: %s"), categorie, FieldText(*redenen, QStringLiteral("MELDING")));
        LogDebug(regel);
        Tekst += regel + kLineBreak;
      }
      Tekst += kLineBreak;
    }
  }
  // Both values are copied out and the query is closed at the end of the block, before
  // GetSoapBericht starts its own query or a fetch from the document store.
  QString externID;
  int foBerichtNr = 0;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(kFoutBerichtQuery, FoutBerichtID));
    if (!q->Eof()) {
      externID = FieldText(*q, QStringLiteral("SOAPEXTERNDOCNR"));
      foBerichtNr = FieldIntDef(*q, QStringLiteral("FOBERICHTNR"), 0);
    }
  }
  Tekst = Fmt(QStringLiteral("%sSoap bericht:%s%s"), Tekst, kLineBreak, GetSoapBericht(foBerichtNr, externID));
}

void TfrmFailedFORequests::lstvAanvragenDblClick() {
  const QTreeWidgetItem* item = lstvAanvragen->currentItem();
  if (!item) return;
  LogDebug(QStringLiteral("TfrmFailedFORequests.lstvAanvragenDblClick"));
  const int id = GeselecteerdID();
  if (id == -1)
    throw Exception(Fmt(QStringLiteral("%s.%s %s"), QStringLiteral("TfrmFailedFORequests"),
                        QStringLiteral("lstvAanvragenDblClick"), QStringLiteral("Krijg id niet terug van grid")));
  QString titel, tekst;
  BerichtDetails(id, item->text(0), titel, tekst);
  TfrmQvShowMessage venster(this);
  venster.Show(titel, tekst);
}

// A number of 1 or more names a row of FOBERICHT that holds the text. With 0 (a NULL column) or -1
// the text is fetched from the external store by ExternID: that is the document store when its
// coupling is on for area 1, otherwise the ZS-DMS.
QString TfrmFailedFORequests::GetSoapBericht(int FoBerichtID, const QString& ExternID) {
  if (FoBerichtID >= 1)
    return Db().GetText(Fmt(QStringLiteral("select bericht from fobericht where foberichtid = %d"), FoBerichtID));
  // The external key is chosen by another system and may hold characters a file name cannot, such
  // as "/" or ":", so the whole name is masked before it is joined to the folder.
  const QString file =
      UserAppDataFolder(QStringLiteral("zavedocs")) + MaskInvalidFileNameChars(ExternID + QStringLiteral(".xml"));
  bool ok = false;
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), 1))
    ok = TeDocsClient(1, QStringLiteral("ZAV")).GetDocument(-1, ExternID, file, false, true);
  else
    ok = TZsDmsClient(1).GetDocument(-1, ExternID, file, nullptr, false, true);
  // Without this check the read below could return what an earlier fetch of the same key left
  // under the same file name.
  if (!ok) throw Exception(QStringLiteral("Cannot get soap message from DMS."));
  // The system's code page here is UTF-8.
  return ReadText(file, QStringConverter::Utf8);
}

// Finds the name that tells which request a message is, and leaves the parsed document in Request
// so that the intake need not parse it again. For a bare message that is the root element, for a
// SOAP message the first element inside the Body. Names are compared without their prefix, so
// "soap:Envelope" and "s:Envelope" are treated alike.
QString TfrmFailedFORequests::ExtractAction(const QString& SoapMsg, TXmlDocument& Request) {
  LogDebug(QStringLiteral("TfrmFailedFORequests.ExtractAction"));
  Request = LaadXmlBericht(SoapMsg);
  TXmlNode n = Request.firstChild();
  if (n.isNull()) throw Exception(Fmt(QStringLiteral("XML has no first child. Doc: %s"), SoapMsg));
  // The XML declaration can appear as a node of its own before the root; taken as the root it
  // would give the action "xml".
  if (n.localName() == QLatin1String("xml")) {
    n = n.nextSibling();
    if (n.isNull()) throw Exception(Fmt(QStringLiteral("XML has no root element. Doc: %s"), SoapMsg));
  }
  QString action = n.localName();
  if (action == QLatin1String("Envelope")) {
    try {
      // Searching by local name makes the namespace irrelevant, so a Body of SOAP 1.1 and one of
      // SOAP 1.2 are both found.
      const TXmlNode body = Request.selectSingleNode(QStringLiteral("//*[local-name()='Body']"));
      if (body.isNull()) throw Exception(QStringLiteral("Soap body not found."));
      // Line breaks and comments in front of the request are nodes too, so the loop after this
      // walks on to the first real element.
      TXmlNode first = body.firstChild();
      while (!first.isNull() && first.nodeType() != ntElement) first = first.nextSibling();
      if (first.isNull()) throw Exception(QStringLiteral("Soap body is empty."));
      action = first.localName();
    } catch (const std::exception& e) {
      // The two errors raised inside the try pass through here as well, so a missing and an empty
      // body reach the user under one heading with their own text behind it.
      throw Exception(Fmt(QStringLiteral("Can't find first child in soap body. Error: %s"), ExceptionChainText(e)));
    }
  }
  LogDebug(Fmt(QStringLiteral("TfrmFailedFORequests.ExtractAction: '%s'"), action));
  return action;
}

// Runs one message through the intake that is switched on and tells the user how it went. The
// result says whether an intake ran, not whether it succeeded: a message that failed again also
// gives true, because its parked row has been dealt with. An exception from the intake passes
// through, and the caller then does not reach its delete.
bool TfrmFailedFORequests::VerwerkSoapBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID,
                                              int FoBerichtID, int FoutBerichtID) {
  LogDebug(Fmt(QStringLiteral("TfrmFailedFORequests.VerwerkSoapBericht(SoapMsg: ...; Aanvraagdatum: %s; EDocsID: %s; "
                              "FoBerichtID: %d)"),
               FormatDateTime(QStringLiteral("yyyy-mm-dd"), Aanvraagdatum), EDocsID, FoBerichtID));
  LogDebug(Fmt(QStringLiteral("SoapMsg:%s%s"), kLineBreak, SoapMsg));
  bool ok = false;
  bool intake = true;
  // A retry is a message already kept in the external store and without a FOBERICHT row. A file
  // picked from disk also has number -1 but an empty key, so it is handled as a first request.
  const bool isRetry = !EDocsID.isEmpty() && FoBerichtID == -1;
  {
    // The block ends before the result is shown, so the logged-in user is back in the data modules
    // while the message box waits. When both couplings are on, the Front Office intake is taken
    // and the ZS-DMS one is not tried.
    TServiceGebruiker service;
    if (TmodZavIniFile::InstellingIsJa(QStringLiteral("front_office_koppeling"), 1))
      ok = VerwerkFoBericht(SoapMsg, Aanvraagdatum, EDocsID, FoBerichtID, isRetry, FoutBerichtID);
    else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_service_aan"), 1))
      ok = VerwerkZsDmsBericht(SoapMsg, Aanvraagdatum, EDocsID, FoBerichtID, isRetry, FoutBerichtID);
    else
      intake = false;
  }
  if (ok)
    ShowInformation(QStringLiteral("Het bericht is zonder fouten verwerkt."));
  else if (isRetry)
    ShowInformation(QStringLiteral("Het verwerken is niet gelukt. Het bericht is opnieuw toegevoegd aan de "
                                   "onverwerkte aanvragen."));
  else
    ShowInformation(
        QStringLiteral("Het verwerken is niet gelukt. Het bericht is toegevoegd aan de onverwerkte aanvragen."));
  return intake;
}

// The reasons refer to the message through FOFOUTBERICHTNR, so they go before it. The commit comes
// after both deletes; moved in between, a failure of the second would leave a message stripped of
// its reasons.
void TfrmFailedFORequests::VerwijderFoutBericht(int FoutBerichtID) {
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM FOFOUTREDEN WHERE FOFOUTBERICHTNR=%d"), FoutBerichtID));
  modDataParent->VerwijderRijenMetZaken(QStringLiteral("FOFOUTBERICHT"),
                                        Fmt(QStringLiteral("FOFOUTBERICHTID=%d"), FoutBerichtID));
  Db().CommitRetaining();
}

void TfrmFailedFORequests::cmdVerwerkenClick() {
  LogDebug(QStringLiteral("TfrmFailedFORequests.cmdVerwerkenClick"));
  THourglass hourglass;
  // Without a selection the click does nothing, and the right to process is not even checked.
  if (!HeeftSelectie()) return;
  // The window is the administrator's; he may have been demoted or made
  // view-only on another workstation while it was open.
  ControleerBeheerder();
  const int id = GeselecteerdID();
  QString externID;
  int foBerichtNr = 0;
  TDateTime datum = 0;
  {
    TDataSetPtr q = Db().OpenQuery(Fmt(kFoutBerichtQuery, id));
    // The row may have been handled on another workstation since the list was filled. It then
    // stops here, before anything is fetched or processed twice.
    if (q->Eof()) return;
    externID = FieldText(*q, QStringLiteral("SOAPEXTERNDOCNR"));
    foBerichtNr = FieldIntDef(*q, QStringLiteral("FOBERICHTNR"), 0);
    datum = FieldDateTime(*q, QStringLiteral("DATUM"));
  }
  LogDebug(Fmt(QStringLiteral("Bericht %d (extern id %s) dd %s verwerken."), foBerichtNr, externID,
               FormatDateTime(QStringLiteral("yyyy-mm-dd"), datum)));
  // Fetched before the intake starts: if the text cannot be had, the error leaves the parked row
  // untouched.
  const QString bericht = GetSoapBericht(foBerichtNr, externID);
  // The intake removes the row in the commit of its outcome (a message that
  // failed again is parked anew); without an intake nothing was done, so the
  // row stays.
  const bool intake = VerwerkSoapBericht(bericht, datum, externID, foBerichtNr, id);
  TestPoint("cmdVerwerkenClick.NaVerwerking");
  if (intake) VerwijderFoutBericht(id);
  RefreshList();
}

void TfrmFailedFORequests::cmdVerwijderenClick() {
  if (!HeeftSelectie()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u het onverwerkte bericht wilt verwijderen?"), mtConfirmation,
                 MsgButtons({mbYes, mbNo})) == mrYes) {
    // Checked after the question is answered, because the box can stay open for a long time and
    // the right must hold at the moment of deleting.
    ControleerBeheerder();
    const int id = GeselecteerdID();
    if (id == -1)
      throw Exception(Fmt(QStringLiteral("%s.%s %s"), QStringLiteral("TfrmFailedFORequests"),
                          QStringLiteral("VerwijderenClick"), QStringLiteral("Krijg id niet terug van grid")));
    VerwijderFoutBericht(id);
  }
  // Also runs after a "No", which brings in what other workstations changed in the meantime.
  RefreshList();
}

void TfrmFailedFORequests::cmdSluitenClick() { close(); }

void TfrmFailedFORequests::cmdVerwerkBestandClick() {
  LogDebug(QStringLiteral("TfrmFailedFORequests.cmdVerwerkBestandClick"));
  // An empty name means the user cancelled, so nothing is checked or run.
  const QString file = PromptOpenFileName(QString(), QStringLiteral(".xml"));
  if (file.isEmpty()) return;
  ControleerBeheerder();
  THourglass hourglass;
  // The file has no parked row and no stored date: the moment of loading serves as the application
  // date, and the empty key with -1 makes it a first request. The result is not used, as there is
  // no row to remove.
  VerwerkSoapBericht(ReadText(file, QStringConverter::Utf8), Now(), QString(), -1);
  RefreshList();
}

void TfrmFailedFORequests::cmdToonDocumentenClick() {
  const QTreeWidgetItem* item = lstvAanvragen->currentItem();
  if (!item) {
    ToonZaakDocumenten(QString());
    return;
  }
  const QString sleutel = item->text(1);
  // The comparison ignores case, so a key "ZAAK-12" in the list finds "zaak-12" in the table.
  // Counting first avoids opening an empty window.
  if (Db().CountRecord(Fmt(QStringLiteral("select count(*) from zsdmszaakhasdoc where lower(externezaaksleutel) = "
                                          "lower('%s')"),
                           SqlEscape(sleutel)),
                       ltDebug) > 0)
    ToonZaakDocumenten(sleutel);
  else
    ShowInformation(QStringLiteral("Geen documenten gevonden."));
}

// An empty key stands for the documents of all cases. The window can live on the stack because
// exec returns only after it is closed.
void TfrmFailedFORequests::ToonZaakDocumenten(const QString& ExterneZaaksleutel) {
  TfrmZsDmsZaakDocumenten venster(this);
  if (ExterneZaaksleutel.isEmpty())
    venster.LoadAll();
  else
    venster.LoadZaak(ExterneZaaksleutel);
  venster.exec();
}

// Lets the shell open this screen without knowing the class. If no window exists when the action
// is called, it answers as if the user had cancelled.
void RegisterFailedFORequests() {
  ShellServices().Screens[TShellScreen::FailedFORequests] = [](const TShellScreenParams&) {
    return frmFailedFORequests ? frmFailedFORequests->exec() : static_cast<int>(mrCancel);
  };
}

// After this the shell has no action under this key; registering again puts it back.
void UnregisterFailedFORequests() { ShellServices().Screens.erase(TShellScreen::FailedFORequests); }

// --- the intakes -----------------------------------------------------------------------

bool TfrmFailedFORequests::VerwerkFoBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID,
                                            int FoBerichtID, bool IsRetry, int FoutBerichtID) {
  // A fresh request object per message, so nothing carries over from one message to the next. The
  // ids are set before a handler is called, since the handler has to know which stored message and
  // which parked row it is working on.
  TOstvFoRequest request;
  request.SetIsService(false);
  request.SetFoBerichtID(FoBerichtID);
  request.SetFoutBerichtID(FoutBerichtID);
  TXmlDocument doc;
  const QString action = ExtractAction(SoapMsg, doc);
  // The branches below follow one pattern: a retry passes the key of the text already in the
  // external store, a first request passes the raw text itself. A new request type needs both
  // forms.
  if (action == QLatin1String("horecaAanvraagRequest"))
    return IsRetry ? request.VerwerkHorecaAanvraagRetry(doc, Aanvraagdatum, EDocsID)
                   : request.VerwerkHorecaAanvraag(doc, SoapMsg, Aanvraagdatum);
  if (action == QLatin1String("horecaAanAfmeldenBeheerdersRequest"))
    return IsRetry ? request.VerwerkWijzigingLeidinggevendenRetry(doc, Aanvraagdatum, EDocsID)
                   : request.VerwerkWijzigingLeidinggevenden(doc, SoapMsg, Aanvraagdatum);
  if (action == QLatin1String("evenementAanvraagRequest"))
    return IsRetry ? request.VerwerkEvenementAanvraagRetry(doc, Aanvraagdatum, EDocsID)
                   : request.VerwerkEvenementAanvraag(doc, SoapMsg, Aanvraagdatum);
  // Raising instead of returning false matters: false means the intake dealt with the message,
  // after which the parked row is removed, whereas an exception keeps it.
  throw Exception(QStringLiteral("Unknown request type: ") + action);
}

// The ZS-DMS counterpart of VerwerkFoBericht, which knows a single message type, zakLk01. Another
// type raises before the request is handed anything, so its parked row stays.
bool TfrmFailedFORequests::VerwerkZsDmsBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID,
                                               int FoBerichtID, bool IsRetry, int FoutBerichtID) {
  TZsDmsRequest request(1);
  request.SetIsService(false);
  request.SetFoBerichtID(FoBerichtID);
  request.SetFoutBerichtID(FoutBerichtID);
  TXmlDocument doc;
  const QString action = ExtractAction(SoapMsg, doc);
  if (action != QLatin1String("zakLk01")) throw Exception(QStringLiteral("Unknown request type: ") + action);
  return IsRetry ? request.VerwerkAanvraagRetry(doc, Aanvraagdatum, EDocsID)
                 : request.VerwerkAanvraag(doc, SoapMsg, Now());
}
