// An intake for an existing company among thousands: the form reads the
// company's own persons and terraces, never every person or every
// terrace's hours, and finds the applicant among its own persons only.
#include <QCheckBox>
#include <QComboBox>

#include "AanvraagFixture.h"
#include "DbWorkMonitor.h"
#include "uAanvraag.h"
#include "uZavDatabase.h"

namespace {
constexpr int kBulk = 2000;
constexpr int kBase = 1000000;
// A scan of the persons reads 3 * kBulk records, one of the terrace hours
// kBulk; the settings and models the intake reads are a few hundred.
constexpr qint64 kMaxReads = kBulk / 2;
}  // namespace

TEST_F(AanvraagTest, AnIntakeForACompanyAmongThousandsReadsItsOwnPersonsAndTerracesOnly) {
  // Namesakes of the applicant at every other company.
  Exec(QStringLiteral("execute block as declare i integer = 0; declare k integer; begin while (i < %1) do begin "
                      "k = %2 + i; insert into subject (subjectid, naam, gebiednr, deleted) values (:k, 'Bulk', 1, 0); "
                      "insert into persoon (persoonid, voornaam, achternaam) values (3 * :k, 'Jan', 'Dijk'); "
                      "insert into persoon (persoonid, voornaam, achternaam) values (3 * :k + 1, 'Piet', 'Berg'); "
                      "insert into persoon (persoonid, voornaam, achternaam) values (3 * :k + 2, 'Kees', 'Zon'); "
                      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k, :k, 1, 0); "
                      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k + 1, :k, 1, 2); "
                      "insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (3 * :k + 2, :k, 1, 3); "
                      "insert into terras (terrasid, bedrijfnr) values (:k, :k); "
                      "insert into terrasoptijden (terrasoptijdenid, terrasnr) values (:k, :k); i = i + 1; end end")
           .arg(kBulk)
           .arg(kBase));
  int bedrijf = -1, leeg = -1;
  const int subject = BestaandBedrijf(QStringLiteral("Cafe"), QStringLiteral("Markt"), 1, QString(), bedrijf);
  const int leegSubject = BestaandBedrijf(QStringLiteral("Bar"), QStringLiteral("Dam"), 2, QString(), leeg);
  // Jan is applicant and manager, Piet manager.
  Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam) values (601, 'Jan', 'Dijk')"));
  Exec(QStringLiteral("insert into persoon (persoonid, voornaam, achternaam) values (602, 'Piet', 'Berg')"));
  for (const QString& row : {QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (601, %1, 1, 0)"),
                             QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (601, %1, 1, 2)"),
                             QStringLiteral("insert into rolpersoon (persoonnr, subjectnr, produkttypenr, rolnr) values (602, %1, 1, 2)")})
    Exec(row.arg(subject));
  Exec(QStringLiteral("insert into terras (terrasid, bedrijfnr) values (971, %1)").arg(leeg));
  Exec(QStringLiteral("insert into terrasoptijden (terrasoptijdenid, terrasnr) values (981, 971)"));
  ZavDatabase->CommitRetaining();
  const int personen = Count(QStringLiteral("select count(*) from persoon"));

  testsupport::TDbWorkMonitor monitor(*FDb);
  auto reads = [&monitor, last = monitor.Work().Reads]() mutable {
    const qint64 now = monitor.Work().Reads;
    const qint64 result = now - last;
    last = now;
    return result;
  };
  Open(subject, false, [&](TfrmAanvraag& f) {
    // The pick lists hold the company's persons once each, the applicant chosen.
    EXPECT_LT(reads(), kMaxReads);
    QStringList namen;
    for (int i = 0; i < f.cbxAanvraagVoornaam->count(); ++i)
      namen << f.cbxAanvraagVoornaam->itemText(i) + QLatin1Char(' ') + f.cbxAanvraagAchternaam->itemText(i);
    EXPECT_EQ(namen, QStringList({"Jan Dijk", "Piet Berg"}));
    EXPECT_EQ(f.cbxAanvraagVoornaam->currentText(), QStringLiteral("Jan"));
    // The applicant written is the company's own Jan Dijk.
    f.chkKeepInfo->setChecked(true);
    f.SetAfspraakDatum(QDateToDateTime(QDate(2024, 3, 21)));
    f.chkDH->setChecked(true);
    reads();
    f.cmdOKClick();
    EXPECT_LT(reads(), kMaxReads);
  });
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 1").arg(subject)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from persoon")), personen);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from rolpersoon where subjectnr = %1 and rolnr = 0 and persoonnr <> 601")
                      .arg(subject)),
            0);

  // Without keeping the data, the company's terrace hours go, no other's.
  Open(leegSubject, false, [&](TfrmAanvraag& f) {
    f.chkKeepInfo->setChecked(false);
    f.cbxAanvraagAchternaam->setEditText(QStringLiteral("Vries"));
    f.SetAfspraakDatum(QDateToDateTime(QDate(2024, 3, 21)));
    f.chkDH->setChecked(true);
    reads();
    f.cmdOKClick();
    EXPECT_LT(reads(), kMaxReads);
  });
  EXPECT_EQ(Count(QStringLiteral("select count(*) from proces where subjectnr = %1 and produkttypenr = 1").arg(leegSubject)), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from terrasoptijden")), kBulk);
}
