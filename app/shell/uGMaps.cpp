/*
 * Lets the user put markers on a map and hands them over as location text. While the dialog is
 * open the map's own markers are the working copy; FEventLocations is filled from them only on OK,
 * and GetLocations reads that list. The dialog is used in two ways: the registered screen starts
 * from a given text, and AskEventLocations stores the result with a case.
 */
#include "uGMaps.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uLog.h"
#include "uMapView.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

TfrmGMaps* frmGMaps = nullptr;

namespace {

// The RD origin (Amersfoort), where the map is centred without a setting.
constexpr TLatLng kRdOrigin{52.15517440, 5.38720621};

// For log lines; the point is fixed so that the text does not change with the program's number
// settings.
QString Degrees(double Lat, double Lon) {
  TFormatSettings punt = FormatSettings();
  punt.DecimalSeparator = QLatin1Char('.');
  return Format(QStringLiteral("WGS84 (%.6f; %.6f)"), {Lat, Lon}, punt);
}

}  // namespace

TfrmGMaps::TfrmGMaps(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGMaps"));
  setWindowTitle(QStringLiteral("Selecteer locatie(s)"));
  resize(800, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  GMMap = new TMapView(this);
  GMMap->SetZoom(kDefaultZoom);
  GMMap->PanTo(kRdOrigin);
  layout->addWidget(GMMap, 1);
  pnlControls = new QWidget(this);
  pnlControls->setObjectName(QStringLiteral("pnlControls"));
  auto* buttons = new QHBoxLayout(pnlControls);
  buttons->addStretch(1);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), pnlControls);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdOK = new QPushButton(QStringLiteral("OK"), pnlControls);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdOK);
  layout->addWidget(pnlControls);

  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  GMMap->OnAfterPageLoaded = [this](bool First) { RunHandler([&] { GMMapAfterPageLoaded(First); }); };
  GMMap->OnClick = [this](const TLatLng& p) { RunHandler([&] { GMMapClick(p); }); };
  GMMap->OnMarkerDragEnd = [this](int i, const TLatLng& p) { RunHandler([&] { GMMarkerDragEnd(i, p); }); };
  GMMap->OnMarkerRightClick = [this](int i) { RunHandler([&] { GMMarkerRightClick(i); }); };
}

TfrmGMaps::~TfrmGMaps() { ClearEventLocations(); }

// Both the map and the accepted list are emptied first. Only the map is filled again, so
// GetLocations gives an empty text until OK is pressed.
void TfrmGMaps::SetLocations(const QString& EventLocations) {
  ClearGMMarkers();
  ClearEventLocations();
  for (const TLatLng& p : ParseLocations(EventLocations)) AddMarker(p.Lng, p.Lat);
}

QString TfrmGMaps::GetLocations() const {
  QList<TLatLng> positions;
  for (const auto& m : FEventLocations) positions.append({double(m->Lat()), double(m->Lon())});
  return FormatLocations(positions);
}

void TfrmGMaps::ClearEventLocations() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmGMaps.ClearEventLocations"));
  FEventLocations.clear();
}

void TfrmGMaps::ClearGMMarkers() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmGMaps.ClearGMMarkers"));
  GMMap->ClearMarkers();
}

// The setting is stored in the same "(lat; lon)" notation as the locations, and its first pair
// counts. An empty or unreadable setting, or no database connection, gives the RD origin.
TLatLng TfrmGMaps::FixedCentre() {
  if (!ZavDatabase->Connected()) return kRdOrigin;
  const QList<TLatLng> centre = ParseLocations(TmodZavIniFile::InstellingByName(QStringLiteral("kaart_centrum"), 1));
  return centre.isEmpty() ? kRdOrigin : centre.first();
}

void TfrmGMaps::ResetView() {
  // Called both when the dialog is shown and when the page has loaded. If showing comes first,
  // this call does nothing and the load event sets the view instead.
  if (!FPageLoaded) return;
  if (GMMap->MarkerCount() == 0) {
    GMMap->PanTo(FixedCentre());
    GMMap->SetZoom(kDefaultZoom);
  } else {
    GMMap->ZoomToFit(GMMap->Markers());
  }
}

