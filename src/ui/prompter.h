#pragma once

#include <QString>

namespace vorix {

// A question with Yes and No, asked with the stop icon and No as the default
// answer.
struct Question {
  QString prompt;
  QString title;
};

enum class Answer { Yes, No };

enum class NoticeKind { Information, Warning };

// A message the user only acknowledges.
struct Notice {
  NoticeKind kind = NoticeKind::Information;
  QString title;
  QString text;
};

// Everything that waits for the user goes through here, so that tests can
// answer from a script instead of a dialog.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual Answer Ask(const Question& question) = 0;
  virtual void Tell(const Notice& notice) = 0;
};

}  // namespace vorix
