/*
 * Times one step of work in pairs of turns, with and without the bound, and reduces the pairs to
 * counters of the benchmark. InTurns pins the caller, opens a session, runs two turns per
 * benchmark iteration and, once a session has had its rounds, folds their ratios into one median.
 * The helpers read and set processor affinity, for the caller as well as for the spinning threads
 * of the busy kinds. TBoundCalls::SetUnbounded is a switch that outlives a turn, so each turn sets
 * it anew and it is put back to bounded around Open and End.
 */
#include "BoundTurns.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

#include "uFbEmbedded.h"

namespace {

// The processors this process may use.
std::vector<int> Processors() {
  std::vector<int> found;
  cpu_set_t set;
  CPU_ZERO(&set);
  // On failure the list stays empty, which InTurns takes as: pin nothing and start no spinners.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return found;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
  return found;
}

// Puts the calling thread on these processors; a thread made by it
// afterwards starts there too.
void RunOn(const std::vector<int>& Cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : Cpus) CPU_SET(cpu, &set);
  ::sched_setaffinity(0, sizeof set, &set);
}

double ProcessorNs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Of an even count, the mean of the middle two: a session of two rounds
// would otherwise give the higher of its two ratios.
double Median(std::vector<double> Values) {
  // Values is a copy, so sorting leaves the caller's order alone. For 0.9, 1.1, 1.3 and 1.5 the
  // middle index is 2 and the result (1.1 + 1.3) / 2 = 1.2.
  if (Values.empty()) return 0.0;
  std::sort(Values.begin(), Values.end());
  const size_t middle = Values.size() / 2;
  return Values.size() % 2 != 0 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

void Spin(int Cpu, const std::atomic<bool>& End) {
  RunOn({Cpu});
  while (!End.load(std::memory_order_relaxed)) __builtin_ia32_pause();
}

}  // namespace

void InTurns(benchmark::State& State, TTurns Kind, const std::function<TTurnSession()>& Open, TTurnShape Shape) {
  const bool control = Kind == TTurns::kControl || Kind == TTurns::kBusyControl;
  const std::vector<int> cpus = Processors();
  const bool pinned = !cpus.empty();
  // 80 iterations over 8 sessions give 10 rounds each; with 5 iterations the division gives 0,
  // raised to 1 so that the modulo below never divides by zero.
  const int64_t rounds = std::max<int64_t>(1, State.max_iterations / std::max(1, Shape.Sessions));
  TTurnSession session;
  int sessionCount = 0;
  struct TTurnTimes {
    double Wall = 0;
    double Processor = 0;
  };
  const auto turn = [&](bool Bounded) {
    // A control is unbounded in both turns, whatever Bounded says.
    TBoundCalls::SetUnbounded(control || !Bounded);
    TTurnTimes times;
    for (int i = 0; i < Shape.Steps; ++i) {
      if (session.Prepare) {
        State.PauseTiming();
        session.Prepare();
        State.ResumeTiming();
      }
      QElapsedTimer clock;
      // Read before the wall clock starts and again after it is read, so the cost of these
      // readings stays out of the wall time.
      const double processor = ProcessorNs();
      clock.start();
      session.Step();
      times.Wall += double(clock.nsecsElapsed());
      times.Processor += ProcessorNs() - processor;
    }
    return times;
  };
  std::vector<double> sessions, processorSessions;
  std::vector<double> ratios, processorRatios;
  std::vector<double> boundMs, unboundMs, boundCpuMs, unboundCpuMs;
  const auto endSession = [&] {
    TBoundCalls::SetUnbounded(false);
    session.End();
    // Emptying End marks the session as closed; both callers test it before they come here.
    session = {};
    sessions.push_back(Median(ratios));
    processorSessions.push_back(Median(processorRatios));
    ratios.clear();
    processorRatios.clear();
  };
  // Every processor busy for the whole measure.
  std::atomic<bool> busyEnd{false};
  std::vector<std::thread> busy;
  if (Kind == TTurns::kBusy || Kind == TTurns::kBusyControl)
    for (const int cpu : cpus) busy.emplace_back([cpu, &busyEnd] { Spin(cpu, busyEnd); });
  bool boundFirst = false;
  int64_t round = 0;
  for (auto _ : State) {
    if (round++ % rounds == 0) {
      State.PauseTiming();
      if (session.End) endSession();
      // Pinned before Open, so that threads Open makes inherit the processor. With 4 processors
      // the fifth session is back on the first.
      if (pinned) RunOn({cpus[size_t(sessionCount) % cpus.size()]});
      ++sessionCount;
      TBoundCalls::SetUnbounded(false);
      session = Open();
      State.ResumeTiming();
    }
    boundFirst = !boundFirst;
    const TTurnTimes first = turn(boundFirst);
    const TTurnTimes second = turn(!boundFirst);
    const TTurnTimes& bound = boundFirst ? first : second;
    const TTurnTimes& unbound = boundFirst ? second : first;
    ratios.push_back(bound.Wall / unbound.Wall);
    processorRatios.push_back(bound.Processor / unbound.Processor);
    boundMs.push_back(bound.Wall / 1e6 / Shape.Steps);
    unboundMs.push_back(unbound.Wall / 1e6 / Shape.Steps);
    boundCpuMs.push_back(bound.Processor / 1e6 / Shape.Steps);
    unboundCpuMs.push_back(unbound.Processor / 1e6 / Shape.Steps);
  }
  // The loop ends a session only when the next one begins, so the last is ended here.
  if (session.End) endSession();
  // The spinners leave their loop only on this flag: set after the joins, it would never be
  // reached.
  busyEnd = true;
  for (std::thread& each : busy) each.join();
  // The calling thread goes on to other benchmarks, which must not stay on the last session's
  // processor.
  if (pinned) RunOn(cpus);
  State.counters["ratio"] = Median(sessions);
  State.counters["lowest"] = sessions.empty() ? 0 : *std::min_element(sessions.begin(), sessions.end());
  State.counters["highest"] = sessions.empty() ? 0 : *std::max_element(sessions.begin(), sessions.end());
  State.counters["ms_bound"] = Median(boundMs);
  State.counters["ms_unbound"] = Median(unboundMs);
  if (Kind == TTurns::kBound || Kind == TTurns::kControl) {
    State.counters["cpu_ratio"] = Median(processorSessions);
    State.counters["cpu_ms_bound"] = Median(boundCpuMs);
    State.counters["cpu_ms_unbound"] = Median(unboundCpuMs);
  }
  if (!control) State.counters["goal_ratio"] = 1.2;
}
