// The bye-law information window: every showing hands the last table and
// record to its frame, which lists the record's fields.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "PermitsFixture.h"
#include "fmAPVInfo.h"
#include "uCompat.h"
#include "uAPVInfo.h"

namespace {

// Drives one information window through three modal showings and compares what its frame reports
// each time. The table name and record id are set on the window before exec(), and each showing
// appends the counted fields and the first field's value to one shared list.
class APVInfoTest : public PermitsTest {};

TEST_F(APVInfoTest, EveryShowingFillsTheFrameFromTheLastRecord) {
  Exec(QStringLiteral("insert into sh_lokaliteit (sh_lokaliteitid, naam, zichtbaar) values (1, 'Capaciteit', 1)"));
  // Field 2 has zichtbaar 0 and no value row, so the frame should count 1 field, not 2.
  Exec(QStringLiteral("insert into sh_lokaliteit (sh_lokaliteitid, naam, zichtbaar) values (2, 'Verborgen', 0)"));
  Exec(QStringLiteral("insert into shv_lokaliteit (sh_lokaliteitnr, lokaliteitnr, waarde) values (1, 12, '80')"));
  Exec(QStringLiteral("insert into shv_lokaliteit (sh_lokaliteitnr, lokaliteitnr, waarde) values (1, 13, '120')"));
  TfrmAPVInfo window;
  frmAPVInfo = &window;
  window.setWindowTitle(QStringLiteral("Lokaliteit Zaal"));
  window.SetTableName(QStringLiteral("LOKALITEIT"));
  window.SetRelevantID(12);
  QStringList gezien;
  auto toon = [&] {
    // Armed before exec(), which blocks until the callback clicks OK.
    WhenModal<TfrmAPVInfo>([&](TfrmAPVInfo* d) {
      TsfmAPVInfo* f = d->sfmAPVInfo1;
      gezien << Fmt(QStringLiteral("%s %d %d"), f->TableName, f->RelevantIDS(), int(f->lstFields->count()));
      f->lstFields->setCurrentRow(0);
      f->lstFieldsClick();
      gezien << f->memWaarde->toPlainText();
      d->cmdOK->click();
    });
    return window.exec();
  };
  EXPECT_EQ(toon(), mrOk);
  window.SetRelevantID(13);
  EXPECT_EQ(toon(), mrOk);
  EXPECT_EQ(toon(), mrOk);  // the last record again
  EXPECT_EQ(gezien, (QStringList{QStringLiteral("LOKALITEIT 12 1"), QStringLiteral("80"), QStringLiteral("LOKALITEIT 13 1"),
                                 QStringLiteral("120"), QStringLiteral("LOKALITEIT 13 1"), QStringLiteral("120")}));
  // The global pointed at a local window, so it is reset before that window is destroyed.
  frmAPVInfo = nullptr;
}

}  // namespace
