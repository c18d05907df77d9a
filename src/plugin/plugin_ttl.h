#pragma once

#include <string>
#include <string_view>

#include "synth/settings.h"

namespace vorix {

// The Turtle files of the plug-in's bundle, made from the settings table.
// The plug-in's binary is named by binaryName, relative to the bundle.
std::string ManifestTtl(std::string_view binaryName);
std::string PluginTtl();

// The bundle's own preset of the start values, its file name and URI.
inline constexpr std::string_view kStartPresetFile = "start.ttl";
inline constexpr std::string_view kStartPresetUri = "https://github.com/vorix/vorix#start";

// A preset of the plug-in holding every setting but the tone, labelled as
// given: the preset's own file (its subject is the file itself, <>), and the
// manifest of a bundle that holds only that preset, in a file of that name.
std::string PresetTtl(std::string_view subject, std::string_view label,
                      const SettingValues& values);
std::string PresetManifestTtl(std::string_view presetFile);

// A text as a Turtle string literal, quotes included.
std::string TurtleString(std::string_view text);

}  // namespace vorix
