// Every road that makes a letter gives its tags without a product type
// number the product of the process, case or permit the letter is for; a
// letter without any reads no product. Nothing a step, a window or an
// earlier letter used reaches the next letter: the roads run one after the
// other, each letter of the product the previous one was not.
//
// The roads are the places in the program's sources that hand a letter to
// production: a call of "GenerateDocument(" or a print job ("TPrintDocument").
// The first test repeats that search, so a new road shows up here.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <functional>
#include <memory>

#include "DialogTestHelpers.h"
#include "StepFrameFixture.h"
#include "TestSupport.h"
#include "dmDataParent.h"
#include "dmInstance.h"
#include "uEvenementLijst.h"
#include "uFailedDocs.h"
#include "uInformatie.h"
#include "uKiesItem.h"
#include "uControlsX.h"
#include "uLeges.h"
#include "uMaakTapOntheffing.h"
#include "uPrintLijst.h"
#include "uPrintStatus.h"
#include "uProductieBestand.h"
#include "uSubjectListView.h"
#include "uUpdateAanwVergunningen.h"
#include "uZavDatabase.h"
#include "uZoeken.h"

namespace {

// The roads, by the file that holds them. Those the table below does not
// drive go through the same setter of the letter's process as the others
// (it drops any product given before), and are named with the reason.
const struct {
  const char* File;
  const char* NotDriven;
} kRoads[] = {
    {"app/dossier/fmBedrijfStappenMotor.cpp", nullptr},
    {"app/shell/uPrintStatus.cpp", nullptr},
    {"app/dossier/uLeges.cpp", nullptr},
    {"app/shell/uFailedDocs.cpp", nullptr},
    {"app/shell/uInformatie.cpp", nullptr},
    {"app/shell/uPrintDocument.cpp", nullptr},  // the print jobs themselves
    {"app/shell/uZoeken.cpp", nullptr},
    {"app/shell/uEvenementLijst.cpp", nullptr},
    {"app/cases/uAanvraag.cpp", "the appointment letter, made for the subject's first process, is made by the "
                                "intake's confirmation; the intake's tests read its product there"},
    {"app/shell/uUpdateAanwVergunningen.cpp", nullptr},
    {"app/cases/uMaakTapOntheffing.cpp", nullptr},
};

QSet<QString> RoadsInSources() {
  // Calls on an object ("produktie.GenerateDocument(", "->GenerateDocument(")
  // and print jobs; the production's own definitions are no road.
  static const QRegularExpression call(QStringLiteral("(\\.|->)GenerateDocument\\(|TPrintDocument [a-z]"));
  QSet<QString> files;
  const QDir root(testsupport::SourceDir());
  QDirIterator it(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (call.match(QString::fromUtf8(file.readAll())).hasMatch()) files.insert(root.relativeFilePath(file.fileName()));
  }
  return files;
}

TEST(LetterRoads, TheTableHoldsEveryRoadTheSourcesHave) {
  QSet<QString> table;
  for (const auto& road : kRoads) table.insert(QString::fromLatin1(road.File));
  const QSet<QString> found = RoadsInSources();
  ASSERT_FALSE(found.isEmpty()) << testsupport::SourceDir().toStdString();
  for (const QString& file : found) EXPECT_TRUE(table.contains(file)) << "a road not in the table: " << file.toStdString();
  for (const QString& file : table) EXPECT_TRUE(found.contains(file)) << "no road any more: " << file.toStdString();
}

class LetterRoadsTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    // A process of the other product, at its start.
    FDrie = AddProces(FSubject, 3);
    AddState(FDrie, 300);
    // Products 5 (presence permits) and 9 (tap exemptions) have their rows,
    // but no process until their road needs one.
    for (int p : {1, 3, 5, 9}) AddProductRows(p);
    ZavDatabase->CommitRetaining();
    FLetters.During = [this](const TLetterRecorder::TCall& Call) {
      QString text;
      for (const QString& tag : Tags()) text += QLatin1Char('<') + tag + QStringLiteral("> ");
      QStringList values;
      for (const auto& pair : FLetters.CollectTags(text)) values << pair.second;
      FValues << TLetter{Call.Document, Call.SubjectID, values};
    };
  }

  // A permit with its annex, an exemption, a penalty order and an unpaid
  // fee without a case, each marked with the product.
  void AddProductRows(int p) {
    const int b = 7000 + 10 * p;
    const auto q = [&](const char* sql) {
      Exec(QString::fromLatin1(sql)
               .replace(QStringLiteral("{b}"), QString::number(b))
               .replace(QStringLiteral("{p}"), QString::number(p))
               .replace(QStringLiteral("{S}"), QString::number(FSubject)));
    };
    q("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values ({b}+1, {S}, {p}, 'verg p{p}')");
    q("insert into vergunning (vergunningid, subjectnr, zaaknr, produkttypenr, verleningdatum) values ({b}, {S}, "
      "{b}+1, {p}, cast('2020-01-01' as timestamp))");
    q("insert into zaak (zaakid, produkttypenr, registratienummer) values ({b}+2, {p}, 'aanh p{p}')");
    q("insert into aanhangsel (aanhangselid, zaaknr, verg_zaaknr, volgnummer) values ({b}, {b}+2, {b}+1, 1)");
    q("insert into zaak (zaakid, subjectnr, produkttypenr, registratienummer) values ({b}+3, {S}, {p}, 'ont p{p}')");
    q("insert into ontheffing (ontheffingid, subjectnr, zaaknr, beschrijving) values ({b}, {S}, {b}+3, "
      "'ontheffing p{p}')");
    q("insert into lodwangsom (lodwangsomid, subjectnr, produkttypenr, overtredingnr) values ({b}, {S}, {p}, {b})");
    q("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, waarde, betaald) values ({b}, "
      "{S}, {p}, 1, cast('2021-01-01' as timestamp), {p}{p}00, 0)");
  }

  static QStringList Tags() {
    return {QStringLiteral("vergunning.registratienummer"), QStringLiteral("aanhangsel.registratienummer"),
            QStringLiteral("ontheffing.beschrijving"),      QStringLiteral("lodwangsom.overtredingnr"),
            QStringLiteral("leges.huidig.waarde"),          QStringLiteral("proces.produkttype"),
            QStringLiteral("vergunning.registratienummer.1"), QStringLiteral("ontheffing.beschrijving.3")};
  }
  // What the tags give for a letter of product p; the last two carry their
  // own number.
  QStringList Expected(int p) {
    const QString n = QString::number(p);
    return {QStringLiteral("verg p") + n,
            QStringLiteral("aanh p") + n,
            QStringLiteral("ontheffing p") + n,
            QString::number(7000 + 10 * p),
            Fmt(QStringLiteral("%d%d.00"), p, p),
            Text(QStringLiteral("select beschrijving from produkttype where produkttypeid = %1").arg(p)),
            QStringLiteral("verg p1"),
            QStringLiteral("ontheffing p3")};
  }

  struct TLetter {
    QString Document;
    int SubjectID;
    QStringList Values;
  };
  QList<TLetter> FValues;
  int FDrie = 0;
};

