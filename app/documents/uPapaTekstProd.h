#pragma once
// The base of letter production: what a run needs to know (subject,
// company, person, process, area, user, print information, extra
// documents), the source template and the target file, and the in-process
// route that makes a letter from a template through the document layer
// (uLetterDocument): conditional blocks, directives and loops resolved, then
// every tag replaced by its value, saved in the template's format and
// printed when asked.
//
// TPapaTekstProd holds the logic and needs no window; TfrmPapaTekstProd is
// the small status window a run shows.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "uLetterDocument.h"
#include "uOpslagNotitie.h"
#include "uXmlDom.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QGroupBox;

// What a run reports while it works; every member may be empty.
struct TProduktieVoortgang {
  std::function<void()> Show;
  std::function<void()> Close;
  std::function<void(const QString& Bron, const QString& Doel)> Files;
  std::function<void(const QString& Text)> Status;
  std::function<void()> Step;                    // the phases (nine in all)
  std::function<void(int Maximum)> ResetSteps;   // Maximum -1: keep it
  std::function<void(int Maximum)> WordMaximum;  // the tag replacements
  std::function<void()> WordStep;
};

class TPapaTekstProd {
 public:
  TPapaTekstProd();
  virtual ~TPapaTekstProd();
  TPapaTekstProd(const TPapaTekstProd&) = delete;
  TPapaTekstProd& operator=(const TPapaTekstProd&) = delete;

