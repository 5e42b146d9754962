#pragma once
// The process overview of one subject: one fixed diagram of step boxes per
// process kind, and a choice of the subject's process starts found in the
// flag history. Choosing a start lights the boxes of the steps its process
// reached from that start on, up to the next start of the same kind.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "KTRStap.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QScrollArea;

// One step box of the diagrams: its page, its number on the page (parents
// refer to it), the code that switches it on, its three texts, up to three
// parents by number (0: none) and its place on the page.
struct TOverzichtStapDef {
  int Pagina;
  int Box;
  const char* Code;
  const char* Tekst1;
  const char* Tekst2;
  const char* Tekst3;
  int Papa[3];
  int Left, Top, Width, Height;
};
// Every box of every page, page by page and in box order.
extern const TOverzichtStapDef kOverzichtStappen[];
extern const int kOverzichtStappenCount;

// A process start: the edge code of its first flag, the text of its choice,
// the page that shows it and its product type.
struct TOverzichtStart {
  const char* Code;
  const char* Beschrijving;
  int Pagina;
  int ProduktType;
};
extern const TOverzichtStart kOverzichtStarts[];
extern const int kOverzichtStartsCount;

class TsfmOverzicht : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPaginaCount = 17;
  // The page shown while no process start is chosen.
  static constexpr int kTabLeeg = 3;

  explicit TsfmOverzicht(QWidget* parent = nullptr);

  // The empty page on top, no choices.
  void Initialize();
  // Fills the choices with the subject's process starts and shows the
  // latest; without any the empty page.
  void UpdateUI(int SubjectID);
  // Shows the process start of the choice at that index: its page, with the
  // boxes of the reached steps on. Database errors raise; the cursor and the
  // choice list come back.
  void SelectProces(int ProcesNummer);
  void Finalize();
  void cbxKeuzeChange();

  // The codes of the steps reached from the flag on, up to the next start
  // of the same kind of the flag's own process; empty when there is no such
  // flag.
  static QStringList BereikteStapCodes(int VlagHistorieID);

  int SubjectID() const { return FSubjectID; }
  const QList<int>& IDList() const { return FIDList; }
  // The canvas of a page (none for the empty page) and its boxes in box
  // order.
  TKTRCanvas* Canvas(int Pagina) const;
  QList<TKTRStap*> Stappen(int Pagina) const;
  // The caption of a page.
  static QString PaginaNaam(int Pagina);

  QWidget* pnlControl;
  QComboBox* cbxKeuze;
  QStackedWidget* PageControl;
  QLabel* pnlMelding;

 private:
  int FSubjectID = -1;
  QList<int> FIDList;
  QList<TKTRCanvas*> FCanvassen;
};
