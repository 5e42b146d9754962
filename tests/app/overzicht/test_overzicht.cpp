// The process overview on a new database: the diagrams as data, the choice
// of process starts, the boxes of the reached steps with their colours, and
// every page drawn to an image whose boxes, fills and lines are checked.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QtMath>
#include <vector>

#include "AppDbTest.h"
#include "TestSupport.h"
#include "fmOverzicht.h"
#include "uDataSet.h"
#include "uOverzicht.h"
#include "uZavDatabase.h"

namespace {

// Each test starts with one subject that has a business, and builds its own steps, edges and flags
// on top. The two counters are raised before use, so the first step is 9001 and the first flag
// 5001. Box numbers in the helpers and expectations count from 1, while the lists from Stappen()
// count from 0.
class OverzichtTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    FSubject = AddSubject(QStringLiteral("Cafe 't Hoekje"));
    AddBedrijf(FSubject, QStringLiteral("Cafe 't Hoekje"));
  }

  // A step with the code and an edge of that code ending in it; returns
  // the edge's code.
  void AddStap(const QString& edgeCode, const QString& stepCode) {
    // The step and its edge share one number, which is how endstepnr finds the step without a
    // lookup.
    const int step = ++FNextStep;
    // A null QString becomes SQL NULL, a step without a code; any other string goes in as a quoted
    // literal.
    Exec(QStringLiteral("insert into step (stepid, code, description) values (%1, %2, 'stap')")
             .arg(step)
             .arg(stepCode.isNull() ? QStringLiteral("NULL") : apptest::Lit(stepCode)));
    // The edge is filed under process type 1 whatever process is later flagged with it. A test
    // with a process of another type leans on this.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, endstepnr, code) values (%1, 1, %2, %3)")
             .arg(step)
             .arg(step)
             .arg(apptest::Lit(edgeCode)));
  }
  // A flag of the process on the day of March 2024; returns its id.
  int AddVlag(int proces, const QString& code, int dag) {
    const int id = ++FNextVlag;
    // The day is padded to two digits, so 5 gives 2024-03-05. The hour is fixed, which leaves the
    // day alone to set the order of flags; two flags on one day would tie.
    Exec(QStringLiteral("insert into vlaghistorie (vlaghistorieid, procesnr, code, datum) values (%1, %2, %3, "
                        "'2024-03-%4 10:00')")
             .arg(id)
             .arg(proces)
             .arg(apptest::Lit(code))
             .arg(dag, 2, 10, QLatin1Char('0')));
    return id;
  }
  // The numbers of the boxes that are on, on a page.
  QList<int> Aan(const TsfmOverzicht& frame, int pagina) const {
    // Reads the on state of the boxes, not their fill. A box that is on can still be painted in
    // the off colour when its parents are off.
    QList<int> result;
    const QList<TKTRStap*> stappen = frame.Stappen(pagina);
    for (int i = 0; i < stappen.size(); ++i)
      if (stappen[i]->Aan()) result << i + 1;
    return result;
  }
  // The texts in list order, so that a comparison also checks the sorting of the choices.
  QStringList Keuzes(const TsfmOverzicht& frame) const {
    QStringList result;
    for (int i = 0; i < frame.cbxKeuze->count(); ++i) result << frame.cbxKeuze->itemText(i);
    return result;
  }

  int FSubject = -1;
  int FNextStep = 9000;
  int FNextVlag = 5000;
};

