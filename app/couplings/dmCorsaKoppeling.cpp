/*
 * Moves document files between the program and Corsa and keeps the database in step with the ids
 * that Corsa hands out. A public operation first records its subject or case, then runs its work
 * inside Operation, which makes the connection object and drops it afterwards. Work on a dossier
 * begins by settling the folder with CheckZaakDossierName or CheckSubjectDossierName; the folder
 * name is cached in FCorsaDossierName, with FDossierVanZaak telling which kind it is. Helpers such
 * as FillFileList and FetchNewDocument count on the running operation and the subject set before
 * it.
 */
#include "dmCorsaKoppeling.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCorsaKoppeling.h"
#include "uLog.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// The name's file part; a "\" counts as a folder separator.
QString FilePart(const QString& Name) {
  QString native = Name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Without a separator lastIndexOf gives -1, so mid(0) returns the whole name; "C:\docs\a.pdf"
  // gives "a.pdf", and a name ending in a separator gives an empty text.
  return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// --- the metadata ----------------------------------------------------------------------------

const QStringList& TDocumentMetadata::text() const {
  // The lines are built on demand, hence the mutable fields in a const method. The returned
  // reference shows new content after a later set and read, so copy it to keep the old lines.
  if (Fchanged) {
    Ftext = {QStringLiteral("Poststuk.Soort_ext=H"),
             QStringLiteral("relatie=") + FZavRelatie,
             QStringLiteral("poststuk.onderwerp=") + FZavOnderwerp,
             QStringLiteral("poststuk.inhoud1=") + FZavInhoud,
             QStringLiteral("poststuk.srt_plts_id=P"),
             QStringLiteral("poststuk.v_plaats_id=.ARCHIEF"),
             QStringLiteral("poststuk.dat_poststuk=") + FZavDatum,
             QStringLiteral("poststuk.kenmerk=") + FZavKenmerk,
             QStringLiteral("poststuk.pers_id=") + FZavUser};
    Fchanged = false;
  }
  return Ftext;
}

// --- the module -------------------------------------------------------------------------------

TmodCorsaKoppeling::TmodCorsaKoppeling() = default;

// Defined here because the header just declares TcorsaKoppeling, and unique_ptr needs the complete
// type to delete it.
TmodCorsaKoppeling::~TmodCorsaKoppeling() = default;

void TmodCorsaKoppeling::SetSubjectID(int Value) {
  // The cached folder belongs to the old subject. Emptying the name is enough to force a new
  // lookup, whatever FDossierVanZaak says; the same goes for the case below.
  if (Value != FSubjectID) FCorsaDossierName.clear();
  FSubjectID = Value;
}

void TmodCorsaKoppeling::SetZaakID(int Value) {
  if (Value != FZaakID) FCorsaDossierName.clear();
  FZaakID = Value;
}

// The area is read at this moment, so a SetHuidigGebied takes effect with the next operation.
void TmodCorsaKoppeling::ReadSettings() { FCorsaKoppeling = std::make_unique<TcorsaKoppeling>(FHuidigGebied); }

void TmodCorsaKoppeling::FreeCorsaKoppeling() { FCorsaKoppeling.reset(); }

// The local TFree releases the connection on return as well as on an exception, after the result
// has been made. Operations must not be nested: an inner one would replace the outer connection
// and leave it null. The deduced return type requires this definition to stand above its uses.
template <typename F>
decltype(auto) TmodCorsaKoppeling::Operation(F&& Work) {
  ReadSettings();
  struct TFree {
    TmodCorsaKoppeling* Module;
    ~TFree() { Module->FreeCorsaKoppeling(); }
  } free{this};
  return Work();
}

void TmodCorsaKoppeling::CheckZaakDossierName() {
  if (!FCorsaKoppeling) throw Exception(QStringLiteral("Corsakoppeling not assigned"));
  // The cache counts only for its own kind. After work on case 8 the name is filled but
  // FDossierVanZaak is true, so a subject operation looks up its own folder, and the next one on
  // case 8 looks again.
  if (!FCorsaDossierName.isEmpty() && FDossierVanZaak) return;
  // Emptied before the lookup, so that an exception below leaves no folder of the other kind
  // behind.
  FCorsaDossierName.clear();
  LogDebug(QStringLiteral("Geen dossiername"));
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT SXOZAAKSLEUTEL FROM ZAAK WHERE ZAAKID = %d"), FZaakID));
  if (q->RecordCount() != 1)
    throw Exception(Fmt(QStringLiteral("CheckDossierName: internal : query zaak %d is niet 1"), FZaakID));
  const QString sleutel = FieldText(*q, QStringLiteral("SXOZAAKSLEUTEL"));
  q.reset();
  // A case that has no key yet proposes one from its id, such as ZAVZAAK42 for case 42; otherwise
  // the stored key is offered again.
  const QString kandidaat = sleutel.isEmpty() ? QStringLiteral("ZAVZAAK") + QString::number(FZaakID) : sleutel;
  const QString map = FCorsaKoppeling->newfolderID(kandidaat);
  if (map.isEmpty()) throw Exception(QStringLiteral("no folderid from corsa! ") + FCorsaKoppeling->ErrorMessage());
  FCorsaDossierName = map;
  FDossierVanZaak = true;
  LogDebug(QStringLiteral("Uit corsa: ") + map);
  // Corsa's answer decides. When it differs from the stored key, also when that was empty, it is
  // saved, so the next lookup offers the id that Corsa gave.
  if (map != sleutel) {
    LogDebug(Fmt(QStringLiteral("Nieuwe nummer wordt uitgedeeld '%s' naar '%s'"), sleutel, map));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE ZAAK SET SXOZAAKSLEUTEL  = '%s' WHERE ZAAKID = %d"), SqlEscape(map), FZaakID));
    // Committed right away: the folder exists in Corsa by now, and its id has to stay even when
    // the storing or fetching that follows fails.
    ZavDatabase->CommitRetaining();
  }
}

// Works as CheckZaakDossierName does, with SUBJECT.EXTERNID as the key and ZAVSUBJECT plus the id
// as the first proposal.
void TmodCorsaKoppeling::CheckSubjectDossierName() {
  if (!FCorsaKoppeling) throw Exception(QStringLiteral("Corsakoppeling not assigned"));
  if (!FCorsaDossierName.isEmpty() && !FDossierVanZaak) return;
  FCorsaDossierName.clear();
  LogDebug(QStringLiteral("Geen dossiername"));
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT EXTERNID FROM SUBJECT WHERE SUBJECTID = %d"), FSubjectID));
  if (q->RecordCount() != 1)
    throw Exception(Fmt(QStringLiteral("CheckDossierName: internal : query subject %d is niet 1"), FSubjectID));
  const QString sleutel = FieldText(*q, QStringLiteral("EXTERNID"));
  q.reset();
  const QString kandidaat = sleutel.isEmpty() ? QStringLiteral("ZAVSUBJECT") + QString::number(FSubjectID) : sleutel;
  const QString map = FCorsaKoppeling->newfolderID(kandidaat);
  if (map.isEmpty()) throw Exception(QStringLiteral("no folderid from corsa! ") + FCorsaKoppeling->ErrorMessage());
  FCorsaDossierName = map;
  FDossierVanZaak = false;
  LogDebug(QStringLiteral("Uit corsa: ") + map);
  if (map != sleutel) {
    LogDebug(Fmt(QStringLiteral("Nieuwe nummer wordt uitgedeeld '%s' naar '%s'"), sleutel, map));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE SUBJECT SET EXTERNID  = '%s' WHERE SUBJECTID = %d"), SqlEscape(map), FSubjectID));
    ZavDatabase->CommitRetaining();
  }
}

QString TmodCorsaKoppeling::AddToCorsa(int ASubjectID, int AZaakID, const QString& FileName, const QString& ExternID,
                                       const TDocumentMetadata& Metadata) {
  // Set before the folder check, which reads these members and not the parameters.
  SetSubjectID(ASubjectID);
  SetZaakID(AZaakID);
  return Operation([&] {
    CheckZaakDossierName();
    // The file's own type: a PDF or a mail is no RTF.
    return FCorsaKoppeling->InsertDoc(FileName, FilePart(FileName), QFileInfo(FilePart(FileName)).suffix(),
                                      FCorsaDossierName, ExternID, Metadata);
  });
}

QString TmodCorsaKoppeling::AddToCorsa(int ASubjectID, const QString& FileName, const QString& ExternID,
                                       const TDocumentMetadata& Metadata) {
  SetSubjectID(ASubjectID);
  return Operation([&] {
    CheckSubjectDossierName();
    return FCorsaKoppeling->InsertDoc(FileName, FilePart(FileName), QFileInfo(FilePart(FileName)).suffix(),
                                      FCorsaDossierName, ExternID, Metadata);
  });
}

void TmodCorsaKoppeling::FillFileList(QStringList& List) {
  GlobalLog->AddLog(ltStandard, QStringLiteral("getting filelist : '") + FCorsaDossierName + QLatin1Char('\''));
  // Needs a running operation and a settled folder name; both GetFileList versions see to that.
  const QString text = FCorsaKoppeling->Getlist(FCorsaDossierName);
  if (text.isEmpty()) {
    LogDebug(QStringLiteral("filelist is emtpy"));
    // An empty answer counts as a folder without documents and leaves the list as it was; nothing
    // here clears what the caller had in it.
    return;
  }
  LogDebug(QStringLiteral("xml : '") + text + QLatin1Char('\''));
  // The list comes from the answer: it may declare no DTD either.
  const TXmlDocument doc = LaadAntwoord(CorsaServiceName, text);
  const TXmlNode first = doc.documentElement();
  if (first.isNull()) return;
  for (TXmlNode row = first.firstChild(); !row.isNull(); row = row.nextSibling()) {
    // Of each row just the first child is read, as the document id; further cells are ignored and
    // a row without children is skipped.
    const TXmlNode cell = row.firstChild();
    if (!cell.isNull()) List.append(cell.text());
  }
}

void TmodCorsaKoppeling::GetFileList(int ASubjectID, int AZaakID, QStringList& ListOfExternIDs) {
  SetSubjectID(ASubjectID);
  SetZaakID(AZaakID);
  Operation([&] {
    CheckZaakDossierName();
    FillFileList(ListOfExternIDs);
  });
}

void TmodCorsaKoppeling::GetFileList(int ASubjectID, QStringList& ListOfExternIDs) {
  SetSubjectID(ASubjectID);
  Operation([&] {
    CheckSubjectDossierName();
    FillFileList(ListOfExternIDs);
  });
}

bool TmodCorsaKoppeling::GetFile(int DocID, const QString& ExternID, const QString& FileName) {
  return Operation([&] {
    // GetDoc takes folder and name apart. "C:\zav\brief.rtf" has 16 characters and its name 9, so
    // the first 7, "C:\zav\", are the folder with its separator. No dossier folder is settled, as
    // the document is found by its own id.
    QString naam = FilePart(FileName);
    const QString map = FileName.left(FileName.size() - naam.size());
    const bool result = FCorsaKoppeling->GetDoc(ExternID, map, naam);
    // Only a fetched file has the stored content's digest.
    if (result)
      ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE DOCUMENT SET MD5CHECKSUM = '%s' WHERE DOCUMENTID = %d"),
                                           modDataParent->GetMD5(FileName), DocID));
    return result;
  });
}

