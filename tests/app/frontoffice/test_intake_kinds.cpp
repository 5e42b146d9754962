// Whole front-office messages through the entry operations: a hospitality
// request on an existing company becomes processes, cases, fees, persons
// and dossier data, stored, registered, unlocked and committed; what cannot
// be processed is parked with its reasons and nothing written after the
// lock is kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "FrontOfficeTest.h"
#include "RaisedMessage.h"
#include "TStufBgStub.h"
#include "TestSupport.h"
#include "uAanvraag.h"
#include "uOstvFoRequest.h"
#include "uZavDatabase.h"

using namespace couplingtest;
using apptest::Lit;

namespace {

QString Vervang(QString Tekst, const QString& Oud, const QString& Nieuw) {
  EXPECT_TRUE(Tekst.contains(Oud)) << Oud.toStdString();
  return Tekst.replace(Oud, Nieuw);
}

QString Geparkeerd(const QString& Sleutel) {
  return apptest::Text(QStringLiteral("select list(r, '|') from (select r.fofoutredencatnr || ':' || r.melding as r from "
                                      "fofoutreden r join fofoutbericht b on b.fofoutberichtid = r.fofoutberichtnr where "
                                      "b.externezaaksleutel = %1 order by r.fofoutredenid)")
                           .arg(Lit(Sleutel)));
}

}  // namespace

class FrontOfficeKindsTest : public FrontOfficeTest {
 protected:
  void SetUp() override {
    FrontOfficeTest::SetUp();
    FRegister = std::make_unique<TStufBgStub>(testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/stufbg")));
    SetSetting(QStringLiteral("gba_leverancier_brs"), QStringLiteral("Centric"));
    SetSetting(QStringLiteral("gba_server_adres_synchroon"), FRegister->Url(QStringLiteral("/brp/vraag")));
    for (const char* soort : {"categorie 2", "seksbedrijf", "categorie 4+"})
      Exec(QStringLiteral("insert into subjectsoort (subjectsoortid, beschrijving) values (gen_id(gen_subjectsoortid, 1), "
                          "'%1')")
               .arg(QLatin1String(soort)));
    // The Bibob check the form adds to an exploitation starts on its own edge.
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (901, 17, null, 'edge_bb1_0a')"));
    Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, code) values (902, 17, 1, 'bb1_0a-1a')"));
    Exec(QStringLiteral("insert into stadsdeel (stadsdeelid, naam, code) values (1, 'Centrum', 'C')"));
    Exec(QStringLiteral("insert into brs_adres_object (adrs_id, str_naam_offi, str_naam_zoek, hsnr, post_cd, wijk, buurt) "
                        "values (1, 'Lange Voorhout', 'LANGE VOORHOUT', 12, '2514EA', 'C: Centrum', 'Voorhout')"));
    FSubject = BestaandBedrijf(QStringLiteral("Café D'Hondt"), QStringLiteral("Lange Voorhout"), 12, QStringLiteral("a"),
                               FBedrijf);
    // The operator named without BSN, known by name.
    FExploitant = ZavDatabase->GetAnyID(QStringLiteral("GEN_PERSOONID"));
    Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam, geboortedatum, geboorteplaats, "
                        "isrechtspersoon) values (%1, 'Piet', 'D''Hondt', '1970-01-02', '''s-Gravenhage', 0)")
             .arg(FExploitant));
    ZavDatabase->CommitRetaining();
  }
  void TearDown() override {
    FRegister.reset();
    FrontOfficeTest::TearDown();
  }

  bool Horeca(const QString& Bericht, TOstvFoRequest* Request = nullptr) {
    TOstvFoRequest eigen;
    TOstvFoRequest& r = Request ? *Request : eigen;
    return r.VerwerkHorecaAanvraag(Doc(Bericht), Bericht, EncodeDate(2024, 3, 14));
  }

  std::unique_ptr<TStufBgStub> FRegister;
  int FSubject = -1;
  int FBedrijf = -1;
  int FExploitant = -1;
};

