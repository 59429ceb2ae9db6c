/*
 * Forks a child that sets up its folder, descriptors and environment and then execs the program,
 * while the parent waits and turns exit status and resource usage into a Spawned.
 */
#include "spawned_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

Spawned spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
              const std::string& out, const std::string& err, const std::string& variable) {
  using Clock = std::chrono::steady_clock;
  ::sync();
  // Starting the clock after the sync keeps earlier writes being flushed out of the measured time.
  Clock::time_point start = Clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    // The folder changes before the files open, so relative output paths land inside it.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int n = ::open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0) ::_exit(126);
    ::dup2(n, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!variable.empty()) ::putenv(const_cast<char*>(variable.c_str()));
    // These pointers borrow argv's strings; execvp needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Spawned s;
  s.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  s.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
  return s;
}
