// The person details window: caption and tabs, and the person's documents
// (list, adding, removing and opening).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "Elders.h"
#include "PersonDetailsFixture.h"
#include "WhileAsked.h"
#include "fmKindLijst.h"
#include "qvlibFiles.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uOpenPreviewDialog.h"
#include "uOpener.h"
#include "uShowPersoon.h"
#include "uZavDatabase.h"

namespace {

using apptest::Exec;
using apptest::Lit;

// Drives the person window against the test database and real files in two temporary folders.
// SetUp makes a subject, a person and the login form; a test then gives the window its subject and
// person and either shows it or fills the document list with VulDocumenten. Files to be added
// start in FBron, and the application's target folder is set to FDoel. Results are read from the
// widgets, from the rows, from the disk and from the messages shown. Modal dialogs are answered by
// a function set up beforehand, since the call that opens them waits.
class ShowPersoonTest : public PersonDetailsTest {
 protected:
  void SetUp() override {
    // The base comes first: the setting and the rows below need what it prepares.
    PersonDetailsTest::SetUp();
    SetSetting(QStringLiteral("doelbestanden"), FDoel.path());
    FSubject = AddSubject(QStringLiteral("Cafe"));
    FPersoon = AddPersoon(QStringLiteral("Dijk"), QStringLiteral("Jan"), QStringLiteral("van"));
    FInlog = std::make_unique<TfrmInlog>();
    // The global pointer only borrows the form; FInlog owns it.
    frmInlog = FInlog.get();
  }
  void TearDown() override {
    // Cleared before the form is destroyed, so that the global never points at a deleted object.
    // The base is taken down last, in the reverse order of SetUp.
    frmInlog = nullptr;
    FInlog.reset();
    PersonDetailsTest::TearDown();
  }
  // Shows the window without waiting, as its modal showing fills it.
  void Toon(TfrmShowPersoon& window) {
    window.show();
    // Hiding at once is needed for the next call: show() on a window that is already visible would
    // not fill it again for another person.
    window.hide();
  }
  int AddDocument(const QString& Naam, const QString& Pad, const QString& Datum, const QString& ExternID = QString()) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTPID"));
    // Datum goes in as SQL text without quotes, so callers pass Ts(...) or the word NULL. Naam and
    // Pad are quoted here, and an empty ExternID is stored as NULL.
    Exec(QStringLiteral("insert into documentp (documentpid, persoonnr, naam, pad, datum, externid) values (%1, %2, %3, "
                        "%4, %5, %6)")
             .arg(id)
             .arg(FPersoon)
             .arg(Lit(Naam), Lit(Pad), Datum, ExternID.isEmpty() ? QStringLiteral("NULL") : Lit(ExternID)));
    return id;
  }
  static void Schrijf(const QString& Pad) {
    QDir().mkpath(QFileInfo(Pad).absolutePath());
    QFile file(Pad);
    // A failed ASSERT leaves this function and not the calling test, which is why it returns
    // nothing and why the test would go on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("inhoud");
  }
  // The path ends in a separator: the tests append a file name to it directly.
  QString PersoonMap() const { return modDataParent->GetPersoonMap(1, FPersoon); }

  // Both folders are deleted with their contents when the fixture object goes, so files do not
  // carry over from one test to the next.
  QTemporaryDir FDoel;
  QTemporaryDir FBron;
  int FSubject = -1;
  int FPersoon = -1;
  std::unique_ptr<TfrmInlog> FInlog;
};

