#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "session/prompter.h"

namespace vorix::testing {

// Answers questions and file dialogs from scripts and keeps what it was asked
// and told. A question beyond its script fails the test and is answered No; a
// file dialog beyond its script fails the test and is cancelled.
class ScriptedPrompter final : public Prompter {
 public:
  void Script(std::initializer_list<Answer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  Answer Ask(const Question& question) override {
    questions.push_back(question);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.prompt;
      return Answer::No;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void Tell(const Notice& notice) override { notices.push_back(notice); }

  // Every status notice shown or taken away (an empty text), in order.
  void ShowStatus(StatusTopic topic, const Notice& notice) override {
    statuses.push_back({topic, notice});
  }
  // The status notice of the topic as it stands; nothing when none shows.
  std::optional<Notice> Showing(StatusTopic topic) const {
    std::optional<Notice> showing;
    for (const StatusShown& status : statuses) {
      if (status.topic != topic) continue;
      showing = status.notice;
      if (status.notice.text.empty()) showing.reset();
    }
    return showing;
  }
  // The titles of the status notices shown (not those taken away), in order.
  std::vector<std::string> StatusTitles() const {
    std::vector<std::string> titles;
    for (const StatusShown& status : statuses) {
      if (!status.notice.text.empty()) titles.push_back(status.notice.title);
    }
    return titles;
  }

  // Each entry is the file the user picks, or nothing for a cancel.
  void ScriptFiles(std::initializer_list<std::optional<std::string>> files) {
    files_.insert(files_.end(), files.begin(), files.end());
  }

  std::optional<std::string> ChooseFile(const FileChoice& choice) override {
    fileChoices.push_back(choice);
    if (fileDialogs != nullptr) return fileDialogs->ChooseFile(choice);
    if (files_.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << choice.title;
      return std::nullopt;
    }
    std::optional<std::string> file = files_.front();
    files_.pop_front();
    return file;
  }

  bool ScriptUsed() const { return answers_.empty() && files_.empty(); }

  struct StatusShown {
    StatusTopic topic;
    Notice notice;
  };

  std::vector<Question> questions;
  std::vector<Notice> notices;
  std::vector<StatusShown> statuses;
  std::vector<FileChoice> fileChoices;
  // When set, the file dialogs are this prompter's (the program's own
  // dialogs, say), not the script's.
  Prompter* fileDialogs = nullptr;

 private:
  std::deque<Answer> answers_;
  std::deque<std::optional<std::string>> files_;
};

}  // namespace vorix::testing
