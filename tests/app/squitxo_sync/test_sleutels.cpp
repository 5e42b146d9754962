// Case keys of the case system are text in the database.
#include "SquitXOFixture.h"
#include "uExceptions.h"

using SleutelTest = SquitXOFixture;

// A key that is no number (another case system's, or an empty one) beside
// the case system's numbers must not break the look-up.
TEST_F(SleutelTest, ACaseIsFoundByItsKeyBesideKeysThatAreNoNumber) {
  for (const char* sleutel : {"ZAVZAAK12", "", "4711"})
    Exec(QStringLiteral("insert into zaak (zaakid, sxozaaksleutel) values (gen_id(gen_zaakid, 1), '%1')")
             .arg(QLatin1String(sleutel)));
  const int zaak = Int(QStringLiteral("select zaakid from zaak where sxozaaksleutel = '4711'"));
  EXPECT_EQ(FParent->GetZaakIDBySxoZaaksleutel(4711), zaak);
  try {
    FParent->GetZaakIDBySxoZaaksleutel(4712);
    ADD_FAILURE() << "no case has key 4712";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Aantal zaken bij SXO zaaksleutel 4712 niet gelijk aan 1: 0 zaken gevonden."));
  }
}
