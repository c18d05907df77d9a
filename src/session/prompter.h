#pragma once

#include <optional>
#include <string>

namespace vorix {

// A question with Yes and No, asked with the stop icon and No as the default
// answer.
struct Question {
  std::string prompt;
  std::string title;
};

enum class Answer { Yes, No };

enum class NoticeKind { Information, Warning };

// A message the user only acknowledges, or, as a status notice, only reads.
struct Notice {
  NoticeKind kind = NoticeKind::Information;
  std::string title;
  std::string text;
  // A status notice that tells of a change rather than of how things stand
  // ("Sound output back"): it goes away by itself after a few seconds.
  bool passing = false;
};

// What a status notice is about: one notice stands for each at a time.
enum class StatusTopic { SoundOutput, MidiInput };
inline constexpr int kStatusTopicCount = 2;

// A topic's place among them, for what the windows keep of each topic.
constexpr int StatusTopicIndex(StatusTopic topic) {
  return topic == StatusTopic::SoundOutput ? 0 : 1;
}

// How the file dialog is set when it is shown. Open accepts an existing file
// only; Save takes any name in an existing folder. A name typed without an
// extension gets the default suffix. The dialog starts from fileName; without
// one, where the prompter remembers (the windows' dialog: in the folder of
// the file accepted last).
struct FileChoice {
  enum class Purpose { Open, Save };
  Purpose purpose = Purpose::Open;
  std::string title;
  std::string filter;         // e.g. "Files (*.bob)"
  std::string defaultSuffix;  // without the dot
  std::string fileName;       // in the system's encoding of file names
};

// Everything that waits for the user goes through here, so that tests can
// answer from a script instead of a dialog.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual Answer Ask(const Question& question) = 0;
  virtual void Tell(const Notice& notice) = 0;
  // How something outside the program stands now (the sound output, MIDI
  // input): it replaces the last status notice of its topic, and a notice
  // with an empty text takes it away. It waits for nobody and takes no
  // input: notes keep playing while it shows.
  virtual void ShowStatus(StatusTopic topic, const Notice& notice) = 0;
  // The full path of the file chosen, or nothing when the user cancels.
  // Replacing an existing file is not confirmed here.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
};

}  // namespace vorix
