/*
 * Lets the user tick and fill in a subject's extra information in memory and writes the result
 * back in one go. LoadChapters reads the subject's stored rows and the chapters with their items
 * into FChapterList; ShowChapter then builds a frame for each item of the selected chapter. Ticks
 * and texts live in the items, so they survive a change of chapter. The caller sets the subject
 * number first, then calls Initialize, Save and finally Finalize. FChapterList owns the items, and
 * frames pointing to them are deleted first.
 */
#include "fmEditListExtraInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"
#include "uZavUtilControls.h"

TsfmEditListExtraInfo::TsfmEditListExtraInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmEditListExtraInfo1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(Splitter1);
  lbxChapters = new QListWidget(Splitter1);
  lbxChapters->setObjectName(QStringLiteral("lbxChapters"));
  gbxNames = new QGroupBox(QStringLiteral("Items"), Splitter1);
  gbxNames->setObjectName(QStringLiteral("gbxNames"));
  auto* groupLayout = new QVBoxLayout(gbxNames);
  scrNames = new QScrollArea(gbxNames);
  scrNames->setWidgetResizable(true);
  scrNames->setFrameShape(QFrame::NoFrame);
  groupLayout->addWidget(scrNames);
  FNamesHost = new QWidget;
  FNamesLayout = new QVBoxLayout(FNamesHost);
  FNamesLayout->setContentsMargins(0, 0, 0, 0);
  FNamesLayout->setSpacing(0);
  // The stretch takes up the spare height, so the item frames stay together at the top.
  // ShowChapter counts on it being the last layout item.
  FNamesLayout->addStretch(1);
  scrNames->setWidget(FNamesHost);
  Splitter1->setStretchFactor(1, 2);
  // This signal also fires when code changes the row, which is why loading and the first selection
  // block it.
  connect(lbxChapters, &QListWidget::currentRowChanged, this, [this] { lbxChaptersClick(); });
}

// The items are plain objects without a Qt parent, so they must be deleted by hand. The child
// widgets and the layout still exist at this point.
TsfmEditListExtraInfo::~TsfmEditListExtraInfo() { ClearChapterList(); }

void TsfmEditListExtraInfo::Initialize(bool HeeftInkijk) {
  gbxNames->setTitle(QStringLiteral("Items"));
  FInkijk = HeeftInkijk;
  LoadChapters();
  if (lbxChapters->count() > 0) {
    // Blocked so that the first chapter is built once, by the ShowChapter call below, and not a
    // second time by the row change.
    const QSignalBlocker block(lbxChapters);
    lbxChapters->setCurrentRow(0);
  }
  ShowChapter();
}

// Call Save before this: with the chapters gone, an unfiltered Save would delete the subject's
// rows and insert none.
void TsfmEditListExtraInfo::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmEditListExtraInfo.Finalize"));
  ClearChapterList();
  ClearEditExtraInfos();
}

void TsfmEditListExtraInfo::LoadChapters() {
  ClearChapterList();
  {
    const QSignalBlocker block(lbxChapters);
    lbxChapters->clear();
  }
  // Maps the item number to its stored text. If an item number occurs twice, the last row read
  // wins.
  QHash<int, QString> eigen;
  {
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from subjectinfo where subjectnr = %d"), FSubjectID));
    for (; !q->Eof(); q->Next())
      eigen.insert(q->FieldByName(QStringLiteral("INFONR")).AsInteger(),
                   q->FieldByName(QStringLiteral("INFOTEXT")).AsString());
  }
  // The filter text is put directly before the area condition, so when it isn't empty it must end
  // in its own "and". Save needs to know later whether it was applied.
  const QString filter = modData->EvenementenExtraInfoSql();
  FGefilterd = !filter.isEmpty();
  TDataSetPtr chapters =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from infochapter where %s gebiednr = %d order by volgnummer"),
                                 filter, modDataParent->GetGebiedID(FSubjectID)));
  for (; !chapters->Eof(); chapters->Next()) {
    const int chapterID = chapters->FieldByName(QStringLiteral("INFOCHAPTERID")).AsInteger();
    // FChapterIDs, FChapterList and the list box grow together, so a row number is also the index
    // of its chapter in both lists.
    FChapterIDs << chapterID;
    FChapterList.append(QList<TInfoNameObject*>());
    lbxChapters->addItem(chapters->FieldByName(QStringLiteral("CHAPTER")).AsString());
    TDataSetPtr items = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select * from info where infochapternr = %d order by volgnummer"), chapterID));
    for (; !items->Eof(); items->Next()) {
      auto* item = new TInfoNameObject;
      item->InfoID = items->FieldByName(QStringLiteral("INFOID")).AsInteger();
      item->AName = items->FieldByName(QStringLiteral("NAME")).AsString();
      item->HasText = items->FieldByName(QStringLiteral("WITHTEXT")).AsInteger() == 1;
      const auto found = eigen.constFind(item->InfoID);
      // The existence of a row makes the tick, not its text: a stored row with an empty text still
      // gives a ticked item.
      item->Checked = found != eigen.constEnd();
      if (item->Checked) item->Text = found.value();
      FChapterList.last().append(item);
    }
  }
}

