#pragma once
// The map dialog "Selecteer locatie(s)": the user marks one or more
// locations (a click adds a pin, pins are dragged, a right click deletes one
// after a question). OK turns the pins into the dialog's location list,
// which the caller reads as one text (GetLocations); SetLocations puts such
// a text back on the map. The caller shows the dialog modally and clears its
// locations and pins (ClearEventLocations, ClearGMMarkers) when done.
//
// Tiles come from the area-1 setting "kaart_tegelserver" (a URL template
// with {z}, {x} and {y}; empty: a plain map); the view without pins is
// centred on the setting "kaart_centrum" ("(lat; lon)"; empty: the RD
// origin in Amersfoort).
#include <QDialog>
#include <memory>
#include <vector>

#include "uGMSimpleMarker.h"

class QPushButton;
class TMapView;

class TfrmGMaps : public QDialog {
  Q_OBJECT

 public:
  // The zoom of the view without pins.
  static constexpr int kDefaultZoom = 12;

  explicit TfrmGMaps(QWidget* parent = nullptr);
  ~TfrmGMaps() override;

  // Clears the pins and the location list, then puts a draggable pin on
  // every "(lat; lon)" of the text. The location list stays empty until OK.
  void SetLocations(const QString& EventLocations);
  // The location text of the location list; empty when there is none.
  QString GetLocations() const;
  // Frees the location list's markers and empties it.
  void ClearEventLocations();
  // Removes every pin from the map.
  void ClearGMMarkers();
  // Once the map has loaded: without pins the fixed centre at zoom 12,
  // with pins all of them in view.
  void ResetView();
  // Adds a draggable pin.
  void AddMarker(double Longitude, double Latitude);

  const std::vector<std::unique_ptr<TGMSimpleMarker>>& EventLocations() const { return FEventLocations; }
  bool PageLoaded() const { return FPageLoaded; }
  // The fixed centre: "kaart_centrum" of area 1, else the RD origin.
  static TLatLng FixedCentre();

  TMapView* GMMap;
  QWidget* pnlControls;
  QPushButton* cmdCancel;
  QPushButton* cmdOK;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void GMMapAfterPageLoaded(bool First);
  void GMMapClick(const TLatLng& Position);
  void GMMarkerDragEnd(int Index, const TLatLng& Position);
  void GMMarkerRightClick(int Index);
  void cmdOKClick();

  std::vector<std::unique_ptr<TGMSimpleMarker>> FEventLocations;
  bool FPageLoaded = false;
};

// The program's map dialog; set by the main block, which owns it.
extern TfrmGMaps* frmGMaps;

// The map as a window of the main program (the About box's test): the text
// of the screen's parameters is put on the map, which is shown modally; a
// Cancel clears its locations and pins.
void RegisterGMaps();
void UnregisterGMaps();

// Asks the locations of an event on the map and stores them in
// EVENEMENT.GMLOCATIES of the case. Cancelling is confirmed, else the map
// comes back. True when locations were stored. Without a map dialog the
// information "not yet available" is shown.
bool AskEventLocations(int ZaakID);
