// Writes the Turtle files of the plug-in's bundle, made from the settings
// table, into the folder given: the build runs it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "plugin/plugin_ttl.h"

namespace {

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "vorix-lv2-ttl: cannot write " << file.string() << "\n";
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