TEST(OverzichtDiagrammen, SixteenPagesWithTheirBoxesParentsAndCodes) {
  // Indexed by page. The single 0 at index 3 is the page without boxes, which leaves sixteen
  // diagrams among the seventeen entries.
  const QList<int> verwacht = {23, 19, 7, 0, 7, 9, 8, 9, 6, 9, 15, 9, 8, 12, 9, 8, 14};
  QList<int> aantal(TsfmOverzicht::kPaginaCount, 0);
  QStringList leeg;
  for (int i = 0; i < kOverzichtStappenCount; ++i) {
    const TOverzichtStapDef& d = kOverzichtStappen[i];
    // These two must stop the test, because the page is used as an index into the counts just
    // below.
    ASSERT_GE(d.Pagina, 0);
    ASSERT_LT(d.Pagina, TsfmOverzicht::kPaginaCount);
    ++aantal[d.Pagina];
    // The count so far doubles as the expected number: the third row of page 2 must be box 3. This
    // keeps the boxes of a page numbered from 1 without gaps and in table order, so box n can be
    // found at index n - 1.
    EXPECT_EQ(d.Box, aantal[d.Pagina]) << "page " << d.Pagina;
    if (QString::fromUtf8(d.Code).isEmpty()) leeg << QStringLiteral("%1/%2").arg(d.Pagina).arg(d.Box);
    EXPECT_GT(d.Width, 0);
    EXPECT_GT(d.Height, 0);
  }
  EXPECT_EQ(aantal, verwacht);
  EXPECT_EQ(leeg, (QStringList{QStringLiteral("2/6"), QStringLiteral("5/9"), QStringLiteral("7/8")}));
  // Every parent is another box of the same page.
  for (int i = 0; i < kOverzichtStappenCount; ++i) {
    const TOverzichtStapDef& d = kOverzichtStappen[i];
    for (int papa : d.Papa) {
      // Zero is allowed and means no parent in that slot. On page 2, with seven boxes, a parent
      // must thus lie from 0 to 7 and differ from the box itself.
      EXPECT_GE(papa, 0);
      EXPECT_LE(papa, verwacht[d.Pagina]) << d.Pagina << "/" << d.Box;
      EXPECT_NE(papa, d.Box);
    }
  }

  TsfmOverzicht frame;
  for (int p = 0; p < TsfmOverzicht::kPaginaCount; ++p) {
    const QList<TKTRStap*> stappen = frame.Stappen(p);
    // Fatal, since the checks below index straight into these lists.
    ASSERT_EQ(stappen.size(), verwacht[p]) << p;
  }
  // A few boxes as the table gives them, trailing blanks and forward parents
  // included.
  const QList<TKTRStap*> aanvraag = frame.Stappen(0);
  // Index 2 is box 3. The blank at the end belongs to the text and must survive the trip from
  // table to box.
  EXPECT_EQ(aanvraag[2]->Tekst1(), QStringLiteral("Voornemen "));
  EXPECT_EQ(aanvraag[0]->Tekst3(), QStringLiteral("bestaande ondern."));
  // Box 16 has boxes 13 and 14 as parents, so the pointers must lead to the very objects in the
  // same list.
  EXPECT_EQ(aanvraag[15]->Papa1(), aanvraag[12]);
  EXPECT_EQ(aanvraag[15]->Papa2(), aanvraag[13]);
  EXPECT_EQ(aanvraag[0]->geometry(), QRect(152, 8, 97, 45));
  const QList<TKTRStap*> hercontrole = frame.Stappen(1);
  // Box 4 points to box 5, which comes later in the table. Linking parents while the boxes are
  // still being made in order would find nothing here.
  EXPECT_EQ(hercontrole[3]->Papa1(), hercontrole[4]);
  EXPECT_EQ(frame.Stappen(15)[7]->Code(), QStringLiteral("no1_10b"));
  // The accented letter matches only if the table's bytes are decoded as UTF-8.
  EXPECT_EQ(frame.Stappen(16)[8]->Tekst2(), QStringLiteral("hygiënerichtl."));
  EXPECT_EQ(frame.Stappen(16)[11]->Papa1(), frame.Stappen(16)[13]);
  for (TKTRStap* stap : aanvraag) {
    // Written as plain numbers instead of the class constants, so a changed constant is noticed
    // here.
    EXPECT_EQ(stap->AanColor(), QColor(128, 255, 128));
    EXPECT_EQ(stap->UitColor(), QColor(205, 226, 247));
    EXPECT_EQ(stap->ParentPaintBox(), frame.Canvas(0));
  }
  EXPECT_EQ(frame.Canvas(TsfmOverzicht::kTabLeeg), nullptr);
}

