#pragma once
// Where a person is or was involved: the subjects at which the person has
// or had a role (also only in role history or a dossier snapshot, or as the
// person subject with the person's BSN), the refusals of the person's Bibob
// indications and the enforcement cases around those subjects. A double
// click on a subject asks the main window to open it.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "fmZaakOverzicht.h"

class QLabel;
class QObject;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TIntegerList;

// The subjects of the person, each once: companies of role history and
// snapshots, person subjects of role history and the one with the BSN
// (none when empty), and the subjects of current roles.
void PersoonHistorieSubjectIDs(int PersoonID, const QString& BSN, TIntegerList& IDs);

class TsfmPersoonHistorie : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmPersoonHistorie(QWidget* parent = nullptr);
  ~TsfmPersoonHistorie() override;

  int PersoonID() const { return FPersoonID; }
  void SetPersoonID(int Value) { FPersoonID = Value; }
  // Set by the main window: Sender this frame, an empty text, the subject.
  std::function<void(QObject* Sender, const QString& AText, int ANumber)> OnOpenSubject;

  // Refreshes the three pages for the person.
  void UpdateUI();
  // Empties the subjects list.
  void Clear();
  // Opens the selected subject, unless it went to the static archive.
  void lstvSubjectenDblClick();
  // The subject of a line of the subjects list.
  static const TSubjectHistorie* Subject(const QTreeWidgetItem* Item);

  enum { colNaam, colStraat, colPlaats, colStart, colEind, colCount };

  QTabWidget* pgcHistorie;
  QWidget* tabSubjecten;
  QTreeWidget* lstvSubjecten;
  QWidget* tabWeigeringen;
  TsfmZaakOverzicht* sfmZaakOverzichtWeigeringen;
  QWidget* tabHandhaving;
  TsfmZaakOverzicht* sfmZaakOverzichtHandhaving;

 private:
  void VulSubjecten();

  int FPersoonID = -1;
  QString FBSN;
  // The objects of the subjects list's lines.
  std::vector<std::unique_ptr<TSubjectHistorie>> FSubjecten;
};
