/*
 * Turns a PulseAudio error code into one line for the player: a fixed phrase chosen by the code,
 * then the detail in parentheses. PulseAudioOpenFailure hands the same text on as a Status.
 */
#include "audio/pulseaudio_failure.h"

#include <pulse/def.h>
#include <pulse/error.h>

#include <string>

#include "audio/voice_buffer.h"

namespace vorix {
namespace {

const char* WhatHappened(int error) {
  // Codes that mean the same to a player share a phrase, and the default takes the rest, so the
  // result is never null.
  switch (error) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_INVALIDSERVER:
      return "no sound server answered";
    case PA_ERR_TIMEOUT:
      return "the sound server did not answer";
    case PA_ERR_NOENTITY:
      return "the sound server has no output";
    case PA_ERR_BUSY:
      return "the sound device is busy";
    case PA_ERR_ACCESS:
    case PA_ERR_AUTHKEY:
      return "the sound server does not let the program play";
    case PA_ERR_CONNECTIONTERMINATED:
      return "the sound server went away";
    case PA_ERR_KILLED:
      return "the sound server ended the program's stream";
    case PA_ERR_VERSION:
    case PA_ERR_PROTOCOL:
      return "the sound server does not speak the program's version of its protocol";
    case PA_ERR_NOTSUPPORTED:
    case PA_ERR_INVALID:
      return "the sound server cannot play 16-bit stereo at 44,100 Hz";
    default:
      return "the sound server failed";
  }
}

}  // namespace

std::string PulseAudioFailureText(int error, std::string_view detail) {
  const char* own = pa_strerror(error);
  // The caller's detail wins over pa_strerror, and the bare number stands in where that gives
  // null. PA_ERR_TIMEOUT with "no answer within 2 s" reads "the sound server did not answer
  // (PulseAudio: no answer within 2 s)".
  const std::string why = !detail.empty()  ? std::string(detail)
                          : own != nullptr ? std::string(own)
                                           : "error " + std::to_string(error);
  return std::string(WhatHappened(error)) + " (PulseAudio: " + why + ")";
}

Status PulseAudioOpenFailure(int error, std::string_view detail) {
  return OutputOpenFailure(PulseAudioFailureText(error, detail));
}

}  // namespace vorix
