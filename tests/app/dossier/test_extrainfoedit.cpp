// Editing a subject's extra information: chapters and items in order, the
// ticks and texts written on save, the events filter and view-only mode.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include "DossierFixture.h"
#include "fmEditListExtraInfo.h"

using apptest::Lit;

// Runs the extra-information frame against test tables: a test fills the catalogue and the
// subject's rows, calls Initialize to load them, works the widgets or ChapterList, and reads
// subjectinfo back after Save. Rows and user settings have to stand before Initialize, and SetUp
// has already given the frame its subject by then. EditFrames holds the items of the selected
// chapter, so it is fetched again after a chapter change. FAnder is a second subject whose row
// shows whether a save stays within its own subject.
class EditExtraInfoTest : public DossierTest {
 protected:
  void SetUp() override {
    DossierTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Markt"));
    FAnder = AddSubject(QStringLiteral("Ander"));
    FFrame.SetSubjectID(FSubject);
    FFrame.resize(600, 400);
  }
  static void AddChapter(int id, const QString& naam, int volgnummer, int gebied = 1) {
    // Each arg call fills the lowest marker still open, so the calls follow the column order, with
    // the area before the name, and not the order of the parameters.
    Exec(QStringLiteral("insert into infochapter (infochapterid, gebiednr, chapter, volgnummer) values (%1, %2, %3, %4)")
             .arg(id)
             .arg(gebied)
             .arg(Lit(naam))
             .arg(volgnummer));
  }
  // An item with withText 0 shows a tick box only; with 1 it also has a text edit, as Drank and
  // Terras show below.
  static void AddInfo(int id, int chapter, const QString& naam, int volgnummer, int withText = 0) {
    Exec(QStringLiteral("insert into info (infoid, infochapternr, name, withtext, volgnummer) values (%1, %2, %3, %4, %5)")
             .arg(id)
             .arg(chapter)
             .arg(Lit(naam))
             .arg(withText)
             .arg(volgnummer));
  }
  // The row itself is the tick: an item without a row is unticked, and a ticked item may have an
  // empty text.
  static void Tick(int subject, int info, const QString& text = QString()) {
    Exec(QStringLiteral("insert into subjectinfo (subjectnr, infonr, infotext) values (%1, %2, %3)")
             .arg(subject)
             .arg(info)
             .arg(Lit(text)));
  }
  // The subject's rows as "info=text", by info.
  QStringList Stored(int subject) {
    QStringList rows;
    TDataSetPtr q = ZavDatabase->OpenQuery(
        QStringLiteral("select infonr, infotext from subjectinfo where subjectnr = %1 order by infonr").arg(subject));
    for (; !q->Eof(); q->Next())
      rows << q->FieldByName(QStringLiteral("INFONR")).AsString() + QLatin1Char('=') +
                  q->FieldByName(QStringLiteral("INFOTEXT")).AsString();
    return rows;
  }
  // The sequence numbers run against the ids: chapter 2 comes before 1 and item 12 before 11, so a
  // list in id order fails. Chapter 5 has the lowest number, 0, but lies in area 2; it would head
  // the list if the area were not filtered.
  void Catalogue() {
    AddChapter(1, QStringLiteral("Vergunningen"), 2);
    AddChapter(2, QStringLiteral("EVENEMENTEN - markt"), 1);
    AddChapter(3, QStringLiteral("Artikel 35"), 3);
    AddChapter(4, QStringLiteral("Overige vergunningen"), 4);
    AddChapter(5, QStringLiteral("Ander gebied"), 0, 2);
    AddInfo(11, 1, QStringLiteral("Terras"), 2, 1);
    AddInfo(12, 1, QStringLiteral("Drank"), 1);
    AddInfo(21, 2, QStringLiteral("Kramen"), 1, 1);
    AddInfo(31, 3, QStringLiteral("Paracommercieel"), 1);
    Tick(FSubject, 11, QStringLiteral("20 m2"));
    Tick(FSubject, 21, QStringLiteral("12"));
    Tick(FSubject, 31);
    Tick(FAnder, 11, QStringLiteral("ander"));
  }
  static QStringList Chapters(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  int FSubject = -1;
  int FAnder = -1;
  // Built together with the fixture, so before SetUp has added any subject; the subject id
  // therefore has to be set afterwards.
  TsfmEditListExtraInfo FFrame;
};

TEST_F(EditExtraInfoTest, ChaptersAndItemsInOrderWithTheSubjectsTicksAndTexts) {
  Catalogue();
  FFrame.Initialize(false);
  EXPECT_EQ(Chapters(FFrame.lbxChapters),
            (QStringList{"EVENEMENTEN - markt", "Vergunningen", "Artikel 35", "Overige vergunningen"}));
  // Nothing has been clicked yet: Initialize itself selects the first chapter.
  EXPECT_EQ(FFrame.gbxNames->title(), QStringLiteral("EVENEMENTEN - markt"));
  FFrame.lbxChapters->setCurrentRow(1);
  EXPECT_EQ(FFrame.gbxNames->title(), QStringLiteral("Vergunningen"));
  const QList<TsfmEditExtraInfo*> frames = FFrame.EditFrames();
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(frames[0]->objectName(), QStringLiteral("extrainfo_0"));
  EXPECT_EQ(frames[1]->objectName(), QStringLiteral("extrainfo_1"));
  EXPECT_EQ(frames[0]->chkNaam->text(), QStringLiteral("Drank"));
  EXPECT_FALSE(frames[0]->chkNaam->isChecked());
  // The frame is never shown, so isVisible would be false for any edit; isVisibleTo asks whether
  // it would appear once its parent does.
  EXPECT_FALSE(frames[0]->txtExtraText->isVisibleTo(frames[0]));
  EXPECT_EQ(frames[1]->chkNaam->text(), QStringLiteral("Terras"));
  EXPECT_TRUE(frames[1]->chkNaam->isChecked());
  EXPECT_EQ(frames[1]->txtExtraText->text(), QStringLiteral("20 m2"));
  EXPECT_EQ(frames[1]->chkNaam->width(), 166);
}

TEST_F(EditExtraInfoTest, SaveWritesTheTickedItemsTextsCutAndApostrophesAsTyped) {
  Catalogue();
  FFrame.Initialize(false);
  FFrame.lbxChapters->setCurrentRow(1);
  QList<TsfmEditExtraInfo*> frames = FFrame.EditFrames();
  frames[0]->chkNaam->click();  // Drank on
  frames[1]->txtExtraText->setText(QStringLiteral("d'r 30 m2"));
  // Leaving the chapter before Save checks that its new tick and text are kept while another
  // chapter is on screen.
  FFrame.lbxChapters->setCurrentRow(0);
  frames = FFrame.EditFrames();
  frames[0]->chkNaam->click();  // Kramen off: its text goes too
  // The indexes are positions, not ids: chapter position 2 is Artikel 35 and its item 0 is info
  // 31. The text is set in the list because this item has no text edit to type in.
  FFrame.ChapterList()[2][0]->Text = QString(300, QLatin1Char('x'));
  FFrame.Save();
  // Row 21 is gone with its tick, 12 is new with an empty text, and the 300 characters of 31 are
  // cut to 255.
  EXPECT_EQ(Stored(FSubject), (QStringList{"11=d'r 30 m2", "12=", "31=" + QString(255, QLatin1Char('x'))}));
  EXPECT_EQ(Stored(FAnder), QStringList{"11=ander"});
}

TEST_F(EditExtraInfoTest, AnAreaWithoutChaptersShowsNothingAndSaveEmptiesTheSubject) {
  // Item 77 is in no chapter, so the frame can't show it; Save still removes its row, as it
  // replaces what the subject had.
  Tick(FSubject, 77, QStringLiteral("oud"));
  FFrame.Initialize(false);
  EXPECT_EQ(FFrame.lbxChapters->count(), 0);
  EXPECT_EQ(FFrame.gbxNames->title(), QStringLiteral("Items"));
  EXPECT_TRUE(FFrame.EditFrames().isEmpty());
  FFrame.Save();
  EXPECT_TRUE(Stored(FSubject).isEmpty());
}

TEST_F(EditExtraInfoTest, TheEventsFilterShowsEventChaptersAndSaveKeepsTheOthers) {
  Catalogue();
  // Set before Initialize, which builds the chapter list from these settings.
  modZavIniFile->UserSetting().SetEvenementen(true);
  modZavIniFile->UserSetting().SetDrankEnHoreca(false);
  FFrame.Initialize(false);
  // Only Vergunningen drops out. Overige vergunningen stays, so containing that word is not enough
  // to hide a chapter.
  EXPECT_EQ(Chapters(FFrame.lbxChapters), (QStringList{"EVENEMENTEN - markt", "Artikel 35", "Overige vergunningen"}));
  FFrame.EditFrames()[0]->chkNaam->click();  // Kramen off
  FFrame.Save();
  // Item 11 belongs to the hidden chapter and keeps its row and text, while the unticked 21 is
  // removed.
  EXPECT_EQ(Stored(FSubject), (QStringList{"11=20 m2", "31="}));
}

TEST_F(EditExtraInfoTest, ViewOnlyShowsTheTicksAndChangesNothing) {
  Catalogue();
  FFrame.Initialize(true);
  const QList<TsfmEditExtraInfo*> frames = FFrame.EditFrames();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_TRUE(frames[0]->chkNaam->isChecked());
  EXPECT_FALSE(frames[0]->chkNaam->isEnabled());
  EXPECT_FALSE(frames[0]->txtExtraText->isEnabled());
  // Qt ignores click() on a disabled button, so the tick in the list must still stand.
  frames[0]->chkNaam->click();
  EXPECT_TRUE(FFrame.ChapterList()[0][0]->Checked);
}
