// Pictures of the screens, for a look by eye (PNG files in the build
// folder).
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "PersonDetailsFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "fmAPVInfo.h"
#include "fmPersoonHistorie.h"
#include "fmZaakOverzicht.h"
#include "uKind.h"
#include "uShowPersoon.h"
#include "uVarModel.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;

// Fills the test database with one company and one person, with cases, a document, a child and a
// data set, and saves a picture of each screen that shows them. Save does the drawing and writing.
// The checks say that a picture was made and written, not that it looks right; that is left to the
// eye. The rows must be in place before a screen is filled, and one screen's picture is taken
// before the next is built.
class ScreenshotTest : public PersonDetailsTest {
 protected:
  static bool Save(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    // The image format follows from the extension in the name. A widget without a size gives a
    // null image, which counts as a failure here.
    return !image.isNull() && image.save(testsupport::BuildDir() + QLatin1Char('/') + name);
  }
};

TEST_F(ScreenshotTest, TheCaseScreensAndThePersonWindow) {
  QTemporaryDir doel;
  SetSetting(QStringLiteral("doelbestanden"), doel.path());
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, 'bt21', 1)")
           .arg(modDataParent->Gebruikernummer()));
  const int subject = AddSubject(QStringLiteral("Cafe"));
  Exec(QStringLiteral("update subject set org_naam = 'Cafe Het Hoekje', straat = 'Markt 1', plaats = 'Dorp' where "
                      "subjectid = %1")
           .arg(subject));
  AddBedrijf(subject, QStringLiteral("Cafe Het Hoekje"));
  const int persoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"));
  modData->SchrijfVergunningRelatieLijst(persoon, subject, {QStringLiteral("1=3")}, false);
  // The cases differ on purpose: i = 0 has no date and no decision, while 1, 2 and 3 are granted
  // and dated 10 March, 10 June and 10 September 2023. The second argument alternates between 1
  // and 19.
  for (int i = 0; i < 4; ++i) {
    const int zaak = AddZaak(subject, i % 2 ? 19 : 1, i ? EncodeDate(2023, i * 3, 10) : 0);
    SetZaak(zaak, QStringLiteral("besluit"), i ? QStringLiteral("verleend") : QString());
    SetZaak(zaak, QStringLiteral("fasebeschrijving"), QStringLiteral("in behandeling"));
    SetZaak(zaak, QStringLiteral("registratienummer"), QStringLiteral("DHW-2023-%1").arg(i));
    SetZaak(zaak, QStringLiteral("redenaanvraag"), QStringLiteral("Nieuwe exploitant"));
  }
  Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam, pad, datum) values (1, %1, "
                      "'Uittreksel KvK', '/docs/kvk.pdf', %2)")
           .arg(persoon)
           .arg(Ts(EncodeDate(2024, 1, 5))));
  // %3 stands in the text twice and both places get the same value, day zero, so this child has
  // neither judgement.
  Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam, voornaam, achternaam, geboortedatum, geboorteplaats, "
                      "datum_oudmacht, datum_voogdij) values (1, %1, 'Kees Dijk', 'Kees', 'Dijk', %2, 'Delft', %3, %3)")
           .arg(persoon)
           .arg(Ts(EncodeDate(2012, 4, 1)), Ts(0)));

  TsfmZaakOverzicht lijst;
  lijst.SetSubjectID(subject);
  lijst.resize(700, 220);
  lijst.UpdateUI(zotSubject);
  EXPECT_TRUE(Save(lijst, QStringLiteral("cases-list.png")));
  // The key is read from the second row of the list, so the list has to be filled before the case
  // window can be.
  frmZaak->VulZaak(lijst.lstvZaken->topLevelItem(1)->text(TsfmZaakOverzicht::colZaakID).toInt(), -1, true);
  EXPECT_TRUE(Save(*frmZaak, QStringLiteral("cases-window.png")));

  TfrmShowPersoon window;
  window.SetSubjectID(subject);
  window.SetPersoonID(persoon);
  window.show();
  window.SetPagina(TfrmShowPersoon::pgDocumenten);
  EXPECT_TRUE(Save(window, QStringLiteral("person-documents.png")));
  window.SetPagina(TfrmShowPersoon::pgHistorie);
  EXPECT_TRUE(Save(window, QStringLiteral("person-history.png")));
  window.hide();

  TfrmKind kinderen;
  kinderen.SetPersoonID(persoon);
  kinderen.show();
  EXPECT_TRUE(Save(kinderen, QStringLiteral("person-children.png")));
  kinderen.hide();

  Exec(QStringLiteral("insert into sh_persoon (sh_persoonid, naam, zichtbaar) values (1, 'Exploitatievergunningen', 1)"));
  TVarModel model;
  // Makes three data sets that can be told apart in the picture, from "Gemeente 1" with EV-2021 to
  // "Gemeente 3" with EV-2023.
  for (int i = 1; i <= 3; ++i) {
    model.AddGraph(QStringLiteral("rij"), tsNormal, -1, tvVisible);
    model.AddNode(QStringLiteral("export"));
    model.AddData(QStringLiteral("gemeente"), QStringLiteral("Gemeente %1").arg(i));
    model.AddData(QStringLiteral("vergunning"), QStringLiteral("EV-%1").arg(2020 + i));
  }
  // The model is stored as text. It is filled in last, so that a percent sign with a digit inside
  // it could not be taken for a placeholder.
  Exec(QStringLiteral("insert into shv_persoon (sh_persoonnr, persoonnr, waarde) values (1, %1, %2)")
           .arg(persoon)
           .arg(apptest::Lit(VarModelToText(&model))));
  TsfmAPVInfo apv;
  apv.resize(600, 220);
  // The table and the person's key are set before FillFields is called; a row is then made current
  // before the picture is taken.
  apv.TableName = QStringLiteral("PERSOON");
  apv.SetRelevantIDS(persoon);
  apv.FillFields();
  apv.lstFields->setCurrentRow(0);
  EXPECT_TRUE(Save(apv, QStringLiteral("apv-dataset.png")));
}

}  // namespace
