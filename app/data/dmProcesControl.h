#pragma once
// Moving a process outside the normal course of its steps (reset, restart at
// a chosen edge), the signals that letters and process models test, the
// next control date of a company, and the SQL with which the main window
// finds the work trays that hold work.
//
// Statement failures raise out of the database object; nothing here rolls
// back. Only the operations with DoCommit commit (retaining), and
// RestartProces with a code never does: its callers commit after it.
#include <QString>
#include <QStringList>
#include <memory>

#include "uCompat.h"
#include "uExceptions.h"

class TmodDataParent;
class TmodHistory;
class QObject;

class TmodProcesControl {
 public:
  TmodProcesControl();
  ~TmodProcesControl();
  TmodProcesControl(const TmodProcesControl&) = delete;
  TmodProcesControl& operator=(const TmodProcesControl&) = delete;

  // Empties the two lists.
  void DataModuleCreate(QObject* Sender);
  void DataModuleDestroy(QObject* Sender);

  // Puts the process back at the start of its model. With ClearData a
  // group or copy process is deleted instead; a main process loses its
  // application data, signals and terms, and when no application is left on
  // the subject the dossier comes back from its snapshot. The running case
  // is deleted unless ProcesDone or IsRestart. IgnoreLocking is only logged.
  // All of it or nothing: a failure part-way undoes this call's work (and
  // only that) and raises; committed once at the end when DoCommit.
  void ResetProces(int SubjectNR, int ProcesNR, bool IgnoreLocking, bool ClearData, bool IsRestart, bool ProcesDone,
                   bool DoCommit);
  // Puts the process on the edge with the code (StartDate as deadline) and
  // records the restart in its action history; an empty code is a plain
  // restart. Raises "internal database error; code %s not unique" before
  // any change when the code names no edge or several.
  void RestartProces(int SubjectID, int ProcesID, TDateTime StartDate, const QString& Code, bool DoCommit);
  // Sets the company's next control date from its business form, a valid
  // permit of the product type and the area's settings. Nothing without a
  // company. No commit.
  void ZetNieuweControleDatum(int SubjectID, int GebiedID, int ProduktTypeNr);

  // Signals: lower-case codes of a process, or of the whole run for process
  // -1. "ALL_FLAGS" (any case) removes every signal. No commit.
  void AddSignal(int Proces, const QString& ASignal);
  void RemoveSignal(int Proces, const QString& ASignal);
  // A run-wide signal counts for every process.
  bool IsValidSignal(int Proces, const QString& ASignal);
  // True for "instelling.<name>" whose value in the area is "ja" in any case.
  bool IsValidSetting(const QString& ASetting, int GebiedNR);

  // True when the process stands on an edge that is not a start edge.
  bool HeeftLopendeAanvraag(int ProcesID);

  // The SQL of the tray counts: one row per state list with states of the
  // user's processes (of all processes for user 0 or when modDataParent
  // shows all subjects); the deadline variant counts states due now or
  // later only.
  QString GetSQLStateList(int GebruikerID);
  QString GetSQLStateListDeadline(int GebruikerID);

  // The statement a start runs on the waiting start states (on a start
  // edge, of an unlocked process of a company without ten-year control):
  // their deadline becomes a year from At, written only where it falls on
  // another day.
  static QString StartDeadlinesSQL(TDateTime At);

  // The run-wide signals, lower case.
  const QStringList& InteralSignals() const { return FSignalList; }

 private:
  TmodDataParent& Data();
  TmodHistory& History();
  // DueFrom: the states due from then on only; empty for all.
  QString StateListSQL(int GebruikerID, const QString& DueFrom);

  QStringList FSignalList;
  QStringList FFlagDateList;
  std::unique_ptr<TmodDataParent> FOwnData;
  std::unique_ptr<TmodHistory> FOwnHistory;
};

// The one process-control module; set by the main block, which owns it.
extern TmodProcesControl* modProcesControl;
