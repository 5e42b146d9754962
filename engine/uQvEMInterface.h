#pragma once
// The interface and application functions: the value a user last entered
// for a question, and the registration number the host hands out.
#include "uQvExternalMethods.h"

class TQvEMIUseEditedValue : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };

// Registered by the host after the engine's own functions: a handler of the
// case's OnMethodCallingHome recognises the class, reads the number the
// model proposes in FRegistrationNumber and may replace it; the function
// gives what the handler left there.
class TQvZAV_MakeUniqueRegistrationNumber : public TQvExternalMethod {
  CALVANE_QVEM_CLASS_BODY
 public:
  QString FRegistrationNumber;
};
