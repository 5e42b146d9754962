// Pictures of the person screens, for a look by eye (PNG files in the build
// folder).
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "PersoonTest.h"
#include "TestSupport.h"
#include "fmPersoon.h"
#include "uNieuwPersoon.h"
#include "uVeegDubbelePersonen.h"
#include "uZavDatabase.h"
#include "uZoekPersoon.h"

namespace {

// Fills a subject with two persons and saves each person screen as a PNG, checking only that a
// picture was made and written. The entry dialog and the merge window are modal, so they are
// captured from a callback that then cancels them, while the frame and the search window are
// captured directly.
class PersoonScreenshotTest : public PersoonTest {
 protected:
  // Rendering with grab works for a widget that is not on screen too. False means an empty picture
  // or a failed write; a file of the same name is replaced.
  static bool Save(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    return !image.isNull() && image.save(testsupport::BuildDir() + QLatin1Char('/') + name);
  }
};

TEST_F(PersoonScreenshotTest, EntryDialogPersonsFrameSearchAndMerge) {
  const int subject = AddSubject(QStringLiteral("Cafe Het Hoekje"));
  const int jan = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("123456782"));
  Exec(QStringLiteral("update persoon set tussenvoegsel = 'van', straat = 'Markt 1', postcode = '1234AB', "
                      "plaats = 'Dorp', geboortedatum = '1970-05-01', geslacht = 'M', isgevaarlijk = 1 "
                      "where persoonid = %1")
           .arg(jan));
  // Piet gets Jan's BSN, so that the merge window at the end has two persons to list.
  const int piet = AddPersoon(QStringLiteral("Berg"), QStringLiteral("Piet"), QStringLiteral("123456782"));
  AddRol(jan, subject, 1, 3);
  AddRol(jan, subject, 1, 0);
  AddRol(piet, subject, 1, 5);

  TfrmNieuwPersoon dialog;
  // The global points at a local object here, so it is set back to nullptr before the test ends.
  frmNieuwPersoon = &dialog;
  dialog.SetTypeLeidinggevende({tpBestuurder, tpOndernemer, tpLeidinggevende, tpVrijwilliger});
  modDataParent->SetCurrentProduktTypeID(1);
  // Stays false if the callback never runs, so a dialog that did not show fails the test as well.
  bool saved = false;
  WhenShown([&] {
    saved = Save(dialog, QStringLiteral("persoon-invoer.png"));
    dialog.cmdAnnuleren->click();
  });
  dialog.EditPersoon(jan, subject, true);
  EXPECT_TRUE(saved);

  TsfmPersoon frame;
  frame.SetSubjectID(subject);
  frame.resize(800, 360);
  frame.Initialize();
  EXPECT_TRUE(Save(frame, QStringLiteral("persoon-lijst.png")));
  frame.Finalize();
  frmNieuwPersoon = nullptr;

  TfrmZoekPersoon zoek;
  // A fragment from the middle of the surname finds Dijk but not Berg.
  zoek.txtAchternaam->setText(QStringLiteral("ijk"));
  zoek.Zoek();
  EXPECT_TRUE(Save(zoek, QStringLiteral("persoon-zoeken.png")));

  TfrmVeegDubbelePersonen veeg;
  saved = false;
  WhenShown([&] {
    // Two persons share the number, so a row is selected first to have its details in the picture.
    veeg.lvPersonen->setCurrentRow(0);
    saved = Save(veeg, QStringLiteral("persoon-samenvoegen.png"));
    veeg.cmdAnnuleren->click();
  });
  EXPECT_EQ(veeg.Opruimen(QStringLiteral("123456782")), -1);
  EXPECT_TRUE(saved);
}

}  // namespace