TEST(OverzichtStap, AVanishedParentDrawsNothingAndCountsAsNone) {
  TKTRCanvas canvas;
  auto* papa = new TKTRStap(&canvas);
  auto* stap = new TKTRStap(&canvas);
  stap->SetPapa(1, papa);
  stap->SetAan(true);
  // The box itself is on, but its one parent is off, and that is enough to keep the off colour.
  EXPECT_EQ(stap->FillColor(), TKTRStap::kUitColor);
  papa->SetAan(true);
  EXPECT_EQ(stap->FillColor(), TKTRStap::kAanColor);
  EXPECT_EQ(stap->LineColor(papa), TKTRStap::kAanColor);
  // The parent goes while it is on and while the child still refers to it. The child must then
  // report no parent and be filled as a box without parents, not look at the deleted object.
  delete papa;
  EXPECT_EQ(stap->Papa1(), nullptr);
  EXPECT_EQ(stap->FillColor(), TKTRStap::kAanColor);
  // The canvas needs an area before it can be drawn; the grab then runs the painting with the
  // parent gone.
  canvas.resize(200, 200);
  EXPECT_FALSE(canvas.grab().isNull());
}

TEST_F(OverzichtTest, TheChoicesAreTheSubjectsProcessStartsTheLatestSelected) {
  const int proces = AddProces(FSubject, 1);
  const int ander = AddProces(AddSubject(QStringLiteral("Ander")), 1);
  AddVlag(proces, QStringLiteral("dh1_5a-5b"), 15);
  // Not a process start, so this flag must not show up among the choices.
  AddVlag(proces, QStringLiteral("dh1_5b-5b2"), 16);
  // Entered third but dated first, so it heads the list only when the choices are sorted by date
  // and not by id.
  AddVlag(proces, QStringLiteral("vt1_1-2"), 1);
  // The latest flag of all, but of another subject. If the subject were not filtered on, it would
  // end up last and be selected.
  AddVlag(ander, QStringLiteral("ex1_5a-5b"), 20);
  const int laatste = AddVlag(proces, QStringLiteral("dh2_1a-1d"), 18);
  TfrmOverzicht venster;
  EXPECT_EQ(venster.windowTitle(), QStringLiteral("Overzicht"));
  venster.show();
  venster.UpdateUI(FSubject);
  EXPECT_EQ(venster.windowTitle(), QStringLiteral("Overzicht van Cafe 't Hoekje"));
  const TsfmOverzicht& frame = *venster.sfmOverzicht1;
  EXPECT_EQ(Keuzes(frame), (QStringList{QStringLiteral("Terrasvergunning (01 maart 2024)"),
                                        QStringLiteral("Aanvraag Drank en Horeca (15 maart 2024)"),
                                        QStringLiteral("Drank en Horeca Controle (18 maart 2024)")}));
  EXPECT_EQ(frame.cbxKeuze->currentIndex(), 2);
  // The ids run parallel to the choices, so the last id belongs to the last, selected text.
  EXPECT_EQ(frame.IDList().last(), laatste);
  // Every "Drank en Horeca Controle" start opens the page of the last entry
  // with that description.
  EXPECT_EQ(frame.PageControl->currentIndex(), 2);
  EXPECT_TRUE(frame.cbxKeuze->isEnabled());
  EXPECT_FALSE(FNotes->Busy);

  // Another subject without flags: no choices, the empty page.
  venster.UpdateUI(AddSubject(QStringLiteral("Leeg")));
  // The same window is used again, so the three choices of the previous subject must be cleared.
  EXPECT_EQ(frame.cbxKeuze->count(), 0);
  EXPECT_EQ(frame.PageControl->currentIndex(), TsfmOverzicht::kTabLeeg);
  EXPECT_EQ(frame.pnlMelding->text(), QStringLiteral("Er loopt momenteel geen proces"));
  venster.close();
}

