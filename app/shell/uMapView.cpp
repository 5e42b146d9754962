/*
 * Draws a Web-Mercator tile map with pins and turns mouse input into panning, zooming and pin
 * drags. Positions become world pixels at the current zoom, and drawing, hit tests and drags work
 * as offsets from the world pixel of FCenter, which lies in the middle of the view. Painting also
 * drives the loading: paintEvent collects the tiles it lacks, RequestTiles hands them to the
 * fetcher, and a worker posts each result back to TileArrived, which stores it and asks for a
 * repaint. Tiles, pins and drag state are touched on the widget's thread only; the workers share
 * just the fetcher's queue, in-flight set and stop flag.
 */
#include "uMapView.h"

#include <curl/curl.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "uCurlGlobal.h"
#include "uLog.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// More than this many pixels between press and release is a drag, not a click.
constexpr int kClickSlop = 2;
// The room kept around fitted pins, in pixels.
constexpr int kFitMargin = 40;
// Tiles kept before those of other zoom levels are dropped.
constexpr int kMaxTiles = 512;
const QColor kBackground(229, 227, 223);

// Packs a tile into one number: zoom from bit 48 up, X in bits 24 to 47, Y in bits 0 to 23. At
// zoom 19 the highest X or Y is 524287, well within 24 bits, so the fields never overlap.
quint64 TileKey(int Z, int X, int Y) { return (quint64(Z) << 48) | (quint64(X) << 24) | quint64(Y); }
int KeyZoom(quint64 Key) { return int(Key >> 48); }

// The width and height of the whole world in pixels, doubling per zoom level: 512 at zoom 1, 1024
// at zoom 2.
double WorldSize(int Zoom) { return double(TMapView::kTileSize) * double(1 << Zoom); }

}  // namespace

// Y grows to the south, so latitude 0, longitude 0 at zoom 1 gives (256, 256). The sine is clamped
// because at a pole the logarithm would otherwise be infinite. Longitude is not wrapped: beyond
// 180 degrees it gives an x outside the world.
QPointF WorldPixel(const TLatLng& Position, int Zoom) {
  const double size = WorldSize(Zoom);
  const double sinLat = std::clamp(std::sin(Position.Lat * kPi / 180.0), -0.9999, 0.9999);
  const double x = (Position.Lng + 180.0) / 360.0 * size;
  const double y = (0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * kPi)) * size;
  return {x, y};
}

// Inverse of WorldPixel: y at half the world size makes n zero and so latitude 0. An x outside the
// world gives a longitude beyond 180 degrees, which paintEvent copes with by wrapping its columns.
TLatLng WorldPosition(const QPointF& Pixel, int Zoom) {
  const double size = WorldSize(Zoom);
  const double n = kPi - 2 * kPi * Pixel.y() / size;
  return {180.0 / kPi * std::atan(std::sinh(n)), Pixel.x() / size * 360.0 - 180.0};
}

// Fetches tiles on worker threads of its own. The queue holds what the view
// wants now; a new wish replaces it, so tiles scrolled out of view are not
// fetched. Each result goes to Done on the worker thread.
class TTileFetcher {
 public:
  using TDone = std::function<void(quint64 Key, const QImage& Image, bool Ok)>;

  explicit TTileFetcher(TDone Done) : FDone(std::move(Done)) { CurlGlobalInit(); }

