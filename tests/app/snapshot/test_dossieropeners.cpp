// The company dossier opens the windows of this folder: a snapshot from its
// history page, the terrace window from its terrace list (live or from the
// snapshot shown) and the manual case-system window from "SXO bericht".
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include "SnapshotFixture.h"
#include "fmDigDossier.h"
#include "uBedrijfHistory.h"
#include "uShowTerras.h"
#include "uSquitXOManualMode.h"

namespace {

// Each test drives a real TsfmBedrijfOverzicht, which SetUp points at the fixture's subject,
// company and process, by calling its click handlers directly. The snapshot window does not block
// its handler, so it is looked up afterwards among the frame's children. The terrace and
// case-system windows are modal and go through Modal, which reads and closes them while the
// handler is still waiting. TearDown destroys the frame before the base fixture goes.
class DossierOpenersTest : public SnapshotTest {
 protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    FFrame = std::make_unique<TsfmBedrijfOverzicht>();
    FFrame->SetSubjectID(FBedrijf.Subject);
    FFrame->SetBedrijfID(FBedrijf.Bedrijf);
    FFrame->SetProcesID(FBedrijf.ProcesHoreca);
  }
  void TearDown() override {
    FFrame.reset();
    SnapshotTest::TearDown();
  }
  // Runs Action and reads the modal window it opens (then closes it).
  template <class T>
  QString Modal(const std::function<void()>& Action, const std::function<QString(T*)>& Read) {
    QString result = QStringLiteral("<geen venster>");
    // The read is queued before Action runs, because a modal handler does not return until its
    // window closes; the window's own event loop then fires the timer.
    QTimer::singleShot(0, [&] {
      if (auto* venster = qobject_cast<T*>(QApplication::activeModalWidget())) {
        result = Read(venster);
        // Ends the modal loop, so Action can return with result filled in.
        venster->reject();
      }
    });
    Action();
    return result;
  }

  std::unique_ptr<TsfmBedrijfOverzicht> FFrame;
};

TEST_F(DossierOpenersTest, TheHistoryPageOpensTheSnapshotOwnedByTheFrame) {
  FFrame->UpdateUIGeschiedenis();
  ASSERT_EQ(FFrame->lbxFotos->count(), 1);
  FFrame->lbxFotos->setCurrentRow(0);
  FFrame->lbxFotosDblClick();
  // findChildren returns only descendants of the frame, so a hit also proves who owns the window.
  const QList<TfrmBedrijfHistory*> vensters = FFrame->findChildren<TfrmBedrijfHistory*>();
  ASSERT_EQ(vensters.size(), 1);
  EXPECT_TRUE(vensters[0]->isVisible());
  EXPECT_EQ(vensters[0]->GesBedrijfID(), FSnapshot);
  EXPECT_EQ(vensters[0]->windowTitle(), QStringLiteral("Cafe 't Hoekje, momentopname van 15-03-2024"));
  vensters[0]->close();
}

TEST_F(DossierOpenersTest, TheTerraceListOpensTheTerraceLiveOrFromTheSnapshot) {
  // -1 selects the current tables and a real id the snapshot; the expected suffix below follows
  // from the same sign.
  for (const int snapshot : {-1, FSnapshot}) {
    SCOPED_TRACE(snapshot);
    FFrame->SetGes_BedrijfID(snapshot);
    FFrame->UpdateUITerrassen();
    ASSERT_GE(FFrame->lstvTerrassen->topLevelItemCount(), 1);
    FFrame->lstvTerrassen->setCurrentItem(FFrame->lstvTerrassen->topLevelItem(0));
    const QString gelezen = Modal<TfrmShowTerras>([this] { FFrame->lstvTerrassenDblClick(); },
                                                  [](TfrmShowTerras* t) {
                                                    return t->lblBeschrijving->text() +
                                                           (t->ToonAanvraagInfo() ? QStringLiteral(" live")
                                                                                  : QStringLiteral(" momentopname"));
                                                  });
    EXPECT_EQ(gelezen, QStringLiteral("Voor 't raam") +
                           (snapshot < 0 ? QStringLiteral(" live") : QStringLiteral(" momentopname")));
  }
}

TEST_F(DossierOpenersTest, SxoBerichtOpensTheManualWindowForTheSubject) {
  // The bar joins title and label, so one comparison covers both.
  const QString gelezen = Modal<TfrmSquitXOManualMode>(
      [this] { FFrame->cmdLeesSXOBerichtClick(); },
      [](TfrmSquitXOManualMode* m) { return m->windowTitle() + QLatin1Char('|') + m->lblSubjectName->text(); });
  EXPECT_EQ(gelezen, QStringLiteral("SquitXO Manual Mode|Bedrijf: 'Cafe 't Hoekje'"));
}

}  // namespace
