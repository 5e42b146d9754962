#pragma once
// One fill of the documents the DMS announced (TmodData::
// ProcessTabelZsDmsZaakHasDoc), in steps of a bounded number of
// announcements: a window runs the steps from its event loop and keeps
// answering while a long fill runs.
#include <QtGlobal>
#include <memory>

class TZsDmsVulling {
 public:
  // Reads which announcements wait: those of cases known here, not set
  // aside. Raises when they cannot be read.
  TZsDmsVulling();
  ~TZsDmsVulling();
  TZsDmsVulling(const TZsDmsVulling&) = delete;
  TZsDmsVulling& operator=(const TZsDmsVulling&) = delete;

  // Processes at most Max of the waiting announcements, each in its own
  // unit as the fill does; true while some are left for a next step. With
  // MaxMs given, the step also ends after the announcement during which
  // MaxMs milliseconds of the program's clock passed since it began.
  bool Stap(int Max, qint64 MaxMs = -1);
  // The announcements read at the start, and how many of them have been
  // processed (stored, set aside, taken elsewhere or failed) so far.
  int Totaal() const;
  int Gedaan() const;

 private:
  struct TStaat;
  std::unique_ptr<TStaat> F;
};
