// The map of event locations: the conversion to the national grid, the
// location text, the map dialog driven by the mouse, its tiles from a
// loopback server, and the step frame's question for an event's locations.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include <httplib.h>

#include <mutex>
#include <thread>

#include "ToolsFixture.h"
#include "uCompat.h"
#include "uGMSimpleMarker.h"
#include "uGMaps.h"
#include "uMapView.h"
#include "uShellServices.h"

namespace {

using apptest::Exec;
using apptest::Text;

// --- The conversion --------------------------------------------------------------------

struct TRdPoint {
  // Printed with a failed expectation, so the point that is off can be told from the other four.
  const char* Name;
  // Degrees for the first two, metres in the national grid for the last two. They are kept as
  // doubles and narrowed to float only at the call.
  double Lat, Lon, X, Y;
};

// The official transformation's test points (ETRS89 to RD); the polynomial
// is within 0.43 m of them, 0.53 m with 32-bit floats.
const TRdPoint kTestPoints[] = {
    {"Amersfoort", 52.155172897, 5.387203657, 155000.00, 463000.00},
    {"Texel", 53.160753042, 4.824761912, 117380.12, 575040.34},
    {"Noord-Groningen", 53.419482050, 6.776726674, 247380.56, 604580.78},
    {"Zeeuws-Vlaanderen", 51.368607152, 3.397588595, 16460.91, 377380.23},
    {"Zuid-Limburg", 50.792584916, 5.773795548, 182260.45, 311480.67},
};

// The limit of 0.6 m sits just above the 0.53 m that 32-bit floats give, so a small loss of
// precision in the polynomial already fails here.
TEST(WGS84ToRDC, TheNationalTestPointsComeOutWithinSixtyCentimetres) {
  for (const TRdPoint& p : kTestPoints) {
    float x = 0, y = 0;
    // Latitude goes in first; x and y come back through the reference arguments.
    WGS84ToRDC(float(p.Lat), float(p.Lon), x, y);
    EXPECT_NEAR(x, p.X, 0.6) << p.Name;
    EXPECT_NEAR(y, p.Y, 0.6) << p.Name;
    // Both constructors compute the same.
    const TGMSimpleMarker fromMap(TLatLng{p.Lat, p.Lon});
    // This constructor takes the longitude first, the other way round from TLatLng and WGS84ToRDC.
    // Both arguments are floats, so a swap would still compile.
    const TGMSimpleMarker fromValues(float(p.Lon), float(p.Lat));
    // Compared without a tolerance: the same float input through the same computation has to give
    // the same bits. One marker is checked on X and the other on Y.
    EXPECT_EQ(fromMap.RdcX(), x) << p.Name;
    EXPECT_EQ(fromValues.RdcY(), y) << p.Name;
    EXPECT_EQ(fromValues.Lat(), float(p.Lat)) << p.Name;
  }
}

// An exact comparison is possible because 155000 and 463000 are whole numbers below 2^24, which a
// float holds without rounding. The map dialog falls back on this same point as its centre when no
// setting gives one.
TEST(WGS84ToRDC, TheReferencePointIsTheOriginExactly) {
  float x = 0, y = 0;
  WGS84ToRDC(52.15517440f, 5.38720621f, x, y);
  EXPECT_EQ(x, 155000.0f);
  EXPECT_EQ(y, 463000.0f);
}

// --- The location text -----------------------------------------------------------------

TEST(LocationText, ReadsPairsWithEitherSeparatorAndSkipsTheRest) {
  // Count is the number of pairs that must be found. A comma or a point may stand in the number,
  // text around a pair is passed over, a minus sign rejects the pair, and so does a missing space
  // after the semicolon, as in "(52.1;4.9)".
  const struct {
    const char* Text;
    int Count;
  } cases[] = {
      {"(52,1; 4,9)(52.1; 4.9)", 2},
      {"(-52.1; 4.9)", 0},
      {"(52.1; -4.9)", 0},
      {"geen paren", 0},
      {"", 0},
      {"(52.1;4.9)", 0},
      {"voor (52.1; 4.9) na", 1},
  };
  // The text is printed on failure, and EXPECT lets the remaining cases run after one has failed.
  for (const auto& c : cases) EXPECT_EQ(ParseLocations(QString::fromUtf8(c.Text)).size(), c.Count) << c.Text;
  const QList<TLatLng> twee = ParseLocations(QStringLiteral("(52,1; 4,9)(52.1; 4.9)"));
  ASSERT_EQ(twee.size(), 2);
  // Equal to the last bit, since "52,1" and "52.1" are two spellings of one number.
  EXPECT_EQ(twee[0].Lat, twee[1].Lat);
  EXPECT_EQ(twee[0].Lng, twee[1].Lng);
  // Parsing keeps double precision: 4.9 as a float would be off by about 1e-7 and fail here. The
  // rounding to float seen in the next test therefore belongs to the writing.
  EXPECT_DOUBLE_EQ(twee[0].Lng, 4.9);
}

// 52.125, 4.875, 52.5 and 5.25 are exact in binary, so a conversion to float leaves them unchanged
// and the expected text shows the format alone.
TEST(LocationText, WritesSixDecimalsWithAPointWhateverTheSettings) {
  const QList<TLatLng> positions{{52.125, 4.875}, {52.5, 5.25}};
  const QString expected = QStringLiteral("(52.125000; 4.875000)(52.500000; 5.250000)");
  EXPECT_EQ(FormatLocations(positions), expected);
  // The separator is program-wide state. It is put back before the result is judged, so later
  // tests do not run with a comma.
  const QChar before = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  const QString withComma = FormatLocations(positions);
  FormatSettings().DecimalSeparator = before;
  EXPECT_EQ(withComma, expected);
  // Positions are 32-bit floats.
  EXPECT_EQ(FormatLocations({{52.1, 4.9}}), QStringLiteral("(52.099998; 4.900000)"));
  // An empty list gives an empty text, without brackets.
  EXPECT_EQ(FormatLocations({}), QString());
}

// --- The map control -------------------------------------------------------------------

void Mouse(QWidget* Widget, QEvent::Type Type, const QPoint& Pos, Qt::MouseButton Button) {
  // Qt's buttons() is the state after the event: nothing is held any more after a release, while a
  // press or a move still reports the button as down.
  const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, QPointF(Pos), Widget->mapToGlobal(QPointF(Pos)), Button, buttons, Qt::NoModifier);
  // sendEvent runs the widget's handler before it returns, so a test can check the map on the next
  // line without turning the event loop. The event stays on the stack, as sendEvent takes no
  // ownership.
  QApplication::sendEvent(Widget, &event);
}

