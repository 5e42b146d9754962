#pragma once
// The Corsa coupling: a dossier's document files kept in Corsa, in a folder
// per case (ZAAK.SXOZAAKSLEUTEL) or per subject (SUBJECT.EXTERNID), each
// document by its Corsa id (DOCUMENT.EXTERNID). One module per documents
// list; every operation reads the area's settings into a connection object
// of its own (TcorsaKoppeling) and frees it at its end, also on failure.
#include <QString>
#include <QStringList>
#include <memory>

class TcorsaKoppeling;

// The metadata of one stored document: six texts that Corsa receives as
// nine name=value lines (three of them fixed).
class TDocumentMetadata {
 public:
  const QString& ZavRelatie() const { return FZavRelatie; }
  const QString& ZavOnderwerp() const { return FZavOnderwerp; }
  const QString& ZavInhoud() const { return FZavInhoud; }
  const QString& ZavDatum() const { return FZavDatum; }
  const QString& ZavKenmerk() const { return FZavKenmerk; }
  const QString& ZavUser() const { return FZavUser; }
  void SetZavRelatie(const QString& Value) { Set(FZavRelatie, Value); }
  void SetZavOnderwerp(const QString& Value) { Set(FZavOnderwerp, Value); }
  void SetZavInhoud(const QString& Value) { Set(FZavInhoud, Value); }
  void SetZavDatum(const QString& Value) { Set(FZavDatum, Value); }
  void SetZavKenmerk(const QString& Value) { Set(FZavKenmerk, Value); }
  void SetZavUser(const QString& Value) { Set(FZavUser, Value); }
  // The lines, rebuilt when a text was set since the last read; empty when
  // none was ever set.
  const QStringList& text() const;

 private:
  void Set(QString& Field, const QString& Value) {
    Field = Value;
    Fchanged = true;
  }
  QString FZavRelatie;
  QString FZavOnderwerp;
  QString FZavInhoud;
  QString FZavDatum;
  QString FZavKenmerk;
  QString FZavUser;
  mutable bool Fchanged = false;
  mutable QStringList Ftext;
};

class TmodCorsaKoppeling {
 public:
  TmodCorsaKoppeling();
  ~TmodCorsaKoppeling();
  TmodCorsaKoppeling(const TmodCorsaKoppeling&) = delete;
  TmodCorsaKoppeling& operator=(const TmodCorsaKoppeling&) = delete;

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value);
  int ZaakID() const { return FZaakID; }
  void SetZaakID(int Value);
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The connection object of the running operation; null between them.
  TcorsaKoppeling* CorsaKoppeling() const { return FCorsaKoppeling.get(); }

  // Stores the file in the case's (or subject's) folder with its own
  // extension; returns the new Corsa document id. Raises when it was not
  // stored.
  QString AddToCorsa(int SubjectID, int ZaakID, const QString& FileName, const QString& ExternID,
                     const TDocumentMetadata& Metadata);
  QString AddToCorsa(int SubjectID, const QString& FileName, const QString& ExternID,
                     const TDocumentMetadata& Metadata);
  // Adds the Corsa ids of the folder's documents to the list, in order.
  void GetFileList(int SubjectID, int ZaakID, QStringList& ListOfExternIDs);
  void GetFileList(int SubjectID, QStringList& ListOfExternIDs);
  // Fetches the document into FileName; on success stores its MD5 in the
  // DOCUMENT row.
  bool GetFile(int DocID, const QString& ExternID, const QString& FileName);
  // Fetches a document new to the dossier into the subject's folder (a
  // taken name gets a free numbered one) and, only when it arrived, adds
  // its DOCUMENT row.
  bool GetNewFile(int SubjectID, int ZaakID, const QString& ExternID);
  bool GetNewFile(int SubjectID, const QString& ExternID);
  QString GetNewDocID(const QString& CorsaDocId);

 private:
  void ReadSettings();
  void FreeCorsaKoppeling();
  void CheckZaakDossierName();
  void CheckSubjectDossierName();
  void FillFileList(QStringList& List);
  bool FetchNewDocument(const QString& ExternID);
  // Runs Work between ReadSettings and FreeCorsaKoppeling.
  template <typename F>
  decltype(auto) Operation(F&& Work);

  int FSubjectID = -1;
  int FZaakID = -1;
  QString FCorsaDossierName;
  // Whether the cached folder is the case's.
  bool FDossierVanZaak = false;
  std::unique_ptr<TcorsaKoppeling> FCorsaKoppeling;
  int FHuidigGebied = 1;
};
