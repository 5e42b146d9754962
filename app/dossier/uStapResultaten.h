#pragma once
// What a finished step does to its process, without a window: the states
// that led to the step are replaced by the states of the matching outgoing
// edges (with deadlines and history lines), a finished process is reported
// to the external case systems and reset, and the step's assignment codes,
// postponement and suspension are carried out.
#include <QString>
#include <functional>

#include "uCompat.h"

class TStringObjectList;

// The results of a step model as its communicator holds them after the run.
struct TStapUitkomst {
  QString WorkFlowResult;
  QString Assignment;
  QString SetDeadline;
  QString Verdaging;
  QString Opschorting;
  QString Melding;
  QString StartModel;
  bool StartNextModel = false;
  int StepID = 0;
  int Groep = 0;
  // The communicator's process and case.
  int ProcesId = 0;
  int ZaakID = -1;
};

// Now + Days (time kept), a Saturday moved back 1 day and a Sunday 2.
TDateTime DeadlineFromDays(int Days);
// The deadline SetDeadline ("dh1_5a-5b:10&ex1_5a-5b:3") gives the edge
// code, or Default.
TDateTime DeadlineFromSetDeadline(const QString& SetDeadline, const QString& EdgeCode, TDateTime Default);
// The status of an FO or ZS code ("FOAC1-4-2024" gives "ACC"); empty when
// the code names none of AC, AF, ON and OP.
QString ZsStatusFromCode(const QString& Code);

class TStapVerwerker {
 public:
  // The running step's subject and process as the frame holds them.
  int SubjectID = -1;
  int BedrijfID = -1;
  int ProcesID = -1;
  int ProduktTypeNr = 0;
  int Gebied = 0;
  // The case a first step created; -1 once its results are applied.
  int FirstStapZaakID = -1;
  // The notice of the last finished step.
  QString Melding;

  // The dossier overview should recheck what it shows.
  std::function<void()> OnCheckToonVraagInfo;
  // Picks a person from the list (item type "aanvrager"); the index, or -1
  // when cancelled. Unset: the program's pick dialog.
  std::function<int(TStringObjectList& Items)> OnKiesAanvrager;

  // Applies the results; commits before and after, also after an exception.
  void ApplyStepResults(const TStapUitkomst& Uitkomst);
  // The codes that act before the states are replaced ("FTR").
  void ExecutePreAssignments(const QString& Assignment);
  void ExecuteAssignments(const QString& Assignment, const TStapUitkomst& Uitkomst);
  void ExecuteAssignment(const QString& Code, const TStapUitkomst& Uitkomst);
  void ExecuteVerdaging(const QString& Value);
  void ExecuteOpschorting(const QString& Value);

  // The communicator's events and the codes that share them.
  void MakeTempHistory();
  void MakeSquitXOZaak();
  void MakeZsDmsZaak(int ZaakID);

 private:
  bool SettingJa(const QString& Naam) const;
  // Gives the process's running case a decision date (a done process).
  void SluitLopendeZaak();
  void CheckAssignmentText(const QString& Assignment) const;
  void ExecuteAssignmentSP(const QString& T, const TStapUitkomst& Uitkomst);
  void ExecuteAssignmentHPRC(int P);
  void ExecuteAssignmentHP(int T);
  void ExecuteAssignmentDP(int T);
  void ExecuteAssignmentIP(int T);
  void ExecuteAssignmentEdocs(const TStapUitkomst& Uitkomst);
  void ExecuteAssignmentZsUpdate(const QString& Code, const TStapUitkomst& Uitkomst);
  void MakeTempHistoryRealHistory();
  void CancelTempRememberHistory();
  void setVerdaging(int Week, const QString& Reden, int P);
  void History(int P, TDateTime Deadline, const QString& Text, const QString& Code = QString());
};