TEST_F(FrontOfficeKindsTest, AHospitalityRequestOnAnExistingCompanyIsTakenIn) {
  const QString bericht = Bericht(QStringLiteral("horeca-volledig.xml"));
  TOstvFoRequest request;
  const bool geaccepteerd = Horeca(bericht, &request);
  EXPECT_EQ(Geparkeerd(QStringLiteral("HOR.2024.0002")), QString());
  ASSERT_TRUE(geaccepteerd);
  EXPECT_EQ(request.SubjectID(), FSubject);
  // A process with the front office's case per product, started by the form
  // (whose own rule adds Bibob to a takeover with exploitation).
  EXPECT_EQ(Text(QStringLiteral("select list(t, ',') from (select p.produkttypenr || ':' || z.zaakinitiatornr || ':' || "
                                "z.externezaaksleutel as t from proces p join zaak z on z.zaakid = p.zaaknr where p.subjectnr "
                                "= %1 order by p.produkttypenr)")
                     .arg(FSubject)),
            QStringLiteral("1:2:HOR.2024.0002,3:2:HOR.2024.0002,5:2:HOR.2024.0002,17:2:HOR.2024.0002,23:2:HOR.2024.0002,"
                           "24:2:HOR.2024.0002,26:2:HOR.2024.0002"));
  EXPECT_EQ(Text(QStringLiteral("select kvknummer || '|' || vestigingsnummer || '|' || handelsnaam from bedrijf where "
                                "bedrijfid = %1")
                     .arg(FBedrijf)),
            QStringLiteral("12345678|000012345678|D'Hondt & Co"));
  // District from the street table, the contact person as heading.
  EXPECT_EQ(Text(QStringLiteral("select eigenaar || '|' || stadsdeelnr || '|' || contactpersoon from subject where "
                                "subjectid = %1")
                     .arg(FSubject)),
            QStringLiteral("Front Office|1|J. D'Hondt"));
  // The case in the registry, unpaid: ten weeks.
  const QString creeer = FZm->Body(QStringLiteral("multiplerequest"));
  EXPECT_TRUE(creeer.contains(QStringLiteral("Drank en Horeca; Exploitatie; Aanwezigheidsvergunning; Voorlopige vergunning; Se<")))
      << creeer.toStdString();
  EXPECT_TRUE(creeer.contains(QStringLiteral("2024-05-24T00:00:00")));
  // The message: stored, uploaded, its file gone; it and the attachment are
  // the subject's documents.
  EXPECT_EQ(Text(QStringLiteral("select bericht from fobericht where foberichtid = %1").arg(request.OpgeslagenFoBerichtID())),
            bericht);
  EXPECT_TRUE(QDir(TempMap()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(Text(QStringLiteral("select list(t, '|') from (select beschrijving || ':' || coalesce(externid, '') as t from "
                                "document where subjectnr = %1 order by documentid)")
                     .arg(FSubject)),
            QStringLiteral("Aanvraag (Soapbericht) afkomstig uit FO:DOC-1|Plattegrond:DOC-B1"));
  // Fees in cents, persons with their roles.
  EXPECT_EQ(Int(QStringLiteral("select waarde from leges where subjectnr = %1 and produkttypenr = 26").arg(FSubject)), 35000);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from leges where subjectnr = %1 and betalingdd is null").arg(FSubject)), 6);
  EXPECT_EQ(Text(QStringLiteral("select list(distinct rolnr) from rolpersoon where subjectnr = %1 and persoonnr = %2")
                     .arg(FSubject)
                     .arg(FExploitant)),
            QStringLiteral("4"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon where sofinummer = '123456782'")), 1);
  // Unlocked and committed for everyone.
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from proces where subjectnr = %1 and locked_by >= 0").arg(FSubject)), 0);
  EXPECT_EQ(CommittedInt(QStringLiteral("select count(*) from leges where subjectnr = %1").arg(FSubject)), 6);
  EXPECT_TRUE(FNotes->Messages.isEmpty());

  // The filled hidden form, as it stood when the intake wrote it.
  TfrmAanvraag& f = request.FrmAanvraag();
  f.resize(f.sizeHint().expandedTo(QSize(800, 600)));
  const QImage plaatje = f.grab().toImage();
  EXPECT_FALSE(plaatje.isNull());
  plaatje.save(QDir(QString::fromLocal8Bit(qgetenv("CALVANE_BUILD_DIR"))).filePath(QStringLiteral("frontoffice-aanvraag.png")));
}