TEST_F(ShowPersoonTest, CaptionAndTabsFollowThePersonAndTheUsersRights) {
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  Toon(window);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Persoon, van Dijk"));
  // The label gives the full name, with the first name behind a comma, while the caption has the
  // prefix and surname alone.
  EXPECT_EQ(window.lblKinderenVan->text(), QStringLiteral("van Dijk, Jan"));
  EXPECT_EQ(window.Pagina(), TfrmShowPersoon::pgPersoon);
  EXPECT_TRUE(window.TabZichtbaar(TfrmShowPersoon::pgKinderen));
  EXPECT_TRUE(window.TabZichtbaar(TfrmShowPersoon::pgAPV));
  // No right has been recorded for the user yet, so the history tab stays hidden.
  EXPECT_FALSE(window.TabZichtbaar(TfrmShowPersoon::pgHistorie));

  // Codes count only for a user the database knows.
  Exec(QStringLiteral("update or insert into gebruiker (gebruikerid, naam) values (%1, 'G') matching (gebruikerid)").arg(modDataParent->Gebruikernummer()));
  // The status is 0 here, and the history tab is still expected after the next showing.
  Exec(QStringLiteral("insert into gebruikerrechten (gebruikernr, onderdeelnr, status) values (%1, 'bt21', 0)")
           .arg(modDataParent->Gebruikernummer()));
  // The same window is used for another person, so the tabs must be worked out again at each
  // showing. A legal person has no children tab and no APV tab.
  window.SetPersoonID(AddPersoon(QStringLiteral("Holding"), QString(), QString(), QString(), 1, QStringLiteral("Holding BV")));
  Toon(window);
  EXPECT_TRUE(window.IsRechtsPersoon());
  EXPECT_FALSE(window.TabZichtbaar(TfrmShowPersoon::pgKinderen));
  EXPECT_FALSE(window.TabZichtbaar(TfrmShowPersoon::pgAPV));
  EXPECT_TRUE(window.TabZichtbaar(TfrmShowPersoon::pgHistorie));

  // No person has this key. The caption must fall back to the bare word instead of keeping the
  // previous name.
  window.SetPersoonID(FPersoon + 1000);
  Toon(window);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Persoon"));
}

TEST_F(ShowPersoonTest, ChildrenAloneOrTheWholeWindowModally) {
  Exec(QStringLiteral("insert into kind (kindid, persoonnr, naam) values (1, %1, 'Kees')").arg(FPersoon));
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  // Proves that the function below ran. Its checks would pass unnoticed if the window had never
  // appeared.
  bool gezien = false;
  WhenModal<TfrmShowPersoon>([&gezien](TfrmShowPersoon* w) {
    gezien = true;
    EXPECT_EQ(w->Pagina(), TfrmShowPersoon::pgKinderen);
    // Shown for the children alone, the window has that page open while its own tab is hidden too.
    // Tab and page are separate things: TabZichtbaar says nothing about which page is current.
    EXPECT_FALSE(w->TabZichtbaar(TfrmShowPersoon::pgPersoon));
    EXPECT_FALSE(w->TabZichtbaar(TfrmShowPersoon::pgKinderen));
    EXPECT_TRUE(w->TabZichtbaar(TfrmShowPersoon::pgAPV));
    EXPECT_EQ(w->sfmKindLijst1->grdKinderen->rowCount(), 1);
    w->cmdSluiten->click();
  });
  window.ShowAlleenKinderen();
  EXPECT_TRUE(gezien);
  // The same window is shown again, now as a whole: the tabs hidden by the first showing must be
  // back and the first page current.
  WhenModal<TfrmShowPersoon>([](TfrmShowPersoon* w) {
    EXPECT_EQ(w->Pagina(), TfrmShowPersoon::pgPersoon);
    EXPECT_TRUE(w->TabZichtbaar(TfrmShowPersoon::pgPersoon));
    EXPECT_TRUE(w->TabZichtbaar(TfrmShowPersoon::pgKinderen));
    // A click on a tab shows its page.
    emit w->tbPaginas->tabBarClicked(TfrmShowPersoon::pgDocumenten);
    EXPECT_EQ(w->Pagina(), TfrmShowPersoon::pgDocumenten);
    w->cmdSluiten->click();
  });
  window.ShowModal();
}

