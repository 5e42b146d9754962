#pragma once
// The note of a store that has not finished: it names the file the store
// created (its path, device and inode) and the size that file is to get, so
// that what a stopped store left (a kill, a commit whose answer was lost)
// can be undone later without ever touching a file the store did not make.
// It names the database and the transaction the store's row is written in:
// it is decided only through that database, once the server says that
// transaction has ended (committed or not, it can no longer commit).
// Notes lie beside the documents, in a hidden folder of the document folder
// the file is in, one folder for each database: every workstation of that
// database sees them, and the next store of any of them decides them.
#include <QString>
#include <QStringList>
#include <functional>

class TFbBaseDatabase;
#include "uBestandNaEenheid.h"

struct TOpslagNotitie {
  QString Bestand;
  quint64 Apparaat = 0;
  quint64 Inode = 0;
  qint64 Grootte = 0;
  QString Database;  // DatabaseKenmerk
  // The database as it stood when the note was written: the moment it was
  // made, the key of the note's row (OPSLAGCLAIM) committed in it with the
  // note, its file's device and inode where the workstation could see that
  // file (empty otherwise), the server as the connection named it (empty
  // when embedded) and the file's path as the engine names it. A copy made
  // before the note lacks the row; one restored from a backup was made at
  // another moment; one put at its path is another file, or lies on another
  // server; one at another path is another database even where its file
  // cannot be seen.
  QString Aangemaakt;
  QString Claim;
  QString DatabaseBestand;
  QString Server;
  QString DatabaseNaam;
  // The transaction the row is written in, its connection and user (the
  // last one named), and how many the note names: the first is the one its
  // own row was committed under, a later one is named only after that row.
  qint64 Transactie = 0;
  qint64 Verbinding = 0;
  QString Gebruiker;
  int Eenheden = 0;
};

// The identity of the database the program is connected to, as a note
// names it: made once for each database, when it is made (a template holds
// none, so a database made from it never shares another's), or at its first
// need in a database that has none yet.
QString DatabaseKenmerk();

// The identity of the database Db is connected to; made (and committed on
// its own) when it has none. The table it is kept in comes with the
// database (MaakNotitieTabellen for an older one).
QString LeesDatabaseKenmerk(TFbBaseDatabase& Db);

// Brings a database of an earlier version up to date for the notes: the
// tables of its identity and of the notes' rows, with the rights every user
// of the database needs on them, made under the start's lock (the version's
// row) by the start that finds them missing; nothing when they stand.
// Raises with a Dutch text naming who can (the database's owner or SYSDBA)
// when this account may not make them.
void MaakNotitieTabellen(TFbBaseDatabase& Db);

// Gives the database Db is connected to an identity of its own in place of
// any it holds, committed: a new database made from the template or the
// scripts.
QString MaakDatabaseKenmerk(TFbBaseDatabase& Db);

// Whether the server can say for sure that the transaction has ended:
// older than every active one, or gone from the monitoring tables while
// its connection is seen, or gone with its connection where this
// connection would see it (the same user, or one who sees all). False while
// it is active, committing included, or when it cannot be told.
bool TransactieBeeindigd(qint64 Transactie, qint64 Verbinding, const QString& Gebruiker);

// Writes a new note at Notitie naming Bestand as it stands now (a plain
// file, not followed when a link), the size it is to get, the database (as
// TOpslagNotitie says) and its current transaction (the one the row is to
// be written in); never through a link nor over anything that stands at that
// name; on the disk, with its name, and its row (OPSLAGCLAIM) committed on
// its own, before it returns. With Vasthouden the note is locked (flock)
// from its creation on and its descriptor returned, for the caller to close
// when its store ends; else -1. Raises with a Dutch text (a full disk said
// as such) and leaves no note then.
int SchrijfOpslagNotitie(const QString& Notitie, const QString& Bestand, qint64 Grootte, bool Vasthouden = false);

