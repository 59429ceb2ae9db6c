/*
 * Settles a thread count from a forced value or from cores and input size, and runs numbered jobs
 * on that many threads. A forced count carries one byte per thread, so only an input with fewer
 * bytes than threads lowers it.
 */
#include "core/parallelism.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

std::optional<Parallelism> forcedParallelism(const char* value) {
  // Tested in order: an empty value fails at value[0], before value[1] is read.
  if (value == nullptr || value[0] < '1' || value[0] > '9' || value[1] != '\0') return std::nullopt;
  auto threads = static_cast<unsigned>(value[0] - '0');
  if (threads > kMostThreads) return std::nullopt;
  return Parallelism{threads, 1};
}

std::optional<Parallelism> parallelismFromEnvironment() {
  return forcedParallelism(std::getenv(kThreadsVariable));
}

unsigned usableCores() {
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    auto allowed = static_cast<unsigned>(CPU_COUNT(&set));
    // hardware_concurrency may return 0 for unknown; the affinity count then stands alone.
    cores = cores == 0 ? allowed : std::min(cores, allowed);
  }
  return std::max(cores, 1U);
}

unsigned threadsFor(const Parallelism& parallelism, std::uint64_t bytes) {
  unsigned most = parallelism.threads != 0 ? std::min(parallelism.threads, kMostThreads)
                                           : std::min(usableCores(), kMostThreads);
  std::uint64_t worth = bytes / std::max<std::uint64_t>(parallelism.bytesPerThread, 1);
  // At 4 MiB per thread, 10 MiB is worth 2 threads; 3 MiB gives 0, raised to 1.
  return static_cast<unsigned>(std::clamp<std::uint64_t>(worth, 1, most));
}

void runJobs(unsigned count, const std::function<void(unsigned)>& job) {
  std::vector<std::thread> threads;
  std::vector<unsigned> leftOver;
  for (unsigned i = 1; i < count; ++i) {
    try {
      // A job must not throw: an exception leaving a started thread ends the program.
      threads.emplace_back(job, i);
    } catch (const std::system_error&) {
      leftOver.push_back(i);
    }
  }
  if (count > 0) job(0);
  for (unsigned i : leftOver) job(i);
  for (std::thread& thread : threads) thread.join();
}