TEST_F(ShowPersoonTest, DocumentsListWithIconsDatesOrderAndButtons) {
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  // Fills the list without showing the window, so the button states are those set by the filling
  // itself.
  window.VulDocumenten();
  EXPECT_EQ(window.lstvDocumenten->topLevelItemCount(), 0);
  EXPECT_TRUE(window.cmdAddDocument->isEnabled());
  EXPECT_FALSE(window.cmdRemoveDocument->isEnabled());

  // The rows go in as b, a, c, an order that differs from the one expected in the list.
  const int b = AddDocument(QStringLiteral("Besluit"), QStringLiteral("/d/b.PDF"), Ts(EncodeDate(2024, 2, 1)));
  const int a = AddDocument(QStringLiteral("Aanvraag"), QStringLiteral("/d/c.docx"), QStringLiteral("NULL"));
  const int c = AddDocument(QStringLiteral("Copie"), QStringLiteral("/d/a.txt"), Ts(EncodeDate(2024, 1, 1)));
  window.VulDocumenten();
  const QStringList headers{QStringLiteral("Naam"), QStringLiteral("Datum"), QStringLiteral("Pad"), QStringLiteral("id")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window.lstvDocumenten->headerItem()->text(i), headers.at(i));
  EXPECT_EQ(window.lstvDocumenten->columnWidth(TfrmShowPersoon::colID), 1);
  // The list starts in date order with an unknown date in front: Aanvraag without a date, Copie of
  // 1 January, Besluit of 1 February.
  EXPECT_EQ(TreeRows(window.lstvDocumenten),
            (QStringList{QStringLiteral("Aanvraag|onbekend|/d/c.docx|%1").arg(a),
                         QStringLiteral("Copie|01-01-2024|/d/a.txt|%1").arg(c),
                         QStringLiteral("Besluit|01-02-2024|/d/b.PDF|%1").arg(b)}));
  // The icon number is kept as user data on the first column. The path ending in ".PDF" gets 2, so
  // capitals do not matter, ".docx" gets 0, and ".txt" has no icon and gets -1.
  const auto image = [&window](int row) { return window.lstvDocumenten->topLevelItem(row)->data(0, Qt::UserRole).toInt(); };
  EXPECT_EQ(image(0), 0);
  EXPECT_EQ(image(1), -1);
  EXPECT_EQ(image(2), 2);
  // The names give a, b, c and the paths c, b, a, as they end in c.docx, b.PDF and a.txt. The
  // dates give a, c, b. For the key column that same order is expected, not b, a, c in which the
  // keys were drawn.
  struct Case {
    int column;
    QList<int> order;
  } cases[] = {{TfrmShowPersoon::colNaam, {a, b, c}},
               {TfrmShowPersoon::colPad, {c, b, a}},
               {TfrmShowPersoon::colDatum, {a, c, b}},
               {TfrmShowPersoon::colID, {a, c, b}}};
  for (const Case& cs : cases) {
    // Calling the signal has the effect of a click on that column header.
    window.lstvDocumenten->header()->sectionClicked(cs.column);
    QList<int> order;
    for (int i = 0; i < window.lstvDocumenten->topLevelItemCount(); ++i)
      order << window.lstvDocumenten->topLevelItem(i)->text(TfrmShowPersoon::colID).toInt();
    EXPECT_EQ(order, cs.order) << cs.column;
  }

  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
  EXPECT_TRUE(window.cmdRemoveDocument->isEnabled());
  SetSetting(QStringLiteral("alleen_doc_vegen_adm"), QStringLiteral("ja"));
  // The button is judged when the selection changes. A changed setting is therefore seen once
  // another row is made current, which is why each step here picks a different one.
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(1));
  EXPECT_FALSE(window.cmdRemoveDocument->isEnabled());
  Exec(QStringLiteral("update gebruiker set gebruikertype = 1 where gebruikerid = 1"));
  // The user's type is changed in the database first; CheckRights has to run after that for the
  // form to know it. The setting then no longer stops this user.
  FInlog->SetID(1);
  FInlog->CheckRights();
  ASSERT_TRUE(FInlog->IsAdmin());
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(2));
  EXPECT_TRUE(window.cmdRemoveDocument->isEnabled());

  // View-only mode outranks the administrator's rights: both adding and removing are off.
  window.SetIsInkijk(true);
  window.VulDocumenten();
  EXPECT_FALSE(window.cmdAddDocument->isEnabled());
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
  EXPECT_FALSE(window.cmdRemoveDocument->isEnabled());
  window.SetIsInkijk(false);
  // Without a subject both buttons are off as well, although a document is selected and view-only
  // mode has ended.
  window.SetSubjectID(-1);
  window.VulDocumenten();
  EXPECT_FALSE(window.cmdAddDocument->isEnabled());
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(1));
  EXPECT_FALSE(window.cmdRemoveDocument->isEnabled());
  EXPECT_EQ(window.HuidigGebied(), 1);
}