// Takes longitude first, while TLatLng holds latitude first; the order is turned round here.
void TfrmGMaps::AddMarker(double Longitude, double Latitude) {
  GMMap->AddMarker({Latitude, Longitude}, true);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Added marker: ") + Degrees(Latitude, Longitude));
}

void TfrmGMaps::showEvent(QShowEvent* event) {
  // The tile server is read at each showing, so a changed setting counts
  // without a restart.
  if (ZavDatabase->Connected())
    GMMap->SetTileServer(TmodZavIniFile::InstellingByName(QStringLiteral("kaart_tegelserver"), 1));
  QDialog::showEvent(event);
  RunHandler([this] { ResetView(); });
}

void TfrmGMaps::GMMapAfterPageLoaded(bool First) {
  // Only the first load sets the view, so a later one does not undo the user's panning and
  // zooming.
  if (!First || FPageLoaded) return;
  FPageLoaded = true;
  ResetView();
}

void TfrmGMaps::GMMapClick(const TLatLng& Position) { AddMarker(Position.Lng, Position.Lat); }

// Logs only. The moved position needs no storing here, as cmdOKClick reads the positions from the
// map.
void TfrmGMaps::GMMarkerDragEnd(int, const TLatLng& Position) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("Moved marker to: ") + Degrees(Position.Lat, Position.Lng));
}

void TfrmGMaps::GMMarkerRightClick(int Index) {
  if (Index < 0 || Index >= GMMap->MarkerCount()) return;
  if (!ConfirmYesNo(QStringLiteral("Delete?"))) return;
  // The position is read before the marker is deleted, because the log line needs it.
  const TLatLng p = GMMap->Marker(Index);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Delete marker: ") + Degrees(p.Lat, p.Lng));
  GMMap->DeleteMarker(Index);
}

void TfrmGMaps::cmdOKClick() {
  // Starting from an empty list keeps an earlier OK from adding its markers twice. The list must
  // be full before accept, since callers read it once exec has returned.
  ClearEventLocations();
  for (const TLatLng& p : GMMap->Markers()) FEventLocations.push_back(std::make_unique<TGMSimpleMarker>(p));
  accept();
}

void RegisterGMaps() {
  ShellServices().Screens[TShellScreen::GMaps] = [](const TShellScreenParams& Params) {
    if (!frmGMaps) {
      ShowInformation(kNogNietBeschikbaar);
      return int(mrCancel);
    }
    frmGMaps->SetLocations(Params.Text);
    // After OK the accepted list is kept, so GetLocations can still be read; after a cancel both
    // the list and the map are emptied.
    if (frmGMaps->exec() == QDialog::Accepted) return int(mrOk);
    frmGMaps->ClearEventLocations();
    frmGMaps->ClearGMMarkers();
    return int(mrCancel);
  };
}

void UnregisterGMaps() { ShellServices().Screens.erase(TShellScreen::GMaps); }

// Repeats until the user presses OK or confirms giving up. True means that the locations were
// written to the case, false that nothing was written.
bool AskEventLocations(int ZaakID) {
  if (!frmGMaps) {
    ShowInformation(kNogNietBeschikbaar);
    return false;
  }
  for (;;) {
    const bool ok = frmGMaps->exec() == QDialog::Accepted;
    // Must be read before the two clearing calls, which empty the list it is made from.
    const QString locations = frmGMaps->GetLocations();
    frmGMaps->ClearEventLocations();
    frmGMaps->ClearGMMarkers();
    if (ok) {
      ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update evenement set gmlocaties = '%s' where zaaknr = %d"),
                                           SqlEscape(locations), ZaakID));
      return true;
    }
    // Yes gives up and returns false. No opens the map again, now without markers, because they
    // were cleared above.
    if (MessageDlg(QStringLiteral("Invoer van locaties is verplicht om het proces af te kunnen ronden.") +
                       QStringLiteral("\r\n") +
                       QStringLiteral("Weet u zeker dat u wilt annuleren? Het proces wordt dan niet afgesloten."),
                   mtWarning, MsgButtons({mbYes, mbNo})) == mrYes)
      return false;
  }
}
