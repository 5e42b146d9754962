#pragma once
// File and folder helpers: deleting, copying with the program's Dutch error
// texts, the per-user data folder, free numbered file names, whole-file
// texts and file-name checks. Paths are native ("/").
#include <QString>
#include <functional>
#include <QStringList>

class QFileDevice;

// Deletes every file in the folder that matches the mask (a wildcard, case
// ignored; "*.*" means every name), then does the same in every subfolder
// whose name matches, depth first; with RemoveFolders each visited folder is
// removed after its contents. Symbolic links are removed, never followed.
// Failures are ignored.
void DeleteFilesRecursive(const QString& Folder, const QString& Mask, bool RemoveFolders);
// Deletes every file below the folder (subfolders stay), then removes the
// folder; true when it is gone (false when subfolders remained).
bool DeleteFolder(const QString& Folder);
// Deletes a file; false instead of an error.
bool TryDeleteFile(const QString& FileName);

// Copies Source over Target. False with the Dutch text in Error when the
// source is missing, both names are the same file (same device and inode,
// however spelt), the old target cannot be deleted or the copy fails.
bool CopyFileChecked(const QString& Source, const QString& Target, QString& Error);
// CopyFileChecked; on failure shows the text in an error dialog unless
// Silent. Returns whether the copy succeeded.
bool CopyFileShowError(const QString& Source, const QString& Target, bool Silent = false);
// Copies an existing file into Folder (when given) or the per-user folder
// SubFolder, making missing levels, overwriting; returns the new full name,
// or FileName when the file is missing or the folder cannot be made.
QString CopyFileToUserFolder(const QString& FileName, const QString& SubFolder,
                             const QString& Folder = QString());
// As CopyFileToUserFolder, but copies only when the target does not exist
// yet; returns the target name whenever the folder exists.
QString CopyFileToUserFolderOnce(const QString& FileName, const QString& SubFolder,
                                 const QString& Folder = QString());

// Whether the errno of a write is a full disk (or a user's space used up).
bool IsSchijfVol(int Error);
// Why writing FileName failed, as the user reads it: in Dutch, saying what
// to do, for a full disk ("de schijf is vol. Maak ruimte vrij in de map <its
// folder> en probeer het opnieuw."), a read-only folder, missing rights and
// a folder that is not there (and could not be made: on a disk with no
// room left said as a full disk); else the system's text.
QString SchrijfReden(const QString& FileName, int Error);
// Whether SchrijfReden says the error in Dutch (not the system's text).
bool SchrijfRedenBekend(int Error);
// The same after a failed write through File: its own text unless that
// says one of the failures above, or the file or its folder shows one.
QString SchrijfReden(const QString& FileName, const QFileDevice& File);
// Why a finished file could not be put in FileName's place (a rename), as
// the user reads it: what SchrijfReden says in Dutch, else that the new file
// could not take the old one's place (with the system's text) and what to
// do.
QString VervangReden(const QString& FileName, int Error);

// Makes the folder and the missing folders above it: 0, or the errno the
// making met (ENOTDIR where something else stands in a folder's place), to
// be said as it was (SchrijfReden: a full disk as a full disk, also when
// room has come free since).
int MaakMap(const QString& Map);

// The per-user data folder of the platform with SubFolder below it, ending
// in "/"; the subfolder is made when missing. When the data folder cannot be
// made, that folder's name is returned unchanged.
QString UserAppDataFolder(const QString& SubFolder);

// The MIME type of the file's extension ("application/octet-stream" when
// the extension is unknown).
QString FileMimeType(const QString& FileName);

// The name itself when free, else the first free numbered variant
// ("report (1).doc"), keeping the extension.
QString UniqueFileName(const QString& FileName);
// The first free variant "base (n)" / "base(n)" of the name for which no file
// exists with any of the extensions; a name already numbered continues from
// its number. With KeepExtension the name's own extension is put back.
QString UniqueFileNameForExtensions(const QString& FileName, const QStringList& Extensions,
                                    bool KeepExtension);

// The program's rule whether a name is taken though no file has it: a row
// of the program names that path (a document uploaded and its local copy
// removed). Asked with the names of one claim's candidate (the letters'
// claim: the base with each extension, all in one folder), true when a row
// names any of them; it raises when it cannot tell. Every claim of a name
// below, and every free ".old" name, asks it. Empty until registered (then
// only files count).
using TNaamGenoemdVraag = std::function<bool(const QStringList& Paden)>;
void RegisterNaamGenoemdVraag(TNaamGenoemdVraag Vraag);
// Whether the registered rule says one of Paden is named; false while none
// is registered. Raises what the rule raises.
bool NaamDoorRijGenoemd(const QStringList& Paden);

