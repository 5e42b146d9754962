// The documents the ZS-DMS announced, filled in by the documents list: a
// long fill goes on in steps from the event loop.
#include <QLabel>
#include <QTreeWidget>

#include "DocumentenLijstTest.h"
#include "TZsDmsStub.h"
#include "TestSupport.h"
#include "uCouplingRegistration.h"
#include "uZavDatabase.h"

namespace {

class DocumentenLijstZsDmsTest : public doclisttest::DocumentenLijstTest {
 protected:
  void SetUp() override {
    doclisttest::DocumentenLijstTest::SetUp();
    RegisterCouplings();
    SetSetting(QStringLiteral("zsdms_service_aan"), QStringLiteral("ja"));
    const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
    Exec(QStringLiteral("insert into zaak (zaakid, subjectnr, procesnr, produkttypenr, externezaaksleutel) values (%1, "
                        "%2, %3, 1, 'ZK-1')")
             .arg(zaak)
             .arg(FSubject)
             .arg(FProces));
    Exec(QStringLiteral("update proces set zaaknr = %1 where procesid = %2").arg(zaak).arg(FProces));
  }
  void TearDown() override {
    UnregisterCouplings();
    doclisttest::DocumentenLijstTest::TearDown();
  }
  void Meldingen(int Aantal) {
    couplingtest::TZsDmsStub dms(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/zsdms")));
    for (int i = 0; i < Aantal; ++i) {
      couplingtest::TZsDmsStubDocument d;
      d.Identificatie = QStringLiteral("DOC-%1").arg(i);
      d.ZaakIdentificatie = QStringLiteral("ZK-1");
      d.Bestandsnaam = QStringLiteral("brief.pdf");
      d.Inhoud = "brief " + QByteArray::number(i);
      ZavDatabase->UpdateBlob(QStringLiteral("insert into zsdmszaakhasdoc (externezaaksleutel, externedocsleutel, "
                                             "toegevoegddd, bericht) values ('ZK-1', '%1', current_timestamp, :B)")
                                  .arg(d.Identificatie),
                              QStringLiteral("B"),
                              QString::fromUtf8(dms.La01(QStringLiteral("edcLk01"), QStringLiteral("EDC"), QString(),
                                                         dms.DocumentObject(d))));
    }
    ZavDatabase->CommitRetaining();
  }
  int Opgeslagen() { return CommittedInt(QStringLiteral("select count(*) from document")); }
};

// A refresh stores a bounded number of the 45 announced documents and says
// how far the fill is; the window answers meanwhile, and the steps go on
// from the event loop until every document stands in the list.
TEST_F(DocumentenLijstZsDmsTest, ALongFillGoesOnInStepsWhileTheWindowAnswers) {
  FFrame->UpdateValues(FSubject, 1, 12, -1, true, false);
  FFrame->SetSubjectID(FSubject);
  Meldingen(45);
  FFrame->UpdateDocumentList();
  EXPECT_EQ(Opgeslagen(), 20);
  EXPECT_FALSE(FFrame->lblZsDmsVoortgang->isHidden());
  EXPECT_EQ(FFrame->lblZsDmsVoortgang->text(), QStringLiteral("Documenten uit het DMS ophalen: 20 van 45 verwerkt."));
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 20);

  testsupport::RunEventsUntil([this] { return FFrame->lblZsDmsVoortgang->isHidden(); });
  EXPECT_EQ(Opgeslagen(), 45);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from zsdmszaakhasdoc")), 0);
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 45);

  // A short fill is done within the refresh.
  Meldingen(3);
  FFrame->UpdateDocumentList();
  EXPECT_EQ(Opgeslagen(), 48);
  EXPECT_TRUE(FFrame->lblZsDmsVoortgang->isHidden());
  EXPECT_EQ(FFrame->lstvDocumenten->topLevelItemCount(), 48);
}

}  // namespace
