#pragma once
// The persons ("betrokkenen") of one subject, or of one legal person of a
// company, with the selected person's details beside the list and buttons
// to add, change, remove and show a person. Commits nothing: its host does.
#include <QList>
#include <QWidget>

#include "uZavDatabase.h"

class QLabel;
class QListWidget;
class QPushButton;
class IPersonenFrame;
class TsfmPersoonInfo;

class TsfmPersoon : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmPersoon(QWidget* parent = nullptr);

  // Lists the subject's own persons (RechtsPersoonNR -1).
  void Initialize();
  // Rebuilds the list, selects the first person when none is selected and
  // shows the selected person's details.
  void UpdateUI();
  void Finalize();

  int SubjectID() const { return FSubjectID; }
  // Also takes the subject's area.
  void SetSubjectID(int Value);
  bool IsBedrijf() const { return FIsBedrijf; }
  void SetIsBedrijf(bool Value) { FIsBedrijf = Value; }
  TTypePersonen TypePersoon() const { return FTypePersoon; }
  void SetTypePersoon(TTypePersonen Value) { FTypePersoon = Value; }
  int RechtsVormNr() const { return FRechtsVormNr; }
  void SetRechtsVormNr(int Value) { FRechtsVormNr = Value; }
  int RechtsPersoonNR() const { return FRechtsPersoonNR; }
  void SetRechtsPersoonNR(int Value) { FRechtsPersoonNR = Value; }
  // The user's code that guards adding, changing and removing persons; the
  // buttons show it as the screen read it, each press reads it again.
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }
  // Raises the refusal unless the user may change the persons now: the
  // code when the host gave one, else not a view-only user.
  void ControleerRecht() const;
  int PersoonID() const { return FPersoonID; }
  QString Melding() const;
  void SetMelding(const QString& Value);

  void cmdNieuwClick();
  void cmdWijzigClick();
  void cmdVerwijderClick();
  void cmdDetailsClick();

  QLabel* lblMelding;
  QListWidget* lbPersonen;
  TsfmPersoonInfo* sfmPersoonInfo;
  QPushButton* cmdNieuw;
  QPushButton* cmdWijzig;
  QPushButton* cmdVerwijder;
  QPushButton* cmdDetails;

 private:
  void ToonDetails();
  void LijstClick();
  void LijstDubbelClick();

  int FSubjectID = -1;
  int FHuidigGebied = 1;
  bool FIsBedrijf = true;
  TTypePersonen FTypePersoon;
  int FRechtsVormNr = 0;
  int FRechtsPersoonNR = -1;
  int FPersoonID = -1;
  QString FRechtCode;
  QList<int> FPersonenLijst;
};

// The frame above as the company entry frame's persons page hosts it.
IPersonenFrame* NewPersonenFrame(QWidget* Parent);
