// A new installation as its first start makes it, with the sample and
// without: the administrator logs in and finds every page of the company
// entry and the person dialog, every right in the users dialog (and keeps
// them all when saving himself unchanged), an editor for every setting, the
// fee kinds, the establishment types, the sample's forms and the manual.
// Both databases are made once for the executable; each test works on a
// copy of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "SettingNames.h"
#include "ShellTestFixture.h"
#include "DbFixture.h"
#include "TestSupport.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmBedrijfInvoer.h"
#include "fmBedrijfStappen.h"
#include "fmBescheidenLijst.h"
#include "fmDigDossier.h"
#include "fmDigDossierP.h"
#include "fmLeges.h"
#include "uEditBedrijf.h"
#include "uEditSubPersoon.h"
#include "uExceptions.h"
#include "uGebruiker.h"
#include "uInformatie.h"
#include "uInstantie.h"
#include "uInstellingen.h"
#include "uMain.h"
#include "uOpener.h"
#include "uShellServices.h"
#include "uSubjectListView.h"
#include "uZavDatabase.h"
#include "uZavFirstStart.h"

namespace {

// The value types the settings screen has an editor for, with its page.
const QHash<QString, int>& EditorPages() {
  static const QHash<QString, int> pages{
      {QStringLiteral("string"), TfrmInstellingen::edString},     {QStringLiteral("janee"), TfrmInstellingen::edJaNee},
      {QStringLiteral("folder"), TfrmInstellingen::edFolder},     {QStringLiteral("filename"), TfrmInstellingen::edFileName},
      {QStringLiteral("integer"), TfrmInstellingen::edInteger},   {QStringLiteral("float"), TfrmInstellingen::edFloat},
      {QStringLiteral("date"), TfrmInstellingen::edDate},         {QStringLiteral("time"), TfrmInstellingen::edTime},
      {QStringLiteral("checkbox"), TfrmInstellingen::edCheckbox}};
  return pages;
}

const char* const kModelAForms[] = {"inf_model_a_r", "inf_toel_model_a", "inf_verklaring_leidinggevenden_model_a",
                                    "inf_toel_verklaring_leidinggevenden"};

class FirstDay : public ShellTest {
 protected:
  // The two databases as the first start makes them, in folders of their own.
  static void SetUpTestSuite() {
    testsupport::FirebirdDataFolder();  // the engine's folders before its first use
    sFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/calvane-firstday-XXXXXX"));
    const QByteArray before = qgetenv("CALVANE_NO_SAMPLE");
    // The first start reads what the build put beside the program.
    TmodZavIniFile::SetProgramFolder(QDir(testsupport::BuildDir()).filePath(QStringLiteral("app")));
    for (const bool sample : {true, false}) {
      if (sample)
        qunsetenv("CALVANE_NO_SAMPLE");
      else
        qputenv("CALVANE_NO_SAMPLE", "1");
      TmodZavIniFile ini;
      ini.AddIni(QStringLiteral("filename"), Database(sample));
      ini.AddIni(QStringLiteral("username"), QStringLiteral("SYSDBA"));
      try {
        CreateDatabaseWhenMissing(ini, QString(), QString());
      } catch (const std::exception& e) {
        ADD_FAILURE() << ExceptionMessage(e).toStdString();
      }
    }
    TmodZavIniFile::SetProgramFolder(QString());
    if (before.isNull())
      qunsetenv("CALVANE_NO_SAMPLE");
    else
      qputenv("CALVANE_NO_SAMPLE", before);
  }
  static void TearDownTestSuite() {
    delete sFolder;
    sFolder = nullptr;
  }
  static QTemporaryDir* sFolder;
  static QString Database(bool Sample) {
    return sFolder->filePath(Sample ? QStringLiteral("met/data/calvane.fdb") : QStringLiteral("zonder/data/calvane.fdb"));
  }

