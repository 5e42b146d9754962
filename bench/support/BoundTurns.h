#pragma once
// What the bound of a connection's calls costs, measured in turns: the same
// work with the bound (each call in the connection's own thread) and
// without it (TBoundCalls::SetUnbounded), alternated on one connection.
//
// The processors of a virtual machine differ in speed, one at times half
// as fast as the others while the host runs other work on it: which
// processor does the work would weigh on the ratio more than the bound
// does. So both turns of a session run on one processor: the program binds
// the connection's thread to its caller's processor, so the bounded turn's
// call runs there too, as it does in the program. The sessions go round the
// processors, and the order of the two turns changes every round: what the
// machine does meanwhile weighs on both alike. Each round gives the ratio
// of its two turns; "ratio" is the median of the sessions' medians,
// "lowest" and "highest" their spread.
//
// Each turn also takes the process's processor time (every thread of it:
// the caller, the connection's thread, the client's and, embedded, the
// engine's): "cpu_ratio" is what the bound costs the processor per step
// against the same steps unbounded. "ms_bound" and "ms_unbound" are the
// median wall times of one step, "cpu_ms_bound" and "cpu_ms_unbound" its
// processor times. The busy measure runs the turns with a thread spinning
// on every processor meanwhile (a terminal server with many users): its
// "ratio" is the wall time the bound costs then; its spinners count in the
// process's processor time, so it has no processor figures. The control
// runs both turns bare: its ratio shows what the measure itself spreads;
// the busy control does so with every processor busy. "goal_ratio" is 1.2.
#include <benchmark/benchmark.h>

#include <functional>

// One connection of a measure in turns.
struct TTurnSession {
  // The work measured, one step of it.
  std::function<void()> Step;
  // What the session leaves when it ends.
  std::function<void()> End;
  // Run before each step, outside the times (empty: nothing).
  std::function<void()> Prepare;
};

enum class TTurns { kBound, kControl, kBusyControl, kBusy };

// Steps per turn and sessions per measure; the benchmark's iterations are
// the rounds, spread over the sessions.
struct TTurnShape {
  int Steps = 20;
  int Sessions = 8;
};

// Measures the sessions Open makes (each with the caller on the session's
// processor).
void InTurns(benchmark::State& State, TTurns Kind, const std::function<TTurnSession()>& Open, TTurnShape Shape = {});
