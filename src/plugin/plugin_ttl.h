#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/plugin_ports.h"
#include "synth/settings.h"

namespace vorix {

// The Turtle files of the plug-in's bundle, made from the settings table.
// The plug-in's binary is named by binaryName, relative to the bundle.
std::string ManifestTtl(std::string_view binaryName);
std::string PluginTtl();

// The bundle's own preset of the start values, its file name and URI.
inline constexpr std::string_view kStartPresetFile = "start.ttl";
inline constexpr std::string_view kStartPresetUri =
    "https://vorix.example.org/lv2/instrument#start";

// Who looks after the plug-in, as the Debian package names them.
inline constexpr std::string_view kMaintainerName = "The Vorix developers";
inline constexpr std::string_view kMaintainerMail = "vorix@users.noreply.github.com";
inline constexpr std::string_view kHomepage = "https://vorix.example.org/";
// The URI of the licence the plug-in is given under: none is stated yet, and
// the bundle claims none until one is.
inline constexpr std::string_view kLicenseUri = "";

// The plug-in's version as LV2 has it: the project's minor and micro (patch)
// version; its major version is in the URI, which a change of it would
// change.
extern const int kPluginMinorVersion;
extern const int kPluginMicroVersion;

// A preset of the plug-in holding every setting but the tone, under the
// subject given (its URI) and labelled as given. The bundles of presets write
// their manifests themselves (plugin/preset_bundle.h).
std::string PresetTtl(std::string_view subject, std::string_view label,
                      const SettingValues& values);

// The prefixes every file of the bundle declares (atom, doap, epp, foaf,
// lv2, midi, pg, pset, rdf, rdfs, units, urid), a line each, and a blank
// line.
std::string_view TurtlePrefixes();

// A control port of the plug-in, at its index, as a Turtle blank node
// (" , [ ... ]" follows the ports before it).
std::string ControlPortTtl(std::uint32_t index, const ControlPort& port);

// A text as a Turtle string literal, quotes included.
std::string TurtleString(std::string_view text);

}  // namespace vorix