void TsfmEditListExtraInfo::lbxChaptersClick() { ShowChapter(); }

void TsfmEditListExtraInfo::ShowChapter() {
  // The old frames go before the row is checked, so without a valid selection the right side is
  // left empty.
  ClearEditExtraInfos();
  const int row = lbxChapters->currentRow();
  if (row < 0 || row >= FChapterList.size()) return;
  gbxNames->setTitle(lbxChapters->item(row)->text());
  const QList<TInfoNameObject*>& items = FChapterList[row];
  FNamesHost->setUpdatesEnabled(false);
  // The frames go above the closing stretch, in creation order.
  delete FNamesLayout->takeAt(FNamesLayout->count() - 1);
  for (int i = 0; i < items.size(); ++i) {
    TsfmEditExtraInfo* frame = TsfmEditExtraInfo::Initialize(this, FNamesHost, items[i]);
    frame->setObjectName(QStringLiteral("extrainfo_%1").arg(i));
    if (FInkijk) DisableAllControls(frame);
  }
  FNamesLayout->addStretch(1);
  FNamesHost->setUpdatesEnabled(true);
}

QList<TsfmEditExtraInfo*> TsfmEditListExtraInfo::EditFrames() const {
  QList<TsfmEditExtraInfo*> frames;
  for (int i = 0; i < FNamesLayout->count(); ++i)
    if (auto* frame = qobject_cast<TsfmEditExtraInfo*>(FNamesLayout->itemAt(i)->widget())) frames << frame;
  return frames;
}

void TsfmEditListExtraInfo::ClearEditExtraInfos() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmEditListExtraInfo.ClearEditExtraInfos"));
  // EditFrames returns a separate list, so taking frames out of the layout doesn't disturb this
  // loop.
  for (TsfmEditExtraInfo* frame : EditFrames()) {
    FNamesLayout->removeWidget(frame);
    delete frame;
  }
}

void TsfmEditListExtraInfo::ClearChapterList() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmEditListExtraInfo.ClearChapterList"));
  ClearEditExtraInfos();
  for (QList<TInfoNameObject*>& items : FChapterList) qDeleteAll(items);
  FChapterList.clear();
  FChapterIDs.clear();
}

void TsfmEditListExtraInfo::Save() {
  // Release is reached only when the delete and all inserts have run without an exception.
  TSavepointGuard guard(*ZavDatabase);
  if (!FGefilterd) {
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("delete from subjectinfo where subjectnr = %d"), FSubjectID));
  } else if (!FChapterIDs.isEmpty()) {
    QStringList ids;
    // With chapters 3 and 7 loaded, the delete covers the items whose infochapternr is in (3,7).
    // With no chapters loaded there is neither a delete nor an insert, and the stored rows stay.
    for (int id : FChapterIDs) ids << QString::number(id);
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("delete from subjectinfo where subjectnr = %d and infonr in "
                           "(select infoid from info where infochapternr in (%s))"),
            FSubjectID, ids.join(QLatin1Char(','))));
  }
  for (const QList<TInfoNameObject*>& items : FChapterList)
    for (const TInfoNameObject* item : items)
      if (item->Checked)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%d, %d, '%s')"),
                FSubjectID, item->InfoID, SqlEscape(item->Text, 255)));
  guard.Release();
}