TEST_F(ShowPersoonTest, AddingCopiesUnderAFreeNameAndCommits) {
  Schrijf(FBron.filePath(QStringLiteral("brief.pdf")));
  Schrijf(FBron.filePath(QStringLiteral("notitie.txt")));
  SetSetting(QStringLiteral("toevoegen_documenten"), FBron.path());
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  QStringList starts;
  // Prepares one visit to the file picker, so it must be called before each press on the add
  // button. The file names and the title are captured by value because the function runs after
  // this call has returned; starts outlives it and is captured by reference.
  const auto kies = [&starts](const QStringList& Bestanden, const QString& Naam) {
    WhenModal<TfrmOpenPreviewDialog>([&starts, Bestanden, Naam](TfrmOpenPreviewDialog* picker) {
      starts << QDir(picker->StartDirectory()).absolutePath();
      picker->SelectFiles(Bestanden);
      // With no document type chosen the name comes from the text field; if that is empty too, the
      // document is called "Extern document".
      picker->cbxDocTypes->setCurrentIndex(-1);
      picker->txtAltName->setText(Naam);
      picker->btnOK->click();
    });
  };
  kies({QStringLiteral("brief.pdf")}, QString());
  window.cmdAddDocumentClick();
  // The same source file again: its name is taken by now, so the second copy becomes "brief
  // (1).pdf" and the first is not overwritten.
  kies({QStringLiteral("brief.pdf")}, QStringLiteral("Tweede"));
  window.cmdAddDocumentClick();
  // Both visits open in the folder from the setting. The two sides are made absolute by QDir, so
  // that spelling differences in the path do not count.
  EXPECT_EQ(starts, (QStringList{QDir(FBron.path()).absolutePath(), QDir(FBron.path()).absolutePath()}));
  EXPECT_EQ(modData->LastSelectedDirectory(), FBron.path());
  EXPECT_TRUE(QFileInfo::exists(PersoonMap() + QStringLiteral("brief.pdf")));
  EXPECT_TRUE(QFileInfo::exists(PersoonMap() + QStringLiteral("brief (1).pdf")));
  // Adding has to commit by itself, as the test does not.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentp")), 2);
  EXPECT_EQ(TreeRows(window.lstvDocumenten, 1), (QStringList{QStringLiteral("Extern document"), QStringLiteral("Tweede")}));
  EXPECT_EQ(window.lstvDocumenten->topLevelItem(1)->text(TfrmShowPersoon::colPad), PersoonMap() + QStringLiteral("brief (1).pdf"));
  // The cutting setting has not been switched on yet, so the source is still there after two
  // copies.
  EXPECT_TRUE(QFileInfo::exists(FBron.filePath(QStringLiteral("brief.pdf"))));
  // What stands under the next name, also what no look-up sees (a link to
  // nowhere, as a file another workstation creates in the same moment), is
  // left as it is.
  ASSERT_TRUE(QFile::link(PersoonMap() + QStringLiteral("elders.pdf"), PersoonMap() + QStringLiteral("brief (2).pdf")));
  kies({QStringLiteral("brief.pdf")}, QStringLiteral("Derde"));
  window.cmdAddDocumentClick();
  // Number 2 is skipped for 3, and the next check shows that nothing was written through the link.
  EXPECT_TRUE(QFileInfo::exists(PersoonMap() + QStringLiteral("brief (3).pdf")));
  EXPECT_FALSE(QFileInfo::exists(PersoonMap() + QStringLiteral("elders.pdf")));

  // Cutting deletes each source once it was copied.
  SetSetting(QStringLiteral("knip_externe_documenten"), QStringLiteral("ja"));
  kies({QStringLiteral("notitie.txt")}, QStringLiteral("Notitie"));
  window.cmdAddDocumentClick();
  EXPECT_TRUE(QFileInfo::exists(PersoonMap() + QStringLiteral("notitie.txt")));
  EXPECT_FALSE(QFileInfo::exists(FBron.filePath(QStringLiteral("notitie.txt"))));
}