// Claims a name for a new file: creates the file, empty, at FileName or,
// when that name is taken, at the first free numbered variant (numbered as
// UniqueFileName numbers). The file is created exclusively, so that a file,
// folder or link that is there or appears meanwhile (another workstation
// choosing the same name) is never opened, replaced or removed: its name is
// skipped, and so is a name a row names (NaamDoorRijGenoemd). Returns the
// name created, which the caller owns; empty with the Dutch text in Error
// when no file can be made there or the rule cannot tell.
QString ClaimUniqueFileName(const QString& FileName, QString& Error);
// As above, with Create making the file at each name tried, only when
// nothing stands there: 0, or the errno (EEXIST when the name is taken).
QString ClaimUniqueFileName(const QString& FileName, QString& Error,
                            const std::function<int(const QString& Candidate)>& Create);
// As above; raises Exception with the text instead.
QString ClaimUniqueFileName(const QString& FileName);
// As ClaimUniqueFileName, for the file Base + Extension (Extension with its
// point) whose base is free for every one of Extensions, numbered as
// UniqueFileNameForExtensions numbers ("brief (2).rtf" when "brief (1).pdf"
// is there).
QString ClaimUniqueFileNameForExtensions(const QString& Base, const QStringList& Extensions, const QString& Extension,
                                         QString& Error);
// As above, with Create making the file at each name tried, only when
// nothing stands there: 0, or the errno (EEXIST when the name is taken).
QString ClaimUniqueFileNameForExtensions(const QString& Base, const QStringList& Extensions, const QString& Extension,
                                         QString& Error, const std::function<int(const QString& Candidate)>& Create);
// Writes the bytes of Source into Target, a file the caller created itself
// (ClaimUniqueFileName), in place of what it holds, and brings them to the
// disk. Never creates Target, never follows a link there and writes only
// into a plain file: a FIFO, device, folder or link standing at Target is
// refused at once, without waiting for its other side. False with a Dutch
// text in Error: a full disk (or a user's space used up) is said to be one;
// a source that is no plain file is refused too.
bool CopyFileIntoClaimed(const QString& Source, const QString& Target, QString& Error);
// The same for the bytes given.
bool WriteIntoClaimed(const QByteArray& Bytes, const QString& Target, QString& Error);
// Copies Source to a new file under the first free variant of Target:
// ClaimUniqueFileName, then CopyFileIntoClaimed. A failed copy removes the
// file it made, and only that one. Returns the name written; empty with the
// Dutch text in Error.
QString CopyFileToFreeName(const QString& Source, const QString& Target, QString& Error);

// True when the folder holds no entries (also when it cannot be listed).
bool IsFolderEmpty(const QString& Folder);

// Loads an existing file into Strings as UTF-8 lines (a byte-order mark is
// skipped); leaves Strings alone when the file does not exist.
void LoadStringsFromUtf8File(const QString& FileName, QStringList& Strings);
// Writes the text as UTF-8 without byte-order mark, replacing the file
// through a temporary name. Raises Exception when it cannot be written.
void SaveStringToUtf8File(const QString& FileName, const QString& Text);
// Writes the text in Windows-1252, replacing the file through a temporary
// name. Raises Exception when it cannot be written.
void SaveStringToFile(const QString& FileName, const QString& Text);

// The folder with its trailing "/", the name without extension and the
// extension with its point.
void SplitFileName(const QString& FileName, QString& Path, QString& Name, QString& Extension);

// Every < > : " / \ | ? * and apostrophe replaced by "_".
QString SafeFileName(const QString& Text);
// Text from outside (a name, an id, a key a peer sent) as one part of a
// file name in a folder of the program: "/", "\\", what a Windows name
// cannot hold (" < > | : * ?) and control characters become "_", and so
// does a leading dot (a hidden file here), so that the part is never a
// path, a parent, a drive or absolute, and the shared folder reads the same
// from either system. A part longer than MaxBytes (UTF-8) is shortened
// before its extension. Empty for a text that names nothing of its own
// (empty, or only dots and blanks): the caller names it itself or refuses.
QString OutsideNamePart(const QString& Text, int MaxBytes = 120);
// Folder joined with Name, a single part of a file name. Raises Exception
// "De bestandsnaam \"<Name>\" ligt niet in de map <Folder>; er is niets
// opgeslagen." when Name is empty, "." or "..", holds "/" or "\\", starts
// with a drive ("C:"), or the joined path does not lie directly in Folder.
QString PathInFolder(const QString& Folder, const QString& Name);
// Every invalid file-name character (" * / : < > ? \ |) replaced by "#";
// "Value is empty" for an empty value.
QString MaskInvalidFileNameChars(const QString& Value);
// Empty when the value is a valid file name, "Value is empty" when empty,
// else "Character '<c>' in value is not valid" for the first invalid
// character; with Replace every invalid character becomes "_".
QString CheckInvalidFileNameChars(QString& Value, bool Replace);
