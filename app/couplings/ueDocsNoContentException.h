#pragma once
// Raised when the document store hands back a document version without
// content: the upload that asked for it is tried again.
#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(TeDocsNoContentException, Exception)
