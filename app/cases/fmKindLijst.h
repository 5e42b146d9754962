#pragma once
// A read-only grid of a person's children (KIND): name, birth date and
// place, and the dates of the judgements on parental authority and
// guardianship, the child's key in a 1-pixel column.
#include <QWidget>

class QTableWidget;

class TsfmKindLijst : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmKindLijst(QWidget* parent = nullptr);

  // The headers and the column widths ("Naam" takes what the others leave).
  void UpdateUI();
  // One row per child of the person.
  void MaakLijst(int PersoonID);
  // The key of the selected row; -1 when none or not a number.
  int SelectedKind() const;

  QTableWidget* grdKinderen;

  enum { colNaam, colGeboortedatum, colGeboorteplaats, colOudMacht, colVoogdij, colKindID, colCount };

 protected:
  // The widths follow the frame.
  void resizeEvent(QResizeEvent* event) override;

 private:
  int FPersoonID = -1;
  int FKindID = -1;
};
