// Writes the Turtle files of the plug-in's bundle, made from the settings
// table, into the folder given: the build runs it.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "files/file_bytes.h"
#include "files/file_set.h"
#include "plugin/plugin_ttl.h"

namespace {

// Each file is replaced as every file the program writes is: a failure
// leaves the old one as it was.
bool WriteText(const std::filesystem::path& file, std::string text) {
  const vorix::Status written = vorix::ReplaceFile(file, vorix::BytesWriter(std::move(text)));
  if (written) return true;
  std::cerr << "vorix-lv2-ttl: " << written.message() << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: vorix-lv2-ttl FOLDER BINARY-NAME\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const bool written =
      WriteText(folder / "manifest.ttl", vorix::ManifestTtl(argv[2])) &&
      WriteText(folder / "vorix.ttl", vorix::PluginTtl()) &&
      WriteText(folder / std::string(vorix::kStartPresetFile),
                vorix::PresetTtl(vorix::kStartPresetUri, "Start values", vorix::StartValues()));
  return written ? 0 : 1;
}
