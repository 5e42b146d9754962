// The company edit dialog on the sample installation's companies: a save
// that changes only the trade name leaves everything else as it stood, with
// or without an applicant's name, and a KvK date nobody filled in stays
// empty.
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QTimer>

#include "DossierFixture.h"
#include "uEditBedrijf.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

using TRij = QMap<QString, QString>;

class EditSampleBedrijfTest : public DossierTest {
 protected:
  QString DatabaseScript() const override { return testsupport::SampleDatabaseScript(); }
  void SetUp() override {
    DossierTest::SetUp();
    modData->SetGebruikernummer(1);
    modDataParent->SetGebruikernummer(1);
    // The subject type the sample's companies name by number, found by the
    // dialog through their business form.
    Exec(QStringLiteral("update or insert into subjecttype (subjecttypeid, beschrijving) values (1, 'Commerciele "
                        "horecaonderneming') matching (subjecttypeid)"));
    ZavDatabase->CommitRetaining();
    FDialog = std::make_unique<TfrmEditBedrijf>();
  }
  void TearDown() override {
    FDialog.reset();
    DossierTest::TearDown();
  }

  // Opens the dialog on the sample company, runs Inside while it is shown
  // and saves; returns the modal result.
  int SaveWith(int Subject, const std::function<void(TsfmBedrijfInvoer*)>& Inside) {
    FDialog->SetSubjectID(Subject);
    FDialog->SetBedrijfID(modDataParent->GetBedrijfIDFromSubjectID(Subject));
    FDialog->SetProcesID(-1);
    FDialog->SetGebruikerID(1);
    QTimer::singleShot(0, FDialog.get(), [this, Inside] {
      RunHandler([&] {
        Inside(FDialog->sfmBedrijfInvoer1);
        FDialog->cmdOKClick();
      });
      if (FDialog->isVisible()) RunHandler([this] { FDialog->cmdCancelClick(); });
    });
    return FDialog->Edit();
  }

  // Every column of the rows as text, NULL as empty; a row's columns are
  // prefixed with its number when there are several.
  static TRij Rijen(const QString& sql) {
    TRij rij;
    TDataSetPtr q = ZavDatabase->OpenQuery(sql);
    for (int n = 0; !q->Eof(); q->Next(), ++n)
      for (int i = 0; i < q->FieldCount(); ++i) {
        const TField& f = q->Fields(i);
        rij.insert(QString::number(n) + QLatin1Char('.') + f.FieldName(), f.IsNull() ? QString() : f.AsString());
      }
    return rij;
  }
  static TRij Stand(int Subject) {
    TRij stand;
    const auto voeg = [&stand](const QString& tabel, const TRij& rij) {
      for (auto it = rij.cbegin(); it != rij.cend(); ++it) stand.insert(tabel + QLatin1Char('.') + it.key(), it.value());
    };
    voeg(QStringLiteral("BEDRIJF"), Rijen(QStringLiteral("select * from bedrijf where subjectnr = %1").arg(Subject)));
    voeg(QStringLiteral("SUBJECT"), Rijen(QStringLiteral("select * from subject where subjectid = %1").arg(Subject)));
    voeg(QStringLiteral("PROCES"),
         Rijen(QStringLiteral("select procesid, contactpersoon, aanvraagnaam from proces where subjectnr = %1 order by "
                              "procesid")
                   .arg(Subject)));
    return stand;
  }
  // The columns that differ, with their values before and after.
  static QStringList Verschil(const TRij& Voor, const TRij& Na) {
    QStringList anders;
    for (auto it = Na.cbegin(); it != Na.cend(); ++it)
      if (Voor.value(it.key()) != it.value())
        anders << it.key() + QStringLiteral(": '") + Voor.value(it.key()) + QStringLiteral("' -> '") + it.value() +
                      QLatin1Char('\'');
    return anders;
  }

  std::unique_ptr<TfrmEditBedrijf> FDialog;
};

}  // namespace