// Press and release share one point; with no movement between them the map takes the pair for a
// click and not for a drag.
void Click(QWidget* Widget, const QPoint& Pos, Qt::MouseButton Button = Qt::LeftButton) {
  Mouse(Widget, QEvent::MouseButtonPress, Pos, Button);
  Mouse(Widget, QEvent::MouseButtonRelease, Pos, Button);
}

// Sends a stop halfway before the end point, so the map has to handle more than one move in a row.
// From (500, 400) to (520, 380) the moves are at (510, 390) and (520, 380).
void Drag(QWidget* Widget, const QPoint& From, const QPoint& To) {
  Mouse(Widget, QEvent::MouseButtonPress, From, Qt::LeftButton);
  Mouse(Widget, QEvent::MouseMove, (From + To) / 2, Qt::LeftButton);
  Mouse(Widget, QEvent::MouseMove, To, Qt::LeftButton);
  Mouse(Widget, QEvent::MouseButtonRelease, To, Qt::LeftButton);
}

// Delta is in eighths of a degree, where 120 is one notch of an ordinary wheel. The pixel delta is
// left empty, as with a plain mouse.
void Wheel(QWidget* Widget, const QPoint& Pos, int Delta) {
  QWheelEvent event(QPointF(Pos), Widget->mapToGlobal(QPointF(Pos)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Widget, &event);
}

// The widget is not shown; its size alone fixes the projection. At 600 by 400 the centre lies at
// (300, 200), which the single fitted position must hit.
TEST(MapView, ProjectsAndFitsPositions) {
  TMapView map;
  map.resize(600, 400);
  const TLatLng amsterdam{52.3731, 4.8922};
  // There and back again: FromScreen and ToScreen have to be each other's inverse, whatever the
  // view is at this moment.
  const QPointF back = map.ToScreen(map.FromScreen(QPointF(123, 77)));
  EXPECT_NEAR(back.x(), 123, 1e-6);
  EXPECT_NEAR(back.y(), 77, 1e-6);

  // One position has no extent from which a zoom could follow, so the fixed kFitOneZoom is used
  // and the position is centred.
  map.ZoomToFit({amsterdam});
  EXPECT_EQ(map.Zoom(), TMapView::kFitOneZoom);
  EXPECT_NEAR(map.ToScreen(amsterdam).x(), 300, 0.5);
  EXPECT_NEAR(map.ToScreen(amsterdam).y(), 200, 0.5);

  const TLatLng maastricht{50.8514, 5.6910};
  // The two cities lie about 1.5 degrees of latitude apart, so the fit has to zoom out below the
  // level for a single position.
  map.ZoomToFit({amsterdam, maastricht});
  EXPECT_LT(map.Zoom(), TMapView::kFitOneZoom);
  for (const TLatLng& p : {amsterdam, maastricht}) EXPECT_TRUE(QRectF(map.rect()).contains(map.ToScreen(p)));

  // SetZoom holds a value at its limits instead of refusing it: 40 becomes kMaxZoom and 0 becomes
  // kMinZoom.
  map.SetZoom(40);
  EXPECT_EQ(map.Zoom(), TMapView::kMaxZoom);
  map.SetZoom(0);
  EXPECT_EQ(map.Zoom(), TMapView::kMinZoom);
}

// TileUrl takes zoom, column and row in that order. An empty address means there is no usable
// server.
TEST(MapView, UsesOnlyATemplateWithAllThreePlaceholders) {
  TMapView map;
  EXPECT_EQ(map.TileUrl(3, 4, 5), QString());
  map.SetTileServer(QStringLiteral("http://tegels.example/{z}/{x}/{y}.png"));
  EXPECT_EQ(map.TileUrl(3, 4, 5), QStringLiteral("http://tegels.example/3/4/5.png"));
  // Without {y} each row of a column would get the same address. The incomplete template also
  // replaces the good one before it, so the old server is not kept.
  map.SetTileServer(QStringLiteral("http://tegels.example/{z}/{x}.png"));
  EXPECT_EQ(map.TileUrl(3, 4, 5), QString());
}

// --- The map dialog --------------------------------------------------------------------

class MapDialogTest : public ToolsTest {
 protected:
  // FMap owns the dialog; frmGMaps only points at it, for the program code that looks the dialog
  // up there. The fixed size gives the mouse positions in the tests a known map under them.
  void SetUp() override {
    ToolsTest::SetUp();
    FMap = std::make_unique<TfrmGMaps>();
    frmGMaps = FMap.get();
    FMap->resize(800, 600);
  }
  // The shared pointer is cleared before the dialog is destroyed, so nothing can reach a deleted
  // dialog through it. The base class goes last, as it was set up first.
  void TearDown() override {
    frmGMaps = nullptr;
    FMap.reset();
    ToolsTest::TearDown();
  }
  // The widget point of a pin's head, where it is grabbed.
  QPoint Head(int Index) const { return FMap->GMMap->ToScreen(FMap->GMMap->Marker(Index)).toPoint() + QPoint(0, -18); }

  std::unique_ptr<TfrmGMaps> FMap;
};

// The page is loaded by the first show and stays loaded, but the centre and the zoom are worked
// out again at each showing.
TEST_F(MapDialogTest, LoadsOnceOnTheFirstShowAndCentresOnTheSettingOrTheRdOrigin) {
  EXPECT_FALSE(FMap->PageLoaded());
  FMap->ResetView();  // before loading: nothing
  FMap->show();
  EXPECT_TRUE(FMap->PageLoaded());
  EXPECT_EQ(FMap->GMMap->Zoom(), TfrmGMaps::kDefaultZoom);
  EXPECT_NEAR(FMap->GMMap->Center().Lat, 52.15517440, 1e-9);
  EXPECT_NEAR(FMap->GMMap->Center().Lng, 5.38720621, 1e-9);
  FMap->hide();

  SetSetting(QStringLiteral("kaart_centrum"), QStringLiteral("(52,37; 4,89)"));
  // A zoom other than the default, so the second show can be seen to put it back.
  FMap->GMMap->SetZoom(5);
  FMap->show();
  EXPECT_EQ(FMap->GMMap->Zoom(), TfrmGMaps::kDefaultZoom);
  EXPECT_NEAR(FMap->GMMap->Center().Lat, 52.37, 1e-9);
  EXPECT_NEAR(FMap->GMMap->Center().Lng, 4.89, 1e-9);
}

// The steps build on each other's view. The ground drag shifts everything by (20, -20), which puts
// the first pin's tip at (320, 180); the pin drag of (60, 40) then brings it to (380, 220).
TEST_F(MapDialogTest, AClickAddsAPinADragMovesItAndARightClickAsksBeforeDeleting) {
  FMap->show();
  TMapView* map = FMap->GMMap;
  Click(map, QPoint(300, 200));
  ASSERT_EQ(map->MarkerCount(), 1);
  EXPECT_NEAR(map->ToScreen(map->Marker(0)).x(), 300, 0.5);
  EXPECT_NEAR(map->ToScreen(map->Marker(0)).y(), 200, 0.5);

  // A press and release that moves is no click.
  Drag(map, QPoint(500, 400), QPoint(520, 380));
  EXPECT_EQ(map->MarkerCount(), 1);

  Click(map, QPoint(400, 300));
  ASSERT_EQ(map->MarkerCount(), 2);
  const TLatLng before = map->Marker(0);
  // Measured after the ground drag, because that moved the pin on the screen though not on the
  // map.
  const QPointF tipBefore = map->ToScreen(before);
  // The pin is grabbed at its head, 18 pixels above the tip. It must move by the distance the
  // mouse travels, not jump with its tip to the pointer.
  Drag(map, Head(0), Head(0) + QPoint(60, 40));
  EXPECT_EQ(map->MarkerCount(), 2);
  EXPECT_NEAR(map->ToScreen(map->Marker(0)).x(), tipBefore.x() + 60, 0.5);
  EXPECT_NEAR(map->ToScreen(map->Marker(0)).y(), tipBefore.y() + 40, 0.5);

  // Remembered to recognise the survivor: once the first pin is deleted, the second becomes
  // Marker(0).
  const TLatLng tweede = map->Marker(1);
  // The answer has to be ready before the click, as the question is asked while the click is
  // handled.
  FNotes->Answer(mrNo);
  Click(map, Head(0), Qt::RightButton);
  EXPECT_EQ(FNotes->Texts(), QStringList{QStringLiteral("Delete?")});
  EXPECT_EQ(map->MarkerCount(), 2);
  FNotes->Answer(mrYes);
  Click(map, Head(0), Qt::RightButton);
  ASSERT_EQ(map->MarkerCount(), 1);
  EXPECT_EQ(map->Marker(0).Lat, tweede.Lat);
  // A right click beside every pin asks nothing.
  FNotes->Clear();
  Click(map, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(FNotes->Texts().isEmpty());
}

TEST_F(MapDialogTest, DraggingTheGroundPansAndTheWheelZoomsAroundThePointer) {
  FMap->show();
  TMapView* map = FMap->GMMap;
  // The place on the map below the grabbed point. It must follow the pointer to (260, 190), and
  // stay there while the wheel zooms in.
  const TLatLng under = map->FromScreen(QPointF(200, 150));
  Drag(map, QPoint(200, 150), QPoint(260, 190));
  EXPECT_EQ(map->MarkerCount(), 0);
  EXPECT_NEAR(map->ToScreen(under).x(), 260, 0.5);
  EXPECT_NEAR(map->ToScreen(under).y(), 190, 0.5);

  const int zoom = map->Zoom();
  Wheel(map, QPoint(260, 190), 120);
  EXPECT_EQ(map->Zoom(), zoom + 1);
  EXPECT_NEAR(map->ToScreen(under).x(), 260, 0.5);
  EXPECT_NEAR(map->ToScreen(under).y(), 190, 0.5);
  // Two notches back from zoom + 1 gives zoom - 1.
  Wheel(map, QPoint(260, 190), -240);
  EXPECT_EQ(map->Zoom(), zoom - 1);
}

// The pins on the map and the accepted list are two separate things: OK copies the first into the
// second, Cancel leaves the second alone, and a new text empties it.
TEST_F(MapDialogTest, OkListsThePinsInOrderAndCancelKeepsTheEarlierList) {
  FMap->SetLocations(QStringLiteral("(52.125; 4.875)(52,5; 5,25)"));
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 2);
  EXPECT_EQ(FMap->GetLocations(), QString());  // not before OK
  FMap->show();
  FMap->cmdOK->click();
  EXPECT_EQ(FMap->result(), QDialog::Accepted);
  EXPECT_EQ(FMap->GetLocations(), QStringLiteral("(52.125000; 4.875000)(52.500000; 5.250000)"));
  ASSERT_EQ(FMap->EventLocations().size(), 2u);
  // 4.875 is about 0.51 degree west of the reference point, some 35 km at this latitude, so X is
  // near 155000 - 35000. The wide margin of 1000 m checks only that the marker was converted.
  EXPECT_NEAR(FMap->EventLocations()[0]->RdcX(), 119993, 1000);  // west of Amersfoort

  FMap->show();
  Click(FMap->GMMap, QPoint(100, 100));
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 3);
  FMap->cmdCancel->click();
  EXPECT_EQ(FMap->result(), QDialog::Rejected);
  EXPECT_EQ(FMap->GetLocations(), QStringLiteral("(52.125000; 4.875000)(52.500000; 5.250000)"));

  // Setting a text starts afresh.
  FMap->SetLocations(QStringLiteral("(52.1; 4.9)"));
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 1);
  EXPECT_EQ(FMap->GetLocations(), QString());
}

