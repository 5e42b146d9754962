// Deleting subjects and persons, and forgetting persons after the retention
// period.
#include <QDir>

#include "QvIntlist.h"
#include "dmData.h"
#include "uSavepointGuard.h"
#include "dmHistory.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uBestandNaEenheid.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uZavDatabase.h"
#include "uSubjectPersonen.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;

// The pointer is read anew at each call and is not tested, so ZavDatabase must be set before a
// method of this module runs.
TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// Snapshot deletion for the calls made here; a module of its own when the
// program's one is not there.
void DeleteSnapshots(int BedrijfID) {
  if (modHistory) {
    // With false DeleteFromHistory leaves the commit to its caller, so the snapshot rows stay
    // inside the unit that DeleteWholeSubject opened and come back with it after a failure.
    modHistory->DeleteFromHistory(BedrijfID, false);
    return;
  }
  TmodHistory own;
  own.DeleteFromHistory(BedrijfID, false);
}

// An integer column of the current row as a condition: "= n", or "is null"
// for NULL or a negative value.
QString IntCondition(const TDataSet& DS, const QString& Field) {
  // A ROLNR of 3 gives "= 3" and 0 gives "= 0"; NULL reads as -1 and gives "is null", which is
  // needed because a comparison with "= NULL" matches no row in SQL.
  const int value = FieldIntDef(DS, Field, -1);
  return value < 0 ? QStringLiteral("is null") : Fmt(QStringLiteral("= %d"), value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Subjects

void TmodData::DeleteBedrijfRows(const QString& Table, int BedrijfID) {
  // The table name is pasted in as it stands, so it must be a table with a BEDRIJFNR column.
  // BEDRIJF itself is keyed by BEDRIJFID and has its own statement in DeleteBedrijf.
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM %s WHERE BEDRIJFNR=%d"), Table, BedrijfID));
}

// The counterpart for tables that name their subject in SUBJECTNR. SUBJECT itself has SUBJECTID as
// its key and is deleted separately at the end of DeleteSubjectData.
void TmodData::DeleteSubjectRows(const QString& Table, int SubjectID) {
  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM %s WHERE SUBJECTNR=%d"), Table, SubjectID));
}

// The frame shared by DeleteBedrijf and DeleteSubPersoon. Rows deletes what is particular to that
// kind of subject, and DeleteSubjectData then takes what both kinds have. An exception from either
// of them undoes both.
void TmodData::DeleteWholeSubject(int SubjectID, const std::function<void()>& Rows) {
  // The folder is known by the subject's area, which goes with the subject.
  // Without a document root the path would be relative: nothing to delete.
  const bool hasRoot =
      !TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), GetGebiedID(SubjectID)).isEmpty();
  const QString folder = GetSubjectPath(SubjectID);
  QStringList folders;
  // While this pointer is set, DeletePersoonMappen adds its folders to this list instead of
  // handing them over itself. It points at a local variable, so it has to be null again on each
  // way out of the method.
  FDeferredFolders = &folders;
  try {
    // One unit: committed here, or, asked inside a screen's unit, kept or
    // undone with that one; a failure leaves nothing of it and nothing else
    // is rolled back.
    CommitAsOneUnit(Db(), [&] {
      Rows();
      DeleteSubjectData(SubjectID);
      FDeferredFolders = nullptr;
      // The subject's own folder goes in front of the person folders gathered during the deletes.
      // The test on hasRoot is for this one alone: DeletePersoonMappen tests the root of each area
      // before it adds a folder.
      if (hasRoot) folders.prepend(folder);
      // The folders go once the rows are committed; a rollback keeps them.
      for (const QString& f : folders) BestandNaEenheid(TBestandEffect::Weg, f, TNaEenheid::MetDeCommit);
    });
  } catch (...) {
    // Reached with the pointer still set when Rows or DeleteSubjectData fails. Left as it was, it
    // would send the next DeletePersoonMappen to a list that no longer exists.
    FDeferredFolders = nullptr;
    throw;
  }
}

