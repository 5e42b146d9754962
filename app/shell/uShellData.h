#pragma once
// The data-layer operations the shell calls, in one place. Subject locks and
// the tray and list queries sit behind small interfaces so that the
// implementation the data layer registers can replace the built-in one;
// every other operation here answers with the data layer's own statement.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "uCompat.h"
#include "uDataSet.h"

class TFbBaseDatabase;
class TmodInstance;

// The three instances that receive the logged-in user: modInstance,
// modDataParent and modData (those that exist).
QList<TmodInstance*> LoginStateInstances();

// The subject locks on the processes of a subject: a token written into
// PROCES.LOCKED_BY for every process, valid for one day.
class ISubjectLocks {
 public:
  virtual ~ISubjectLocks() = default;
  // True when every process of the subject is now locked for the current
  // user; false with the holder's name when another lock is held (nothing
  // of the subject stays locked then). Commits.
  virtual bool LockSubject(int SubjectNR, QString& AndereGebruiker) = 0;
  // Releases every process lock of the subject; true when a held lock was
  // found. Commits when it releases.
  virtual bool UnLockSubject(int SubjectNR, bool LogToHistory) = 0;
};

// The SQL of the main window's lists and tray icons.
class ISubjectLists {
 public:
  virtual ~ISubjectLists() = default;
  // The subjects of one tray (a state list number).
  virtual QString ActivateBedrijfStatusList(int Status) = 0;
  // Subjects with (true) or without (false) a valid permit.
  virtual QString ActivateSubjectLijst(bool HeeftVergunning) = 0;
  virtual QString ActivateLopendeZakenLijst() = 0;
  virtual QString ActivateExterneBron() = 0;
  // One row per state list with states of the user (all users for 0).
  virtual QString GetSQLStateList(int GebruikerID) = 0;
  // The same, counting only states whose deadline is now or later.
  virtual QString GetSQLStateListDeadline(int GebruikerID) = 0;
};

// The implementations in use; the built-in ones until others are set.
ISubjectLocks& SubjectLocks();
ISubjectLists& SubjectLists();
// Installs implementations (not owned); nullptr restores the built-in one.
void SetSubjectLocks(ISubjectLocks* locks);
void SetSubjectLists(ISubjectLists* lists);

// The built-in subject locks, on a given database object for a given user
// (a second workstation in tests is one more instance on its own
// connection). UserNumber is read on every call.
class TSubjectLocks : public ISubjectLocks {
 public:
  // Database nullptr: the program's one database object. User: a function
  // giving the current user's number; empty means modData's.
  TSubjectLocks(TFbBaseDatabase* Database = nullptr, std::function<int()> User = {});

  bool LockSubject(int SubjectNR, QString& AndereGebruiker) override;
  bool UnLockSubject(int SubjectNR, bool LogToHistory) override;

  bool ProcessIsLocked(int ProcesNR, QString& AndereGebruiker, TDateTime& LockedTime);
  bool LockProces(int ProcesNR, QString& AndereGebruiker);
  void UnLockProces(int ProcesNR);
  void GetLockInfo(int SubjectID, int& ProcesNr, QString& AndereGebruiker, TDateTime& LockedTime);

 private:
  TFbBaseDatabase& Db() const;
  int CurrentUser() const;
  QList<int> Processes(int SubjectID) const;
  QString UserName(int ID) const;

  TFbBaseDatabase* FDatabase;
  std::function<int()> FUser;
};

// The built-in list queries (the trays' and the four fixed lists'), read
// from the login state of modData and the product filter of modDataParent;
// the tray-icon queries are process control's.
class TSubjectLists : public ISubjectLists {
 public:
  QString ActivateBedrijfStatusList(int Status) override;
  QString ActivateSubjectLijst(bool HeeftVergunning) override;
  QString ActivateLopendeZakenLijst() override;
  QString ActivateExterneBron() override;
  QString GetSQLStateList(int GebruikerID) override;
  QString GetSQLStateListDeadline(int GebruikerID) override;

  // " and proces.gebruikernr = <user>", empty without a user or when all
  // subjects are shown.
  static QString UserProcessFilter();
  // An IN condition on procesid over the processes standing at an edge one
  // of the department's workflow roles may take; empty when none.
  static QString DepartmentProcessFilter();
};
