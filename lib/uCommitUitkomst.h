#pragma once
// A commit whose answer never came: the connection to the server went
// while it ran (or just after the server committed), so the work may stand
// or not. TFbBaseDatabase::CommitRetaining raises ECommitUitkomstOnbekend
// then, after dropping the work queued for after the commit, and
// CommitAsOneUnit lets it through without undoing anything: the caller
// keeps what it made for the unit (a file, its note) until the database
// says whether its row stands.
#include <exception>

#include "uDataSet.h"

CALVANE_DECLARE_EXCEPTION(ECommitUitkomstOnbekend, EDatabaseError)

// Whether the error is the connection to the server going (a network
// error, a shut-down attachment): whatever was asked may or may not have
// been done.
bool VerbindingVerloren(const std::exception_ptr& Fout);
