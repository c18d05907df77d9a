#pragma once

#include "ui/prompter.h"

namespace vorix {

// Asks and tells with application-modal message boxes.
class MessageBoxPrompter final : public Prompter {
 public:
  Answer Ask(const Question& question) override;
  void Tell(const Notice& notice) override;
};

}  // namespace vorix
