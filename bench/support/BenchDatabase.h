#pragma once
// The database of the data-module benchmarks: a new program database
// (schema and first rows) on embedded Firebird, with ZavDatabase on it.
#include <QString>

// Prepares embedded Firebird in Folder, creates Folder/FileName from
// db/schema.sql and db/initial-data.sql and connects ZavDatabase to it.
// Raises on any failure.
void CreateProgramDatabase(const QString& Folder, const QString& FileName);
