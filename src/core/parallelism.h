// How many threads a phase runs on, and running its jobs on them: at most
// four, never more than the cores this process may use, and one for a small
// input, where starting threads would cost more than they save.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

inline constexpr unsigned kMostThreads = 4;
// A thread is worth starting for this much input or more.
inline constexpr std::uint64_t kBytesPerThread = std::uint64_t{4} << 20;

struct Parallelism {
  unsigned threads = 0;  // 0: as many as the machine gives, up to kMostThreads
  std::uint64_t bytesPerThread = kBytesPerThread;
};

// The name of the variable that forces a thread count, for tests and
// measurements: QUORVEL_THREADS=N runs every phase on N threads (1 to 4),
// whatever the input's size and the cores.
inline constexpr const char* kThreadsVariable = "QUORVEL_THREADS";

// The forced parallelism that the variable's value asks for; nullopt when it
// is unset or not a count from 1 to kMostThreads.
std::optional<Parallelism> forcedParallelism(const char* value);

// What the variable forces in this process's environment, if anything.
std::optional<Parallelism> parallelismFromEnvironment();

// The cores this process may run on (its affinity mask), at least 1.
unsigned usableCores();

// The threads for an input of `bytes`: the count asked for (at most
// kMostThreads), else as many as the cores allow; fewer when the input would
// give a thread less than bytesPerThread.
unsigned threadsFor(const Parallelism& parallelism, std::uint64_t bytes);

// Runs job(0) … job(count - 1), each on a thread of its own (job 0 on the
// calling thread), and returns when all have ended. A thread that cannot be
// started leaves its job to the calling thread, so every job runs.
void runJobs(unsigned count, const std::function<void(unsigned)>& job);