// Names the current transaction in the note again, for a store whose row is
// written later than its note: the last one named is the row's. On the disk
// before it returns; raises with a Dutch text when it cannot (the row must
// then not be committed).
void NoteerEenheid(const QString& Notitie);

// What the note says; false when it is no plain file (a link is not
// followed) or does not read as a note.
bool LeesOpslagNotitie(const QString& Notitie, TOpslagNotitie& Inhoud);

// Whether a row of a table that names document files (every column PAD or
// DOCUMENT the database defines: DOCUMENT, DOCUMENTP, the permits,
// exemptions, appendices, HANDHAVING, BIBOB and the archived copies) names
// the file by any spelling: its full path, a bare name in its subject's
// folder, with "/./", "..", "\" or another case. A row of the same name
// whose file cannot be found counts as naming it.
bool BestandGenoemd(const QString& Bestand);
// Whether such a row names the file and does not record the coupled
// system's id (a table without EXTERNID never records it): the file is
// then no mere copy of what the system holds. Asked only in a subject's or
// a person's folder (where the stores give names, so where one name can
// have been given twice), of the rows of that subject or person, as
// PadGenoemd reads them; false elsewhere.
bool BestandGenoemdZonderExternId(const QString& Bestand);
// Whether such a row names one of Paden (names in one folder), whether or
// not a file stands there (a document whose local copy went after its
// upload still names it); its folder compared as it resolves, the name's
// case ignored. A row of a table without subjects that names no folder
// counts as naming it. Only a subject's or a person's folder (the only
// places a store puts a file a row names) is looked up, and there only the
// rows of that subject (directly or through its cases) or person; in
// another folder (the user's own fetch and working folders) no row names a
// file. The rule every claim of a name asks (RegisterNaamGenoemdVraag).
bool PadGenoemd(const QStringList& Paden);

// Decides what the note's store left, once it can be decided: a note its
// store still holds (locked), one of another database or of another copy of
// this one (made before the note, restored, put at its path or at another
// path: see TOpslagNotitie), or one whose transaction may still commit
// (TransactieBeeindigd), is left as it is, file and note, and false comes
// back. A note without its row that names one transaction, ended, was left
// by a store stopped before that row committed: it is decided as any other.
// Else it removes the file only when it is the very file that store
// created (a plain file, directly in a subject's or a person's folder of
// the document folders and in Map when Map is given, with the noted device and inode, no
// larger than the noted size: a copy a kill cut short is one) and no row
// names it (BestandGenoemd); a file that does not match, or what a note
// that does not read names, is left as it is, and logged. The note's name
// goes then (a link there is removed, never followed), so that the next
// store can write its own, then its row, and true comes back. Raises when a
// removal fails.
bool RuimOpslagNotitieOp(const QString& Notitie, const QString& Map = QString());

// The folder of the notes of the files in Bestand's folder (a subject's or
// a person's folder): "<document folder>/.~opslagnotities/<DatabaseKenmerk>",
// made when missing.
QString OpslagNotitieMap(const QString& Bestand);

// The note folders of this database that stand: one in each document
// folder of the areas.
QStringList OpslagNotitieMappen();

// A fresh name for the note of a store that writes Bestand into a dossier
// before its row (an add, a letter), in its OpslagNotitieMap.
QString NieuweToevoegNotitie(const QString& Bestand);

// The note of one store's copy in a dossier (an add, a PDF put in its
// dossier), beside the documents (NieuweToevoegNotitie), held (locked) by its store while it
// runs, so that no other store decides it meanwhile.
class TToevoegNotitie {
 public:
  TToevoegNotitie() = default;
  ~TToevoegNotitie() { Laat(); }
  TToevoegNotitie(const TToevoegNotitie&) = delete;
  TToevoegNotitie& operator=(const TToevoegNotitie&) = delete;

