// vorix-lv2-preset: turns preset files into LV2 preset bundles of the
// instrument, so that a host lists them in its preset menu.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "plugin/preset_bundle.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: vorix-lv2-preset FILE.bob... --out FOLDER\n"
    "Writes an LV2 preset bundle of the Vorix instrument for each preset file,\n"
    "as FOLDER/NAME.lv2, named after the file (for example --out ~/.lv2).\n";

}  // namespace

// Reads the whole command line before it writes anything, so options and files may come in any
// order and a usage error, exit code 2, leaves no bundle behind.
int main(int argc, char** argv) {
  std::vector<std::filesystem::path> presets;
  std::optional<std::filesystem::path> out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--out") {
      // Refuses an --out that is the last argument, as no folder follows it, and a second --out.
      if (i + 1 == argc || out) {
        std::cerr << "vorix-lv2-preset: --out takes one folder\n" << kUsage;
        return 2;
      }
      // The increment steps over the folder, so that the loop does not take it for a preset file.
      out = argv[++i];
    } else if (arg.starts_with("-")) {
      std::cerr << "vorix-lv2-preset: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      presets.emplace_back(arg);
    }
  }
  if (!out || presets.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  int result = 0;
  // A preset that fails does not stop the ones after it, but the exit code is then 1.
  for (const std::filesystem::path& preset : presets) {
    if (const vorix::Status status = vorix::WritePresetBundle(preset, *out); !status) {
      std::cerr << "vorix-lv2-preset: " << status.message() << "\n";
      result = 1;
      continue;
    }
    std::cout << vorix::PresetBundleFolder(preset, *out).string() << "\n";
  }
  return result;
}
