#pragma once
// The production data file (".prn"): everything needed to produce a letter
// again, one item per line, Windows-1252 with CR LF. The external production
// program receives it; on the in-process route it is the rescue copy that
// stays behind when a letter fails, for the failed-documents screen.
#include <QString>
#include <QStringList>

struct TProductieBestand {
  QString Beschrijving;        // the template's description; empty when none
  int SubjectID = -1;
  int BedrijfID = -1;
  int SubPersoonID = -1;
  int ProcesID = -1;
  int GebruikerID = 0;         // the logged-in user
  QString StartedMRUFilename;  // the model that asked for the letter
  QString Document;            // the template name as asked for
  QStringList DocMultiple;     // "name=value" lines of the extra documents
  QStringList PrintRegels;     // the print information as XML lines
  QStringList Signalen;        // the run-wide signal codes

  // The lines in file order.
  QStringList Regels() const;
  // Reads them back; the print information is everything between the
  // extra documents and "signals:". Raises Exception for a file that is
  // too short to be one.
  static TProductieBestand FromRegels(const QStringList& Regels);
};

// The attribute of the print information's "prints" element naming the
// product type a letter was given apart from its process (a fee receipt's
// permit, a letter without a process): a letter made again reads it too.
inline constexpr char kPrintsProduktType[] = "produkttype";

// "<folder>/<process> <file name of the document>.prn".
QString ProductieBestandNaam(const QString& DoelDirectory, int ProcesID, const QString& Document);
// Writes the lines, replacing the file. Raises Exception when it cannot.
void SchrijfProductieBestand(const QString& FileName, const QStringList& Regels);
// Reads a written file. Raises Exception when it cannot.
QStringList LeesProductieBestand(const QString& FileName);
