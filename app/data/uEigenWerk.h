#pragma once
// A screen that holds a unit of its own (a savepoint) and refuses a press
// after reading the user's rights again: what the unit holds goes, and the
// screen goes on in a new unit. Not once the program or the session ends
// (the refusal was of a user whose account went): the screen then closes,
// and no unit of it may outlive it or be joined by a commit of the next
// session.
#include <functional>

#include "uNotify.h"

// Whether such a screen begins a unit again, after a refusal or a failed
// save.
inline bool EigenWerkOpnieuw() { return !ProgramEnding(); }

// Runs Controle, the press's reading of rights; when it refuses, Ongedaan
// drops what the screen's unit holds, Begin starts the unit it goes on in
// where EigenWerkOpnieuw() says so, and the refusal goes on.
inline void ControleerMetEigenWerk(const std::function<void()>& Controle, const std::function<void()>& Ongedaan,
                                   const std::function<void()>& Begin) {
  try {
    Controle();
  } catch (...) {
    Ongedaan();
    if (EigenWerkOpnieuw()) Begin();
    throw;
  }
}
