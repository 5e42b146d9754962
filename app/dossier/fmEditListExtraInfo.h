#pragma once
// The extra information of a subject, editable: the chapters of the
// subject's area on the left, the items of the chosen chapter on the right,
// each ticked when the subject has it and with its text. Everything lives in
// memory until Save writes the subject's rows (inside the host's save,
// before its commit).
#include <QList>
#include <QWidget>

#include "fmEditExtraInfo.h"

class QGroupBox;
class QListWidget;
class QScrollArea;
class QSplitter;
class QVBoxLayout;

class TsfmEditListExtraInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmEditListExtraInfo(QWidget* parent = nullptr);
  ~TsfmEditListExtraInfo() override;

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  bool Inkijk() const { return FInkijk; }
  void SetInkijk(bool Value) { FInkijk = Value; }

  void Initialize(bool HeeftInkijk);
  void Finalize();
  // Replaces the subject's rows by the ticked items. Under the events-only
  // filter only the rows of the loaded chapters' items are replaced: the
  // user never saw the others.
  void Save();
  void lbxChaptersClick();

  // The chapters in order, each with its items in order.
  const QList<QList<TInfoNameObject*>>& ChapterList() const { return FChapterList; }
  // The item frames of the chapter shown, in order.
  QList<TsfmEditExtraInfo*> EditFrames() const;

  QListWidget* lbxChapters;
  QSplitter* Splitter1;
  QGroupBox* gbxNames;
  QScrollArea* scrNames;

 private:
  void LoadChapters();
  void ShowChapter();
  void ClearEditExtraInfos();
  void ClearChapterList();

  int FSubjectID = -1;
  bool FInkijk = false;
  bool FGefilterd = false;
  QList<int> FChapterIDs;
  QList<QList<TInfoNameObject*>> FChapterList;
  QWidget* FNamesHost;
  QVBoxLayout* FNamesLayout;
};
