#pragma once
// A document held in an external document system (the ZS-DMS or the
// document store) and its registration as a DOCUMENT row of a subject: the
// row either keeps the external key (EXTERNID) or the fetched file becomes a
// local copy in the subject's document folder.
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "uCompat.h"

// The document kinds of the document store.
enum TDocumentType {
  dtAanbieding,
  dtAangifte,
  dtAankondiging,
  dtAanslag,
  dtAantekening,
  dtAanvraag,
  dtAanwijzing,
  dtActualiteitenverzoek,
  dtAdvies,
  dtAfspraak,
  dtAgenda,
  dtAgendapost,
  dtAmendement,
  dtAnnulering,
  dtAntwoordbrief,
  dtAttenderingsform,
  dtBasisdocument,
  dtBeschikking,
  dtBesluit,
  dtBesluitenlijst,
  dtBevestiging,
  dtBezwaar,
  dtBijlage,
  dtBwAgendapost,
  dtConceptbeschikking,
  dtContract,
  dtCorrespondentie,
  dtDoorgeleiding,
  dtFactuur,
  dtFoto,
  dtFysiekDocument,
  dtGecomprimeerdeMap,
  dtGemeenteblad,
  dtInitiatiefvoorstel,
  dtInkooporder,
  dtInstemming,
  dtInterpellatieverzoek,
  dtKlacht,
  dtMachtiging,
  dtMededeling,
  dtMelding,
  dtMotie,
  dtNotitie,
  dtOfferte,
  dtOnderzoek,
  dtOntwerpbeschikking,
  dtOvereenkomst,
  dtPresentatie,
  dtPrive,
  dtRaadsvoorstel,
  dtRapport,
  dtReboundform,
  dtRegelingVanWerkzaamheden,
  dtSamenvatting,
  dtSchriftelijkeVraag,
  dtSecretarisaantek,
  dtSpreadsheet,
  dtTekening,
  dtToezegging,
  dtUitnodiging,
  dtVerklaring,
  dtVerslag,
  dtVerzoek,
  dtVraag,
  dtZaak,
  dtZienswijze,
  dtTweeMinutendebat
};

constexpr int DocumentTypeCount = int(dtTweeMinutendebat) + 1;

// The text of each kind as the document store exchanges it, indexed by the
// value: the name without "dt" in lower case with a blank before each inner
// capital, but "b&w agendapost", "privé", "reg.v.werkzaam-heden" and
// "2 minutendebat".
extern const std::array<QString, DocumentTypeCount> DocumentTypeTexts;

class TExternDocument {
 public:
  TExternDocument() = default;

  // Registers the document as a DOCUMENT row of the subject (without
  // committing the row; the numbered form commits the process's document
  // counter first). SubjectID -1 takes subject, area and product type from
  // the case whose external key is ZaakIdentificatie. With LokaalOpslaan the
  // file at TempFilePath is moved into the subject's folder under a free
  // name (EXTERNID NULL), otherwise EXTERNID is Identificatie. PAD is the
  // subject's folder and the file-name part of Bestandsnaam; NAAM and
  // BESCHRIJVING are cut to their 255 characters.
  // Raises EAssertionFailed "ContentType extern document onbekend. Eerst
  // ophalen?" (document store on in some area, ContentType empty) and
  // "TExternDocument.AddToDb: Produkttypenr niet bekend.", Exception "Could
  // not create path %s." or the copy's Dutch text; the database's errors.
  // CommitVolgnummer false leaves the raised document counter uncommitted
  // too, for a caller that writes the whole dossier as one unit.
  // The local copy's name is claimed by creating the file just before the row,
  // so that no file that appears meanwhile is ever replaced, and its content
  // copied in after the row; when anything fails the row is undone, the
  // file this call created removed, and the error raised.
  void AddToDb(int SubjectID, int GebiedID, int ProduktTypeNR, bool CommitVolgnummer = true);
  // The file the last AddToDb put in the subject's folder; empty when it
  // made none. A caller whose unit fails after AddToDb removes it.
  const QString& OpgeslagenBestand() const { return FOpgeslagenBestand; }
  // The note of its claim, which an after-commit action removes; a caller
  // whose unit fails removes it with the file, or leaves it for the next
  // store to decide.
  const QString& Claimnotitie() const { return FClaimnotitie; }

