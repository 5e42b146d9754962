#pragma once
// The text and case functions of the engine: substrings, casing, trimming,
// searching and replacing, regular expressions, number formatting, facts of
// the running case, counters, host parameters, a new GUID and starting a
// program. Arguments and results are texts; truth values "1" and "0".
#include "uQvExternalMethods.h"

class TQvEMCopyString : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMUppercase : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMLowercase : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMGetUserName : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMGetCaseIndex : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMPos : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMLength : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMInitVar : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMReplaceString : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMNodeInPath : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMElevenTest : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMNumToFormattedstring : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMPower : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMGetCaseName : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMSetCaseName : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
// Starts nothing while the case is replayed.
class TQvEMRunExternalProcess : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
// Named counters kept in the case.
class TQvEMSequence : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMTitleCase : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMTrim : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMRegExMatch : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMRegExAllMatches : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMCountGraph : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMLatestIteration : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMCreateGuid : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };

// Asks the host for the user's full name: a handler of the case's
// OnMethodCallingHome recognises the class and fills FFullName.
class TQvEMGetFullName : public TQvExternalMethod {
  CALVANE_QVEM_CLASS_BODY
 public:
  QString FFullName;
};

// Asks the host for a session parameter: the handler reads FParamName and
// fills FParamValue, which keeps its value for later calls.
class TQvEMGetParamByName : public TQvExternalMethod {
  CALVANE_QVEM_CLASS_BODY
 public:
  QString FParamValue;
  QString FParamName;
};