TEST_F(OverzichtTest, TwoStartsOfOneKindEachLightTheirOwnStretch) {
  AddStap(QStringLiteral("dh1_5a-5b"), QStringLiteral("dh1_5b"));
  AddStap(QStringLiteral("dh1_5b-5b2"), QStringLiteral("dh1_5b2"));
  AddStap(QStringLiteral("dh1_5b2-5d"), QStringLiteral("dh1_5d"));
  AddStap(QStringLiteral("dh1_5d-8a"), QStringLiteral("dh1_8a"));
  const int proces = AddProces(FSubject, 1);
  AddVlag(proces, QStringLiteral("dh1_5a-5b"), 1);
  AddVlag(proces, QStringLiteral("dh1_5b-5b2"), 2);
  AddVlag(proces, QStringLiteral("dh1_5b2-5d"), 3);
  // The same start code a second time, in the same process. It opens a second choice and closes
  // the stretch of the first: days 1 to 3 belong to one, days 10 and 11 to the other.
  AddVlag(proces, QStringLiteral("dh1_5a-5b"), 10);
  AddVlag(proces, QStringLiteral("dh1_5d-8a"), 11);
  TsfmOverzicht frame;
  frame.Initialize();
  frame.UpdateUI(FSubject);
  ASSERT_EQ(frame.cbxKeuze->count(), 2);
  // The later start: its own flag's end step on, then what follows.
  EXPECT_EQ(frame.PageControl->currentIndex(), 0);
  // Two steps light three boxes: dh1_8a is the code of both box 8 and box 11, so one step may
  // light several boxes.
  EXPECT_EQ(Aan(frame, 0), (QList<int>{1, 8, 11}));
  // The earlier start: up to the later start, not including it.
  frame.cbxKeuze->setCurrentIndex(0);
  // Step dh1_5b was reached in both stretches and lights box 1 in each; boxes 8 and 11 go off
  // again because day 10 and later are left out.
  EXPECT_EQ(Aan(frame, 0), (QList<int>{1, 2, 4}));
  // The fill follows the parents: box 8 is reached but its parent 4 not.
  frame.cbxKeuze->setCurrentIndex(1);
  const QList<TKTRStap*> stappen = frame.Stappen(0);
  EXPECT_EQ(stappen[0]->FillColor(), TKTRStap::kAanColor);
  EXPECT_EQ(stappen[7]->FillColor(), TKTRStap::kUitColor);
  // Box 11 is filled although its parent, box 8, is painted in the off colour. The rule looks at
  // whether a parent is on, not at how that parent is filled.
  EXPECT_EQ(stappen[10]->FillColor(), TKTRStap::kAanColor);
  // A line takes the on colour when both its ends are on: 8 and 11 are, while 4 and 8 are not
  // because 4 was reached only in the earlier stretch.
  EXPECT_EQ(stappen[10]->LineColor(stappen[7]), TKTRStap::kAanColor);
  EXPECT_EQ(stappen[7]->LineColor(stappen[3]), TKTRStap::kUitColor);
}