  // The program on a copy of the database; "beheer" logs in.
  void Start(bool Sample) {
    const QString copy = QDir(FProgramFolder.path()).filePath(QStringLiteral("calvane.fdb"));
    QFile::remove(copy);  // an earlier start's, after a restart
    ASSERT_TRUE(QFile::copy(Database(Sample), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QFile ini(QDir(FProgramFolder.path()).filePath(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("filename=%1\nusername=SYSDBA\n").arg(copy).toUtf8());
    ini.close();
    // The manual the build made, beside the program as it is installed.
    const QString manual = QDir(testsupport::BuildDir()).filePath(QStringLiteral("app/ZAV.pdf"));
    if (QFileInfo::exists(manual)) QFile::copy(manual, QDir(FProgramFolder.path()).filePath(QStringLiteral("ZAV.pdf")));
    StartProgram();
    ASSERT_EQ(modData->Gebruikernummer(), 1);
  }
  static void SetAreaOne(const QString& Naam, const QString& Waarde) {
    ZavDatabase->ExecuteSQLStatement(QStringLiteral("update gebiedinst set waarde = %1 where gebiednr = 1 and instellingnr "
                                                    "= (select instellingid from instelling where naam = %2)")
                                         .arg(Lit(Waarde), Lit(Naam)));
    ZavDatabase->CommitRetaining();
  }
  static int DbInt(const QString& sql) { return ZavDatabase->GetInteger(sql, -999); }
  static QString DbText(const QString& sql) { return ZavDatabase->GetText(sql); }
  static QStringList DbColumn(const QString& sql) {
    QStringList r;
    for (TDataSetPtr q = ZavDatabase->OpenQuery(sql); !q->Eof(); q->Next()) r << q->Fields(0).AsString();
    return r;
  }
  // Lets posted events and the frames' zero-time timers run.
  static void ProcessEvents() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static QString Lit(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  }

  // The rights codes the program checks, taken from its own page tables.
  static QStringList PageCodes() {
    QStringList codes;
    {
      TsfmBedrijfOverzicht bedrijf;
      for (const TDossierPagina& p : bedrijf.Paginas()) codes << QStringLiteral("bt%1").arg(p.Tag);
      TsfmDigDossierP persoon;
      for (const TDossierPagina& p : persoon.Paginas()) codes << QStringLiteral("pt%1").arg(p.Tag);
    }
    for (int i = 0; i < kAantalPaginas; ++i) codes << QStringLiteral("ba%1").arg(i);
    for (int i = 0; i < frmEditSubPersoon->pcPersoon->count(); ++i) codes << QStringLiteral("pa%1").arg(i);
    // The enforcement product type in a company's or a person's list.
    codes << QStringLiteral("bt27") << QStringLiteral("pt13");
    codes.removeDuplicates();
    return codes;
  }

  // Every code the program checks has a catalogue row with a description
  // unique in its list, the catalogue holds no other page codes, and the
  // administrator holds status 1 on all of it.
  static void ExpectFullCatalogue() {
    const QStringList codes = PageCodes();
    EXPECT_GE(codes.size(), 14 + 28 + 14 + 5);
    for (const QString& code : codes)
      EXPECT_EQ(DbInt(QStringLiteral("select count(*) from onderdeel where onderdeelid = %1").arg(Lit(code))), 1)
          << "no catalogue row for " << code.toStdString();
    const QStringList pageRows = DbColumn(QStringLiteral(
        "select onderdeelid from onderdeel where onderdeelid like 'ba%' or onderdeelid like 'bt%' or "
        "onderdeelid like 'pa%' or onderdeelid like 'pt%'"));
    EXPECT_EQ(QSet<QString>(pageRows.begin(), pageRows.end()), QSet<QString>(codes.begin(), codes.end()));
    for (const char* lijst : {"ba%", "bt%", "pa%", "pt%", "%.mdlwf"})
      EXPECT_EQ(DbInt(QStringLiteral("select count(*) - count(distinct beschrijving) from onderdeel where onderdeelid "
                                     "like '%1' and beschrijving > ''")
                          .arg(QLatin1String(lijst))) +
                    DbInt(QStringLiteral("select count(*) from onderdeel where onderdeelid like '%1' and "
                                         "coalesce(beschrijving, '') = ''")
                              .arg(QLatin1String(lijst))),
                0)
          << lijst;
    EXPECT_EQ(DbText(QStringLiteral("select list(onderdeelid) from onderdeel where onderdeelid not in (select "
                                    "onderdeelnr from gebruikerrechten where gebruikernr = 1 and status = 1)")),
              QString());
    EXPECT_EQ(DbText(QStringLiteral("select list(distinct onderdeelnr) from gebruikerrechten where onderdeelnr not in "
                                    "(select onderdeelid from onderdeel)")),
              QString());
  }

  // The administrator's rights as "code=status" lines.
  static QStringList Rights() {
    return DbColumn(QStringLiteral(
        "select onderdeelnr || '=' || status from gebruikerrechten where gebruikernr = 1 order by onderdeelnr"));
  }

  // Opens the company entry to add a company and runs Inside while it shows.
  static int AppendCompany(const std::function<void(TsfmBedrijfInvoer*)>& Inside) {
    frmEditBedrijf->SetGebruikerID(modData->Gebruikernummer());
    QTimer::singleShot(0, frmEditBedrijf, [Inside] {
      RunHandler([Inside] { Inside(frmEditBedrijf->sfmBedrijfInvoer1); });
      if (frmEditBedrijf->isVisible()) RunHandler([] { frmEditBedrijf->cmdCancelClick(); });
    });
    return frmEditBedrijf->Append();
  }
  // Every page carries the full right; "Schenktijden" shows for a
  // para-commercial company only (business form 3), whatever the rights.
  static void ExpectAllCompanyPages(TsfmBedrijfInvoer* F, bool ParaCommercieel) {
    for (int i = 0; i < kAantalPaginas; ++i) {
      EXPECT_EQ(F->Recht(i), TToegang::Wijzigen) << "page " << i;
      EXPECT_EQ(F->PageControl->isTabVisible(i), i != pgSchenktijden || ParaCommercieel) << "page " << i;
    }
    EXPECT_TRUE(frmEditBedrijf->cmdOK->isEnabled());
    EXPECT_TRUE(frmEditBedrijf->cmdVerder->isEnabled());
  }

  // Every node of the settings tree opens the page its type or place asks for.
  static void ExpectEverySettingEditable() {
    frmInstellingen->show();
    QApplication::processEvents();
    QTreeWidget* tree = frmInstellingen->tvInstellingen;
    const QList<TInstellingNode*> nodes = frmInstellingen->Nodes();
    int index = 0, settings = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
      TInstellingNode* node = nodes.at(index);
      tree->setCurrentItem(*it);
      if (node->ID < 0) {
        // Pages of a product type sit under its group.
        if (node->Naam.startsWith(QLatin1String("Aanvullende")) || node->Naam.startsWith(QLatin1String("Sturen")) ||
            node->Naam.startsWith(QLatin1String("Informatie")))
          EXPECT_NE((*it)->parent(), nullptr) << node->Beschrijving.toStdString();
        continue;
      }
      EXPECT_EQ(frmInstellingen->pgcMain->currentIndex(), int(TfrmInstellingen::tabInstelling));
      if (node->TypeWaarde == QLatin1String("hoofd") || node->TypeWaarde == QLatin1String("leeghoofd")) {
        EXPECT_EQ(frmInstellingen->pgcInstelling->currentIndex(), int(TfrmInstellingen::edLeeg));
        continue;
      }
      ++settings;
      EXPECT_TRUE(EditorPages().contains(node->TypeWaarde))
          << node->Naam.toStdString() << " has type " << node->TypeWaarde.toStdString();
      EXPECT_EQ(frmInstellingen->pgcInstelling->currentIndex(), EditorPages().value(node->TypeWaarde, -1))
          << node->Naam.toStdString();
    }
    EXPECT_EQ(settings, DbInt(QStringLiteral("select count(*) from instelling where typewaarde <> 'hoofd'")));
    frmInstellingen->cmdCancelClick();
  }
};

QTemporaryDir* FirstDay::sFolder = nullptr;

TEST_F(FirstDay, EveryRightsCodeAndSettingTheProgramReadsHasItsRowInANewDatabase) {
  Start(false);
  ExpectFullCatalogue();

  const firstday::TSettingNames names =
      firstday::CollectSettingNames(QDir(testsupport::SourceDir()).filePath(QStringLiteral("app")));
  // The collector finds the names however they are read: through a named
  // constant, and written with a capital too.
  for (const char* known : {"signaleer_hercontrole", "pdf_viewer", "toon_rechtspersoon", "max_behandeltijd_kap_apv",
                            "dh_leges_bijhouden", "artikelnummer_cv", "thv_slijterij", "documentnummer_ex",
                            "alleen_beh_subjectsoort_adm", "gba_zender_gebruiker", "koppeling_max_antwoord_mb",
                            "koppeling_max_duur_seconden", "alleen_vrg_vegen_adm"})
    EXPECT_TRUE(names.All.contains(QLatin1String(known))) << known;
  EXPECT_GT(names.All.size(), 200);
  for (const QString& name : names.All) {
    EXPECT_EQ(DbInt(QStringLiteral("select count(*) from instelling where lower(naam) = %1").arg(Lit(name))), 1)
        << "no setting row for " << name.toStdString();
    EXPECT_EQ(DbInt(QStringLiteral("select count(*) from gebiedinst join instelling on instellingid = instellingnr "
                                   "where gebiednr = 1 and lower(naam) = %1")
                        .arg(Lit(name))),
              1)
        << name.toStdString();
  }
  for (const QString& name : names.Integers) {
    try {
      TmodZavIniFile::IntInstellingByName(name, 1);
    } catch (const std::exception& e) {
      ADD_FAILURE() << ExceptionMessage(e).toStdString();
    }
  }
  // A row is a group or has a type with an editor; a child sits under a group.
  QStringList types = EditorPages().keys();
  types << QStringLiteral("hoofd");
  for (TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select naam, typewaarde, papaid from instelling"));
       !q->Eof(); q->Next()) {
    const QString naam = q->FieldByName(QStringLiteral("naam")).AsString();
    EXPECT_TRUE(types.contains(q->FieldByName(QStringLiteral("typewaarde")).AsString())) << naam.toStdString();
    const int papa = q->FieldByName(QStringLiteral("papaid")).AsInteger();
    if (papa != -1)
      EXPECT_EQ(DbText(QStringLiteral("select typewaarde from instelling where instellingid = %1").arg(papa)),
                QStringLiteral("hoofd"))
          << naam.toStdString();
  }
  // The switches read as "not nee" keep what the program did without them.
  EXPECT_EQ(TmodZavIniFile::InstellingByName(QStringLiteral("toon_rechtspersoon"), 1), QStringLiteral("ja"));
  EXPECT_EQ(TmodZavIniFile::InstellingByName(QStringLiteral("importeer_toegevoegde_vergunning"), 1),
            QStringLiteral("ja"));
  // The first start gives the letter folders and the production switch
  // types with an editor, as its default too.
  for (const char* naam : {"bronbestanden", "doelbestanden"}) {
    EXPECT_EQ(DbText(QStringLiteral("select typewaarde from instelling where naam = '%1'").arg(QLatin1String(naam))),
              QStringLiteral("folder"));
    const QString standaard =
        DbText(QStringLiteral("select waarde from instelling where naam = '%1'").arg(QLatin1String(naam)));
    EXPECT_TRUE(QFileInfo(standaard).isDir()) << naam;
    EXPECT_TRUE(QFileInfo(TmodZavIniFile::InstellingByName(QLatin1String(naam), 1)).isDir());
  }
  EXPECT_EQ(DbText(QStringLiteral("select typewaarde from instelling where naam = 'gebruik_nieuwe_produktiemethode'")),
            QStringLiteral("janee"));
  // Without the sample no form is copied.
  EXPECT_TRUE(QDir(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), 1))
                  .entryList({QStringLiteral("inf_*")}, QDir::Files)
                  .isEmpty());
}

TEST_F(FirstDay, TheAdministratorOfTheSampleSetsItUp) {
  Start(true);
  ExpectFullCatalogue();
  const QStringList before = Rights();
  EXPECT_EQ(before.size(), DbInt(QStringLiteral("select count(*) from onderdeel")));

  // The company entry shows its fourteen pages and stores a new company.
  int subject = -1;
  const int result = AppendCompany([&](TsfmBedrijfInvoer* F) {
    subject = frmEditBedrijf->SubjectID();
    EXPECT_GE(F->cbxSubjectSoort->findText(QStringLiteral("Horeca")), 0);
    F->cbxOndernemingsvorm->setCurrentIndex(F->cbxOndernemingsvorm->findData(3));
    F->cbxOndernemingsvormChange();
    ASSERT_EQ(F->OndernemingsvormID(), 3);
    ExpectAllCompanyPages(F, true);
    F->txtNaam->setText(QStringLiteral("Brasserie Het Plein"));
    F->txtHandelsnaam->setText(QStringLiteral("Het Plein B.V."));
    ASSERT_GT(F->clbxProcessen->count(), 0);
    F->clbxProcessen->item(0)->setCheckState(Qt::Checked);
    // Through every page after the first one shown, to the last.
    QList<int> pages{F->ActivePage()};
    while (F->ActivePage() < kAantalPaginas - 1 && pages.size() <= kAantalPaginas) {
      frmEditBedrijf->cmdVerderClick();
      pages << F->ActivePage();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    frmEditBedrijf->cmdOKClick();
  });
  EXPECT_EQ(result, int(mrOk));
  ZavDatabase->Refresh();
  EXPECT_EQ(DbInt(QStringLiteral("select count(*) from bedrijf where subjectnr = %1 and naam = 'Brasserie Het Plein'")
                      .arg(subject)),
            1);

  // The person dialog shows its five pages.
  frmEditSubPersoon->GebruikerID = modData->Gebruikernummer();
  QTimer::singleShot(0, frmEditSubPersoon, [] {
    EXPECT_TRUE(frmEditSubPersoon->pcPersoon->isVisible());
    int visible = 0;
    for (int i = 0; i < frmEditSubPersoon->pcPersoon->count(); ++i)
      visible += frmEditSubPersoon->pcPersoon->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 5);
    frmEditSubPersoon->cmdAnnulerenClick();
  });
  frmEditSubPersoon->Append();

  // Saving the administrator unchanged keeps every right as it was.
  frmGebruikers->FormShow();
  const auto found = frmGebruikers->lbxOverzicht->findItems(QStringLiteral("Beheerder"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  frmGebruikers->lbxOverzicht->setCurrentItem(found.first());
  frmGebruikers->cmdAanpassenClick();
  frmGebruikers->cmdOKClick();
  EXPECT_EQ(Rights(), before);

  // Every setting opens the editor of its type; the fee editor lists the
  // sample's product types and the required-documents page its
  // establishment types with the documents.
  ExpectEverySettingEditable();
  QStringList producten;
  for (int i = 0; i < frmInstellingen->sfmLeges1->lbxProduktType->count(); ++i)
    producten << frmInstellingen->sfmLeges1->lbxProduktType->item(i)->text();
  for (const char* p : {"Drank en Horeca", "Exploitatie", "Terrasvergunning", "Aanwezigheidsvergunning"})
    EXPECT_TRUE(producten.contains(QLatin1String(p))) << p;
  EXPECT_GE(frmInstellingen->sfmBescheidenLijst1->lbxBedrijfType->count(), 1);
  EXPECT_EQ(frmInstellingen->sfmBescheidenLijst1->clbxBescheiden->count(), 4);

  // "Formulieren afdrukken" with model A opens its four forms; with one
  // gone the other three open and one message names it.
  // On a copy of the forms the first start put in the source folder.
  TOpenerRecorder opener;
  const QString bron = QDir(FProgramFolder.path()).filePath(QStringLiteral("bron"));
  QDir().mkpath(bron);
  const QStringList forms = QDir(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), 1))
                                .entryList({QStringLiteral("inf_*")}, QDir::Files, QDir::Name);
  for (const QString& form : forms)
    QFile::copy(QDir(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), 1)).filePath(form),
                QDir(bron).filePath(form));
  EXPECT_EQ(forms.size(), 4);
  SetAreaOne(QStringLiteral("bronbestanden"), bron);
  SetAreaOne(QStringLiteral("temp_directory"), QDir(FProgramFolder.path()).filePath(QStringLiteral("tmp")));
  const auto informatie = [&] {
    TfrmInformatie dialog;
    dialog.HuidigGebied = 1;
    dialog.FormShow();
    dialog.ckbBegeleidendSchrijven->setChecked(false);
    dialog.chkDH_modelA->setChecked(true);
    dialog.cmdOKClick();
  };
  informatie();
  QStringList opened;
  for (const QString& f : opener.Opened) opened << QFileInfo(f).completeBaseName();
  QStringList expected;
  for (const char* f : kModelAForms) expected << QLatin1String(f);
  EXPECT_EQ(opened, expected);
  const int messages = int(FNotes->Messages.size());
  ASSERT_TRUE(QFile::remove(QDir(bron).filePath(QStringLiteral("inf_toel_model_a.rtf"))));
  opener.Opened.clear();
  informatie();
  EXPECT_EQ(opener.Opened.size(), 3);
  ASSERT_EQ(FNotes->Messages.size(), messages + 1);
  EXPECT_TRUE(FNotes->Messages.last().Text.endsWith(QStringLiteral(":\ninf_toel_model_a")))
      << FNotes->Messages.last().Text.toStdString();

  // Help opens the manual beside the program.
  if (!QFileInfo::exists(QDir(testsupport::BuildDir()).filePath(QStringLiteral("app/ZAV.pdf"))))
    GTEST_SKIP() << "the build made no manual (no LibreOffice)";
  opener.Opened.clear();
  RunHandler([] { frmMain->acHelpExecute(); });
  ASSERT_EQ(opener.Opened.size(), 1);
  EXPECT_EQ(QFileInfo(opener.Opened.first()).fileName(), QStringLiteral("ZAV.pdf"));
  EXPECT_TRUE(QFileInfo(opener.Opened.first()).isFile());
}

