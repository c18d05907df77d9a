#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "synth/status.h"

namespace vorix {

// Preset files as a library of LV2 presets of the instrument. Each file gets
// a bundle of its own, so converting one file again replaces that one alone.
// A file's presets are known by where it stood, not by where its bundle
// lies: the folder it is in is its bank, and its name is the preset's, so a
// song that saved the preset's URI finds it again wherever the bundles are
// moved to.
struct PresetBundlePlace {
  std::string bank;   // the name of the file's folder; empty for a file in "/"
  std::string name;   // the file's stem
  std::string label;  // the name in words, for a host's preset menu
  std::string bankLabel;
  std::string uri;               // under the plug-in's URI, from the bank and the name
  std::string bankUri;           // empty without a bank
  std::filesystem::path bundle;  // folder/<bank>-<name>.lv2
};

// Where and as what a preset file's bundle goes, in the given folder.
PresetBundlePlace PresetBundleFor(const std::filesystem::path& presetFile,
                                  const std::filesystem::path& folder);

// A file's stem or a folder's name as a person reads it in a menu: '_' is a
// space, runs of spaces are one, and a first word all in small letters
// begins with a capital ("warm_pad" -> "Warm pad", "FM bell" stays).
std::string NameInWords(std::string_view name);

// What writing a set of bundles did: the bundles written, in the order of the
// files, or why none was written (one message for each problem found).
struct PresetBundlesWritten {
  std::vector<std::filesystem::path> bundles;
  std::vector<std::string> problems;
};

// Writes the bundle of each preset file into folder (made if it is not
// there), every bundle or none. Each is read as Open Preset reads it, over
// the start values; a file that cannot be read gets Open Preset's message,
// which names it. Refused, with nothing written: two files that would be the
// same preset (the same name in folders of the same name) or have the same
// bundle, and a bundle folder already there that holds anything but this same
// preset (a bundle of an earlier conversion of it is replaced, as a re-run
// expects). The same file given twice is written once.
PresetBundlesWritten WritePresetBundles(const std::vector<std::filesystem::path>& presetFiles,
                                        const std::filesystem::path& folder);

// One file's bundle, as WritePresetBundles writes it; its first problem.
Status WritePresetBundle(const std::filesystem::path& presetFile,
                         const std::filesystem::path& folder);

}  // namespace vorix