// Rows that hang on the company go first and BEDRIJF itself last, after which DeleteWholeSubject
// goes on with the rows of the subject.
void TmodData::DeleteBedrijf(int SubjectID, int BedrijfID) {
  LogDebug(Fmt(QStringLiteral("TmodData.DeleteBedrijf(SubjectID: %d; BedrijfID: %d)"), SubjectID, BedrijfID));
  DeleteWholeSubject(SubjectID, [&] {
    DeleteSnapshots(BedrijfID);
    DeleteBedrijfRows(QStringLiteral("DAGENREGELING"), BedrijfID);
    // These rows know their company only through LOKALITEITNR, so they go while the LOKALITEIT
    // rows that lead to them are still there. TERRASOPTIJDEN stands before TERRAS for the same
    // reason.
    Db().ExecuteSQLStatement(
        SqlDeleteByKeys(QStringLiteral("SHV_LOKALITEIT"), QStringLiteral("LOKALITEITNR"),
                        Fmt(QStringLiteral("SELECT LOKALITEITID FROM LOKALITEIT WHERE BEDRIJFNR=%d"), BedrijfID)));
    for (const char* table : {"LOKALITEIT", "SPEELAUTO", "HANDHAVING", "BEDRIJFOPTIJDEN"})
      DeleteBedrijfRows(QString::fromLatin1(table), BedrijfID);
    Db().ExecuteSQLStatement(
        SqlDeleteByKeys(QStringLiteral("TERRASOPTIJDEN"), QStringLiteral("TERRASNR"),
                        Fmt(QStringLiteral("SELECT TERRASID FROM TERRAS WHERE BEDRIJFNR = %d"), BedrijfID)));
    // Roles kept in a snapshot went with DeleteSnapshots; the GES_ROLPERSOON rows deleted here are
    // the role history that carries BEDRIJFNR. They have to go before DeletePersonen runs, or
    // PersoonIsReferencedByHistory would still find them and the person would be hidden instead of
    // deleted.
    for (const char* table :
         {"TERRAS", "BEDRIJF_INST", "BIBOB", "GES_ROLPERSOON", "SCHENKTIJDEN", "BEDRIJFZNPANDEIGENAAR"})
      DeleteBedrijfRows(QString::fromLatin1(table), BedrijfID);
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM BEDRIJF WHERE BEDRIJFID=%d"), BedrijfID));
  });
}

void TmodData::DeleteSubPersoon(int SubjectID, int SubPersoonID) {
  LogDebug(Fmt(QStringLiteral("TmodData.DeleteSubPersoon(SubjectID: %d; SubPersoonID: %d)"), SubjectID, SubPersoonID));
  DeleteWholeSubject(SubjectID, [&] {
    if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), 1)) {
      // The number is looked up by SubPersoonID, so the subscription is cancelled before the
      // SUBPERSOON row goes. An empty number means there is nothing to cancel.
      const QString bsn = GetBsnBySubPersoonID(SubPersoonID);
      if (!bsn.isEmpty()) PersoonAbonnementen().PersoonAbonnementOpzeggen(bsn);
    }
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SUBPERSOONOPADRES WHERE SUBPERSOONNR=%d"), SubPersoonID));
    Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SUBPERSOON WHERE SUBPERSOONID=%d"), SubPersoonID));
  });
}

// Works from the outer rows inwards: what hangs on inspections and processes, then the subject's
// own tables, its persons, its cases and at last SUBJECT. It commits nothing itself and relies on
// the unit of its caller.
void TmodData::DeleteSubjectData(int SubjectID) {
  const QString controles = Fmt(QStringLiteral("SELECT CONTROLEID FROM CONTROLE WHERE SUBJECTNR=%d"), SubjectID);
  // The three statements built on this sub-query find their rows through CONTROLE, so they must
  // run before CONTROLE is emptied further down.
  Db().ExecuteSQLStatement(SqlDeleteByKeys(QStringLiteral("OVERTREDING"), QStringLiteral("CONTROLENR"), controles));
  // A measure can name an inspection in CONTROLENR or in CONTROLENROPHEFFING, hence two deletes on
  // the same table.
  Db().ExecuteSQLStatement(SqlDeleteByKeys(QStringLiteral("BESTMAATREGELOSTV"), QStringLiteral("CONTROLENR"), controles));
  Db().ExecuteSQLStatement(
      SqlDeleteByKeys(QStringLiteral("BESTMAATREGELOSTV"), QStringLiteral("CONTROLENROPHEFFING"), controles));

  DeleteSubjectRows(QStringLiteral("ADVIES"), SubjectID);
  // The processes' own rows go with them, in this unit of work.
  TIntegerList processes;
  Db().GetIntegerList(Fmt(QStringLiteral("SELECT PROCESID FROM PROCES WHERE SUBJECTNR=%d"), SubjectID), processes, false,
                      true, -1);
  // Four statements for each process, so a subject with 2 processes takes 8. They come before
  // PROCES is emptied, while the keys still belong to existing rows.
  for (const int proces : processes)
    for (const char* table : {"STATE", "SIGNAL", "VLAGHISTORIE", "TERMIJN"})
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM %s WHERE PROCESNR=%d"), QString::fromLatin1(table), proces));
  for (const char* table : {"PROCES", "LOBESTUURSDWANG", "HOOFDEVENT", "INTERNEBETROKKENE", "VERGUNNING", "LODWANGSOM",
                            "LEGES", "ONTHEFFING", "BESCHDN", "DOCUMENT", "AANTEKENING", "SUBJECTINFO", "GES_TERMIJN",
                            "SHV_SUBJECT", "CONTROLE"})
    DeleteSubjectRows(QString::fromLatin1(table), SubjectID);

  // The persons are found through the roles of this subject and the area through its SUBJECT row,
  // so both must still exist here.
  DeletePersonen(SubjectID);

  TIntegerList zaken;
  Db().GetIntegerList(Fmt(QStringLiteral("select zaakid from zaak where subjectnr = %d"), SubjectID), zaken, false, true,
                      -1);
  // The subject goes altogether: its cases go with every row that names them.
  for (const int zaak : zaken) WisZaakMetAlleGegevens(zaak);

  Db().ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM SUBJECT WHERE SUBJECTID=%d"), SubjectID));
}