TEST_F(FirstDay, TheFirstAdministratorOfANewDatabaseSeesEveryPageAndRight) {
  Start(false);
  // A new company has no business form yet, so it is not para-commercial.
  AppendCompany([](TsfmBedrijfInvoer* F) { ExpectAllCompanyPages(F, false); });
  ExpectEverySettingEditable();

  // Users need a department first; with one added through "Instanties" the
  // user dialog lists every right of the catalogue, held in full.
  {
    TfrmInstantie instanties;
    instanties.SetTypeInstantie(2);
    instanties.FormShow();
    instanties.cmdToevoegenClick();
    instanties.dbRegio->setText(QStringLiteral("Vergunningen"));
    instanties.cmdEditOKClick();
  }
  EXPECT_EQ(DbInt(QStringLiteral("select count(*) from instantie where typeinst = 2")), 1);
  frmGebruikers->FormShow();
  frmGebruikers->lbxOverzicht->setCurrentRow(0);
  frmGebruikers->cmdAanpassenClick();
  int items = 0;
  for (int lijst = 0; lijst < 5; ++lijst)
    for (int i = 0; i < frmGebruikers->Rechten(lijst)->count(); ++i, ++items)
      EXPECT_EQ(frmGebruikers->Rechten(lijst)->item(i)->checkState(), Qt::Checked)
          << frmGebruikers->Rechten(lijst)->item(i)->text().toStdString();
  EXPECT_EQ(items, DbInt(QStringLiteral("select count(*) from onderdeel")));
  frmGebruikers->cmdAnnulerenClick();
}

