#pragma once

#include <optional>
#include <span>

namespace vorix {

// The note of a note-on message with a velocity above 0, on any channel;
// nothing for every other message: note-offs (a note-on with velocity 0 is
// one), controllers, clock and the rest.
std::optional<int> NoteOnNote(std::span<const unsigned char> message);

}  // namespace vorix