  // The flag is set under the lock so that a worker about to sleep cannot miss it. The joins come
  // after the lock is released, since each worker needs FLock to leave its loop.
  ~TTileFetcher() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStop = true;
      FQueue.clear();
    }
    FWake.notify_all();
    for (std::thread& t : FThreads) t.join();
  }

  void Want(const QList<QPair<quint64, QString>>& Tiles) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FQueue.clear();
      // A tile being fetched is not queued again. New threads block on FLock until this scope
      // ends, so the queue cannot shrink meanwhile and even a single tile starts both of them.
      for (const auto& tile : Tiles)
        if (!FInFlight.count(tile.first)) FQueue.push_back(tile);
      while (FThreads.size() < kThreads && !FQueue.empty()) FThreads.emplace_back([this] { Run(); });
    }
    FWake.notify_all();
  }

 private:
  static constexpr size_t kThreads = 2;

  // Runs inside libcurl: a failure to grow ends the transfer instead of
  // raising through C code.
  static size_t Write(char* Data, size_t Size, size_t Count, void* Target) noexcept {
    try {
      static_cast<QByteArray*>(Target)->append(Data, qsizetype(Size * Count));
    } catch (...) {
      // A count other than the one offered makes libcurl fail the transfer, and Run then reports
      // the tile as not loaded.
      return 0;
    }
    return Size * Count;
  }

  // A nonzero result aborts the transfer, so stopping need not wait for a slow server. FStop is
  // read here without the lock, which is why it is atomic.
  static int Progress(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TTileFetcher*>(Self)->FStop ? 1 : 0;
  }

  void Run() {
    // One handle per thread, kept over all its tiles so that connections can be reused. Without a
    // handle the loop still runs and reports each tile as failed.
    CURL* h = curl_easy_init();
    for (;;) {
      QPair<quint64, QString> tile;
      {
        std::unique_lock<std::mutex> lock(FLock);
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FStop) break;
        tile = FQueue.front();
        FQueue.pop_front();
        // Done under the same lock as the pop, so Want finds the tile either in the queue or in
        // flight, never in neither.
        FInFlight.insert(tile.first);
      }
      QImage image;
      bool ok = false;
      if (h) {
        QByteArray body;
        const QByteArray url = tile.second.toUtf8();
        // Clears the options but keeps open connections, so every option has to be set again for
        // each tile.
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        // Keeps libcurl from using signals for its timeouts, which does not go with several
        // threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Calvane");
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TTileFetcher::Write);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TTileFetcher::Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        // Without this libcurl never calls Progress, and a stop could wait for the full timeout.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        // An HTTP error still returns CURLE_OK, so the status is checked apart; a 200 whose body
        // is not a readable image also counts as failed.
        long status = 0;
        if (curl_easy_perform(h) == CURLE_OK && curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
            status == 200)
          ok = image.loadFromData(body);
      }
      {
        std::lock_guard<std::mutex> lock(FLock);
        FInFlight.erase(tile.first);
        if (FStop) break;
      }
      // Called without the lock, so the callback cannot hold up Want or the other worker.
      FDone(tile.first, image, ok);
    }
    if (h) curl_easy_cleanup(h);
  }

  TDone FDone;
  // Guards FQueue and FInFlight, and the setting of FStop that FWake waits on.
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<QPair<quint64, QString>> FQueue;
  std::set<quint64> FInFlight;
  std::atomic<bool> FStop{false};
  std::vector<std::thread> FThreads;
};

TMapView::TMapView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("GMMap"));
  setMouseTracking(false);
  setFocusPolicy(Qt::WheelFocus);
  // Qt no longer erases the background, so paintEvent must fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The fetcher is stopped and joined before the widget goes, so no result
// arrives for a freed map (results already posted are dropped with it).
TMapView::~TMapView() { FFetcher.reset(); }

void TMapView::SetTileServer(const QString& UrlTemplate) {
  if (UrlTemplate == FTileServer) return;
  // Joins the old workers first; what they had already posted carries the old generation and is
  // dropped in TileArrived. The next RequestTiles makes a fetcher with the new one.
  FFetcher.reset();
  ++FGeneration;
  FTileServer = UrlTemplate;
  FTiles.clear();
  FFailed.clear();
  update();
}

QString TMapView::TileUrl(int Z, int X, int Y) const {
  const QString t = FTileServer.trimmed();
  if (!t.contains(QLatin1String("{z}")) || !t.contains(QLatin1String("{x}")) || !t.contains(QLatin1String("{y}")))
    return QString();
  QString url = t;
  url.replace(QLatin1String("{z}"), QString::number(Z));
  url.replace(QLatin1String("{x}"), QString::number(X));
  url.replace(QLatin1String("{y}"), QString::number(Y));
  return url;
}

