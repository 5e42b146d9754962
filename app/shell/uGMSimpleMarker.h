#pragma once
// One marked location: its WGS84 position and its Dutch national grid (RD)
// coordinates, computed once when the marker is made. Positions are kept as
// 32-bit floats, so 52.1 is held (and written) as 52.099998.
#include <QList>
#include <QString>

// A position on the map, in WGS84 degrees.
struct TLatLng {
  double Lat = 0;
  double Lng = 0;
};

// RD x and y in metres of a WGS84 position (the published polynomial
// approximation). Constants and inputs are 32-bit floats; the sums are made
// in double. Near the reference point it is exact; elsewhere in the country
// it is within about half a metre of the official transformation.
void WGS84ToRDC(float Lat, float Lon, float& RdcX, float& RdcY);

class TGMSimpleMarker {
 public:
  // From a position of the map.
  explicit TGMSimpleMarker(const TLatLng& Position);
  // From a longitude and a latitude.
  TGMSimpleMarker(float Lon, float Lat);

  float Lat() const { return FLat; }
  float Lon() const { return FLon; }
  float RdcX() const { return FRdcX; }
  float RdcY() const { return FRdcY; }

 private:
  void Compute();

  float FLat = 0;
  float FLon = 0;
  float FRdcX = 0;
  float FRdcY = 0;
};

// The location text: every position as "(%.6f; %.6f)" (latitude; longitude)
// one after another, with a point as decimal separator; empty for none.
QString FormatLocations(const QList<TLatLng>& Positions);
// The pairs "(lat; lon)" of a location text, in order. Each number may use a
// point or a comma; signed numbers and anything else are skipped.
QList<TLatLng> ParseLocations(const QString& Text);