// ---------------------------------------------------------------------------
// Persons

void TmodData::DeletePersonen(int SubjectID) {
  const int gebied = GetGebiedID(SubjectID);
  TIntegerList persons;
  // From the subject's roles to its persons: a sub-query on PERSOON would be
  // tested against every person.
  Db().GetIntegerList(QStringLiteral("SELECT P.PERSOONID FROM ") + SubjectPersonenBron(SubjectID),
                      persons, false, true, -1);
  // The list is complete before the first delete, because DeletePersoon can remove the very role
  // rows the query reads.
  for (const int persoon : persons) DeletePersoon(gebied, persoon, SubjectID);
}

// Hides the person when one of three reasons holds, and deletes him otherwise. The setting is
// tested first, which saves both counts when it is on. A person with roles on subjects 5 and 9 who
// is deleted from 5 still counts for 9, so he is hidden.
void TmodData::DeletePersoon(int GebiedID, int PersoonID, int SubjectID) {
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("onthoud_personen"), GebiedID) ||
      PersoonIsReferencedByHistory(PersoonID) || PersoonIsUsedBySubjectOtherThan(PersoonID, SubjectID))
    HidePersoon(PersoonID, SubjectID, true);
  else
    ReallyDeletePersoon(PersoonID);
}

void TmodData::DeletePersoonFromSubject(int PersoonID, int SubjectID) {
  LogDebug(Fmt(QStringLiteral("DeletePersoonFromSubject(PersoonID: %d; SubjectID: %d)"), PersoonID, SubjectID));
  DeletePersoon(GetGebiedID(SubjectID), PersoonID, SubjectID);
}

void TmodData::CancelPersoonAbonnement(int PersoonID) {
  // No area is given here, so it is enough that the setting is on in one of the areas.
  if (!TmodZavIniFile::InstellingIsErgensJa(QStringLiteral("gba_service_aan"))) return;
  const QString bsn = GetBsnByPersoonID(PersoonID);
  if (!bsn.isEmpty()) PersoonAbonnementen().PersoonAbonnementOpzeggen(bsn);
}

// Makes no check of its own: DeletePersoon and ForgetPersonen first establish that nothing else
// needs the person. The subscription is cancelled first, while the number can still be looked up,
// and PERSOON goes after the rows that name it.
void TmodData::ReallyDeletePersoon(int PersoonID) {
  CancelPersoonAbonnement(PersoonID);
  const QString id = QString::number(PersoonID);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM ROLPERSOON WHERE PERSOONNR = ") + id);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM GES_ROLPERSOON WHERE PERSOONNR = ") + id);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM KIND WHERE PERSOONNR=") + id);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM DOCUMENTP WHERE PERSOONNR=") + id);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM SHV_PERSOON WHERE PERSOONNR=") + id);
  Db().ExecuteSQLStatement(QStringLiteral("DELETE FROM PERSOON WHERE PERSOONID=") + id);
  DeletePersoonMappen(PersoonID);
}

void TmodData::DeletePersoonMappen(int PersoonID) {
  TIntegerList gebieden;
  // A person can have a folder in more than one area, so each area is tried.
  TmodZavIniFile::GetGebieden(gebieden);
  for (const int gebied : gebieden) {
    // Without a document root the folder name would be relative.
    if (TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), gebied).isEmpty()) continue;
    const QString map = GetPersoonMap(gebied, PersoonID);
    // A folder takes one of three ways: to the list of DeleteWholeSubject, to the waiting list
    // together with the person's key, or straight to the deletion at commit. The first wins when
    // both lists are set.
    if (FDeferredFolders) {
      FDeferredFolders->append(map);
      continue;
    }
    if (FPersoonMappenWachten) {
      FPersoonMappenWachten->append({map, PersoonID});
      continue;
    }
    // A step's answer taken back brings the person back, with the rows of
    // his documents: his folder stays then.
    BestandNaEenheid(TBestandEffect::VanVerwijderdeRij, map, TNaEenheid::MetDeCommit,
                     {QStringLiteral("PERSOON"), PersoonID});
  }
}