// Shown first, because ResetView does nothing until the page has loaded. Then the three cases
// follow: one pin, several pins, and none.
TEST_F(MapDialogTest, ResetViewFitsThePinsOrShowsTheCentre) {
  FMap->show();
  FMap->SetLocations(QStringLiteral("(52.3731; 4.8922)"));
  FMap->ResetView();
  EXPECT_EQ(FMap->GMMap->Zoom(), TMapView::kFitOneZoom);
  FMap->SetLocations(QStringLiteral("(52.3731; 4.8922)(50.8514; 5.6910)(53.2194; 6.5665)"));
  FMap->ResetView();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(QRectF(FMap->GMMap->rect()).contains(FMap->GMMap->ToScreen(FMap->GMMap->Marker(i)))) << i;
  EXPECT_TRUE(SaveScreenshot(*FMap, QStringLiteral("map-with-markers.png")));
  FMap->ClearGMMarkers();
  FMap->ResetView();
  EXPECT_EQ(FMap->GMMap->Zoom(), TfrmGMaps::kDefaultZoom);
}

TEST_F(MapDialogTest, TheProgramsMapPutsTheTextOnAndClearsEverythingOnCancel) {
  RegisterGMaps();
  TShellScreenParams params;
  params.Text = QStringLiteral("(52.1; 4.9)(52.2; 5.0)");
  // Starts at -1, so an action that did not run cannot pass for a map without pins.
  int pins = -1;
  TOnEachShow cancel(FMap.get(), {[&] {
                       pins = FMap->GMMap->MarkerCount();
                       FMap->cmdCancel->click();
                     }});
  // ShellScreen returns only after the dialog closes, so the button has to be pressed by the
  // action that runs on the showing.
  EXPECT_EQ(ShellScreen(TShellScreen::GMaps, params), int(mrCancel));
  EXPECT_EQ(pins, 2);
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 0);
  EXPECT_EQ(FMap->GetLocations(), QString());

  TOnEachShow ok(FMap.get(), {[&] { FMap->cmdOK->click(); }});
  EXPECT_EQ(ShellScreen(TShellScreen::GMaps, params), int(mrOk));
  EXPECT_EQ(FMap->GetLocations(), QStringLiteral("(52.099998; 4.900000)(52.200001; 5.000000)"));
  // Taken back while the dialog still exists, so the registration does not outlive it.
  UnregisterGMaps();
}

