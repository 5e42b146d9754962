#pragma once
// The external request messages that were parked because they could not be
// processed (FOFOUTBERICHT with its reasons in FOFOUTREDEN): the list with
// the first reason of each, the reasons and message of one, processing one
// again through the intake its kind belongs to, deleting one, processing a
// message from a file, and the documents the case system reported.
#include <QDialog>
#include <QString>
#include <vector>

#include "uCompat.h"

class QPushButton;
class QTreeWidget;
class QWidget;
class TXmlDocument;

// One parked message as the list shows it.
struct TFoutBerichtRegel {
  QString Datum;
  QString Zaaksleutel;
  QString Categorie;
  QString Melding;
  QString Subject;
  int FoutBerichtID = -1;
};

class TfrmFailedFORequests : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFailedFORequests(QWidget* parent = nullptr);

  void FormShow();
  void RefreshList();
  // The parked messages by date, each with its first reason ("Geen
  // foutreden gevonden." without one); a date of 0 or before is "onbekend".
  static std::vector<TFoutBerichtRegel> VulAanvragenLijst();
  // The parked message: from FOBERICHT when FoBerichtID is 1 or more, else
  // fetched by its id from the document system of area 1 (the document
  // store when "edocs_koppeling" is on, else the ZS-DMS). Raises "Cannot get
  // soap message from DMS." when the fetch reports failure.
  static QString GetSoapBericht(int FoBerichtID, const QString& ExternID);
  // The kind of request: the root element's local name, or for a SOAP
  // envelope that of the first child of its Body. Raises on text that is
  // no XML, without a root or with an empty body.
  static QString ExtractAction(const QString& SoapMsg, TXmlDocument& Request);
  // Processes the message as the service user with the intake of area 1's
  // coupling and tells the user the outcome. False when no intake is
  // switched on (nothing was parked anew). Raises what the intake raises;
  // the user number is restored either way.
  // FoutBerichtID names the parked row being processed again (-1: none);
  // the intake removes it in the commit of the outcome.
  bool VerwerkSoapBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID, int FoBerichtID,
                          int FoutBerichtID = -1);
  static bool VerwerkFoBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID,
                               int FoBerichtID, bool IsRetry, int FoutBerichtID = -1);
  static bool VerwerkZsDmsBericht(const QString& SoapMsg, TDateTime Aanvraagdatum, const QString& EDocsID,
                                  int FoBerichtID, bool IsRetry, int FoutBerichtID = -1);
  // Deletes the parked message and its reasons; commits.
  static void VerwijderFoutBericht(int FoutBerichtID);
  void ToonZaakDocumenten(const QString& ExterneZaaksleutel);
  // The title and text of the window that shows a parked message.
  static void BerichtDetails(int FoutBerichtID, const QString& Datum, QString& Titel, QString& Tekst);

  void cmdVerwerkenClick();
  void cmdVerwijderenClick();
  void cmdSluitenClick();
  void cmdVerwerkBestandClick();
  void cmdToonDocumentenClick();
  void lstvAanvragenDblClick();

  QWidget* pnlControl;
  QPushButton* cmdVerwerken;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdSluiten;
  QTreeWidget* lstvAanvragen;
  QPushButton* cmdVerwerkBestand;
  QPushButton* cmdToonDocumenten;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The selected line's id; -1 without one.
  int GeselecteerdID() const;
  bool HeeftSelectie() const;
};

// The program's window of failed requests; set by the main block, which
// owns it.
extern TfrmFailedFORequests* frmFailedFORequests;

// The main window's "Niet verwerkte aanvragen FO..." shows
// frmFailedFORequests modally.
void RegisterFailedFORequests();
void UnregisterFailedFORequests();