// A role kept in a snapshot counts as much as one in the role history, so both have to be gone
// before the answer is false.
bool TmodData::PersoonIsReferencedByHistory(int PersoonID) {
  return Db().CountRecord(Fmt(QStringLiteral("select count(persoonnr) from ges_rolpersoon where persoonnr = %d"), PersoonID),
                          ltDebug) > 0;
}

bool TmodData::PersoonIsUsedBySubjectOtherThan(int PersoonID, int SubjectID) {
  return Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(PERSOONNR) FROM ROLPERSOON WHERE PERSOONNR = %d AND SUBJECTNR "
                                             "<> %d"),
                              PersoonID, SubjectID),
                          ltDebug) > 0;
}

// Deletes old role history row by row, remembers the persons met on the way, and then deletes
// those of them who have no role left, past or present.
void TmodData::ForgetPersonen(int ForgetAfterYears) {
  const QString place = QStringLiteral("TmodDataParent.ForgetPersonen");
  const auto report = [&place](const std::exception& e) {
    const QString text = ExceptionReportText(place, e);
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  };
  try {
    // What was pending before is committed here, so that a failure in the work below cannot take
    // it back.
    Db().CommitRetaining();
    // A failure takes back these deletes only: what a screen has pending stays.
    RunOwnWork(Db(), [&] {
      // With 5 years the cutoff lies 60 months back; with 0 it is the present moment.
      const QString cutoff = SqlDateTimeLiteral(kDialect, AddMonths(-12 * ForgetAfterYears, Now()));
      TIntegerList maybeForget;
      const auto forget = [&](const TDataSet& row) {
        const int persoon = FieldIntDef(row, QStringLiteral("PERSOONNR"), 0);
        if (maybeForget.IndexOf(persoon) < 0) {
          maybeForget.Add(persoon);
          LogDebug(Fmt(QStringLiteral("Add to maybeForget: %d"), persoon));
        }
        // The row is found again by comparing eight of its columns. The placeholders have no
        // operator of their own, since each value brings one, such as "= 7" or "is null". Rows
        // alike in all eight go together, and the later delete for such a twin then finds nothing.
        Db().ExecuteSQLStatement(
            Fmt(QStringLiteral("delete from ges_rolpersoon where rolnr %s and persoonnr %s and produkttypenr %s and "
                               "subpersoonnr %s and bedrijfnr %s and ges_bedrijfnr %s and startdd %s and einddd %s"),
                IntCondition(row, QStringLiteral("ROLNR")), IntCondition(row, QStringLiteral("PERSOONNR")),
                IntCondition(row, QStringLiteral("PRODUKTTYPENR")), IntCondition(row, QStringLiteral("SUBPERSOONNR")),
                IntCondition(row, QStringLiteral("BEDRIJFNR")), IntCondition(row, QStringLiteral("GES_BEDRIJFNR")),
                GetDBDateTimeValue(row, QStringLiteral("STARTDD"), true),
                GetDBDateTimeValue(row, QStringLiteral("EINDDD"), true)));
      };
      // A role without an end counts from its start, a role with an end from that end. With a
      // cutoff five years back, a role that began ten years ago and ended two years ago stays.
      TDataSetPtr old = Db().OpenQuery(
          Fmt(QStringLiteral("select * from ges_rolpersoon where ((startdd < %s) and (einddd is null)) or (einddd < %s)"),
              cutoff, cutoff));
      LogDebug(Fmt(QStringLiteral("Found %d records"), old->RecordCount()));
      // Rows without a start and an end are taken along only in a run that also finds rows past
      // the cutoff.
      if (!old->IsEmpty()) {
        TDataSetPtr undated =
            Db().OpenQuery(QStringLiteral("select * from ges_rolpersoon where (startdd is null) and (einddd is null)"));
        LogDebug(Fmt(QStringLiteral("Found %d records"), undated->RecordCount()));
        for (undated->First(); !undated->Eof(); undated->Next()) forget(*undated);
      }
      for (old->First(); !old->Eof(); old->Next()) forget(*old);
      // The query is released before persons are deleted, as nothing reads from it after this.
      old.reset();
      // A person whose old role was just deleted may still have a newer one. One remaining row in
      // either table keeps him.
      for (const int persoon : maybeForget)
        if (Db().CountRecord(Fmt(QStringLiteral("select count(*) from %s where persoonnr = %d"),
                                 QStringLiteral("ges_rolpersoon"), persoon),
                             ltDebug) == 0 &&
            Db().CountRecord(
                Fmt(QStringLiteral("select count(*) from %s where persoonnr = %d"), QStringLiteral("rolpersoon"), persoon),
                ltDebug) == 0)
          ReallyDeletePersoon(persoon);
    });
  } catch (const std::exception& e) {
    // The exception ends here: it is logged and shown, and the caller carries on without learning
    // of the failure.
    report(e);
  }
}