// The second event is the control: storing locations for case 77 must leave the row of case 78
// empty.
TEST_F(MapDialogTest, AnEventsLocationsAreStoredOnOkAndCancellingIsConfirmed) {
  Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, naam) values (1, 77, 'Kermis')"));
  Exec(QStringLiteral("insert into evenement (evenementid, zaaknr, naam) values (2, 78, 'Markt')"));

  // Cancel, No: the map comes back; a pin and OK store it.
  TOnEachShow first(FMap.get(), {[&] { FMap->cmdCancel->click(); },
                                 [&] {
                                   FMap->SetLocations(QStringLiteral("(52.125; 4.875)"));
                                   FMap->cmdOK->click();
                                 }});
  // No answers "are you sure you want to cancel", so the map is shown a second time, which is why
  // first.Done() must be 2.
  FNotes->Answer(mrNo);
  EXPECT_TRUE(AskEventLocations(77));
  EXPECT_EQ(first.Done(), 2);
  ASSERT_EQ(FNotes->Messages.size(), 1);
  EXPECT_EQ(FNotes->Messages[0].Text,
            QStringLiteral("Invoer van locaties is verplicht om het proces af te kunnen ronden.\r\nWeet u zeker dat u "
                           "wilt annuleren? Het proces wordt dan niet afgesloten."));
  EXPECT_EQ(FNotes->Messages[0].Type, mtWarning);
  EXPECT_EQ(Text(QStringLiteral("select gmlocaties from evenement where zaaknr = 77")),
            QStringLiteral("(52.125000; 4.875000)"));
  EXPECT_EQ(Text(QStringLiteral("select gmlocaties from evenement where zaaknr = 78")), QString());
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 0);
  EXPECT_EQ(FMap->GetLocations(), QString());

  // Cancel, Yes: nothing is written.
  TOnEachShow second(FMap.get(), {[&] {
                       // A pin is set before the cancel, so there is something that could have
                       // been written or left behind on the map.
                       Click(FMap->GMMap, QPoint(300, 300));
                       FMap->cmdCancel->click();
                     }});
  FNotes->Answer(mrYes);
  EXPECT_FALSE(AskEventLocations(78));
  EXPECT_EQ(Text(QStringLiteral("select gmlocaties from evenement where zaaknr = 78")), QString());
  EXPECT_EQ(FMap->GMMap->MarkerCount(), 0);
}