TEST_F(EditSampleBedrijfTest, ChangingOnlyTheTradeNameKeepsContactPersonApplicantAndKvKDate) {
  struct Case {
    const char* Naam;
    int Subject;
    QString Voorbereiding;
  };
  const Case cases[] = {
      // As the sample stands: the applicant's name and the KvK date empty,
      // the contact person only on the subject.
      {"zonder aanvraagnaam", 1,
       QStringLiteral("update bedrijf set aanvraagnaam = null, kvkinschrijfdatum = null where subjectnr = 1")},
      {"met aanvraagnaam", 2,
       QStringLiteral("update bedrijf set aanvraagnaam = 'mevrouw A. van ''t Hek', kvkinschrijfdatum = '2010-05-01' "
                      "where subjectnr = 2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Naam);
    Exec(c.Voorbereiding);
    if (c.Subject == 2) {
      Exec(QStringLiteral("update subject set contactpersoon = 'mevrouw A. van ''t Hek', org_contactpersoon = "
                          "'mevrouw A. van ''t Hek' where subjectid = 2"));
      Exec(QStringLiteral("update proces set contactpersoon = 'mevrouw A. van ''t Hek', aanvraagnaam = 'mevrouw A. "
                          "van ''t Hek' where subjectnr = 2"));
    }
    ZavDatabase->CommitRetaining();
    const TRij voor = Stand(c.Subject);
    const QString naam = voor.value(QStringLiteral("BEDRIJF.0.NAAM"));
    ASSERT_FALSE(naam.isEmpty());

    const int result = SaveWith(c.Subject, [](TsfmBedrijfInvoer* f) {
      f->txtNaam->setText(f->txtNaam->text() + QStringLiteral(" (nieuw)"));
    });
    EXPECT_EQ(result, int(mrOk));
    TRij na = Stand(c.Subject);
    EXPECT_EQ(na.value(QStringLiteral("BEDRIJF.0.NAAM")), naam + QStringLiteral(" (nieuw)"));
    EXPECT_EQ(na.value(QStringLiteral("SUBJECT.0.NAAM")), naam + QStringLiteral(" (nieuw)"));
    // What the dialog fills in by design: the re-inspection date when not
    // asked for, the legal form when none was chosen, the empty house
    // number of the postal address, "Monument" unticked, the postcode's
    // digits and letters joined without a blank, and outside an
    // application the copy of the name.
    for (const char* kolom : {"BEDRIJF.0.NAAM", "SUBJECT.0.NAAM", "SUBJECT.0.ORG_NAAM", "BEDRIJF.0.HERCONTROLEDD",
                              "BEDRIJF.0.RECHTSVORMNR", "BEDRIJF.0.POST_STRAATNUMMER", "BEDRIJF.0.ISMONUMENT",
                              "BEDRIJF.0.POSTCODE"})
      na.insert(QLatin1String(kolom), voor.value(QLatin1String(kolom)));
    EXPECT_EQ(Verschil(voor, na), QStringList());
  }
}

TEST_F(EditSampleBedrijfTest, AKvKDateIsStoredOnlyWhenTheUserChoseOne) {
  Exec(QStringLiteral("update bedrijf set kvkinschrijfdatum = null where subjectnr = 1"));
  ZavDatabase->CommitRetaining();
  // Shown as today, stored as nothing.
  SaveWith(1, [](TsfmBedrijfInvoer* f) { EXPECT_EQ(f->dtpKvKInschrijfdatum->date(), QDate(2024, 3, 15)); });
  EXPECT_EQ(Int(QStringLiteral("select count(*) from bedrijf where subjectnr = 1 and kvkinschrijfdatum is null")), 1);

  SaveWith(1, [](TsfmBedrijfInvoer* f) { f->dtpKvKInschrijfdatum->setDate(QDate(2003, 2, 1)); });
  EXPECT_EQ(Text(QStringLiteral("select cast(kvkinschrijfdatum as date) from bedrijf where subjectnr = 1")),
            QStringLiteral("01-02-2003"));
  // A stored date stays, also when it is today's.
  Exec(QStringLiteral("update bedrijf set kvkinschrijfdatum = '2024-03-15' where subjectnr = 1"));
  ZavDatabase->CommitRetaining();
  SaveWith(1, [](TsfmBedrijfInvoer*) {});
  EXPECT_EQ(Text(QStringLiteral("select cast(kvkinschrijfdatum as date) from bedrijf where subjectnr = 1")),
            QStringLiteral("15-03-2024"));
}
