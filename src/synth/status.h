#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vorix {

// The outcome of an operation that can fail: success, or the reason it did not
// succeed, worded for the user ("cannot write osc1.wav: Permission denied").
class [[nodiscard]] Status {
 public:
  // The part of the program that failed, for a caller that tells the user of
  // some parts' failures elsewhere than of the rest.
  enum class Part { Other, SoundOutput };

  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }
  // A failure of a part in two pieces, what could not be done and why
  // ("cannot open the sound output", "no sound server answered"): the message
  // is both, joined by ": ".
  static Status Error(Part part, std::string_view what, std::string_view why) {
    Status status(std::string(what) + ": " + std::string(why));
    status.part_ = part;
    status.reasonStart_ = what.size() + 2;
    return status;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }
  // Why it failed: the message without what could not be done, or the whole
  // message of a failure made of one piece.
  std::string reason() const { return message_.substr(reasonStart_); }
  Part part() const { return part_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
  std::size_t reasonStart_ = 0;
  Part part_ = Part::Other;
};

}  // namespace vorix