TEST_F(OverzichtTest, ColourRulesOfTheAanvraagAndControlePages) {
  struct Case {
    const char* naam;
    QStringList stappen;
    int box;
    bool vulAan;
  };
  // One parent that is on suffices. In the fifth case box 14 is on without its own parent 11, so
  // it is painted off, yet box 16 below it is still filled.
  const QList<Case> cases = {
      {"box 14 without box 11's step", {QStringLiteral("dh1_8f")}, 14, false},
      {"box 14 with box 11's step", {QStringLiteral("dh1_8f"), QStringLiteral("dh1_8a")}, 14, true},
      {"box 16 without a parent's step", {QStringLiteral("dh1_10a1")}, 16, false},
      {"box 16 with parent 13's step", {QStringLiteral("dh1_10a1"), QStringLiteral("dh1_9d")}, 16, true},
      {"box 16 with parent 14's step", {QStringLiteral("dh1_10a1"), QStringLiteral("dh1_8f")}, 16, true},
      {"a box without parents", {QStringLiteral("dh1_5b")}, 1, true},
  };
  const int proces = AddProces(FSubject, 1);
  AddStap(QStringLiteral("dh1_5a-5b"), QStringLiteral("dh1_5b"));
  // The day runs on through all cases, so later flags keep later dates. The six cases use days 1
  // to 15, which stays within March.
  int dag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.naam);
    // Only the flags go. Steps and edges stay for the next case, which is why an edge is looked up
    // before it is added: dh1_8f occurs in three cases.
    Exec(QStringLiteral("delete from vlaghistorie"));
    // Each case needs a start, otherwise there would be no choice and no diagram to light.
    AddVlag(proces, QStringLiteral("dh1_5a-5b"), dag++);
    for (const QString& code : c.stappen) {
      const QString edge = QStringLiteral("e-") + code;
      if (Count(QStringLiteral("select count(*) from edge where code = %1").arg(apptest::Lit(edge))) == 0)
        AddStap(edge, code);
      AddVlag(proces, edge, dag++);
    }
    TsfmOverzicht frame;
    frame.UpdateUI(FSubject);
    const TKTRStap* stap = frame.Stappen(0)[c.box - 1];
    // The box is on in each case; only its fill depends on the parents.
    EXPECT_TRUE(stap->Aan());
    EXPECT_EQ(stap->FillColor(), c.vulAan ? TKTRStap::kAanColor : TKTRStap::kUitColor);
  }
}

TEST_F(OverzichtTest, AnEmptyCodeLightsOnlyForAReachedStepWithoutCode) {
  const int proces = AddProces(FSubject, 1);
  AddStap(QStringLiteral("dh3_1a-1b"), QStringLiteral("dh2_1a"));
  AddStap(QStringLiteral("dh2_1a-x"), QStringLiteral("dh2_1d"));
  AddVlag(proces, QStringLiteral("dh3_1a-1b"), 1);
  AddVlag(proces, QStringLiteral("dh2_1a-x"), 2);
  TsfmOverzicht frame;
  frame.UpdateUI(FSubject);
  EXPECT_EQ(frame.PageControl->currentIndex(), 2);
  // Box 6 has no code, and so far each reached step has one, so it stays off.
  EXPECT_EQ(Aan(frame, 2), (QList<int>{1, 4}));
  // The null string stores NULL as the step's code, and reaching that step is what lights box 6.
  AddStap(QStringLiteral("dh2_1d-ok"), QString());
  AddVlag(proces, QStringLiteral("dh2_1d-ok"), 3);
  frame.UpdateUI(FSubject);
  EXPECT_EQ(Aan(frame, 2), (QList<int>{1, 4, 6}));
  EXPECT_EQ(frame.Stappen(2)[5]->FillColor(), TKTRStap::kAanColor);
}

TEST_F(OverzichtTest, StepCodesCompareWithoutCase) {
  const int proces = AddProces(FSubject, 1);
  AddStap(QStringLiteral("dh10I_0-1"), QStringLiteral("dh10i_1"));
  // The stored step code is in capitals while its edge code is in mixed case; the box must be
  // found all the same.
  AddStap(QStringLiteral("dh10I_1-11a"), QStringLiteral("DH10I_11A"));
  AddVlag(proces, QStringLiteral("dh10I_0-1"), 1);
  AddVlag(proces, QStringLiteral("dh10I_1-11a"), 2);
  TsfmOverzicht frame;
  frame.UpdateUI(FSubject);
  EXPECT_EQ(frame.PageControl->currentIndex(), 5);
  EXPECT_EQ(Aan(frame, 5), (QList<int>{1, 5, 7}));
}

