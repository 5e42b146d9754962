// The document ids a subject already knows, which a document system's list
// is checked against: its own documents' and those of its company's
// snapshots. Among thousands of companies, each with a snapshot and a
// document of it, they are found from the subject's own company: the
// companies are as many as the snapshots, so nothing steers the server to
// start from the subject unless the statement does.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppDbTest.h"
#include "DbWorkMonitor.h"
#include "uDocumentenLijstDms.h"
#include "uZavDatabase.h"

namespace {

constexpr int kBulk = 2000;

class BekendeIdsTest : public AppDbTest {
 protected:
  void SetUp() override {
    AppDbTest::SetUp();
    Exec(QStringLiteral(
             "execute block as declare i integer = 0; declare k integer; begin while (i < %1) do begin k = 100000 + i; "
             "insert into subject (subjectid, naam, gebiednr, deleted) values (:k, 'Bulk', 1, 0); insert into bedrijf "
             "(bedrijfid, subjectnr, naam) values (:k, :k, 'Bulk ' || :i); insert into ges_bedrijf (ges_bedrijfid, "
             "bedrijfnr) values (:k, :k); insert into ges_document (ges_documentid, ges_bedrijfnr, externid) values "
             "(:k, :k, 'bulk'); insert into document (documentid, subjectnr, externid) values (:k, :k, 'bulk'); i = i + "
             "1; end end")
             .arg(kBulk));
    FSubject = AddSubject(QStringLiteral("Een"));
    const int bedrijf = AddBedrijf(FSubject);
    Exec(QStringLiteral("insert into document (documentid, subjectnr, externid) values (11, %1, 'D-1')").arg(FSubject));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, externid) values (12, %1, 'D-1')").arg(FSubject));
    Exec(QStringLiteral("insert into document (documentid, subjectnr, externid) values (13, %1, NULL)").arg(FSubject));
    // Each snapshot of the company holds the documents it had then.
    for (int snapshot = 21; snapshot <= 23; ++snapshot) {
      Exec(QStringLiteral("insert into ges_bedrijf (ges_bedrijfid, bedrijfnr) values (%1, %2)").arg(snapshot).arg(bedrijf));
      for (const char* id : {"C-1", "D-1"})
        Exec(QStringLiteral("insert into ges_document (ges_documentid, ges_bedrijfnr, externid) values (%1, %2, '%3')")
                 .arg(snapshot * 10 + id[0])
                 .arg(snapshot)
                 .arg(QLatin1String(id)));
    }
    ZavDatabase->CommitRetaining();
  }

  int FSubject = -1;
};

TEST_F(BekendeIdsTest, TheSubjectsKnownIdsAreFoundFromItsOwnCompanyOnceEach) {
  testsupport::TDbWorkMonitor monitor(*FDb);
  const qint64 voor = monitor.Work().Reads;
  QStringList ids = TDocumentenLijstDms::BekendeIds(FSubject);
  const qint64 gelezen = monitor.Work().Reads - voor;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QStringList{QStringLiteral("C-1"), QStringLiteral("D-1")}));
  // A scan of the companies, the snapshots or their documents reads
  // thousands.
  EXPECT_LT(gelezen, kBulk / 10);
}

}  // namespace
