#pragma once
// What the bound of a connection's calls costs, measured in turns: the same
// work with the bound (each call in the connection's own thread) and
// without it (TBoundCalls::SetUnbounded), alternated on one connection.
//
// The processors of a virtual machine differ in speed, one at times half
// as fast as the others while the host runs other work on it: where the
// connection's thread does the work, rather than the caller, would weigh
// on the ratio more than the bound does (0.8 to 1.6 from one start to the
// next). So the work runs on the same processor in both turns: a session
// is opened with the caller on processor B, which makes the connection's
// thread there, the caller runs the bare turns on B and waits for the
// bounded ones on A. The rounds are spread over the sessions, on pairs of
// processors taken both ways round (the caller's own work runs on A in the
// one turn and on B in the other), the order of the two turns changing
// every round: what the machine does meanwhile weighs on both alike. (The
// program binds the connection's thread to its caller's processor where it
// may, so the bounded turns' work runs on A: the pairs taken both ways
// round then weigh each processor on both turns alike.) Each
// round gives the ratio of its two turns; "ratio" is the median of the
// sessions' medians, "lowest" and "highest" their spread.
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
// runs both turns bare: its ratio shows what the measure itself spreads.
// The busy control does too, with a thread spinning on A during one of
// them, as the caller spins while its call runs. "goal_ratio" is 1.2.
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

// Measures the sessions Open makes (each with the caller on the processor
// where its connection's thread is to run).
void InTurns(benchmark::State& State, TTurns Kind, const std::function<TTurnSession()>& Open, TTurnShape Shape = {});