// Without the sample the first company and the first person subject are
// stored through their dialogs, each with a process on its start edge, and
// both show in the list of subjects without a licence, after a restart too.
TEST_F(FirstDay, ANewDatabaseWithoutTheSampleStoresTheFirstCompanyAndPerson) {
  Start(false);
  int bedrijf = -1;
  const int result = AppendCompany([&](TsfmBedrijfInvoer* F) {
    bedrijf = frmEditBedrijf->SubjectID();
    QStringList vormen;
    for (int i = 0; i < F->cbxOndernemingsvorm->count(); ++i)
      if (F->cbxOndernemingsvorm->itemData(i).isValid()) vormen << F->cbxOndernemingsvorm->itemText(i);
    EXPECT_EQ(vormen, (QStringList{QStringLiteral("Commerciele horecaonderneming"), QStringLiteral("Slijterij"),
                                   QStringLiteral("Paracommerciele instelling"), QStringLiteral("Alcoholvrij")}));
    EXPECT_GE(F->cbxRechtsvorm->findText(QStringLiteral("Besloten vennootschap")), 0);
    EXPECT_GE(F->cbxOndernemingsType->findText(QStringLiteral("Café")), 0);
    // Serving hours are a para-commercial company's page.
    F->cbxOndernemingsvorm->setCurrentIndex(F->cbxOndernemingsvorm->findData(3));
    F->cbxOndernemingsvormChange();
    ExpectAllCompanyPages(F, true);
    F->txtNaam->setText(QStringLiteral("Sportkantine De Zwaluw"));
    F->txtHandelsnaam->setText(QStringLiteral("Voetbalvereniging De Zwaluw"));
    const auto dh = F->clbxProcessen->findItems(QStringLiteral("Drank en Horeca"), Qt::MatchExactly);
    ASSERT_EQ(dh.size(), 1);
    dh.first()->setCheckState(Qt::Checked);
    frmEditBedrijf->cmdOKClick();
  });
  EXPECT_EQ(result, int(mrOk)) << (FNotes->Messages.isEmpty() ? std::string()
                                                              : FNotes->Messages.last().Text.toStdString());
  ZavDatabase->Refresh();
  EXPECT_EQ(DbText(QStringLiteral("select list(edgenr) from state where entity = %1").arg(bedrijf)),
            QStringLiteral("1001"));
  // The subject type is found by the business form's name.
  EXPECT_EQ(DbText(QStringLiteral("select subjecttypenr || '|' || subjecttype from subject where subjectid = %1")
                       .arg(bedrijf)),
            QStringLiteral("3|Paracommerciele instelling"));

  int persoon = -1;
  frmEditSubPersoon->GebruikerID = modData->Gebruikernummer();
  QTimer::singleShot(0, frmEditSubPersoon, [&] {
    RunHandler([&] {
      persoon = frmEditSubPersoon->SubjectID;
      frmEditSubPersoon->txtVoornaam->setText(QStringLiteral("Ria"));
      frmEditSubPersoon->txtAchternaam->setText(QStringLiteral("Bakker"));
      EXPECT_FALSE(frmEditSubPersoon->cmdOpslaan->isEnabled());
      const auto ev = frmEditSubPersoon->lbProcessen->findItems(QStringLiteral("Evenementen"), Qt::MatchExactly);
      ASSERT_EQ(ev.size(), 1);
      ev.first()->setCheckState(Qt::Checked);
      ASSERT_TRUE(frmEditSubPersoon->cmdOpslaan->isEnabled());
      frmEditSubPersoon->cmdOpslaanClick();
    });
    if (frmEditSubPersoon->isVisible()) RunHandler([] { frmEditSubPersoon->cmdAnnulerenClick(); });
  });
  EXPECT_EQ(frmEditSubPersoon->Append(), int(mrOk));
  ZavDatabase->Refresh();
  EXPECT_EQ(DbText(QStringLiteral("select list(edgenr) from state where entity = %1").arg(persoon)),
            QStringLiteral("22001"));

  // Both wait in the list of subjects without a licence, after a restart too.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "before the restart" : "after the restart");
    if (run == 1) {
      Restart();
      StartProgram();
    }
    frmMain->acBedrijvenZonderVergunning->trigger();
    QStringList captions;
    for (const TListRow& row : frmMain->lstvBak->Rows()) captions << row.Caption;
    EXPECT_TRUE(captions.contains(QStringLiteral("Sportkantine De Zwaluw"))) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Ria Bakker"))) << captions.join(QLatin1Char(',')).toStdString();
  }
}

