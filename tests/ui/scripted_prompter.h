#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "ui/prompter.h"

namespace vorix::testing {

// Answers questions from a script and keeps what it was asked and told. A
// question beyond the script fails the test and is answered No.
class ScriptedPrompter final : public Prompter {
 public:
  void Script(std::initializer_list<Answer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  Answer Ask(const Question& question) override {
    questions.push_back(question);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.prompt.toStdString();
      return Answer::No;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void Tell(const Notice& notice) override { notices.push_back(notice); }

  bool ScriptUsed() const { return answers_.empty(); }

  std::vector<Question> questions;
  std::vector<Notice> notices;

 private:
  std::deque<Answer> answers_;
};

}  // namespace vorix::testing