TEST_F(ShowPersoonTest, AFailedCopyRegistersNothingAndKeepsItsSource) {
  Schrijf(FBron.filePath(QStringLiteral("a.pdf")));
  Schrijf(FBron.filePath(QStringLiteral("b.pdf")));
  // Cutting is switched on, so a source deleted without a good copy would be noticed below.
  SetSetting(QStringLiteral("knip_externe_documenten"), QStringLiteral("ja"));
  // A file stands where the person's folder should be made.
  const QString map = PersoonMap();
  QDir().mkpath(QFileInfo(map.chopped(1)).absolutePath());
  // The last character, the separator, is cut off to get the folder's own name. With a file under
  // that name the folder cannot be made and each copy into it fails.
  Schrijf(map.chopped(1));
  // The bare names given to the picker below are files in this folder.
  modData->SetLastSelectedDirectory(FBron.path());
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  WhenModal<TfrmOpenPreviewDialog>([](TfrmOpenPreviewDialog* picker) {
    picker->SelectFiles({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
    picker->btnOK->click();
  });
  window.cmdAddDocumentClick();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp")), 0);
  EXPECT_TRUE(QFileInfo::exists(FBron.filePath(QStringLiteral("a.pdf"))));
  EXPECT_TRUE(QFileInfo::exists(FBron.filePath(QStringLiteral("b.pdf"))));
  // Both files were tried: one error each.
  int fouten = 0;
  // Each comparison adds 0 or 1, so other kinds of message do not count.
  for (const auto& m : FNotes->Messages) fouten += m.Type == mtError;
  EXPECT_EQ(fouten, 2);
}

TEST_F(ShowPersoonTest, RemovingAsksDeletesTheRowKeepsTheFileAndCommits) {
  const QString pad = PersoonMap() + QStringLiteral("brief.pdf");
  Schrijf(pad);
  AddDocument(QStringLiteral("Brief"), pad, Ts(EncodeDate(2024, 1, 1)));
  // The row is committed first. The committed count of 0 at the end can then come from the removal
  // and its commit, not from a row that was never committed.
  ZavDatabase->CommitRetaining();
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  window.VulDocumenten();
  // Called directly with nothing selected, a state in which the button itself is disabled; the
  // handler must answer with a notice and not with the question.
  window.cmdRemoveDocumentClick();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Selecteer eerst een document, voordat u het kunt verwijderen"));
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
  // The first answer is no and the row has to survive it. The second press goes through and
  // removes the row.
  FNotes->Answer(mrNo);
  window.cmdRemoveDocument->click();
  EXPECT_EQ(FNotes->Messages.last().Text, QStringLiteral("Weet u zeker dat u het document 'Brief' wilt verwijderen?"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp")), 1);
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
  window.cmdRemoveDocument->click();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp")), 0);
  EXPECT_EQ(window.lstvDocumenten->topLevelItemCount(), 0);
  // Removing takes the document off the list but leaves the file on disk.
  EXPECT_TRUE(QFileInfo::exists(pad));
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from documentp")), 0);
}

// Removing reads "alleen_doc_vegen_adm" again when "Ja" is pressed: set on
// another workstation while the question is open, the document stays; set
// back, the next press removes it.
TEST_F(ShowPersoonTest, RemovingReadsTheSettingWhenConfirmed) {
  SetSetting(QStringLiteral("alleen_doc_vegen_adm"), QStringLiteral("nee"));
  AddDocument(QStringLiteral("Brief"), PersoonMap() + QStringLiteral("brief.pdf"), Ts(EncodeDate(2024, 1, 1)));
  // Makes the document permanent before the setting is changed from the other side.
  ZavDatabase->CommitRetaining();
  const TElders elders(*FDb);
  const auto zet = [&elders](const char* waarde) {
    elders.Instelling(QStringLiteral("alleen_doc_vegen_adm"), QLatin1String(waarde));
  };
  TfrmShowPersoon window;
  window.SetSubjectID(FSubject);
  window.SetPersoonID(FPersoon);
  window.VulDocumenten();
  window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
  // The button was enabled under the old setting, so the refusal below must come from reading the
  // setting again and not from the button's state.
  ASSERT_TRUE(window.cmdRemoveDocument->isEnabled());
  const QString vraag = QStringLiteral("Weet u zeker dat u het document 'Brief' wilt verwijderen?");
  TWhileAsked asked;
  // Runs while the question is open, so the setting changes after the button was pressed and
  // before the answer is handled.
  asked.During([&] { zet("ja"); });
  window.cmdRemoveDocument->click();
  // The order matters: the question comes first and the refusal follows the confirmation.
  EXPECT_EQ(asked.Texts(),
            (QStringList{vraag, "U bent niet bevoegd deze actie uit te voeren (instelling alleen_doc_vegen_adm)."}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp")), 1);

  // The document is not selected again: the refusal must leave the list and its selection usable
  // for another press.
  zet("nee");
  asked.Clear();
  window.cmdRemoveDocument->click();
  EXPECT_EQ(asked.Texts(), QStringList{vraag});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from documentp")), 0);
}

TEST_F(ShowPersoonTest, OpeningFindsTheFileTheFolderOrTheDocumentSystems) {
  // The recorders note which calls reach the document systems and which files or links are opened;
  // the checks below read both lists.
  TCouplingRecorder koppelingen;
  TOpenerRecorder opener;
  const QString bestaand = FBron.filePath(QStringLiteral("bestaand.pdf"));
  Schrijf(bestaand);
  // This copy is found by file name alone. The stored paths "/oud/x.pdf" and "C:\docs\x.pdf" do
  // not exist, but both end in x.pdf, so the folder part has to be dropped for either kind of
  // slash.
  Schrijf(PersoonMap() + QStringLiteral("x.pdf"));
  // A fetched document gets the subject's key in front of its name: for subject 7 the file would
  // be "7_y.pdf" in the zavedocs folder.
  const QString zavedocs = UserAppDataFolder(QStringLiteral("zavedocs")) + QString::number(FSubject) + QStringLiteral("_");
  const QString weg = QStringLiteral("/nergens/y.pdf");
  const QString nietGevonden = QStringLiteral("Het bestand 'y.pdf' is niet gevonden!\rHet pad is '%1'");
  // Each case has a stored path, an external key, the settings that are on and either what must be
  // opened or the error expected, never both. Together they show the steps: the stored path, the
  // person's folder, then the document system or just its link.
  struct Case {
    const char* naam;
    QString pad;
    QString externID;
    QStringList instellingen;  // each switched on
    QString geopend;
    QString fout;
    // The default lets the cases leave the link out. One case sets it empty, and its error then
    // shows an empty path: "Het pad is ''".
    QString link = QStringLiteral("https://dms.invalid/document");
  } cases[] = {
      {"het opgeslagen pad", bestaand, QString(), {}, bestaand, QString()},
      {"de map van de persoon", QStringLiteral("/oud/x.pdf"), QString(), {}, PersoonMap() + QStringLiteral("x.pdf"), QString()},
      {"een Windows-pad", QStringLiteral("C:\\docs\\x.pdf"), QString(), {}, PersoonMap() + QStringLiteral("x.pdf"), QString()},
      {"het documentsysteem", weg, QStringLiteral("ext-1"), {QStringLiteral("edocs_koppeling")}, zavedocs + QStringLiteral("y.pdf"), QString()},
      {"ZS-DMS", weg, QStringLiteral("ext-2"), {QStringLiteral("zsdms_externe_service_aan")}, zavedocs + QStringLiteral("y.pdf"), QString()},
      {"de ZS-DMS-link", weg, QStringLiteral("ext-3"),
       {QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("zsdms_externe_document_alleen_link")},
       QStringLiteral("https://dms.invalid/document"), QString()},
      {"nergens", weg, QString(), {}, QString(), nietGevonden.arg(weg)},
      {"geen link", weg, QStringLiteral("ext-4"),
       {QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("zsdms_externe_document_alleen_link")}, QString(),
       nietGevonden.arg(QString()), QString()},
      {"geen pad", QString(), QString(), {}, QString(),
       QStringLiteral("Het bestand is niet gevonden! \rEr staat geen bestandsnaam in de database.")},
  };
  const QStringList alle{QStringLiteral("edocs_koppeling"), QStringLiteral("zsdms_externe_service_aan"),
                         QStringLiteral("zsdms_externe_document_alleen_link")};
  for (const Case& c : cases) {
    // Sets each of the three switches to "ja" or "nee", so that a setting from the previous case
    // does not linger.
    for (const QString& s : alle) SetSetting(s, c.instellingen.contains(s) ? QStringLiteral("ja") : QStringLiteral("nee"));
    koppelingen.DocumentLink = c.link;
    // A copy fetched in an earlier case is removed, so that this case cannot find it there.
    QFile::remove(zavedocs + QStringLiteral("y.pdf"));
    // Leaves the case with one document, which makes row 0 the one to open.
    Exec(QStringLiteral("delete from documentp"));
    AddDocument(QStringLiteral("Doc"), c.pad, QStringLiteral("NULL"), c.externID);
    TfrmShowPersoon window;
    window.SetSubjectID(FSubject);
    window.SetPersoonID(FPersoon);
    window.VulDocumenten();
    window.lstvDocumenten->setCurrentItem(window.lstvDocumenten->topLevelItem(0));
    opener.Opened.clear();
    QString fout;
    // The handler is called directly, so its error arrives here as an exception. Without one the
    // text stays empty, which is what the cases that open something expect.
    try {
      window.lstvDocumentenDblClick();
    } catch (const Exception& e) {
      fout = e.Message();
    }
    EXPECT_EQ(fout, c.fout) << c.naam;
    // Also catches a file opened in spite of an error, or more than one opened.
    EXPECT_EQ(opener.Opened, c.geopend.isEmpty() ? QStringList() : QStringList{c.geopend}) << c.naam;
  }
  // Checks that the document was requested with the external key and the same local path that was
  // opened afterwards; for the link alone GetDocumentLink is called.
  EXPECT_TRUE(koppelingen.Calls.contains(QStringLiteral("EDocs(1, ZAV).GetDocument(-1, ext-1, %1y.pdf)").arg(zavedocs)));
  EXPECT_TRUE(koppelingen.Calls.contains(QStringLiteral("ZsDms(1).GetDocument(-1, ext-2, %1y.pdf)").arg(zavedocs)));
  EXPECT_TRUE(koppelingen.Calls.contains(QStringLiteral("ZsDms(1).GetDocumentLink(ext-3)")));
}

}  // namespace