  // --- what a run works on (kept from one run to the next) ----------------------
  QString BronDocument() const { return FBronDocument; }
  void SetBronDocument(const QString& Value) { FBronDocument = Value; }
  QString BronDirectory() const { return FBronDirectory; }
  void SetBronDirectory(const QString& Value) { FBronDirectory = Value; }
  QString DoelDocument() const { return FDoelDocument; }
  void SetDoelDocument(const QString& Value) { FDoelDocument = Value; }
  QString DoelDirectory() const { return FDoelDirectory; }
  void SetDoelDirectory(const QString& Value) { FDoelDirectory = Value; }
  bool DocPrint() const { return FDocPrint; }
  void SetDocPrint(bool Value) { FDocPrint = Value; }
  // Register produced letters in the dossier (in-process) and pass " /SAVE"
  // to the external program.
  bool DoSave() const { return FDoSave; }
  void SetDoSave(bool Value) { FDoSave = Value; }
  QString StartedMRUFilename() const { return FStartedMRUFilename; }
  void SetStartedMRUFilename(const QString& Value) { FStartedMRUFilename = Value; }
  int GebruikerID() const { return FGebruikerID; }
  void SetGebruikerID(int Value) { FGebruikerID = Value; }
  int ProcesID() const { return FProcesID; }
  // Every letter names its process, and with it its product: setting the
  // process drops the product type an earlier letter was given.
  void SetProcesID(int Value) {
    FProcesID = Value;
    FProduktTypeNr = -1;
  }
  // The product type of the letter's tags without a number: the one given
  // after its process (a case's, a permit's, a window's), else that of the
  // process, 0 without one.
  int ProduktTypeNr() const;
  void SetProduktTypeNr(int Value) { FProduktTypeNr = Value; }
  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int SubPersoonID() const { return FSubPersoonID; }
  void SetSubPersoonID(int Value) { FSubPersoonID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The "prints" element of the print information; null when none.
  TXmlNode XMLInfo() const { return FXMLInfo; }
  void SetXMLInfo(const TXmlNode& Value) { FXMLInfo = Value; }
  // The engine's element that asked for the letter; null when none.
  TXmlNode LinkDoc() const { return FLinkDoc; }
  void SetLinkDoc(const TXmlNode& Value) { FLinkDoc = Value; }

  // Copies of ANode's children go under "//prints/<GraphName>" (made when
  // missing), or under "prints" itself without a name; the print
  // information is created first when there is none. Returns the copies.
  QList<TXmlNode> AddXMLInfo(const TXmlNode& ANode, const QString& GraphName);
  // "name:value" stores a group for a template; text without ":" is ignored.
  void AddDocMultiple(const QString& CombinedFileName);
  // The group stored for the template (its name without extension); empty
  // when none.
  QString HasDocMultiple(const QString& FileName) const;
  const QStringList& DocMultiple() const { return FDocMultiple; }
  void ClearMultipleDoc() { FDocMultiple.clear(); }

  // Writes the production data file into DoelDirectory and returns its path.
  // Raises Exception when it cannot be written.
  virtual QString SaveLostFile(const QString& Document, int AGebruikerID);
  virtual void GenerateDocument(const QString& Document) = 0;
  // Whether the last GenerateDocument made its letter: a production that
  // shows its own failure and returns reports it here.
  bool Gelukt() const { return FGelukt; }
  // A letter registered in its dossier: its row (-1 when the subject had no
  // process to register it on) and its file.
  struct TGeregistreerd {
    int DocumentID = -1;
    QString Bestand;
  };
  // The letters registered since the last call; forgets them.
  QList<TGeregistreerd> NeemGeregistreerd() { return std::exchange(FGeregistreerd, {}); }
  // A block's condition: a signal of the process or a setting that holds.
  virtual bool IsConditionTrue(const QString& Name) = 0;

  TProduktieVoortgang Voortgang;

  // --- the route's steps (public for their tests) -----------------------------------

  // BronDocument and DoelDocument for a template name; raises "Kan
  // brondocument '<path>' niet vinden!" when there is no template. The
  // target's name is claimed at once (the file is made, empty), so that no
  // other letter of that name, from here or another workstation, is
  // written there or replaced; a claim not yet written goes at the next
  // determination, when the letter fails or with this object.
  void DetermineFiles(const QString& Document);
  // One letter from BronDocument into DoelDocument (given ones replace
  // them). Returns true or raises; after a failure during the replacements
  // what was done is saved all the same, while a failure before that, or
  // in the save, leaves no file at the claimed name.
  bool ProduceDocument(const QString& Bron = QString(), const QString& Doel = QString());
  // The tags of a text as (tag, value) pairs in order, a tag that occurs
  // twice twice.
  QList<QPair<QString, QString>> CollectTags(const QString& Text);
  void ProcessIfTags();
  void ProcessDirectives();
  bool ProcessLoop();
  // The letter being worked on (set from opening to saving).
  TLetterDocument* Document() const { return FDocument.get(); }
  void SetDocument(std::unique_ptr<TLetterDocument> Document) { FDocument = std::move(Document); }

  // Templates that are no word-processing package are converted once into
  // this folder and reused while the template is unchanged. Empty: a folder
  // in the user's data folder.
  static void SetWerkMap(const QString& Folder);
  static QString WerkMap();
  // The file as a package the document layer opens: itself, or its
  // conversion (made or reused). Raises when it is missing or cannot be
  // converted.
  static QString AlsPakket(const QString& FileName);

 protected:
  void SetStatus(const QString& Text);
  void Step();
  void OpenBronDocument();
  void SaveAsTarget();
  void ReplaceTexts();
  void SaveResult();
  void ReplaceTags(TLetterStory Story, const QString& Text);
  void DeleteTablePiece(const QString& Block);
  void RemoveTableMarkers();
  void ProcessDirectiveAt(int WordPosition);

  // The written letter's note goes: its registration noted it itself, or
  // it is not to be registered.
  void LaatNotitieGaan() { FClaimNotitie.Weg(); }
  void SetGelukt(bool Value) { FGelukt = Value; }
  void Geregistreerd(int DocumentID, const QString& Bestand) { FGeregistreerd.append({DocumentID, Bestand}); }

  std::unique_ptr<TLetterDocument> FDocument;

 private:
  bool FDoSave = true;
  bool FGelukt = true;
  QList<TGeregistreerd> FGeregistreerd;
  QString FBronDocument;
  QString FBronDirectory;
  QString FDoelDocument;
  // The target name claimed and not yet written as a letter, and its note:
  // from before the name existed, then of the written letter as it stands,
  // until its registration takes over (LaatNotitieGaan).
  QString FClaimedDoel;
  TToevoegNotitie FClaimNotitie;
  void ReleaseClaim();
  QString FDoelDirectory;
  bool FDocPrint = false;
  QString FStartedMRUFilename;
  int FGebruikerID = 0;
  int FProcesID = -1;
  int FProduktTypeNr = -1;
  int FBedrijfID = -1;
  int FSubjectID = -1;
  int FSubPersoonID = -1;
  int FHuidigGebied = 1;
  TXmlNode FXMLInfo;
  TXmlNode FLinkDoc;
  QStringList FDocMultiple;
};

// The status window of a run: source and target file, status line and the
// two progress bars.
class TfrmPapaTekstProd : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPapaTekstProd(QWidget* parent = nullptr);
  // The report of a run that updates this window.
  TProduktieVoortgang MaakVoortgang();

  QGroupBox* gbxStatus;
  QLineEdit* txtBronDocument;
  QLineEdit* txtDoelDocument;
  QLineEdit* txtStatus;
  QProgressBar* ProgressBar;
  QProgressBar* pgbWord;
};