TEST_F(LetterRoadsTest, EveryLetterReadsItsOwnProduct) {
  ASSERT_NE(Expected(1)[5], Expected(3)[5]);
  const QTemporaryDir doel;
  SetSetting(QStringLiteral("doelbestanden"), doel.path() + QLatin1Char('/'));
  // A letter that failed, as its data file keeps it.
  const auto prn = [&](int Proces) {
    TProductieBestand b;
    b.SubjectID = FSubject;
    b.BedrijfID = FBedrijf;
    b.ProcesID = Proces;
    b.GebruikerID = 1;
    b.Document = QStringLiteral("herstel");
    b.PrintRegels = QStringList{QStringLiteral("<prints/>")};
    const QString file = QDir(doel.path()).filePath(QStringLiteral("%1 herstel.prn").arg(Proces));
    SchrijfProductieBestand(file, b.Regels());
    return file;
  };
  const auto status = [&](int Proces) {
    TfrmPrintStatus dialog;
    dialog.SubjectID = FSubject;
    dialog.BedrijfID = FBedrijf;
    dialog.ProcesID = Proces;
    dialog.GebruikerID = 1;
    dialog.PrintIt();
  };
  // The fee window lists the products that have kinds of fee.
  for (int p : {1, 3, 5})
    if (Count(QStringLiteral("select count(*) from legesnaam where produkttypenr = %1").arg(p)) == 0)
      Exec(QStringLiteral("insert into legesnaam (produkttypenr, apvmodulenr, soortleges, naam) values (%1, -1, 1, "
                          "'Jaarleges')")
               .arg(p));
  const auto naam = [&](int p) {
    return Text(QStringLiteral("select beschrijving from produkttype where produkttypeid = %1").arg(p));
  };
  const auto legesbon = [&](int Product) {
    TfrmLeges dialog;
    WhenModal<TfrmLeges>([&](TfrmLeges* d) {
      // The window shows the other product first.
      for (const QString& v : {naam(Product == 1 ? 3 : 1), naam(Product)}) {
        ASSERT_GE(d->cbxVergunning->findText(v), 0) << v.toStdString();
        WhenModal<TfrmKiesItem>([](TfrmKiesItem* k) {
          k->lbxOverzicht->setCurrentRow(0);
          k->btnOK->click();
        });
        d->cbxVergunning->setCurrentIndex(d->cbxVergunning->findText(v));
        d->cbxVergunningChange();
      }
      d->cmdLegesBonClick();
      d->cmdAnnuleren->click();
    });
    dialog.AddLeges(FSubject);
  };
  const auto informatie = [&](bool Brief) {
    TfrmInformatie dialog;
    dialog.SubjectID = FSubject;
    dialog.BedrijfNR = FBedrijf;
    if (Brief)
      dialog.MaakBegeleidendeBrief();
    else
      dialog.PrintExternDocument(QStringLiteral("ext_vergunning"));
  };
  TfrmFailedDocs failed;
  // A letter whose production failed leaves its data file, as production
  // writes it.
  bool bewaar = false;
  QString bewaard;
  const auto during = FLetters.During;
  FLetters.During = [&, during](const TLetterRecorder::TCall& Call) {
    during(Call);
    if (!bewaar) return;
    FLetters.SetDoelDirectory(doel.path());
    bewaard = FLetters.SaveLostFile(Call.Document, 1);
  };
  // The series letter of the search window's list, one row of this subject.
  const auto reeks = [&] {
    const TAppModules motor(TAppModules::amXmlMotor);
    std::unique_ptr<TfrmPrintLijst> eigen;
    if (!frmPrintLijst) {
      eigen = std::make_unique<TfrmPrintLijst>();
      frmPrintLijst = eigen.get();
    }
    const auto weg = qScopeGuard([&] {
      if (eigen) frmPrintLijst = nullptr;
    });
    TSubjectListView lijst;
    TListRow rij;
    rij.Caption = QStringLiteral("Cafe");
    rij.SubItems = QStringList{QString(), QString(), QString(), QString(), QString::number(FSubject)};
    lijst.SetRows({rij});
    WhenModal<TfrmPrintLijst>([](TfrmPrintLijst* d) { d->btnStarten->click(); });
    TfrmZoeken::PrintHuidigeLijst(lijst);
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  };
  // A tap exemption made after the subject's own exemption of product 9.
  const auto tapontheffing = [&] {
    AddProces(FSubject, 9);
    Exec(QStringLiteral("insert into tapontheffing (zaaknr, registratienummer, prnfile) values (7093, 'ont p9', "
                        "'<prints/>')"));
    TfrmMaakTapOntheffing d;
    ASSERT_TRUE(d.Bereid(FSubject));
    d.txtRegistratienummer->setText(QStringLiteral("tap p9"));
    d.txtRegistratienummerExit();
    d.cmdOKClick();
  };
  // The yearly upgrade of the presence permits, one of this subject.
  const auto aanwezigheid = [&] {
    AddProces(FSubject, 5);
    ZavDatabase->CommitRetaining();
    TfrmUpdateAanwVergunningen d;
    d.FormShow();
    d.rgResultaat->SetItemIndex(0);
    d.cmdOKClick();
  };
  // After a step and a window of product 1, and with each letter, the
  // product alternates; 0 is a letter without a process.
  SetModel(10, QStringLiteral("documenten"));
  SetModel(30, QStringLiteral("documenten"));
  if (modInstance) modInstance->SetProductTypeNR(1);
  if (modDataParent) {
    modDataParent->SetProductTypeNR(1);
    modDataParent->SetCurrentProduktTypeID(1);
  }
  const struct {
    const char* Road;
    int Product;
    std::function<void()> Make;
  } roads[] = {
      {"stap, product 1", 1, [&] { Run(100); }},
      {"status, product 3", 3, [&] { status(FDrie); }},
      {"legesbon, product 1", 1, [&] { legesbon(1); }},
      {"legesbon, product 3", 3, [&] { legesbon(3); }},
      {"legesbon, product 5 without a process", 5,
       [&] {
         bewaar = true;
         legesbon(5);
         bewaar = false;
       }},
      {"status, product 1", 1, [&] { status(FMain); }},
      {"opnieuw afdrukken, legesbon of product 5 on a process of product 1", 5, [&] { failed.ProduceerOpnieuw(bewaard); }},
      {"opnieuw afdrukken, product 3", 3, [&] { failed.ProduceerOpnieuw(prn(FDrie)); }},
      {"informatie: begeleidende brief", 0, [&] { informatie(true); }},
      {"opnieuw afdrukken, product 1", 1, [&] { failed.ProduceerOpnieuw(prn(FMain)); }},
      {"informatie: extern document", 0, [&] { informatie(false); }},
      {"stap, product 3", 3, [&] { Run(300); }},
      {"status zonder proces", 0, [&] { status(-1); }},
      {"evenementenlijst", 0,
       [&] {
         const TAppModules motor(TAppModules::amXmlMotor);
         TfrmEvenementLijst lijst;
         lijst.cmdPrintClick();
       }},
      {"reeksbrief", 0, reeks},
      {"tapontheffing, product 9", 9, tapontheffing},
      {"aanwezigheidsvergunning, product 5", 5, aanwezigheid},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.Road);
    FValues.clear();
    road.Make();
    ASSERT_FALSE(FValues.isEmpty());
    for (const TLetter& letter : FValues) {
      SCOPED_TRACE(letter.Document.toStdString());
      if (road.Product > 0) {
        EXPECT_EQ(letter.Values, Expected(road.Product));
        continue;
      }
      // No product: none of the products' values, the numbered tags theirs.
      ASSERT_EQ(letter.Values.size(), Expected(1).size());
      for (int i = 0; i < 6; ++i) {
        EXPECT_NE(letter.Values[i], Expected(1)[i]) << Tags()[i].toStdString();
        EXPECT_NE(letter.Values[i], Expected(3)[i]) << Tags()[i].toStdString();
      }
      // A letter of no subject has no rows to number.
      if (letter.SubjectID == FSubject) {
        EXPECT_EQ(letter.Values.mid(6), Expected(1).mid(6));
      }
    }
  }
}

