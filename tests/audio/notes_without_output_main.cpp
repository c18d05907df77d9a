// A program that plays notes as the main window does, through the session on
// the program's default output, with the session's messages on the error
// stream, as vorix writes them: `notes_without_output NOTES` plays that many
// notes. Run by the tests where no sound output can be opened, to count what
// reaches the error stream.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "audio/default_output.h"
#include "session/prompter.h"
#include "session/session.h"

namespace {

// Answers nothing and shows nothing: only the error stream is looked at.
class NoPrompter final : public vorix::Prompter {
 public:
  vorix::Answer Ask(const vorix::Question&) override { return vorix::Answer::No; }
  void Tell(const vorix::Notice&) override {}
  void ShowStatus(vorix::StatusTopic, const vorix::Notice&) override {}
  std::optional<std::string> ChooseFile(const vorix::FileChoice&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: notes_without_output NOTES\n";
    return 2;
  }
  const int notes = std::atoi(argv[1]);
  const std::unique_ptr<vorix::AudioOutput> output = vorix::MakeDefaultOutput();
  NoPrompter prompter;
  vorix::Session session(*output, prompter, std::cerr);
  session.TellOnce(session.StartUp());
  session.TellAboutSoundOutput();
  for (int note = 0; note < notes; ++note) {
    session.TellOnce(session.PressKey('A' + note % 26));
    session.WatchSoundOutput();
  }
  return 0;
}
