#pragma once
// Whole numbers in Dutch and English words, the Dutch "legal" style that
// writes every thousand in full, and amounts of money with a currency and a
// cents name. Plain functions without state; the words are lower case.
#include <QString>

#include "uExceptions.h"

// Raised for an amount whose whole part does not fit in 64 bits.
CALVANE_DECLARE_EXCEPTION(EInvalidOp, Exception)

// "nl": Dutch words, "en": English words (exact, case-sensitive); any other
// language gives "huh?". Every 64-bit value is written.
QString NumToWords(const QString& Language, qint64 Value);
// "nl": the legal style, preceded by "min " when Value is negative; any
// other language gives "huh?".
QString NumToLegalWords(const QString& Language, qint64 Value);
// Dutch: the whole amount, CurrencyName, "en", the cents and CentsName,
// joined by blanks, with one "min " in front of a negative amount that does
// not round to zero. Cents are rounded half to even; cents that round to
// 100 count as one more whole. Raises EInvalidOp when the amount is not
// finite or its whole part does not fit in 64 bits.
QString AmountToWords(double Amount, const QString& CurrencyName, const QString& CentsName, bool Legal);