// The status letter of a subject whose fee is of a new licence, without a
// case: the amount and whether it is paid, not "0".
TEST_F(LetterRoadsTest, TheStatusLettersFeeIsTheSubjectsCurrentFee) {
  Exec(QStringLiteral("delete from leges"));
  Exec(QStringLiteral("insert into leges (legesid, subjectnr, produkttypenr, soortleges, periodestart, waarde, betaald) "
                      "values (7100, %1, 1, 0, cast('2021-01-01' as timestamp), 12345, 0)")
           .arg(FSubject));
  ZavDatabase->CommitRetaining();
  FLetters.During = [this](const TLetterRecorder::TCall&) {
    QStringList values;
    for (const auto& pair : FLetters.CollectTags(QStringLiteral("<leges.huidig.waarde> <leges.huidig.betaald>")))
      values << pair.second;
    FValues << TLetter{QString(), FSubject, values};
  };
  TfrmPrintStatus dialog;
  dialog.SubjectID = FSubject;
  dialog.BedrijfID = FBedrijf;
  dialog.ProcesID = FMain;
  dialog.GebruikerID = 1;
  dialog.PrintIt();
  ASSERT_EQ(FValues.size(), 1);
  EXPECT_EQ(FValues[0].Values, (QStringList{QStringLiteral("123.45"), QStringLiteral("nee")}));
}

}  // namespace
