/*
 * The child's output goes to files in a temporary folder apart from its working folder, so a test
 * can check that the program itself left nothing there, and long output cannot block on a full
 * pipe. The files are read back once the child has ended.
 */
#pragma once

// Runs one of the programs as a script would, in a folder of its choice,
// and keeps what it leaves: exit status, standard output and error.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "wav_reading.h"

extern char** environ;

namespace vorix::testing {

struct RunResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& workingDir) {
  TempFolder streams;
  const std::string outFile = (streams.path() / "stdout").string();
  const std::string errFile = (streams.path() / "stderr").string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added, so this comes after both streams are opened.
  posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

  std::vector<char*> argv;
  std::string path = program;
  argv.push_back(path.data());
  // argv needs writable strings, so the arguments are copied; the copies must stay unresized until
  // the spawn, as argv points into them.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number; the result then keeps -1 and empty texts.
  if (spawnError != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawnError);
    return result;
  }
  int waitStatus = 0;
  // A child killed by a signal fails WIFEXITED and leaves -1.
  if (::waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus)) {
    result.exitStatus = WEXITSTATUS(waitStatus);
  }
  result.out = ReadBytes(outFile);
  result.err = ReadBytes(errFile);
  return result;
}

}  // namespace vorix::testing
