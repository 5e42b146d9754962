#pragma once
// The permits list and the fee dialog of a dossier as the dossier frames
// drive them. The program
// registers its own list through VergunningenLijstMaker(); until it does, a
// list that keeps what it was told and says the function is not there yet
// takes its place, and tests put in lists that record.
#include <QWidget>
#include <functional>

class IVergunningenLijst {
 public:
  virtual ~IVergunningenLijst() = default;
  // The list itself; its parent owns it.
  virtual QWidget* Widget() = 0;

  virtual void SetStatischArchief(bool Value) = 0;
  // Whether the list lets the user change a permit from the dossier.
  virtual void SetChangeVergunningen(bool Value) = 0;
  virtual void SetIsDigDossier(bool Value) = 0;
  virtual void SetDeleteVergunningen(bool Value) = 0;
  virtual void SetIsInkijk(bool Value) = 0;
  // The user's code that guards the list's changes, read again at each.
  virtual void SetRechtCode(const QString& Value) { (void)Value; }
  virtual void SetSubjectID(int Value) = 0;
  virtual void SetHuidigGebied(int Value) = 0;
  // The snapshot the list reads in history mode.
  virtual void SetGes_BedrijfID(int Value) = 0;
  // Shows or hides the list's own buttons.
  virtual void SetButtonPanelVisible(bool Value) = 0;

  virtual void Initialize() = 0;
  virtual void ResetColumns() = 0;
  // Loads the list; History reads the snapshot instead of the live tables.
  virtual void UpdateUI(bool History) = 0;
  virtual void Finalize() = 0;
};

using TVergunningenLijstMaker = std::function<IVergunningenLijst*(QWidget* Parent)>;
// Empty: the program's permits list.
TVergunningenLijstMaker& VergunningenLijstMaker();
// A new permits list under Parent: the registered one, else the program's.
IVergunningenLijst* NewVergunningenLijst(QWidget* Parent);

// The fee dialog of a subject: adds a fee or changes one; true when the
// user confirmed (the dialog has then saved). Empty: the program's dialog.
struct TLegesDialoog {
  std::function<bool(QWidget* Owner, int HuidigGebied, int SubjectID)> Toevoegen;
  std::function<bool(QWidget* Owner, int HuidigGebied, int SubjectID, int LegesID)> Wijzigen;
};
TLegesDialoog& LegesDialoog();