// --- Tiles -----------------------------------------------------------------------------

// A tile server on 127.0.0.1: green tiles for even columns and "not found"
// for odd ones; it records the paths asked.
class TTileServer {
 public:
  // The image is encoded once, before the server thread starts, and is only read after that; it
  // therefore needs no lock, unlike the list of paths.
  TTileServer() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0, 160, 0));
    QBuffer buffer(&FPng);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    // The groups are zoom, column and row, so matches[2] is the column. Neighbouring columns
    // differ in parity, which gives a loaded and a failed tile side by side.
    FServer.Get(R"(/tegels/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The handler runs on the server's threads while the test reads the list from its own.
        std::lock_guard<std::mutex> lock(FLock);
        FPaths.append(QString::fromStdString(req.path));
      }
      if (std::stoi(req.matches[2].str()) % 2 == 0)
        res.set_content(FPng.toStdString(), "image/png");
      else
        res.status = 404;
    });
    // Binding here and listening on the thread makes the port known before the constructor
    // returns, so Template() can use it at once.
    FPort = FServer.bind_to_any_port("127.0.0.1");
    FThread = std::thread([this] { FServer.listen_after_bind(); });
  }
  ~TTileServer() {
    // stop() must come before join(), which would otherwise wait for a listen loop that does not
    // end. Destroying a thread that was not joined would terminate the program.
    FServer.stop();
    FThread.join();
  }
  // Only %1 is filled in here; the three braces stay for the map to replace.
  QString Template() const { return QStringLiteral("http://127.0.0.1:%1/tegels/{z}/{x}/{y}.png").arg(FPort); }
  QStringList Paths() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FPaths;
  }

 private:
  httplib::Server FServer;
  std::thread FThread;
  int FPort = 0;
  QByteArray FPng;
  // Mutable because Paths() is const and still has to lock.
  mutable std::mutex FLock;
  QStringList FPaths;
};