TEST_F(OverzichtTest, AStartLightsTheStepsOfItsOwnProcess) {
  // The subject's first process is another one; the exemption's product
  // type (10) is not the one its edges are filed under.
  const int eerste = AddProces(FSubject, 1);
  const int ontheffing = AddProces(FSubject, 27);
  AddStap(QStringLiteral("os1_1a-1b"), QStringLiteral("os1_1b"));
  AddStap(QStringLiteral("os1_1b-2a"), QStringLiteral("os1_2a"));
  AddStap(QStringLiteral("dh1_5b-5b2"), QStringLiteral("dh1_5b2"));
  AddVlag(ontheffing, QStringLiteral("os1_1a-1b"), 1);
  // Falls between the two flags of the exemption but belongs to the other process. Reading the
  // subject's first process would find this step and miss both boxes expected below.
  AddVlag(eerste, QStringLiteral("dh1_5b-5b2"), 2);
  AddVlag(ontheffing, QStringLiteral("os1_1b-2a"), 3);
  TsfmOverzicht frame;
  frame.UpdateUI(FSubject);
  EXPECT_EQ(frame.PageControl->currentIndex(), 15);
  EXPECT_EQ(Aan(frame, 15), (QList<int>{2, 4}));
}

TEST_F(OverzichtTest, ChoosingFromTheListRunsTheChoiceOnceAndADatabaseErrorGivesBackCursorAndList) {
  const int proces = AddProces(FSubject, 1);
  AddStap(QStringLiteral("vt1_1-2"), QStringLiteral("vt1_2"));
  AddVlag(proces, QStringLiteral("vt1_1-2"), 1);
  AddVlag(proces, QStringLiteral("ex1_5a-5b"), 2);
  TsfmOverzicht frame;
  frame.UpdateUI(FSubject);
  // Busy goes on once and off once. Filling the list must not set off the choice a second time,
  // which would add to this count.
  EXPECT_EQ(FNotes->BusyChanges, 2);
  EXPECT_EQ(frame.PageControl->currentIndex(), 10);
  frame.cbxKeuze->setCurrentIndex(0);
  EXPECT_EQ(frame.PageControl->currentIndex(), 12);
  EXPECT_EQ(Aan(frame, 12), (QList<int>{2}));

  // Every query slot taken: the next query fails.
  std::vector<TDataSetPtr> bezet;
  for (int i = 0; i < 6; ++i) bezet.push_back(ZavDatabase->OpenQuery(QStringLiteral("select 1 from rdb$database")));
  // The six open queries stay in the vector, so their slots are still taken here. The error must
  // reach the caller, with the list enabled and the busy state ended on the way out.
  EXPECT_THROW(frame.SelectProces(1), EDatabaseError);
  EXPECT_TRUE(frame.cbxKeuze->isEnabled());
  EXPECT_FALSE(FNotes->Busy);
}

