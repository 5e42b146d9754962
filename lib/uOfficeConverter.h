#pragma once
// The one runner of LibreOffice headless: converts documents between the
// word-processing formats and to PDF. Every call starts soffice with a
// profile folder of its own (two concurrent calls on one profile fail
// silently), converts all files of a batch in one call where their base
// names allow it (equal base names would overwrite each other in one output
// folder), and checks every output, because soffice exits 0 also when an
// input could not be loaded.
#include <QString>
#include <QStringList>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EOfficeError, Exception)

class TOfficeConverter {
 public:
  // The soffice program: the one set by SetProgram, else "soffice" on the
  // PATH; empty when there is none.
  static QString Program();
  // Replaces the program looked up (a path, or a name searched on the PATH);
  // an empty text restores the default. For tests and installations that
  // keep LibreOffice elsewhere.
  static void SetProgram(const QString& Program);
  static bool Available() { return !Program().isEmpty(); }

  // Converts Files into OutDir with the filter ("pdf", "docx", "rtf",
  // "doc:MS Word 97"; the extension is the part before ":") and returns the
  // output files in the order of Files. An existing output of the same name
  // is replaced. Raises EOfficeError when soffice is missing (naming it),
  // when a call fails or runs past its time-out, or when an output is missing.
  static QStringList Convert(const QStringList& Files, const QString& Filter, const QString& OutDir);
  static QString Convert(const QString& File, const QString& Filter, const QString& OutDir);

  // The file a conversion of File with Filter writes into OutDir.
  static QString OutputName(const QString& File, const QString& Filter, const QString& OutDir);
  // The number of soffice calls this process has made.
  static int CallCount();
};