  // Notes the copy (a note still held is left first); false with the Dutch
  // text in Error when it cannot.
  bool Schrijf(const QString& Kopie, qint64 Grootte, QString& Error);
  // Notes a file not named yet (made unnamed in its folder), of the given
  // device and inode, by the name it is to take.
  bool Schrijf(const QString& Kopie, quint64 Apparaat, quint64 Inode, qint64 Grootte, QString& Error);
  // Names the transaction the row is written in now.
  void Eenheid();
  // The store ended either way: the note goes.
  void Weg();
  // The note stays, for the next store to decide.
  void Laat();
  // Whether a note of this store stands.
  bool Geschreven() const { return !FPad.isEmpty(); }
  const QString& Pad() const { return FPad; }
  // The note stays, and is no longer this object's to remove.
  void Vergeet() {
    Laat();
    FPad.clear();
  }

 private:
  QString FPad;
  int FFd = -1;
};

// Decides the notes of the stores of any workstation on this database that
// did not finish (killed, or a commit without an answer) through
// RuimOpslagNotitieOp: the file goes when no row holds it once its
// transaction ended. A note its store still holds (locked), or one not yet
// written, is left. The rows of notes that went (with their store, or
// decided) go too.
void RuimOnafgemaakteToevoegingenOp();

// Claims a free name like Base + Extension for a letter as
// ClaimUniqueFileNameForExtensions does, its note (Notitie) written before
// the name exists: the file is made unnamed in the folder, noted by the name
// it is to take, and only then given that name, so that no kill leaves a
// claimed file no note names. Where the folder's file system cannot make an
// unnamed file, the note is written just after the claim. Empty with the
// Dutch text in Error when no name can be claimed or noted.
QString ClaimMetNotitie(TToevoegNotitie& Notitie, const QString& Base, const QStringList& Extensions,
                        const QString& Extension, QString& Error);
// The same for a free name like FileName (as ClaimUniqueFileName), noted
// with the size Grootte the file is to get.
QString ClaimMetNotitie(TToevoegNotitie& Notitie, const QString& FileName, qint64 Grootte, QString& Error);
// The same, noted at Notitie and held: its descriptor is left in Houder
// for the caller to close when its store ends.
QString ClaimMetNotitieOp(const QString& Notitie, const QString& FileName, qint64 Grootte, int& Houder,
                          QString& Error);

// The copy a store makes of Bron in a document folder before its rows, as
// every such store makes it: what earlier stores left is decided first
// (RuimOnafgemaakteToevoegingenOp), the first free name like Gewenst is
// claimed (no file is ever replaced) and noted, with the size the copy is
// to get, before that name exists (ClaimMetNotitie).
class TKopieMetNotitie {
 public:
  // Makes the copy; false with the Dutch text in Error when it cannot, and
  // then nothing is left behind.
  bool Maak(const QString& Bron, const QString& Gewenst, QString& Error);
  // The copy's path (empty before Maak or after Vervallen).
  const QString& Kopie() const { return FKopie; }
  // Names the transaction the copy's rows are written in now.
  void Eenheid() { FNotitie.Eenheid(); }
  // The rows are committed, or joined a screen's open unit: then the note
  // goes with that unit's commit, and copy and note go when the unit is
  // undone (BestandNaEenheid).
  void Geregistreerd();
  // The rows are written in the current transaction, for a caller to
  // commit: the note goes with that commit, and copy and note go when a
  // rollback takes the rows back.
  void MetDeCommit();
  // No row names the copy: copy and note go.
  void Vervallen();
  // The commit's outcome is not known: copy and note stay until the
  // database can say.
  void Laat() { FNotitie.Laat(); }

 private:
  void Registratie(TNaEenheid Wanneer);
  TToevoegNotitie FNotitie;
  QString FKopie;
};

// Copies Bron into a document folder under a free name like Gewenst and
// has Registreer write its rows as one store: Registreer commits them as
// one unit (CommitAsOneUnit). A lost answer keeps copy and note for the
// next store to decide; any other failure removes the copy and goes on.
// Returns the copy's path; empty with the Dutch text in Error when the copy
// could not be made.
QString BewaarKopie(const QString& Bron, const QString& Gewenst,
                    const std::function<void(const QString& Kopie)>& Registreer, QString& Error);
