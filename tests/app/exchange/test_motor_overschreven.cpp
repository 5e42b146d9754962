// How the notes of two writes of one item join: what the item's take-back
// puts back is what stood before its first write.
#include <gtest/gtest.h>

#include "uOverschreven.h"

namespace {

// These tests check how SamenOverschreven joins the values overwritten by an earlier and a later
// write. Waarde builds entries that all name the same row, ZAAKID 7 of ZAAK, so entries differ
// only in column and values. Tekst turns the joined list into short lines, which are compared in
// order with the expected ones.
TOverschreven Waarde(const char* Kolom, const QVariant& Voor, const QVariant& Na) {
  return {QStringLiteral("ZAAK"), QStringLiteral("ZAAKID"), 7, QString(), QString::fromLatin1(Kolom), ftString, Voor, Na};
}

// "kolom voor>na" for each joined value.
QStringList Tekst(const QList<TOverschreven>& Waarden) {
  QStringList tekst;
  // An invalid Voor, the value for null, is spelled out so that it differs from an empty text.
  for (const TOverschreven& w : Waarden)
    tekst << w.Kolom + QLatin1Char(' ') + (w.Voor.isValid() ? w.Voor.toString() : QStringLiteral("null")) +
                 QLatin1Char('>') + w.Na.toString();
  return tekst;
}

TEST(SamenOverschreven, AValueBothWritesChangedKeepsWhatStoodBeforeTheFirst) {
  struct TGeval {
    const char* Wat;
    QList<TOverschreven> Eerder, Later;
    QStringList Samen;
  };
  // The earlier Voor is kept only where the later write started from the earlier Na: oud>ja and
  // ja>laat give oud>laat, but ander>laat stays as it is.
  const TGeval gevallen[] = {
      {"changed again by the later write",
       {Waarde("BESLUIT", "oud", "ja")},
       {Waarde("BESLUIT", "ja", "laat")},
       {"BESLUIT oud>laat"}},
      {"changed from null and again",
       {Waarde("BESLUITDD", QVariant(), "2024-03-01")},
       {Waarde("BESLUITDD", "2024-03-01", "2024-03-08")},
       {"BESLUITDD null>2024-03-08"}},
      {"another write changed it between the two",
       {Waarde("BESLUIT", "oud", "ja")},
       {Waarde("BESLUIT", "ander", "laat")},
       {"BESLUIT ander>laat"}},
      {"written back to what stood before",
       {Waarde("BESLUIT", "oud", "ja")},
       {Waarde("BESLUIT", "ja", "oud")},
       {}},
      {"left by the later write, and one only it changed",
       {Waarde("BESLUIT", "oud", "ja")},
       {Waarde("OPMERKING", "a", "b")},
       {"BESLUIT oud>ja", "OPMERKING a>b"}},
  };
  for (const TGeval& g : gevallen) {
    SCOPED_TRACE(g.Wat);
    EXPECT_EQ(Tekst(SamenOverschreven(g.Eerder, g.Later)), g.Samen);
  }
}

}  // namespace