// Each page drawn with some boxes on: every box's outline at its place, the
// fill by the rule, and each line's midpoint in the on colour only when both
// its boxes are on.
TEST_F(OverzichtTest, EveryPageDrawsItsBoxesFillsAndLines) {
  TsfmOverzicht frame;
  frame.resize(700, 700);
  frame.show();
  for (int p = 0; p < TsfmOverzicht::kPaginaCount; ++p) {
    if (p == TsfmOverzicht::kTabLeeg) continue;
    SCOPED_TRACE(p);
    // The pattern switches off the indexes 1, 4, 7 and so on: boxes 2, 5 and 8 are off, boxes 1,
    // 3, 4, 6 and 7 on. Each page thus gets boxes and parents in both states.
    const QList<TKTRStap*> stappen = frame.Stappen(p);
    // Every other box on, and box 1 on.
    for (int i = 0; i < stappen.size(); ++i) stappen[i]->SetAan(i == 0 || i % 3 != 1);
    frame.PageControl->setCurrentIndex(p);
    TKTRCanvas* canvas = frame.Canvas(p);
    // Box coordinates are used directly as image coordinates, which needs one image pixel per
    // widget pixel.
    const QImage beeld = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(beeld.isNull());
    // Saved before the colours are checked, so the picture is there to look at when a check fails.
    ASSERT_TRUE(beeld.save(testsupport::BuildDir() + QStringLiteral("/overzicht-pagina-%1.png").arg(p)));
    auto kleur = [&beeld](int x, int y) { return QColor(beeld.pixel(x, y)); };
    for (const TKTRStap* stap : stappen) {
      const QRect r = stap->geometry();
      SCOPED_TRACE(stap->objectName().toStdString());
      EXPECT_EQ(kleur(r.left(), r.center().y()), TKTRStap::kOutlineColor);
      // The right side of a QRect is left + width - 1: a box at 152 that is 97 wide has its last
      // column at 248.
      EXPECT_EQ(kleur(r.right(), r.center().y()), TKTRStap::kOutlineColor);
      EXPECT_EQ(kleur(r.center().x(), r.top()), TKTRStap::kOutlineColor);
      EXPECT_EQ(kleur(r.center().x(), r.bottom()), TKTRStap::kOutlineColor);
      // Above the first text line.
      EXPECT_EQ(kleur(r.left() + 2, r.top() + 1), stap->FillColor());
      // The fill rule written out again, apart from the class. An empty first slot counts as
      // having no parents, so slots must be filled from the first one on.
      EXPECT_EQ(stap->FillColor(), stap->Aan() && (!stap->Papa1() || stap->Papa1()->Aan() ||
                                                   (stap->Papa2() && stap->Papa2()->Aan()) ||
                                                   (stap->Papa3() && stap->Papa3()->Aan()))
                                       ? TKTRStap::kAanColor
                                       : TKTRStap::kUitColor);
    }
    // A midpoint counts where no box covers it and no line of the other
    // colour passes within 3 pixels.
    struct TLijn {
      QLine Lijn;
      QColor Kleur;
    };
    QList<TLijn> lijnen;
    for (const TKTRStap* stap : stappen)
      for (int i = 1; i <= 3; ++i)
        if (const TKTRStap* papa = stap->Papa(i))
          lijnen << TLijn{stap->ParentLine(papa), stap->Aan() && papa->Aan() ? TKTRStap::kAanColor
                                                                              : TKTRStap::kUitColor};
    // Distance from a point to a line segment. The projection is clamped to the ends: for (13, 4)
    // and the segment (0, 0)-(10, 0), t is 1.3 and becomes 1, the nearest point is (10, 0) and the
    // distance 5. A segment without length is measured from its start, which avoids dividing by
    // zero.
    auto afstand = [](QPointF p, QLineF l) {
      const QPointF d = l.p2() - l.p1();
      const double len2 = d.x() * d.x() + d.y() * d.y();
      double t = len2 > 0 ? QPointF::dotProduct(p - l.p1(), d) / len2 : 0;
      t = qBound(0.0, t, 1.0);
      const QPointF q = l.p1() + t * d;
      return qSqrt((p - q).x() * (p - q).x() + (p - q).y() * (p - q).y());
    };
    int getoetst = 0;
    for (const TLijn& lijn : lijnen) {
      const QPoint m = lijn.Lijn.center();
      bool bedekt = false;
      // The box is widened by 2 pixels, so a midpoint on or right beside an outline is left out as
      // well.
      for (const TKTRStap* stap : stappen) bedekt = bedekt || stap->geometry().adjusted(-2, -2, 2, 2).contains(m);
      for (const TLijn& ander : lijnen)
        if (ander.Kleur != lijn.Kleur && afstand(m, ander.Lijn) < 3) bedekt = true;
      if (bedekt) continue;
      EXPECT_EQ(kleur(m.x(), m.y()), lijn.Kleur) << lijn.Lijn.x1() << "," << lijn.Lijn.y1();
      ++getoetst;
    }
    // Guards against a page that passes because each of its midpoints was skipped.
    EXPECT_GT(getoetst, 0);
  }
}

}  // namespace
