#pragma once
// The settings screen's page of documents sent to departments: per area,
// product type and send kind the departments with the document each
// receives. Every SENDDOC row is held in memory from start-up; the lines on
// show edit those rows, which reach the database at the screen's save (a
// deletion goes at once).
#include <QList>
#include <QWidget>
#include <memory>
#include <vector>

#include "fmSturenDocument.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

class TsfmSturenDocumenten : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmSturenDocumenten(QWidget* parent = nullptr);
  ~TsfmSturenDocumenten() override;

  // Loads every row (start-up).
  void Initialize();
  // Shows the lines of the product type and send kind in the area.
  void UpdateUI(int ProduktTypeNR, TSendType SendType);
  // Writes the rows shown or made since the last load, then loads them all
  // again (the page is empty until the next UpdateUI). No commit.
  void WriteToDatabase();
  // Loads every row again, after the screen's rollback; the page is empty
  // until the next UpdateUI.
  void Reload() { LoadAll(); }
  void Finalize();

  int ProduktTypeNR() const { return FProduktTypeNR; }
  TSendType SendType() const { return FSendType; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  // The lines on show, in order; the selected one.
  QList<TsfmSturenDocument*> Lines() const { return FFrameList; }
  TsfmSturenDocument* SelectedFrame() const { return FSelectedFrame; }
  // The colour of the selected line: 12639424 = RGB(192, 220, 192).
  static QColor SelectieKleur() { return QColor(192, 220, 192); }

  void btnNieuwSturenDocClick();
  void cmdVerwijderSturenDocClick();

  QScrollArea* ScrollBoxSturenDocumenten;
  QPushButton* btnNieuwSturenDoc;
  QPushButton* cmdVerwijderSturenDoc;

 private:
  void LoadAll();
  void ClearLines();
  void AddLine(TSendDoc* Doc);
  void Selected(TsfmSturenDocument* Frame);

  std::vector<std::unique_ptr<TSendDoc>> FListOfSendDocs;
  QList<TsfmSturenDocument*> FFrameList;
  TsfmSturenDocument* FSelectedFrame = nullptr;
  int FProduktTypeNR = 0;
  TSendType FSendType = stNone;
  int FHuidigGebied = 1;
  QWidget* FLinesWidget;
  QVBoxLayout* FLinesLayout;
};
