#pragma once
// The StUF date texts the person-register, GBA-V and ZS-DMS couplings share:
// "yyyymmdd" and the sixteen-digit moment "yyyymmddhhnnsszz".
#include <QString>

#include "uCompat.h"

// The date as "yyyymmdd", or with WithTime as "yyyymmddhhnnsszzz" cut to 16
// characters (hundredths of a second).
QString DatumNaarStUF(bool WithTime, TDateTime Date);

// The date of a StUF date text; 0 for the empty text. Registers write an
// incomplete date with "00" for an unknown month or day: that reads as the
// first day of the known period ("19700000" is 1 January 1970, "19700500" 1
// May 1970), and a year "0000" as no date; such a text is logged. Raises
// Exception "Tijdstip is geen nummer." for a text that is no whole number,
// "Tijdstip in ongeldig formaat." for another length than 8, and
// EConvertError for a month or day the calendar does not have.
TDateTime StUFNaarDatum(const QString& Text);

// Year (characters 1-4), month (5-6) and day (7-8) of an 8-character text;
// raises Exception "Tijdstip in ongeldig formaat." for another length and
// EConvertError for a part that is no number.
void StUFDatumDelen(const QString& Text, int& Year, int& Month, int& Day);
