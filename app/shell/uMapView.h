#pragma once
// A map control of our own: a plain widget showing Web-Mercator tiles
// (z/x/y, 256 pixels, zoom 1 to 19) from a tile server named by a URL
// template, with draggable pins on top. Without a tile server, or where a
// tile cannot be fetched, the map shows its plain background. Tiles are
// fetched with libcurl off the user-interface thread.
//
// Mouse: dragging the ground pans, the wheel zooms around the pointer, a
// left click without movement on the ground is reported as a click, a pin
// is dragged with the left button and reported when dropped, and a right
// click on a pin is reported with its index.
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

#include "uGMSimpleMarker.h"

class TTileFetcher;

class TMapView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTileSize = 256;
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 19;
  // The zoom when fitting a single position.
  static constexpr int kFitOneZoom = 16;

  explicit TMapView(QWidget* parent = nullptr);
  ~TMapView() override;

  // The tile server: a URL template holding {z}, {x} and {y}. Any other
  // text (empty included) means no tiles. Changing it forgets the tiles.
  void SetTileServer(const QString& UrlTemplate);
  QString TileServer() const { return FTileServer; }
  // The tile address of one tile; empty without a usable template.
  QString TileUrl(int Z, int X, int Y) const;

  TLatLng Center() const { return FCenter; }
  int Zoom() const { return FZoom; }
  void PanTo(const TLatLng& Position);
  // Bounded to kMinZoom..kMaxZoom.
  void SetZoom(int Value);
  // Centres and zooms so that every position is in view; a single position
  // (or positions that coincide) gets kFitOneZoom. Nothing for none.
  void ZoomToFit(const QList<TLatLng>& Positions);

  // Pins, in the order they were added. Returns the new pin's index.
  int AddMarker(const TLatLng& Position, bool Draggable = true);
  // Ignores an index outside the list.
  void DeleteMarker(int Index);
  void ClearMarkers();
  int MarkerCount() const { return int(FMarkers.size()); }
  TLatLng Marker(int Index) const { return FMarkers.at(Index).Position; }
  QList<TLatLng> Markers() const;

  // The widget point of a position, and the position under a widget point.
  QPointF ToScreen(const TLatLng& Position) const;
  TLatLng FromScreen(const QPointF& Point) const;
  // The topmost pin drawn at the point; -1 when none.
  int MarkerAt(const QPoint& Point) const;

  // True once the map has been shown.
  bool PageLoaded() const { return FPageLoaded; }
  // Tiles held, and tiles that failed (shown as background).
  int LoadedTileCount() const;
  int FailedTileCount() const { return int(FFailed.size()); }

  // On the first show only, once (First is then True).
  std::function<void(bool First)> OnAfterPageLoaded;
  std::function<void(const TLatLng& Position)> OnClick;
  std::function<void(int Index, const TLatLng& Position)> OnMarkerDragEnd;
  std::function<void(int Index)> OnMarkerRightClick;
  // After a tile arrived (or failed) and the map was asked to redraw.
  std::function<void()> OnTileArrived;

  QSize sizeHint() const override { return {640, 480}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct TMarker {
    TLatLng Position;
    bool Draggable = true;
  };
  enum class TDrag { None, Ground, Marker };

  void TileArrived(int Generation, quint64 Key, const QImage& Image, bool Ok);
  void RequestTiles(const QList<quint64>& Keys);
  QSize ViewSize() const;

  QString FTileServer;
  TLatLng FCenter;
  int FZoom = 12;
  QList<TMarker> FMarkers;
  bool FPageLoaded = false;

  QHash<quint64, QImage> FTiles;
  QSet<quint64> FFailed;
  std::unique_ptr<TTileFetcher> FFetcher;
  // Raised with every change of server: late tiles of an earlier one are dropped.
  int FGeneration = 0;

  TDrag FDrag = TDrag::None;
  int FDragMarker = -1;
  QPoint FPressPoint;
  QPoint FLastPoint;
  bool FMoved = false;
};

// Web-Mercator: the world pixel of a position at a zoom level, and back.
QPointF WorldPixel(const TLatLng& Position, int Zoom);
TLatLng WorldPosition(const QPointF& Pixel, int Zoom);
