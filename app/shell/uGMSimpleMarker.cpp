/*
 * Converts WGS84 degrees to RD metres and turns lists of positions into text and back. Both marker
 * constructors end in Compute, which fills the RD pair through WGS84ToRDC and logs it.
 * FormatLocations and ParseLocations share one notation, so a change to one has to be matched in
 * the other.
 */
#include "uGMSimpleMarker.h"

#include <QRegularExpression>

#include "qvlib.h"
#include "uCompat.h"
#include "uLog.h"

namespace {

// The reference point Amersfoort and its RD coordinates.
constexpr float kPhi0 = 52.15517440f;
constexpr float kLambda0 = 5.38720621f;
constexpr float kX0 = 155000.0f;
constexpr float kY0 = 463000.0f;
constexpr float kScale = 0.36f;

// One term adds Coefficient * dPhi^P * dLambda^Q.
struct TTerm {
  int P;
  int Q;
  float Coefficient;
};

// Terms for x. The first one is the largest for a shift in longitude: one degree east gives
// dLambda 0.36, and 0.36 * 190094.945 is about 68434 metres.
constexpr TTerm kR[] = {{0, 1, 190094.945f}, {1, 1, -11832.228f}, {2, 1, -114.221f},
                        {0, 3, -32.391f},    {1, 0, -0.705f},     {3, 1, -2.340f},
                        {1, 3, -0.608f},     {0, 2, -0.008f},     {2, 3, 0.148f}};

// Terms for y. Neither table has a term with both powers 0, so at the reference point both sums
// are 0 and the result is exactly (155000, 463000).
constexpr TTerm kS[] = {{1, 0, 309056.544f}, {0, 2, 3638.893f}, {2, 0, 73.077f}, {1, 2, -157.984f},
                        {3, 0, 59.788f},     {0, 1, 0.433f},    {2, 2, -6.439f}, {1, 1, -0.032f},
                        {0, 4, 0.092f},      {1, 4, -0.054f}};

// Exponent 0 gives 1, which leaves that difference out of the term.
double Power(double Base, int Exponent) {
  double result = 1;
  for (int i = 0; i < Exponent; ++i) result *= Base;
  return result;
}

template <size_t N>
double Sum(const TTerm (&Terms)[N], double DPhi, double DLambda) {
  double result = 0;
  for (const TTerm& t : Terms) result += double(t.Coefficient) * Power(DPhi, t.P) * Power(DLambda, t.Q);
  return result;
}

}  // namespace

void WGS84ToRDC(float Lat, float Lon, float& RdcX, float& RdcY) {
  const double dPhi = double(kScale) * (double(Lat) - double(kPhi0));
  const double dLambda = double(kScale) * (double(Lon) - double(kLambda0));
  RdcX = float(double(kX0) + Sum(kR, dPhi, dLambda));
  RdcY = float(double(kY0) + Sum(kS, dPhi, dLambda));
}

TGMSimpleMarker::TGMSimpleMarker(const TLatLng& Position) : FLat(float(Position.Lat)), FLon(float(Position.Lng)) {
  Compute();
}

// Takes longitude first, the reverse of TLatLng; both are floats, so the compiler does not notice
// a swap.
TGMSimpleMarker::TGMSimpleMarker(float Lon, float Lat) : FLat(Lat), FLon(Lon) { Compute(); }

void TGMSimpleMarker::Compute() {
  WGS84ToRDC(FLat, FLon, FRdcX, FRdcY);
  GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("Created TGMSimpleMarker: WGS84 (%.6f, %.6f); RDC (%.6f, %.6f)"),
                                 double(FLat), double(FLon), double(FRdcX), double(FRdcY)));
}

QString FormatLocations(const QList<TLatLng>& Positions) {
  // The text is stored and read back, so its separator never follows the
  // program's settings.
  TFormatSettings punt = FormatSettings();
  punt.DecimalSeparator = QLatin1Char('.');
  QString result;
  for (const TLatLng& p : Positions)
    result = Format(QStringLiteral("%s(%.6f; %.6f)"), {result, double(float(p.Lat)), double(float(p.Lng))}, punt);
  return result;
}

QList<TLatLng> ParseLocations(const QString& Text) {
  // Both numbers need decimals and one space must follow the semicolon: "(52.1; 5.4)" matches,
  // "(52; 5)" does not.
  static const QRegularExpression pair(QStringLiteral("\\((\\d+[,.]\\d+); (\\d+[,.]\\d+)\\)"));
  QList<TLatLng> result;
  for (auto it = pair.globalMatch(Text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    result.append({StrToFloatAnySeparator(m.captured(1)), StrToFloatAnySeparator(m.captured(2))});
  }
  return result;
}