void TMapView::PanTo(const TLatLng& Position) {
  FCenter = Position;
  update();
}

void TMapView::SetZoom(int Value) {
  FZoom = std::clamp(Value, kMinZoom, kMaxZoom);
  update();
}

// A widget without width or height counts as its size hint, so that fitting and conversion still
// have a view to work with.
QSize TMapView::ViewSize() const {
  const QSize s = size();
  return s.width() > 0 && s.height() > 0 ? s : sizeHint();
}

// Steps down from kFitOneZoom until the box around the positions fits within the margins, or
// kMinZoom is reached. In a 640 by 480 view the room is 560 by 400: two pins on the equator 10
// degrees apart are 910 pixels apart at zoom 7 and 455 at zoom 6, so 6 is chosen.
void TMapView::ZoomToFit(const QList<TLatLng>& Positions) {
  if (Positions.isEmpty()) return;
  double minLat = Positions[0].Lat, maxLat = minLat, minLng = Positions[0].Lng, maxLng = minLng;
  for (const TLatLng& p : Positions) {
    minLat = std::min(minLat, p.Lat);
    maxLat = std::max(maxLat, p.Lat);
    minLng = std::min(minLng, p.Lng);
    maxLng = std::max(maxLng, p.Lng);
  }
  const QSize view = ViewSize();
  const double roomX = std::max(1, view.width() - 2 * kFitMargin);
  const double roomY = std::max(1, view.height() - 2 * kFitMargin);
  // Pins close together are shown as closely as a single pin, no closer.
  int zoom = kFitOneZoom;
  for (; zoom > kMinZoom; --zoom) {
    const QPointF a = WorldPixel({maxLat, minLng}, zoom);
    const QPointF b = WorldPixel({minLat, maxLng}, zoom);
    if (b.x() - a.x() <= roomX && b.y() - a.y() <= roomY) break;
  }
  const QPointF a = WorldPixel({maxLat, minLng}, zoom);
  const QPointF b = WorldPixel({minLat, maxLng}, zoom);
  // The middle is taken in pixels, not degrees: Mercator stretches latitude, so the mean latitude
  // would not lie halfway down the view.
  FCenter = WorldPosition((a + b) / 2, zoom);
  FZoom = zoom;
  update();
}

int TMapView::AddMarker(const TLatLng& Position, bool Draggable) {
  FMarkers.append({Position, Draggable});
  update();
  return int(FMarkers.size()) - 1;
}

void TMapView::DeleteMarker(int Index) {
  if (Index < 0 || Index >= FMarkers.size()) return;
  FMarkers.removeAt(Index);
  // Removal shifts the later indexes, so FDragMarker could point at another pin; the running drag
  // ends without a report.
  if (FDrag == TDrag::Marker) FDrag = TDrag::None;
  update();
}

void TMapView::ClearMarkers() {
  FMarkers.clear();
  if (FDrag == TDrag::Marker) FDrag = TDrag::None;
  update();
}

QList<TLatLng> TMapView::Markers() const {
  QList<TLatLng> result;
  for (const TMarker& m : FMarkers) result.append(m.Position);
  return result;
}

QPointF TMapView::ToScreen(const TLatLng& Position) const {
  const QSize view = ViewSize();
  return WorldPixel(Position, FZoom) - WorldPixel(FCenter, FZoom) + QPointF(view.width() / 2.0, view.height() / 2.0);
}

TLatLng TMapView::FromScreen(const QPointF& Point) const {
  const QSize view = ViewSize();
  return WorldPosition(WorldPixel(FCenter, FZoom) + Point - QPointF(view.width() / 2.0, view.height() / 2.0), FZoom);
}

namespace {

// The pin's outline with its tip at the origin.
QRectF PinBounds() { return {-9, -29, 18, 30}; }

}  // namespace

