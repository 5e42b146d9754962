#pragma once
// The Verseon coupling: one application-wide form.
//
// - The mail room: a communication folder of XML files, each a Verseon case
//   as an "OpvragenZaak" answer placed there from outside. VulLijst lists
//   them in the main window's subject list; OpenZaak shows one modally, finds
//   or makes its subject, starts the chosen process and case and links the
//   case to the Verseon case.
// - The Verseon web service: SOAP 1.1 envelopes built as text and posted
//   through the form's own TQvSoapClient, under the limits every coupling
//   has (the answer cap and the overall time-out of the settings, the
//   latter over all attempts together): two attempts 250 ms apart for any
//   failure, an HTTP error status included; redirects followed, from an
//   https address only to another https address; cookies kept for the
//   form's life. A failure that survives both attempts, an answer past the
//   cap or a call past the time-out raises ESoapTransportError "Verseon
//   (gebied %d, <address>): <reason>"; an empty "verseon_serveradres"
//   raises "Verseon (gebied %d): ServerAddress not set." before anything is
//   sent.
//
// Every caller sets HuidigGebied first; the documents list also sets the
// subject (SetSubjectID) before GetNewFile and AddDocument.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "uCompat.h"
#include "uCouplingServices.h"
#include "uDocumentenLijstDms.h"
#include "uXmlDom.h"
#include "uZsDmsLib.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TPdfPreview;
class TQvSoapClient;
class TSubjectListView;

// The service's namespace, shared with the loopback service of the tests.
extern const QString VerseonNamespace;

class TfrmVerseon : public QDialog, public IVerseon, public IVerseonDocumenten {
  Q_OBJECT

 public:
  explicit TfrmVerseon(QWidget* Parent = nullptr);
  ~TfrmVerseon() override;

  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) override { FHuidigGebied = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) override { FSubjectID = Value; }
  const QString& CurrentXMLFileName() const { return FCurrentXMLFileName; }
  const QStringList& RegistratieCodeLijst() const { return FRegistratieCodeLijst; }

  // --- the mail room ----------------------------------------------------------
  // Empties the list and adds one row per "*.xml" file of the area's
  // communication folder (image 18; sub-items: the address, three empty,
  // "-1", the file's path, "Uit Verseon" twice, empty, "0"). A file that
  // does not load or has no party is logged and left out. A missing folder
  // shows "De Verseon Communicatie Folder is niet gevonden ('%s')".
  void VulLijst(TSubjectListView& AList, int GebiedID);
  // Shows the file's case modally. On OK the chosen start edge id, with the
  // subject, process and case (committed; HuidigGebied becomes the
  // subject's area); on cancel -1 and nothing written.
  int OpenZaak(const QString& FileName, int& SubjectID, int& ProcesID, int& ZaakID);

  // --- the documents list -----------------------------------------------------
  // The Verseon documents of the case: ids and file names, paired. Nothing
  // is sent, and the lists are left alone, for a case without a Verseon case
  // id. Service failures raise.
  void GetFileList(int Zaakid, QStringList& AIDList, QStringList& AFileNameList) override;
  // Fetches the document into the subject's folder (the file-name part of
  // FileName; a taken name gets a free numbered one) and, only when it
  // arrived, registers it. True when it arrived and the subject has a
  // process of the product type.
  bool GetNewFile(const QString& ExternID, const QString& FileName, int ProduktTypeNr) override;
  // Stores the file with the case's Verseon case (a new Verseon case for a
  // case without one, not kept); ExternID becomes the new document id.
  // False (the failure shown or logged) when it was not stored.
  bool AddDocument(QString& ExternID, const QString& FileName, int ZaakID) override;
  // Stores the file as a new version of the document; False when it failed.
  bool UpdateDocument(const QString& ExternID, const QString& FileName) override;

  // --- the process-step frame -------------------------------------------------
  // Reports the process's running case as "Afgehandeld". Service failures
  // raise.
  void CloseZaak(int Gebied, int ProcesID) override;
  void CloseZaak(int ProcesID);

  // --- the form ---------------------------------------------------------------
  void FormCreate();
  void lbxProcessesClick();
  void cbxGeselecteerdDocumentChange();
  // Does the work of OK; false (the error shown, nothing written) when it
  // failed, and the dialog stays.
  bool cmdOKClick();
  void UpdateOKButton();
  // The page the preview shows.
  QWidget* CurrentPreviewPage() const;

  QLabel* pnlBedrijfsnaam;
  QLabel* pnlAdres;
  QListWidget* lbxProcesses;
  QGroupBox* gbxGeselecteerdDocument;
  QComboBox* cbxGeselecteerdDocument;
  QStackedWidget* pgcPreview;
  QLabel* tabPicture;
  QWidget* tabPDF;
  QLabel* tabEmpty;
  QPushButton* cmdOK;
  QPushButton* cmdAnnuleren;
  // The PDF shown now; null when none.
  TPdfPreview* FPDF = nullptr;

  // The envelope of an operation: one line, values XML-escaped.
  static QString Envelope(const QString& Operation, const QString& Content);

 private:
  // Runs an event handler; a failure reaches the program's error handler.
  static void RunHandlerInForm(const std::function<void()>& Handler);
  QListWidgetItem* SelectedProcess() const;
  // Posts the envelope of the operation; the answer's bytes.
  QByteArray SendSoapRequest(const QString& Envelope, const QString& Operation);
  // Posts the envelope of "BewaarDocument" or "WijzigDocument" with the
  // file in base64; the answer's bytes.
  QByteArray SendDocumentRequest(const QString& Operation, const QString& KenmerkElement, const QString& Kenmerk,
                                 const QString& FileName);
  // One call of the operation through the form's client; Send posts.
  QByteArray Post(const QString& Operation,
                  const std::function<void(TQvSoapClient&, QByteArray&, int&, QString&)>& Send);
  // Loads an answer for reading with the "soapenv" and "ns" prefixes. A
  // damaged or hostile answer raises EDamagedAnswer; one that is no XML
  // gives an empty document.
  static TXmlDocument LoadAnswer(const QByteArray& Answer);
  // An empty document with those prefixes, for a file of the folder.
  static TXmlDocument NewDocument();
  bool GetDocumentFile(const QString& FileName, const QString& ID);
  void ShowPreview();
  void ShowEmpty();
  void ClosePdf();
  int FindSubject(const TXmlDocument& Doc);
  int CreateSubject(const TXmlDocument& Doc);
  void StartProcess(const TXmlDocument& Doc);
  void LinkZaak(const TXmlDocument& Doc);
  void FillDocumentList(const TXmlDocument& Doc);
  void FillProcessList();
  QString CreateVerseonZaak(int ASubjectID);
  QString VerseonZaakSleutel(int ZaakID);
  QString Setting(const QString& Name) const;

  QString FCurrentXMLFileName;
  QStringList FRegistratieCodeLijst;
  int FSubjectID = -1;
  int FProcesID = -1;
  int FZaakID = -1;
  int FHuidigGebied = 1;
  // Made at the first call; its cookie store keeps the session.
  std::unique_ptr<TQvSoapClient> FClient;
};

extern TfrmVerseon* frmVerseon;
