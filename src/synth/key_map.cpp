/*
 * Searches the key map in order; lower-case letter codes find nothing.
 */
#include "key_map.h"

namespace vorix {

std::optional<int> KeyPitch(int keyCode) {
  for (const KeyMapEntry& entry : KeyMap) {
    if (entry.keyCode == keyCode) return entry.pitch;
  }
  return std::nullopt;
}

}  // namespace vorix