// Searches from the last pin back, because later pins are painted over earlier ones. The test uses
// the bounding box, not the outline: a tip at (100, 100) is hit from x 91 to 109 and y 71 to 101.
int TMapView::MarkerAt(const QPoint& Point) const {
  for (int i = int(FMarkers.size()) - 1; i >= 0; --i)
    if (PinBounds().translated(ToScreen(FMarkers[i].Position)).contains(Point)) return i;
  return -1;
}

int TMapView::LoadedTileCount() const { return int(FTiles.size()); }

void TMapView::RequestTiles(const QList<quint64>& Keys) {
  if (Keys.isEmpty()) return;
  QList<QPair<quint64, QString>> tiles;
  for (quint64 key : Keys)
    tiles.append({key, TileUrl(KeyZoom(key), int((key >> 24) & 0xFFFFFF), int(key & 0xFFFFFF))});
  // Made on first need. The callback runs on a worker and only posts; the queued call brings
  // TileArrived to the map's own thread. The generation is copied now, so results stay tied to the
  // server they came from.
  if (!FFetcher)
    FFetcher = std::make_unique<TTileFetcher>([this, generation = FGeneration](quint64 Key, const QImage& Image, bool Ok) {
      QMetaObject::invokeMethod(
          this, [this, generation, Key, Image, Ok] { TileArrived(generation, Key, Image, Ok); }, Qt::QueuedConnection);
    });
  FFetcher->Want(tiles);
}

void TMapView::TileArrived(int Generation, quint64 Key, const QImage& Image, bool Ok) {
  // A tile can come twice: a repaint between the end of its transfer and this call asks for it
  // again.
  if (Generation != FGeneration || FTiles.contains(Key) || FFailed.contains(Key)) return;
  if (Ok) {
    // Tiles of the current zoom are kept, so panning at one level can hold more than kMaxTiles.
    if (FTiles.size() >= kMaxTiles)
      for (auto it = FTiles.begin(); it != FTiles.end();)
        it = KeyZoom(it.key()) == FZoom ? std::next(it) : FTiles.erase(it);
    FTiles.insert(Key, Image);
  } else {
    // A failed tile is not asked for again until the tile server changes; otherwise each repaint
    // would repeat the request.
    FFailed.insert(Key);
    GlobalLog->AddLog(ltDebug, QStringLiteral("TMapView: tile not loaded: ") +
                                   TileUrl(KeyZoom(Key), int((Key >> 24) & 0xFFFFFF), int(Key & 0xFFFFFF)));
  }
  update();
  if (OnTileArrived) OnTileArrived();
}

void TMapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);

  if (!TileUrl(0, 0, 0).isEmpty()) {
    const QPointF topLeft = WorldPixel(FCenter, FZoom) - QPointF(width() / 2.0, height() / 2.0);
    const int n = 1 << FZoom;
    const int tx0 = int(std::floor(topLeft.x() / kTileSize));
    const int ty0 = int(std::floor(topLeft.y() / kTileSize));
    const int tx1 = int(std::floor((topLeft.x() + width()) / kTileSize));
    const int ty1 = int(std::floor((topLeft.y() + height()) / kTileSize));
    QList<quint64> missing;
    for (int ty = std::max(ty0, 0); ty <= std::min(ty1, n - 1); ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) {
        // Columns wrap around the world, also left of zero: with n = 4, tx = -1 becomes 3. Rows do
        // not wrap and are bounded by the loop. Drawing uses the unwrapped tx, so a wide view at
        // low zoom repeats the world; the check on missing keeps such a repeated tile from being
        // listed twice.
        const int x = ((tx % n) + n) % n;
        const quint64 key = TileKey(FZoom, x, ty);
        const auto it = FTiles.constFind(key);
        if (it != FTiles.constEnd())
          p.drawImage(QPointF(tx * double(kTileSize) - topLeft.x(), ty * double(kTileSize) - topLeft.y()), *it);
        else if (!FFailed.contains(key) && !missing.contains(key))
          missing.append(key);
      }
    RequestTiles(missing);
  }

  p.setRenderHint(QPainter::Antialiasing);
  for (const TMarker& m : FMarkers) {
    const QPointF tip = ToScreen(m.Position);
    QPainterPath pin;
    pin.moveTo(tip);
    pin.lineTo(tip + QPointF(-6.5, -15));
    // Qt counts angles counterclockwise, so this runs clockwise over the top from lower left to
    // lower right. The circle's centre is 20 pixels above the tip, where the dot is drawn.
    pin.arcTo(QRectF(tip + QPointF(-8.5, -28.5), QSizeF(17, 17)), 205, -230);
    pin.closeSubpath();
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(220, 50, 50));
    p.drawPath(pin);
    p.setBrush(QColor(120, 20, 20));
    p.drawEllipse(tip + QPointF(0, -20), 3, 3);
  }
}

