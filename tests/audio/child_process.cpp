/*
 * Runs a program through posix_spawnp, with input from /dev/null and both output streams appended
 * to one log, then polls until it ends. Running, Signal, Stop and WaitForExit all learn of the end
 * through Reap, which alone calls waitpid and keeps the status it collects. Two free functions at
 * the end search PATH for programs.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace vorix {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow argv's strings, which outlive the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order added: stdout is already the log here, so stderr follows it
  // there.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (started()) Stop(SIGTERM, std::chrono::seconds(5));
}

// WNOHANG makes this a poll, 0 a blocking wait. Once the child is collected waitpid is not called
// again, as its pid may be reused.
bool ChildProcess::Reap(int options) {
  if (!started() || exited_) return exited_;
  if (::waitpid(pid_, &waitStatus_, options) == pid_) exited_ = true;
  return exited_;
}

bool ChildProcess::Running() {
  return started() && !Reap(WNOHANG);
}

void ChildProcess::Signal(int signal) {
  if (Running()) ::kill(pid_, signal);
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (!Running()) return -1;
  ::kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // Reaping comes before the clock check, so even a zero grace looks once.
  while (!Reap(WNOHANG) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  if (!exited_) {
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this waits without a limit for the final status.
    Reap(0);
  }
  return waitStatus_;
}

int ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (!started()) return -1;  // a program that never ran did not succeed
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  if (Running()) {
    Stop(SIGKILL, limit);
    return -1;
  }
  // Exit code 3 gives 3; death by a signal gives -1.
  return WIFEXITED(waitStatus_) ? WEXITSTATUS(waitStatus_) : -1;
}

bool FoundOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry is skipped, not taken as the current folder.
    if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

std::optional<std::string> FirstMissing(std::initializer_list<const char*> programs) {
  for (const char* program : programs) {
    if (!FoundOnPath(program)) return program;
  }
  return std::nullopt;
}

}  // namespace vorix
