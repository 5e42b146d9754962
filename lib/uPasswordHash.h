#pragma once
// Passwords of the program's users as they are kept in the database: never
// in clear, but as a salted, slow hash (PBKDF2-HMAC-SHA512) with a scheme
// prefix, so that a later scheme can sit beside it. Passwords compare
// without regard to case, so the hash is taken of the password in one case
// (Unicode case folding, as the case-insensitive comparison folds).
//
// Stored form: "$p1$" + salt (16 bytes) + "$" + key (16 bytes), both in
// base64 without padding: 49 characters, within GEBRUIKER.PASWOORD. An empty
// password is kept empty. A value without the prefix is a password from
// before the hashing, in clear; it still matches as it always did.
#include <QString>

// The stored form of a password typed by a user: empty for an empty one,
// else a new hash with a fresh salt.
QString HashPassword(const QString& Password);

// Whether the stored value is a hash of this program's scheme.
bool IsPasswordHash(const QString& Stored);

// Whether the typed password matches the stored value (NULL read as
// empty): a hash by hashing the typed text with its salt, anything else as
// clear text compared without regard to case. An empty stored value matches
// only an empty text.
bool PasswordMatches(const QString& Stored, const QString& Typed);

// What to keep for a stored value: a hash or an empty value as it is, a
// value in clear replaced by its hash.
QString PasswordToStore(const QString& Stored);
