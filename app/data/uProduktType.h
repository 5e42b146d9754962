#pragma once
// Product types of processes and the product type behind a process-model
// edge code.
#include <QString>
#include <initializer_list>
#include <type_traits>

// A set of a small enumeration (ordinals 0 to 63), as the original's sets.
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TEnumSet FromValue(quint64 bits) {
    TEnumSet set;
    set.FBits = bits;
    return set;
  }
  constexpr quint64 Value() const { return FBits; }
  constexpr bool Contains(E v) const { return (FBits >> Bit(v)) & 1u; }
  constexpr void Include(E v) { FBits |= quint64(1) << Bit(v); }
  constexpr void Exclude(E v) { FBits &= ~(quint64(1) << Bit(v)); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Clear() { FBits = 0; }
  constexpr bool operator==(const TEnumSet&) const = default;
  constexpr TEnumSet operator+(const TEnumSet& other) const { return FromValue(FBits | other.FBits); }
  constexpr TEnumSet operator-(const TEnumSet& other) const { return FromValue(FBits & ~other.FBits); }
  constexpr TEnumSet operator*(const TEnumSet& other) const { return FromValue(FBits & other.FBits); }

 private:
  static constexpr unsigned Bit(E v) { return static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(v)); }
  quint64 FBits = 0;
};

// The ordinal is the product type number (PRODUKTTYPE.PRODUKTTYPEID).
enum TCurrentProduktType : int {
  cpZeroo = 0,
  cpDrankHoreca = 1,
  cpGebruiksVergunning = 2,
  cpExploitatie = 3,
  cpTerrasVergunning = 4,
  cpAanwezigheid = 5,
  cpBouw = 6,
  cpReclame = 7,
  cpGedoogVerklaring = 8,
  cpTapOntheffing = 9,
  cpOntheffingSluitingstijden = 10,
  cpAbsolete = 11,
  cpMeldingMilieu = 12,
  cpVergunningMilieu = 13,
  cpVerlof = 14,
  cpConvenant = 15,
  cpOntheffingInrichtingseisen = 16,
  cpBibob = 17,
  cpLogiesVergunning = 18,
  cpHandhaving = 19,
  cpAPV = 20,
  cpVerhuurTerras = 21,
  cpEvenementen = 22,
  cpVoorlopigeVergunning = 23,
  cpSeksInrichting = 24,
  cpEscort = 25,
  cpSpeelautomaten = 26,
  cpNachtOntheffing = 27,
  cpBijzonderheid = 28,
  cpOverigeVergunningen = 29,
  cpExploitatieGrowshop = 30,
  cpVoetbalVergunning = 31,
  cpExploitatieCoffeeshop = 32,
  cpBezwaarEnBeroep = 33
};
constexpr TCurrentProduktType cpFirst = cpZeroo;
constexpr TCurrentProduktType cpLast = cpBezwaarEnBeroep;

using TCurrentProduktTypes = TEnumSet<TCurrentProduktType>;

// The process-type code of an edge code ("edge_dh1_5a" and "dh1_5a" give
// "dh1"): a leading "edge_" and then a leading "apv" (which sets IsApv) are
// stripped, and the rest is cut before its first "_". Empty when no "_"
// follows. Logs the call at debug level.
QString GetProcesTypeCode(const QString& EdgeCode, bool& IsApv);

// The product type number of an edge code: 20 for bye-law (apv) edges,
// otherwise by the prefix of the process-type code. Raises EAssertionFailed
// "Geen produkttypenr gevonden bij edgecode <code>." when no prefix matches.
int GetProduktTypeNrFromEdgeCode(const QString& EdgeCode);