void TMapView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FPageLoaded) return;
  // Set before the callback, so a show event caused from within it does not report again.
  FPageLoaded = true;
  if (OnAfterPageLoaded) OnAfterPageLoaded(true);
}

void TMapView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    const int index = MarkerAt(pos);
    if (index >= 0 && OnMarkerRightClick) OnMarkerRightClick(index);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const int index = MarkerAt(pos);
  // A pin that may not be dragged acts as ground: dragging it pans, and a release without movement
  // is reported through OnClick.
  FDrag = index >= 0 && FMarkers[index].Draggable ? TDrag::Marker : TDrag::Ground;
  FDragMarker = index;
  FPressPoint = FLastPoint = pos;
  FMoved = false;
}

void TMapView::mouseMoveEvent(QMouseEvent* event) {
  if (FDrag == TDrag::None) return;
  const QPoint pos = event->position().toPoint();
  // FLastPoint stays at the press until the slop is exceeded, so the first real move includes
  // those pixels. Once FMoved is set, returning to the press point does not make it a click again.
  if (!FMoved && (pos - FPressPoint).manhattanLength() <= kClickSlop) return;
  FMoved = true;
  if (FDrag == TDrag::Ground) {
    FCenter = WorldPosition(WorldPixel(FCenter, FZoom) - QPointF(pos - FLastPoint), FZoom);
  } else if (FDragMarker >= 0 && FDragMarker < FMarkers.size()) {
    // Moves the tip by the pointer's step instead of placing it under the pointer, so the pin does
    // not jump when grabbed by its head.
    const QPointF tip = ToScreen(FMarkers[FDragMarker].Position) + QPointF(pos - FLastPoint);
    FMarkers[FDragMarker].Position = FromScreen(tip);
  }
  FLastPoint = pos;
  update();
}

void TMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || FDrag == TDrag::None) return;
  const TDrag drag = FDrag;
  // Ended before the callbacks, so a handler that changes the pins finds no drag running.
  FDrag = TDrag::None;
  if (drag == TDrag::Ground) {
    if (!FMoved && OnClick) OnClick(FromScreen(event->position()));
  } else if (FMoved && FDragMarker >= 0 && FDragMarker < FMarkers.size() && OnMarkerDragEnd) {
    OnMarkerDragEnd(FDragMarker, FMarkers[FDragMarker].Position);
  }
}

void TMapView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // A wheel notch is 120 units: 240 gives two steps, while a smaller delta such as 30 or -30 from
  // a fine device still gives one step in its direction.
  const int steps = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
  const int zoom = std::clamp(FZoom + steps, kMinZoom, kMaxZoom);
  if (zoom == FZoom) return;
  // The place under the pointer stays under it.
  const QPointF point = event->position();
  // Must be read before FZoom changes, since FromScreen converts with the current zoom.
  const TLatLng under = FromScreen(point);
  const QSize view = ViewSize();
  FZoom = zoom;
  // With the pointer 100 pixels right of the middle, the new centre lies 100 pixels left of that
  // place at the new zoom.
  FCenter = WorldPosition(WorldPixel(under, zoom) - (point - QPointF(view.width() / 2.0, view.height() / 2.0)), zoom);
  event->accept();
  update();
}
