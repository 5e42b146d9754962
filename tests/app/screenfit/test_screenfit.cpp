// The windows of the program on a screen of 1024 by 768: the main window,
// the company dialog's address page at the size the dialog opens with, the
// person dialog's buttons and the other windows the main window opens.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "DialogTestHelpers.h"
#include "ShellTestFixture.h"
#include "fmBedrijfInvoer.h"
#include "uEditBedrijf.h"
#include "uEditSubPersoon.h"
#include "uMain.h"
#include "uSubjectListView.h"

namespace {

// The part of the screen windows may take.
QRect Vrij() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where a widget lies on the screen.
QRect OpScherm(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }

std::string Beschrijf(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The width a line edit has for its text: less its frame and the margin
// the edit keeps on either side.
int TekstRuimte(const QLineEdit* e) {
  const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  return e->width() - frame - 4;
}

// The width a list box without an edit has for its chosen text.
int TekstRuimte(const QComboBox* c) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = false;
  opt.frame = c->hasFrame();
  opt.currentText = c->currentText();
  return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

// Every field on the page that shows shows its text whole: as wide as the
// text and as high as the field needs to show a line.
void ElkVeldHeel(QWidget* pagina) {
  for (QWidget* veld : pagina->findChildren<QWidget*>()) {
    if (!veld->isVisible()) continue;
    const std::string naam = veld->objectName().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(veld)) {
      SCOPED_TRACE(naam + " (" + veld->parentWidget()->objectName().toStdString() + "): " + e->text().toStdString());
      ASSERT_FALSE(e->text().isEmpty());
      EXPECT_GE(TekstRuimte(e), e->fontMetrics().horizontalAdvance(e->text()));
      EXPECT_GE(e->height(), e->fontMetrics().height());
    } else if (auto* c = qobject_cast<QComboBox*>(veld); c && !c->isEditable()) {
      SCOPED_TRACE(naam + ": " + c->currentText().toStdString());
      ASSERT_FALSE(c->currentText().isEmpty());
      EXPECT_GE(TekstRuimte(c), c->fontMetrics().horizontalAdvance(c->currentText()));
    }
    // A spin box or list box sizes the edit inside it.
    QWidget* ouder = veld->parentWidget();
    const bool binnen = qobject_cast<QSpinBox*>(ouder) || qobject_cast<QComboBox*>(ouder);
    if ((qobject_cast<QLineEdit*>(veld) && !binnen) || qobject_cast<QComboBox*>(veld) ||
        qobject_cast<QSpinBox*>(veld)) {
      SCOPED_TRACE(naam);
      EXPECT_GE(veld->height(), veld->minimumSizeHint().height());
    }
  }
}

void Layouts() {
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

class ScreenFitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The executable runs on an offscreen screen of this size (see its
    // CMakeLists.txt); on another screen these tests prove nothing.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768))
        << "QT_QPA_PLATFORM=offscreen:configfile=tests/app/screenfit/screen-1024x768.json";
    Exec(QStringLiteral("insert into instantie (instantieid, typeinst, regio) values (7, 2, 'Balie')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam) values (7, 'Binnenstad-Oost en De Muntel')"));
    AddBedrijf(100, QStringLiteral("Cafe De Kroon"));
    AddProces(200, 100, 1);
    AddPersoon(101, QStringLiteral("Jansen"));
    AddProces(201, 101, 22);
    // The person's events process can be started, so the person dialog
    // lists it (and saves with it checked).
    Exec(QStringLiteral(
        "insert into edge (edgeid, procestypenr, startstepnr, code) values (901, 22, null, 'start22')"));
  }

  void Start() {
    StartProgram();
    QApplication::setActiveWindow(frmMain);
  }

  // Selects the subject's row in the list that holds it.
  bool Selecteer(const QString& caption) {
    for (int list : {991, 992, 993, 994}) {
      frmMain->ShowList(list);
      for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
        if (frmMain->lstvBak->Item(i).Caption == caption) {
          frmMain->lstvBak->SetSelected(i);
          frmMain->UpdateActions();
          return true;
        }
    }
    return false;
  }

  // Runs the action; Inside sees the modal window it opens (null when it
  // opened none) and is to close it.
  void Modaal(QAction* action, const std::function<void(QWidget*)>& Inside) {
    bool gezien = false;
    QTimer poller;
    poller.setInterval(5);
    QObject::connect(&poller, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || gezien) return;
      gezien = true;
      poller.stop();
      Inside(modal);
      if (modal->isVisible()) {
        ADD_FAILURE() << "the window was left open";
        if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
      }
    });
    poller.start();
    action->trigger();
    if (!gezien) Inside(nullptr);
  }
};

