// The communicator's events on the running step frame: a model that asks
// for a temporary snapshot, the case in Squit XO, the PDFs of the
// documents, the event's locations and the case in the ZS-DMS, all during
// its interview, reaches each of the frame's handlers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogTestHelpers.h"
#include "StepFrameFixture.h"
#include "uCouplingServices.h"
#include "uGMaps.h"
#include "uOfficeConverter.h"
#include "uPDFCreator.h"
#include "uZavDatabase.h"

namespace {

class EventsTest : public StepFrameFixture {
 protected:
  void SetUp() override {
    StepFrameFixture::SetUp();
    FMap = std::make_unique<TfrmGMaps>();
    frmGMaps = FMap.get();
    FPdf = std::make_unique<TfrmPDFCreator>();
    frmPDFCreator = FPdf.get();
  }
  void TearDown() override {
    frmPDFCreator = nullptr;
    frmGMaps = nullptr;
    FFrame.reset();
    FPdf.reset();
    FMap.reset();
    StepFrameFixture::TearDown();
  }

  std::unique_ptr<TfrmGMaps> FMap;
  std::unique_ptr<TfrmPDFCreator> FPdf;
};

TEST_F(EventsTest, EachAssignmentCodeOfTheInterviewReachesItsHandler) {
  TCouplingRecorder couplings;
  SetSetting(QStringLiteral("squit_koppeling_aan"), QStringLiteral("ja"));
  SetSetting(QStringLiteral("zsdms_externe_service_aan"), QStringLiteral("ja"));
  QTemporaryDir dir;
  SetSetting(QStringLiteral("doelbestanden"), dir.filePath(QStringLiteral("docs")) + QLatin1Char('/'));
  SetSetting(QStringLiteral("pdfcreatie_temp_directory"), dir.filePath(QStringLiteral("temp")) + QLatin1Char('/'));
  SetSetting(QStringLiteral("conversietool"), QString());
  SetSetting(QStringLiteral("locatie_pdfcreator"), QString());

  // The first step runs in a case handed in, which has an event and an
  // applicant; the subject's folder holds one letter.
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr) values (%1, %2, %3, 1)")
           .arg(zaak)
           .arg(FSubject)
           .arg(FMain));
  Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FMain));
  Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, naam) values (1, %1, 'Kermis')").arg(zaak));
  Exec(QStringLiteral("insert into persoon (persoonid, achternaam) values (41, 'Aanvrager')"));
  Exec(QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (41, %1, 1, 0)")
           .arg(FSubject));
  const QString folder = modDataParent->GetSubjectPath(FSubject);
  QDir().mkpath(folder);
  {
    QFile rtf(folder + QStringLiteral("advies.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1 Advies}");
  }
  const int document = ZavDatabase->GetAnyID(QStringLiteral("GEN_DOCUMENTID"));
  // Registered as letter production does, without a product type (so the
  // snapshot of "mth:" leaves it in the dossier).
  Exec(QStringLiteral("insert into document (documentid, subjectnr, procesnr, zaaknr, produkttypenr, naam, pad) values "
                      "(%1, %2, %3, %4, null, 'advies', 'advies.rtf')")
           .arg(document)
           .arg(FSubject)
           .arg(FMain)
           .arg(zaak));
  ZavDatabase->CommitRetaining();
  ASSERT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = %1").arg(FBedrijf)), 0);

  SetModel(10, QStringLiteral("gebeurtenissen"));
  // The map gets one pin and OK.
  TWhenShown map(FMap.get(), [this] {
    FMap->AddMarker(4.875, 52.125);
    FMap->cmdOK->click();
  });
  int vraagInfo = 0;
  // The letter's file as the dossier would show it at each refresh.
  QStringList padBijUpdate;
  Frame().OnCheckToonVraagInfo = [&vraagInfo] { ++vraagInfo; };
  Frame().OnUpdateUI = [&padBijUpdate, document] {
    padBijUpdate.append(Text(QStringLiteral("select pad from document where documentid = %1").arg(document)));
  };

  TLabelExtra* label = Frame().FindStepLabel(100);
  ASSERT_NE(label, nullptr);
  Frame().StartKennisSysteem(label, zaak);
  EXPECT_EQ(Frame().Engine(), nullptr) << "the model asks nothing on screen";

  // "mth:": the application's snapshot, and the dossier is told.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from ges_bedrijf where bedrijfnr = %1 and huidig = 1").arg(FBedrijf)),
            1);
  EXPECT_EQ(vraagInfo, 1);
  // "sxo:" and "zscreate:": the case goes to Squit XO and to the ZS-DMS.
  EXPECT_TRUE(couplings.Calls.contains(QStringLiteral("SquitXO.PutZaak(%1)").arg(FMain)))
      << couplings.Calls.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(couplings.Calls.contains(QStringLiteral("ZsDms(1).CreeerZaak(%1)").arg(zaak)))
      << couplings.Calls.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Int(QStringLiteral("select sxozaaksleutel from zaak where zaakid = %1").arg(zaak)), 77);
  EXPECT_EQ(Text(QStringLiteral("select externezaaksleutel from zaak where zaakid = %1").arg(zaak)),
            QStringLiteral("ZK-1"));
  // "ael:": the event's locations from the map.
  EXPECT_TRUE(map.Done());
  EXPECT_EQ(Text(QStringLiteral("select gmlocaties from evenement where evenementid = 1")),
            QStringLiteral("(52.125000; 4.875000)"));
  // "rtf2pdf:": the letter is a PDF in the subject's folder, its row points
  // at it, and the dossier is refreshed afterwards.
  const QString pad = Text(QStringLiteral("select pad from document where documentid = %1").arg(document));
  if (TOfficeConverter::Available()) {
    EXPECT_EQ(pad, QStringLiteral("advies (1).pdf")) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
    QFile pdf(folder + pad);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pad.toStdString();
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("advies.rtf")));
    EXPECT_TRUE(padBijUpdate.contains(pad)) << padBijUpdate.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(FNotes->Texts().isEmpty()) << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  } else {
    // Without LibreOffice the converter itself says so.
    EXPECT_TRUE(FNotes->Texts().join(QLatin1Char('|')).contains(QStringLiteral("LibreOffice (soffice) is niet gevonden")))
        << FNotes->Texts().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_EQ(OpenEdges(FMain), (QList<int>{101, 104, 110}));
}

}  // namespace
