#pragma once

#include "session/prompter.h"

namespace vorix {

// The prompter of a program without windows: nobody is there to answer, so
// every question gets No and every file dialog is cancelled. Notices go no
// further; the session writes them to its error stream as well.
class NoPrompter final : public Prompter {
 public:
  Answer Ask(const Question&) override { return Answer::No; }
  void Tell(const Notice&) override {}
  void ShowStatus(StatusTopic, const Notice&) override {}
  std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
};

}  // namespace vorix