TEST_F(ScreenFitTest, TheMainWindowFitsTheScreen) {
  Start();
  EXPECT_TRUE(Vrij().contains(frmMain->frameGeometry())) << Beschrijf(frmMain->frameGeometry());
  SaveScreenshot(*frmMain, QStringLiteral("screenfit_main.png"));
}

// At the size the dialog opens with, each field of the address page shows
// a long street name, a house number with an addition, a postcode, a place
// and a district whole, on each of its three tabs.
TEST_F(ScreenFitTest, TheCompanyAddressPageShowsEveryFieldWhole) {
  Start();
  Modaal(frmMain->acToevoegen, [&](QWidget* venster) {
    auto* dialoog = qobject_cast<TfrmEditBedrijf*>(venster);
    ASSERT_NE(dialoog, nullptr);
    EXPECT_TRUE(Vrij().contains(dialoog->frameGeometry())) << Beschrijf(dialoog->frameGeometry());
    TsfmBedrijfInvoer* f = dialoog->sfmBedrijfInvoer1;
    f->PageControl->setCurrentIndex(pgAdres);
    f->txtTelefoonnummer->setText(QStringLiteral("073-6155555"));
    f->txtFaxNummer->setText(QStringLiteral("073-6155556"));
    f->txtEmail->setText(QStringLiteral("info@cafedekroon.nl"));
    f->txtWebPagina->setText(QStringLiteral("www.cafedekroon.nl"));
    f->txtMobielNummer->setText(QStringLiteral("06-12345678"));
    for (QLineEdit* straat : {f->txtStraatNaam, f->txtPostStraatNaam})
      straat->setText(QStringLiteral("Burgemeester van Reenensingel"));
    for (QSpinBox* nummer : {f->txtStraatNummer, f->txtPostStraatNummer}) nummer->setValue(10101);
    for (QLineEdit* letter : {f->txtStraatLetter, f->txtPostStraatLetter}) letter->setText(QStringLiteral("bis"));
    for (QLineEdit* cijfers : {f->txtPostcodeCijfer, f->txtPostPostcodeCijfer, f->txtPostBPostcodeCijfer})
      cijfers->setText(QStringLiteral("5211"));
    for (QLineEdit* letters : {f->txtPostcodeLetter, f->txtPostPostCodeLetter, f->txtPostbPostCodeLetter})
      letters->setText(QStringLiteral("WM"));
    for (QComboBox* plaats : {f->cbxPlaats, f->cbxPostPlaats, f->cbxPostBPlaats})
      plaats->setEditText(QStringLiteral("'s-Hertogenbosch"));
    f->cbxStadsdeel->setCurrentIndex(f->cbxStadsdeel->findText(QStringLiteral("Binnenstad-Oost en De Muntel")));
    f->txtKadaster->setText(QStringLiteral("HTB00 K 1234 A0001"));
    f->txtPostbusNummer->setText(QStringLiteral("12345"));
    for (int tab = 0; tab < f->pgcAdres->count(); ++tab) {
      SCOPED_TRACE(f->pgcAdres->tabText(tab).toStdString());
      f->pgcAdres->setCurrentIndex(tab);
      Layouts();
      ElkVeldHeel(f->PageControl->currentWidget());
      SaveScreenshot(*dialoog, QStringLiteral("screenfit_bedrijf_adres%1.png").arg(tab));
    }
    dialoog->cmdCancel->click();
  });
}

