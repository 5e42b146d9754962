#pragma once
// The queries of the main window's subject lists, behind a small interface
// so that the data layer's own implementation can replace the built-in one.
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

// The implementation in use; the built-in one until another is set.
ISubjectLists& SubjectLists();
// Installs an implementation (not owned); nullptr restores the built-in one.
void SetSubjectLists(ISubjectLists* lists);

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