bool TmodCorsaKoppeling::FetchNewDocument(const QString& ExternID) {
  const QString map = modDataParent->GetSubjectPath(FSubjectID);
  // Fetched into a folder of the user's own first; then copied into the
  // subject's folder under a free name and decided with its row as every
  // store's copy.
  QTemporaryDir opgehaald(UserAppDataFolder(QStringLiteral("corsa")) + QStringLiteral(".~opgehaald-XXXXXX"));
  // Starts empty and is filled in by GetDoc, so the name under which to store the file is known
  // only after the fetch.
  QString naam;
  if (!opgehaald.isValid() || !FCorsaKoppeling->GetDoc(ExternID, WithTrailingBackslash(opgehaald.path()), naam, true)) {
    // A name of dots alone names no file: refused, nothing stored.
    if (naam == QLatin1String(".") || naam == QLatin1String(".."))
      GlobalLog->AddLog(ltError,
                        Fmt(QStringLiteral("Corsa: document %s heeft geen bruikbare naam ('%s')"), ExternID, naam));
    return false;
  }
  QString fout;
  // The copy may have got another name than naam, so path, name and MD5 in the row are taken from
  // Kopie. The temporary folder disappears when this method ends, which is why the copy has to be
  // complete before that.
  const QString pad = BewaarKopie(opgehaald.filePath(naam), map + naam, [&](const QString& Kopie) {
    CommitAsOneUnit(*ZavDatabase, [&] {
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID,STAPNR,PROCESNR,SUBJECTNR,BESCHRIJVING,PAD,NAAM,MD5CHECKSUM,"
                             "EXTERNID) VALUES (%s, 1, %d, %d, '%s', '%s', '%s', '%s', '%s')"),
              SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTID"), 1, dtInterbase),
              modDataParent->GetAnyProcesID(FSubjectID), FSubjectID, QStringLiteral("ingevoerd in Corsa"),
              SqlEscape(Kopie), SqlEscape(FilePart(Kopie)), modDataParent->GetMD5(Kopie), SqlEscape(ExternID)));
    });
  }, fout);
  // An empty path means that nothing was kept. The reason is logged and the caller gets false, not
  // an exception.
  if (pad.isEmpty()) {
    GlobalLog->AddLog(ltError, QStringLiteral("Corsa: ") + fout);
    return false;
  }
  return true;
}

bool TmodCorsaKoppeling::GetNewFile(int ASubjectID, int AZaakID, const QString& ExternID) {
  SetSubjectID(ASubjectID);
  SetZaakID(AZaakID);
  return Operation([&] {
    // FetchNewDocument does not use the folder name, but a case whose folder cannot be settled
    // raises here, before anything is fetched. The new row itself refers to the subject and not to
    // the case.
    CheckZaakDossierName();
    return FetchNewDocument(ExternID);
  });
}

bool TmodCorsaKoppeling::GetNewFile(int ASubjectID, const QString& ExternID) {
  SetSubjectID(ASubjectID);
  return Operation([&] {
    CheckSubjectDossierName();
    return FetchNewDocument(ExternID);
  });
}

QString TmodCorsaKoppeling::GetNewDocID(const QString& CorsaDocId) {
  // Needs a connection but no dossier, so subject, case and cached folder stay untouched.
  return Operation([&] { return FCorsaKoppeling->GetNewDocID(CorsaDocId); });
}
