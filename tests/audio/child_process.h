#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vorix {

// A program started for a test, with its output in a log file. It is ended
// when the object goes, whatever happened in the test.
class ChildProcess {
 public:
  // Looks the program up on PATH; started() is false when it could not run.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  bool Running();
  // Sends the signal and goes on (SIGSTOP, SIGCONT).
  void Signal(int signal);
  // Sends the signal and waits up to `grace` for the program to end, then
  // kills it. Returns its wait status, or -1 when it was not running.
  int Stop(int signal, std::chrono::milliseconds grace);
  // Waits up to `limit` for the program to end by itself, then kills it.
  // Returns its exit code, or -1 when it did not exit normally in time.
  int WaitForExit(std::chrono::milliseconds limit);

 private:
  bool Reap(int options);

  pid_t pid_ = -1;
  bool exited_ = false;
  int waitStatus_ = 0;
};

bool FoundOnPath(const std::string& program);
// The first of the programs that is not on PATH; nothing when all are.
std::optional<std::string> FirstMissing(std::initializer_list<const char*> programs);

}  // namespace vorix
