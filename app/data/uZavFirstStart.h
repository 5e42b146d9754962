#pragma once
// A fresh workstation: without ktrw.ini the program makes an embedded
// database from its schema and first rows and then writes the ini file
// naming it, so the program starts on a new machine. A database that an
// existing ini file names and that is missing is never made anew.
//
// The start-up calls, in this order and after the embedded Firebird set-up
// (PrepareEmbeddedFirebird): MakeFirstStartFiles, TmodZavIniFile::LoadIni,
// CheckConfiguredDatabase, then SetDatabaseProperties and Connect.
#include <QString>

class TFbBaseDatabase;
class TmodZavIniFile;

// How long a start waits for another start (or workstation) that is making
// or changing the areas' settings rows.
constexpr int kGebiedInstellingenWachtMs = 60000;

// Makes, and commits, each area's row of every setting that no area has a
// row of yet (a new database, or settings a new version added), once: a new
// database gets them when it is made, a later start those a new version
// added. Raises Exception when another start holds them past the bound.
void MaakOntbrekendeGebiedInstellingen(TFbBaseDatabase& Db);

// The embedded database a new ini file names: "data/calvane.fdb" in the
// folder of the ini file, as an absolute path.
QString DefaultDatabaseFile(const QString& IniFileName);

// Writes an ini file naming the default embedded database (user SYSDBA, no
// password, no server address) when the file does not exist; an empty name
// means the program folder's ktrw.ini. The database is written relative to
// the program folder when it lies in it (TmodZavIniFile::PathForProgramFolder).
// Returns true when it wrote one. Raises Exception when the file cannot be
// written.
bool CreateDefaultIniFile(const QString& IniFileName = QString());

// A first start: when the ini file does not exist (an empty name means the
// program folder's ktrw.ini), makes the database a new ini file names
// (CreateDatabaseWhenMissing) and then writes the file (CreateDefaultIniFile);
// returns true. The file comes last, so a start that fails leaves a first
// start to the next one. An existing file is left alone: false. Raises
// Exception as those two do.
bool MakeFirstStartFiles(const QString& IniFileName = QString());

// Raises Exception "De database <file> uit <ini file> bestaat niet. ..."
// when the loaded ini names a local database that does not exist. Only a
// first start makes a database: one that is missing later (a share that is
// not there, a folder moved by hand) is said, never silently replaced by an
// empty one.
void CheckConfiguredDatabase(const TmodZavIniFile& Ini);

// What a first start reads lies beside the program only, so that the
// program folder can be copied to another machine as it stands; the build
// puts it there.
//
// The folder "db" beside the program: schema.sql, initial-data.sql,
// starting-data.sql, the sample installation's scripts and forms in
// "sample", and the template database.
QString DatabaseScriptFolder();

// The folder "models" beside the program, with the compiled step models.
QString ModelFolder();

// False when the environment variable CALVANE_NO_SAMPLE is set (to anything):
// a new database then starts without the sample installation.
bool SampleWanted();

// The database the build makes from schema.sql and initial-data.sql, which
// a first start copies rather than running them: "calvane-template.fdb" in
// DatabaseScriptFolder().
QString DatabaseTemplateFile();

// Makes the database FileName (forced writes off) and runs the scripts of
// ScriptFolder on it: schema.sql, initial-data.sql and, when WithSample,
// starting-data.sql and every script of its "sample" folder in name order, connected with the
// ini's user, password and character set. What a first start does without
// a template, and what the build makes the template with. Raises Exception;
// a half-made file is the caller's to remove.
void CreateDatabaseFromScripts(const TmodZavIniFile& Ini, const QString& FileName, const QString& ScriptFolder,
                               bool WithSample);

// When the ini names a local database (TmodZavIniFile::LocalDatabaseFile)
// that does not exist: makes its folder, creates the database and runs
// schema.sql and then initial-data.sql from ScriptFolder (empty:
// DatabaseScriptFolder()), then starting-data.sql (the process models and
// reference lists every new database starts from) and, unless
// SampleWanted() says no, the sample installation: every script in its
// "sample" folder in name order; ModelFolder() becomes the settings
// "kennisbestanden" and "apvbestanden"; last the letter folders beside the
// database, "bronbestanden" and "doelbestanden". The folders are stored as
// TmodZavIniFile::PathForProgramFolder gives them. Returns true when it
// created one. A failure removes the half-made file and raises Exception
// "Kan de nieuwe database <file> niet maken: <reason>" with the cause inside.
// In place of running the schema and the first rows a template is copied
// (TemplateFile, or DatabaseTemplateFile() when no script folder is given
// either) when it exists, is no older than those two scripts and the ini
// connects as a new ini does (user SYSDBA, no character set); a template
// that cannot be used or opened leaves it to the scripts. The sample and
// the steps that depend on the folder run after either.
bool CreateDatabaseWhenMissing(const TmodZavIniFile& Ini, const QString& ScriptFolder = QString(),
                               const QString& TemplateFile = QString());