// The setting goes in before the show, because that is when the dialog reads it.
TEST_F(MapDialogTest, TilesComeFromTheSettingsServerAndAFailedTileShowsBackground) {
  TTileServer server;
  SetSetting(QStringLiteral("kaart_tegelserver"), server.Template());
  FMap->show();
  TMapView* map = FMap->GMMap;
  // qWaitFor keeps the event loop turning, without which the replies would not reach the map. It
  // gives up after ten seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return map->LoadedTileCount() > 0 && map->FailedTileCount() > 0; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map->LoadedTileCount() + map->FailedTileCount() >= 6; }, 10000));
  // 12 is the zoom of the request, the level at which the dialog opens.
  for (const QString& path : server.Paths()) EXPECT_TRUE(path.startsWith(QStringLiteral("/tegels/12/"))) << path.toStdString();
  const QImage picture = map->grab().toImage();
  int green = 0, background = 0;
  // One pixel in every eight each way is enough: a full tile of 256 pixels still gives 32 samples
  // across. PNG is lossless, so the tile's colour can be compared exactly; pixels of any other
  // colour count for neither.
  for (int y = 0; y < picture.height(); y += 8)
    for (int x = 0; x < picture.width(); x += 8) {
      const QColor c = picture.pixelColor(x, y);
      if (c == QColor(0, 160, 0)) ++green;
      if (c == QColor(229, 227, 223)) ++background;
    }
  EXPECT_GT(green, 0);
  EXPECT_GT(background, 0);

  // A changed setting counts at the next showing; no server: no tiles.
  FMap->hide();
  SetSetting(QStringLiteral("kaart_tegelserver"), QString());
  FMap->show();
  // The tiles of the earlier server are dropped too, not only the requests for new ones.
  EXPECT_EQ(map->LoadedTileCount(), 0);
  EXPECT_EQ(map->TileServer(), QString());
}

}  // namespace