  // What AddToDb used (-1 before).
  int SubjectID() const { return FSubjectID; }
  int GebiedID() const { return FGebiedID; }
  int ProduktTypeNR() const { return FProduktTypeNR; }

  // --- the record's properties -------------------------------------------------
  QString Auteur;
  // The file name with extension as the external system gives it.
  QString Bestandsnaam;
  // A MIME type from the ZS-DMS; a lower-case extension from the store.
  QString ContentType;
  // The key in the external system (DOCUMENT.EXTERNID).
  QString Identificatie;
  // The document's address in the ZS-DMS.
  QString Link;
  bool LokaalOpslaan = false;
  // DOCUMENT.BESCHRIJVING.
  QString Omschrijving;
  // DOCUMENT.DATUM.
  TDateTime RegistratieDatum = 0;
  // The file holding the content when LokaalOpslaan.
  QString TempFilePath;
  QString Titel;
  TDocumentType TypeIdentificatie = dtAanbieding;
  QString Vertrouwelijkheid;
  // The key of the document's case (ZAAK.EXTERNEZAAKSLEUTEL).
  QString ZaakIdentificatie;
  // A mark of the message the document comes from (letters and digits).
  // The local copy's claimed name is noted beside the documents until its
  // row is committed: with a mark the next store of the same message,
  // without one the next add, letter or fill, of any workstation, removes a
  // copy that a store stopped dead (killed, a power cut) left without its
  // row.
  QString Berichtkenmerk;

 private:
  // The row of AddToDb once the subject is known; with LokaalOpslaan the
  // file claimed under the first free variant of Path (its name left in
  // Geclaimd, for the caller to remove when this raises) and the copy.
  void Registreer(int ZaakID, const QString& Folder, QString Path, QString& Geclaimd, bool CommitVolgnummer);
  // Copies TempFilePath into Path (making Folder), removes the temporary
  // file; raises "Could not create path %s." or the copy's text.
  void BewaarLokaal(const QString& Folder, const QString& Path);
  // The note of Berichtkenmerk's claim of Bestand, in its folder's notes
  // (OpslagNotitieMap); without a mark a fresh note as an add's.
  QString NotitieIn(const QString& Bestand) const;
  // Removes what an earlier store of the same message left: the file its
  // note names, when it is the very file that store created and no row
  // names it (RuimOpslagNotitieOp), and the note; raises while that store
  // may still commit or when the note is of another database.
  void RuimAchtergelatenClaimOp(const QString& Folder, const QString& Notitie) const;

  int FSubjectID = -1;
  int FGebiedID = -1;
  int FProduktTypeNR = -1;
  QString FOpgeslagenBestand;
  QString FClaimnotitie;
};

// Stores the MD5 of the fetched file in the document's row of GES_DOCUMENT
// (IsGesDoc) or DOCUMENT; committed (retaining) when DoCommit.
void StoreFetchedMD5(int DocID, const QString& FileName, bool IsGesDoc, bool DoCommit);

// Lists of records handed from the clients to their callers.
using TExternDocumentList = std::vector<std::unique_ptr<TExternDocument>>;

// The name as a file in a folder: its file-name part (after the last "/" or
// "\"), shortened before the extension so that it stays within 240 bytes
// and a numbered variant still fits the file system's limit of 255. A part
// that is empty or only dots and blanks becomes "document"; what a Windows
// name cannot hold (" < > | : * ? and control characters) and a leading dot
// become "_", so that no document is hidden and the folder reads the same
// from either system.
QString ExternBestandsnaam(const QString& Bestandsnaam);
