#pragma once
// A fresh workstation: a missing ktrw.ini is written with an embedded
// database beside it, and a missing embedded database is created from the
// program's schema and first rows, so the program starts on a new machine.
//
// The start-up calls, in this order and after the embedded Firebird set-up
// (PrepareEmbeddedFirebird): CreateDefaultIniFile, TmodZavIniFile::LoadIni,
// CreateDatabaseWhenMissing, then SetDatabaseProperties and Connect.
#include <QString>

class TmodZavIniFile;

// The embedded database a new ini file names: "data/calvane.fdb" in the
// folder of the ini file, as an absolute path.
QString DefaultDatabaseFile(const QString& IniFileName);

// Writes an ini file naming the default embedded database (user SYSDBA, no
// password, no server address) when the file does not exist; an empty name
// means the program folder's ktrw.ini. Returns true when it wrote one.
// Raises Exception when the file cannot be written.
bool CreateDefaultIniFile(const QString& IniFileName = QString());

// The folder with schema.sql and initial-data.sql: "db" beside the program
// when it holds the schema (an installed copy), else the source tree's db
// folder of the build.
QString DatabaseScriptFolder();

// The folder of the compiled step models: "models" beside the program when
// it is there (an installed copy), else the build's.
QString ModelFolder();

// False when the environment variable CALVANE_NO_SAMPLE is set (to anything):
// a new database then starts without the sample installation.
bool SampleWanted();

// When the loaded ini names a local database (no "ipaddress", an absolute
// plain path in "filename") that does not exist: makes its folder, creates
// the database and runs schema.sql and then initial-data.sql from
// ScriptFolder (empty: DatabaseScriptFolder()), then, unless SampleWanted()
// says no, the sample installation: every script in its "sample" folder in
// name order, with ModelFolder() as the settings "kennisbestanden" and
// "apvbestanden". Returns true when it created
// one. A failure removes the half-made file and raises Exception
// "Kan de nieuwe database <file> niet maken: <reason>" with the cause inside.
bool CreateDatabaseWhenMissing(const TmodZavIniFile& Ini, const QString& ScriptFolder = QString());
