#pragma once
// Cheap tests whether a log type is switched on, so the interpreter and the
// dispatcher format their trace lines only when someone reads them.
#include "uLog.h"

inline bool EngineLogOn(TLogType ALogType) { return GlobalLog->LogTypes().Contains(ALogType); }
