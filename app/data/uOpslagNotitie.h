#pragma once
// The note of a store that has not finished: it names the file the store
// created (its path, device and inode) and the size that file is to get, so
// that what a stopped store left (a kill, a commit whose answer was lost)
// can be undone later without ever touching a file the store did not make.
#include <QString>

struct TOpslagNotitie {
  QString Bestand;
  quint64 Apparaat = 0;
  quint64 Inode = 0;
  qint64 Grootte = 0;
};

// Writes a new note at Notitie naming Bestand as it stands now (a plain
// file, not followed when a link) and the size it is to get; never through
// a link nor over anything that stands at that name; on the disk before it
// returns. With Vasthouden the note is locked (flock) from its creation on
// and its descriptor returned, for the caller to close when its store ends;
// else -1. Raises with a Dutch text (a full disk said as such) and leaves
// no note then.
int SchrijfOpslagNotitie(const QString& Notitie, const QString& Bestand, qint64 Grootte, bool Vasthouden = false);

// What the note says; false when it is no plain file (a link is not
// followed) or does not read as a note.
bool LeesOpslagNotitie(const QString& Notitie, TOpslagNotitie& Inhoud);

// Whether a row of a table that names document files (DOCUMENT, DOCUMENTP,
// the permits, exemptions and appendices, and their archived copies) names
// the file by any spelling: its full path, a bare name in its subject's
// folder, with "/./", "..", "\" or another case. A row of the same name
// whose file cannot be found counts as naming it.
bool BestandGenoemd(const QString& Bestand);

// Undoes what the note's store left: removes the file it names only when it
// is the very file that store created (a plain file, in Map when Map is
// given, with the noted device and inode, empty or of the noted size) and
// no row names it (BestandGenoemd); a file that does not match, or what a
// note that does not read names, is left as it is, and logged. The note's
// name goes either way (a link there is removed, never followed), so that
// the next store can write its own. Raises when a removal fails.
void RuimOpslagNotitieOp(const QString& Notitie, const QString& Map = QString());
