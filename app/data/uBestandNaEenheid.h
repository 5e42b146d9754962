#pragma once
// What becomes of a file when the unit its rows are written in ends: the
// one place every road passes that removes a file, or lets go of a store's
// note, because of rows (a copy made, a source cut, a letter's file
// removed, a note let go, a conversion's original removed, the local copy
// of a document the coupled system holds, a deleted subject's folder).
//
// Inside another screen's unit the effect waits for the outermost commit,
// and that unit's cancel (or any rollback that takes the rows back) undoes
// it: the copy is removed, the source and the file are kept. Outside any
// unit it happens at the road's own commit. A commit whose outcome is not
// known does neither: what is noted stays for the next store to decide.
//
//   CommitAsOneUnit(*ZavDatabase, [&] { ... the rows ... });
//   BestandNaEenheid(TBestandEffect::Vervallen, Bestand, TNaEenheid::NaEigenCommit);
#include <QString>

enum class TBestandEffect {
  // Pad is the note of a file stored before its rows: the note goes with
  // the rows' commit; when the rows are taken back the noted file goes
  // (while it is the very file noted and no row names it), then the note.
  Notitie,
  // Pad is the user's source of a copy, cut: removed once the copy's rows
  // are committed, renamed ".old" when it cannot be removed; kept when the
  // rows are taken back.
  Knip,
  // Pad is a file whose row was deleted (a letter taken back): removed once
  // that delete is committed, when no other row names it; kept when the
  // delete is taken back.
  Vervallen,
  // Pad is a file or folder the rows no longer need (a source cut, a
  // conversion's original, a deleted subject's folder): removed once the
  // rows are committed; kept when they are taken back.
  Weg,
  // Pad is the local copy of the document of row Rij, which the coupled
  // document system holds (an upload's file, an unchanged copy at the
  // documents list's close): removed once the rows are committed, and only
  // while that row, as committed, names the file and records the system's
  // id (EXTERNID), and the file still has the checksum a DOCUMENT row
  // keeps for it, and no row without that id names it too; kept
  // otherwise, and when the rows are taken back.
  Gehouden,
  // Pad is the folder of row Rij, which was deleted (a person's folder):
  // removed once the rows are committed, and only while that row, as
  // committed, is gone; kept when it stands again (a step's answer taken
  // back brought it back) or cannot be read, and when the rows are taken
  // back.
  VanVerwijderdeRij,
};

// The row of a document the coupled system holds: its table (whose key is
// "<table>ID", whose file is in PAD) and its key.
struct TGehoudenRij {
  QString Tabel;
  int ID = -1;
};

// When the road asks.
enum class TNaEenheid {
  // Just after the road's own commit of its rows: outside any unit that
  // commit stored them and the effect happens now; inside a screen's unit
  // it joined that unit and the effect waits for it.
  NaEigenCommit,
  // The rows are pending, for a caller to commit: the effect waits for the
  // next commit, or is undone by the rollback that takes them back.
  MetDeCommit,
};

// Decides Effect on Pad as above (Rij only for Gehouden and
// VanVerwijderdeRij). False only when
// an effect that happened now did not succeed (the file could not be
// removed); a file kept by the rule, what waits, and what fails later, is
// logged.
bool BestandNaEenheid(TBestandEffect Effect, const QString& Pad, TNaEenheid Wanneer, const TGehoudenRij& Rij = {});
