#pragma once
// The supervision tab of a company dossier: the company's supervision level
// as a coloured sign with its name, which the user may change, and its
// supervision visits, newest first, added, changed and removed through the
// visit dialog.
#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TfrmToezicht;

// A level's name and the colour of its sign; any level but 1 to 3 is
// unknown and grey.
QString ToezichtsniveauNaam(int Niveau);
QColor ToezichtsniveauKleur(int Niveau);

// The round sign of the level.
class TToezichtTeken : public QWidget {
 public:
  explicit TToezichtTeken(QWidget* parent = nullptr);
  QColor Kleur() const { return FKleur; }
  void SetKleur(const QColor& Value);
  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor FKleur;
};

class TsfmToezicht : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmToezicht(QWidget* parent = nullptr);

  int BedrijfID() const { return FBedrijfID; }
  void SetBedrijfID(int Value) { FBedrijfID = Value; }
  int Toezichtsniveau() const { return FToezichtsniveau; }

  // Reads level and visits; ReadOnly hides the bottom panel.
  void UpdateUI(bool ReadOnly);
  // The user's code that guards the level and the visits; the panel shows
  // it as the page read it, each change reads it again (also at the visit
  // dialog's OK).
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }

  void cbxToezichtsniveauChange();
  void cmdToevoegenClick();
  void cmdAanpassenClick();
  void cmdVerwijderenClick();

  TToezichtTeken* shpCategorie;
  QLabel* lblToezichtsniveau;
  QWidget* pnlKnoppen;
  QPushButton* cmdToevoegen;
  QPushButton* cmdVerwijderen;
  QPushButton* cmdAanpassen;
  QComboBox* cbxToezichtsniveau;
  QTreeWidget* lstvToezicht;

 private:
  void ToonNiveau();
  // The combo box on the level as read.
  void ToonKeuze();
  // Raises the refusal when the user may not change the supervision now.
  void ControleerRecht() const;
  // The selected visit's id; -1 without one.
  int GekozenToezicht() const;
  TfrmToezicht* Dialoog();

  int FBedrijfID = -1;
  bool FReadOnly = false;
  int FSubjectID = -1;
  int FToezichtsniveau = 0;
  QString FRechtCode;
  TfrmToezicht* FEigenDialoog = nullptr;
};
