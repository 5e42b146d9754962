#pragma once
// The letter template tags: the text between "<" and ">" of one tag
// ("bedrijf.naam", "leges.huidig.betaald", "persoon.achternaam.1") turned
// into the value that replaces the tag. Every value is read from the
// database when the tag is translated; nothing is cached.
//
// A value that cannot be found is no error: a fault text naming the tag
// takes its place in the letter. Only a failing query raises.
#include <QString>

// The value of one tag for the subject, company, second person (above 0
// switches the company tags to the person), area (settings, date format),
// process and product type. The product type is what tags without a number
// of their own read ("vergunning.registratienummer", "leges.huidig.waarde"):
// the product of the process, case or permit the letter is made for. Below
// 0 it is the product of the process; nothing set elsewhere takes part, so
// one letter's product never reaches another.
QString TranslateTag(int SubPersoonID, int BedrijfID, int SubjectID, const QString& Tag, int Gebied, int ProcesID,
                     int ProduktTypeNr = -1);

// The product type of a process; 0 without one.
int ProduktTypeVanProces(int ProcesID);

// The fault text of a tag the translator cannot place.
extern const QString kOnjuisteWaarde;
