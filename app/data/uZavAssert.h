#pragma once
// The error of a failed internal check of the application. It is raised in
// every build type, so a broken invariant never passes silently.
#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EAssertionFailed, Exception)