// The person dialog keeps its buttons on the screen: its pages scroll, and
// a click on "Opslaan" below the last field of the first page saves.
TEST_F(ScreenFitTest, ThePersonDialogsButtonsAreOnTheScreen) {
  Start();
  ASSERT_TRUE(Selecteer(QStringLiteral("Jansen")));
  Modaal(frmMain->acAanpassen, [&](QWidget* venster) {
    auto* dialoog = qobject_cast<TfrmEditSubPersoon*>(venster);
    ASSERT_NE(dialoog, nullptr);
    EXPECT_TRUE(Vrij().contains(dialoog->frameGeometry())) << Beschrijf(dialoog->frameGeometry());
    for (QPushButton* knop : {dialoog->cmdOpslaan, dialoog->cmdAnnuleren, dialoog->cmdVerder}) {
      SCOPED_TRACE(knop->text().toStdString());
      EXPECT_TRUE(knop->isVisible());
      EXPECT_TRUE(Vrij().contains(OpScherm(knop))) << Beschrijf(OpScherm(knop));
    }
    // The last field of the page is brought into view by scrolling.
    auto* body = dialoog->findChild<QScrollArea*>(QStringLiteral("pcPersoonScroll"));
    ASSERT_NE(body, nullptr);
    body->ensureWidgetVisible(dialoog->txtEmail);
    Layouts();
    EXPECT_TRUE(Vrij().contains(OpScherm(dialoog->txtEmail))) << Beschrijf(OpScherm(dialoog->txtEmail));
    EXPECT_FALSE(dialoog->txtEmail->visibleRegion().isEmpty());
    dialoog->txtEmail->setText(QStringLiteral("jansen@example.org"));
    SaveScreenshot(*dialoog, QStringLiteral("screenfit_persoon.png"));
    QTest::mouseClick(dialoog->cmdOpslaan, Qt::LeftButton);
  });
  EXPECT_EQ(FNotes->Texts(), QStringList());
  EXPECT_EQ(Text(QStringLiteral("select emailadres from subpersoon where subpersoonid = 101")),
            QStringLiteral("jansen@example.org"));
}

// The company dialog keeps its buttons on the screen: its pages scroll, at
// the size it opens with and made half as high as the screen (as on a
// smaller screen), and the lowest field of every page is brought into view
// by scrolling, unsquashed (whole at the size the dialog opens with).
TEST_F(ScreenFitTest, TheCompanyDialogsPagesScrollAndItsButtonsAreOnTheScreen) {
  Start();
  ASSERT_TRUE(Selecteer(QStringLiteral("Cafe De Kroon")));
  Modaal(frmMain->acAanpassen, [&](QWidget* venster) {
    auto* dialoog = qobject_cast<TfrmEditBedrijf*>(venster);
    ASSERT_NE(dialoog, nullptr);
    EXPECT_TRUE(Vrij().contains(dialoog->frameGeometry())) << Beschrijf(dialoog->frameGeometry());
    auto* body = dialoog->findChild<QScrollArea*>(QStringLiteral("sfmBedrijfInvoer1Scroll"));
    EXPECT_NE(body, nullptr);
    TsfmBedrijfInvoer* f = dialoog->sfmBedrijfInvoer1;
    for (const bool kleiner : {false, true}) {
      if (kleiner) {
        dialoog->resize(dialoog->width(), Vrij().height() / 2);
        Layouts();
        EXPECT_EQ(dialoog->height(), Vrij().height() / 2) << "the pages do not let the dialog be smaller";
      }
      for (int pagina = 0; pagina < f->PageControl->count(); ++pagina) {
        if (!f->PageControl->isTabVisible(pagina)) continue;
        SCOPED_TRACE(f->PageControl->tabText(pagina).toStdString() + (kleiner ? " (kleiner)" : ""));
        f->PageControl->setCurrentIndex(pagina);
        Layouts();
        // The page's lowest field.
        QWidget* onderste = nullptr;
        const auto onderkant = [f](QWidget* w) { return w->mapTo(f, QPoint(0, w->height())).y(); };
        for (QWidget* veld : f->PageControl->currentWidget()->findChildren<QWidget*>())
          if (veld->isVisible() && veld->focusPolicy() != Qt::NoFocus && (!onderste || onderkant(veld) > onderkant(onderste)))
            onderste = veld;
        if (!onderste) continue;
        if (body) body->ensureWidgetVisible(onderste);
        Layouts();
        const std::string naam = onderste->objectName().toStdString();
        // Made smaller, a list or a text higher than the room shows its top.
        const QRect zichtbaar = onderste->visibleRegion().boundingRect();
        const QRect opScherm(onderste->mapToGlobal(zichtbaar.topLeft()), zichtbaar.size());
        EXPECT_FALSE(zichtbaar.isEmpty()) << naam;
        EXPECT_TRUE(Vrij().contains(opScherm)) << naam << " " << Beschrijf(opScherm);
        if (!kleiner) {
          EXPECT_EQ(zichtbaar.height(), onderste->height()) << naam;
        }
        EXPECT_GE(onderste->height(), onderste->minimumSizeHint().height()) << naam;
        for (QPushButton* knop : {dialoog->cmdOK, dialoog->cmdCancel}) {
          EXPECT_TRUE(knop->isVisible());
          EXPECT_TRUE(Vrij().contains(OpScherm(knop))) << Beschrijf(OpScherm(knop));
          EXPECT_TRUE(dialoog->rect().contains(QRect(knop->mapTo(dialoog, QPoint(0, 0)), knop->size())));
        }
      }
    }
    SaveScreenshot(*dialoog, QStringLiteral("screenfit_bedrijf_klein.png"));
    dialoog->cmdCancel->click();
  });
}

