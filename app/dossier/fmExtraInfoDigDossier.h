#pragma once
// The extra information of a subject, read-only, on the page "Extra Info"
// of both dossiers: the information chapters recorded for the subject and
// its visible shadow fields, listed on the left; the chosen one on the
// right as text lines, or as a table when the value is an engine dataset.
// In history mode the chapters of a dossier snapshot (GES_INFO), in teal.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class TVarModel;

class TsfmExtraInfoDigDossier : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmExtraInfoDigDossier(QWidget* parent = nullptr);

  // The table whose shadow fields are shown; the dossiers set "SUBJECT".
  QString TableName;
  // The record (subject) shown; 0 or more.
  int SubjectID = -1;
  // The snapshot shown in history mode.
  int Ges_BedrijfID = -1;
  bool History = false;

  // Loads the chapters of the mode and shows the selected one; the
  // selection is kept over a reload, limited to the last entry. Raises the
  // assertion failures of a negative subject or an empty table name.
  void Initialize();
  // Shows the selected chapter.
  void UpdateNames();
  // Lets go of the snapshot's lines.
  void Finalize();
  // Shows a dataset text as a table (page tabDataset); an absent dataset
  // fails the assertion "Varmodel is nil". A first node without items
  // gives no columns and no rows.
  void FillDatasetView(const TVarModel* Model);

  // The index of the first shadow-field entry; the entries before it are
  // information chapters.
  int StartIndexAPV() const { return FStartIndexAPV; }

  QListWidget* lbxChapters;
  QSplitter* Splitter1;
  QStackedWidget* pgcTextOrTree;
  QWidget* tabMemo;
  QPlainTextEdit* memInfo;
  QWidget* tabDataset;
  QTreeWidget* lvAPVExtraInfoDataset;

 private:
  struct TExtraInfoLine {
    QString Text;
    int Chapter;
  };

  void LoadChapters();
  void AddInfoChapters();
  void AddShadowChapters();
  void LoadHistoryChapters();
  void ShowInfoLines(int ChapterID);
  void ShowShadowValue(int ShadowFieldID);
  void ShowValue(const QString& Value);
  void ShowHistoryLines();
  void SetColor(const QColor& Color);
  void lbxChaptersClick();

  int FStartIndexAPV = 0;
  // The lines of a snapshot, each with the index of its chapter.
  QList<TExtraInfoLine> FExtraInfoList;
};