// A new database asks for passwords: "beheer" comes in with its empty one
// on the first day, and once the administrator has given it one under
// "Gebruikers..." the empty password no longer logs in.
TEST_F(FirstDay, ANewDatabaseAsksForThePasswordAnAdministratorGives) {
  Start(false);
  ASSERT_EQ(FLogin->Showings.size(), 1);
  EXPECT_TRUE(FLogin->Showings[0].PasswordVisible);
  {
    TfrmInstantie instanties;
    instanties.SetTypeInstantie(2);
    instanties.FormShow();
    instanties.cmdToevoegenClick();
    instanties.dbRegio->setText(QStringLiteral("Vergunningen"));
    instanties.cmdEditOKClick();
  }
  frmGebruikers->FormShow();
  const auto found = frmGebruikers->lbxOverzicht->findItems(QStringLiteral("Beheerder"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  frmGebruikers->lbxOverzicht->setCurrentItem(found.first());
  frmGebruikers->cmdAanpassenClick();
  frmGebruikers->txtPaswoord->setText(QStringLiteral("Geheim"));
  frmGebruikers->cmdOKClick();

  Restart();
  FLogin->Login(QStringLiteral("beheer"), QString());
  FLogin->Login(QStringLiteral("beheer"), QStringLiteral("geheim"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing());
  ASSERT_EQ(FLogin->Showings.size(), 3);
  EXPECT_EQ(FLogin->Showings[2].Caption, QStringLiteral("Inlogscherm, poging 2"));
  EXPECT_EQ(modData->Gebruikernummer(), 1);
}

// A ktrw.ini that names a database that is missing ends the start with a
// message naming it; nothing is made in its place.
TEST_F(FirstDay, AnIniFileNamingAMissingDatabaseEndsTheStartAndMakesNothing) {
  const QDir program(FProgramFolder.path());
  for (const QString& line : {QStringLiteral("filename=%1").arg(program.filePath(QStringLiteral("share/calvane.fdb"))),
                              QStringLiteral("filename=data/calvane.fdb")}) {
    SCOPED_TRACE(line.toStdString());
    QFile ini(program.filePath(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write((line + QStringLiteral("\nusername=SYSDBA\n")).toUtf8());
    ini.close();
    const QString missing =
        program.filePath(line.endsWith(QLatin1String("share/calvane.fdb")) ? QStringLiteral("share/calvane.fdb")
                                                                           : QStringLiteral("data/calvane.fdb"));
    FNotes->Clear();
    StartProgram(false);
    EXPECT_TRUE(frmMain->Closing());
    EXPECT_TRUE(FLogin->Showings.isEmpty());
    ASSERT_EQ(FNotes->Messages.size(), 1);
    EXPECT_EQ(FNotes->Messages[0].Text.toStdString(),
              QStringLiteral("ZAV opstarten mislukt. Originele foutmelding:\rDe database %1 uit %2 bestaat niet. Een "
                             "nieuwe database wordt alleen bij de eerste start gemaakt. Controleer of de map van de "
                             "database bereikbaar is en of de regel \"filename=\" klopt.")
                  .arg(missing, ini.fileName())
                  .toStdString());
    EXPECT_TRUE(WaitForClose());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).absolutePath()));
    Restart();
  }
}

// The whole program folder moved after its first start: the same database
// opens and asks for the password "beheer" was given, the company is there,
// its first step finds its model and its letter lands in the moved folder,
// and nothing is made at the old place.
TEST_F(FirstDay, AProgramFolderMovedAfterItsFirstStartKeepsItsDatabaseAndItsFolders) {
  const QTemporaryDir base(QDir::tempPath() + QStringLiteral("/calvane-moved-XXXXXX"));
  const QString before = base.filePath(QStringLiteral("een"));
  const QString after = base.filePath(QStringLiteral("twee"));
  ASSERT_TRUE(QDir().mkpath(before));
  ASSERT_TRUE(testsupport::CopyProgramFolder(before, false));
  ASSERT_FALSE(QFile::exists(before + QStringLiteral("/ktrw.ini")));
  TmodZavIniFile::SetProgramFolder(before);
  const QByteArray sample = qgetenv("CALVANE_NO_SAMPLE");
  qputenv("CALVANE_NO_SAMPLE", "1");
  StartProgram();
  if (sample.isNull())
    qunsetenv("CALVANE_NO_SAMPLE");
  else
    qputenv("CALVANE_NO_SAMPLE", sample);
  ASSERT_FALSE(frmMain->Closing()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(ZavDatabase->DatabaseString(), before + QStringLiteral("/data/calvane.fdb"));

  // A department with every role, "beheer" in it with a password, and a
  // company with a process.
  {
    TfrmInstantie instanties;
    instanties.SetTypeInstantie(2);
    instanties.FormShow();
    instanties.cmdToevoegenClick();
    instanties.dbRegio->setText(QStringLiteral("Vergunningen"));
    for (QCheckBox* box : instanties.chkRollen) box->setChecked(true);
    instanties.cmdEditOKClick();
  }
  frmGebruikers->FormShow();
  const auto found = frmGebruikers->lbxOverzicht->findItems(QStringLiteral("Beheerder"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  frmGebruikers->lbxOverzicht->setCurrentItem(found.first());
  frmGebruikers->cmdAanpassenClick();
  frmGebruikers->cbxAfdeling->setCurrentIndex(frmGebruikers->cbxAfdeling->findText(QStringLiteral("Vergunningen")));
  ASSERT_GE(frmGebruikers->cbxAfdeling->currentIndex(), 0);
  frmGebruikers->txtPaswoord->setText(QStringLiteral("Geheim"));
  frmGebruikers->cmdOKClick();
  int bedrijf = -1;
  const int result = AppendCompany([&](TsfmBedrijfInvoer* F) {
    bedrijf = frmEditBedrijf->SubjectID();
    F->txtNaam->setText(QStringLiteral("Café De Verhuizing"));
    F->txtHandelsnaam->setText(QStringLiteral("De Verhuizing B.V."));
    const auto dh = F->clbxProcessen->findItems(QStringLiteral("Drank en Horeca"), Qt::MatchExactly);
    ASSERT_EQ(dh.size(), 1);
    dh.first()->setCheckState(Qt::Checked);
    frmEditBedrijf->cmdOKClick();
  });
  ASSERT_EQ(result, int(mrOk)) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  Restart();
  ASSERT_TRUE(QDir().rename(before, after));
  TmodZavIniFile::SetProgramFolder(after);
  FLogin->Showings.clear();
  FLogin->Login(QStringLiteral("beheer"), QString());
  FLogin->Login(QStringLiteral("beheer"), QStringLiteral("geheim"));
  StartProgram(false);
  ASSERT_FALSE(frmMain->Closing()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(ZavDatabase->DatabaseString(), after + QStringLiteral("/data/calvane.fdb"));
  ASSERT_EQ(FLogin->Showings.size(), 2) << "the empty password is refused";
  EXPECT_EQ(FLogin->Showings[1].Caption, QStringLiteral("Inlogscherm, poging 2"));
  EXPECT_EQ(modData->Gebruikernummer(), 1);
  EXPECT_EQ(DbText(QStringLiteral("select naam from bedrijf where subjectnr = %1").arg(bedrijf)),
            QStringLiteral("Café De Verhuizing"));

  // The company's status letter, made from the moved folder's template
  // into its documents.
  TOpenerRecorder opener;
  frmMain->ShowList(991);
  int row = -1;
  for (int i = 0; i < frmMain->lstvBak->Count(); ++i)
    if (frmMain->lstvBak->Item(i).SubItem(4) == QString::number(bedrijf)) row = i;
  ASSERT_GE(row, 0);
  frmMain->lstvBak->SetSelected(row);
  ASSERT_TRUE(AfdrukkenStatusMetNaw());
  const QStringList letters = QDir(after + QStringLiteral("/data/doelbestanden/%1").arg(bedrijf))
                                  .entryList({QStringLiteral("Status_*.docx")}, QDir::Files);
  EXPECT_EQ(letters.size(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();

  // Its first step runs on the step model in the moved folder, to its end.
  frmMain->lstvBakDblClick();
  ASSERT_EQ(frmMain->SubjectFormCount(), 1) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  QWidget* window = frmMain->SubjectForm(0)->Widget();
  auto* steps = window->findChild<TsfmBedrijfStappen*>();
  ASSERT_NE(steps, nullptr);
  ProcessEvents();
  TLabelExtra* first = steps->FindStepLabel(1001);
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(first, Qt::LeftButton);
  ProcessEvents();
  ASSERT_NE(steps->Engine(), nullptr) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  for (int i = 0; steps->Engine() && i < 5; ++i) {
    steps->cmdVolgendeClick();
    ProcessEvents();
  }
  EXPECT_EQ(steps->Engine(), nullptr);
  EXPECT_EQ(DbText(QStringLiteral("select list(edgenr) from state where entity = %1").arg(bedrijf)),
            QStringLiteral("1002"));
  window->close();
  ProcessEvents();
  EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(before));
}

// The department overview names a department's roles as the role boxes of
// its dialog do, in a new database and in the sample alike.
TEST_F(FirstDay, TheDepartmentOverviewNamesTheRolesAsTheDialogsBoxes) {
  for (const bool sample : {false, true}) {
    SCOPED_TRACE(sample ? "with the sample" : "without the sample");
    if (sample) Restart();
    Start(sample);
    TfrmInstantie instanties;
    instanties.SetTypeInstantie(2);
    instanties.FormShow();
    instanties.cmdToevoegenClick();
    instanties.dbRegio->setText(QStringLiteral("Bijzondere wetten"));
    QStringList ticked;
    for (QCheckBox* box : instanties.chkRollen)
      if (box->property("Tag").toInt() % 3 == 1 || box->text() == QLatin1String("Eindcontrole")) {
        box->setChecked(true);
        ticked << box->text();
      }
    ASSERT_EQ(ticked.size(), 5);
    instanties.cmdEditOKClick();
    const auto found = instanties.lbxOverzicht->findItems(QStringLiteral("Bijzondere wetten"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    instanties.lbxOverzicht->setCurrentItem(found.first());
    instanties.lbxOverzichtClick();
    QStringList shown = instanties.memRollen->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    shown.sort();
    ticked.sort();
    EXPECT_EQ(shown, ticked);
    // Every box has its role row, named as the box.
    for (QCheckBox* box : instanties.chkRollen)
      EXPECT_EQ(DbText(QStringLiteral("select description from wfrole where wfroleid = %1")
                           .arg(box->property("Tag").toInt())),
                box->text());
  }
}

}  // namespace