// Each window the main window opens lies on the screen, also when it opens
// centred on the main window.
TEST_F(ScreenFitTest, TheWindowsTheMainWindowOpensLieOnTheScreen) {
  Start();
  struct Geval {
    const char* Actie;
    const char* Rij;  // the subject chosen first, or none
  };
  // The subject window comes last: it stays open beside the main window.
  const Geval gevallen[] = {
      {"acToevoegen", nullptr},
      {"acToevoegenPersoon", nullptr},
      {"acAanpassen", "Cafe De Kroon"},
      {"acAanpassen", "Jansen"},
      {"acOverzicht", "Cafe De Kroon"},
      {"AcAfdrukkenStatus", "Cafe De Kroon"},
      {"acInformatieAfdrukken", "Cafe De Kroon"},
      {"acWijzigInterneBetrokkenen", "Cafe De Kroon"},
      {"acZoeken", nullptr},
      {"acGebruikers", nullptr},
      {"acInstanties", nullptr},
      {"acGebied", nullptr},
      {"acStadsdeel", nullptr},
      {"acSubjectSoort", nullptr},
      {"acInstellingen", nullptr},
      {"acPrullenbak", nullptr},
      {"acEvenementenKalender", nullptr},
      {"acUpgradeAanwVerg", nullptr},
      {"acRekenhulp", nullptr},
      {"acZoekPersonen", nullptr},
      {"acInfo", nullptr},
      {"acBedrijfOpen", "Cafe De Kroon"},
  };
  for (const Geval& g : gevallen) {
    SCOPED_TRACE(std::string(g.Actie) + (g.Rij ? std::string(" on ") + g.Rij : std::string()));
    if (g.Rij) {
      ASSERT_TRUE(Selecteer(QString::fromUtf8(g.Rij)));
    }
    auto* actie = frmMain->findChild<QAction*>(QLatin1String(g.Actie));
    ASSERT_NE(actie, nullptr);
    ASSERT_TRUE(actie->isEnabled());
    QApplication::setActiveWindow(frmMain);
    Modaal(actie, [&](QWidget* venster) {
      // The modal window, or the window of its own that stays open beside
      // the main window.
      QWidgetList nieuw;
      if (venster)
        nieuw << venster;
      else
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->isWindow() && w != frmMain && !qobject_cast<QMenu*>(w)) nieuw << w;
      ASSERT_FALSE(nieuw.isEmpty()) << "no window opened; " << FNotes->Texts().join(QLatin1Char('|')).toStdString();
      for (QWidget* w : nieuw) {
        EXPECT_TRUE(Vrij().contains(w->frameGeometry()))
            << w->metaObject()->className() << " " << Beschrijf(w->frameGeometry());
        if (venster)
          static_cast<QDialog*>(w)->reject();
        else
          w->close();
      }
    });
  }
}

}  // namespace
