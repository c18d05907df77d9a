// vorix-lv2-preset: turns preset files into LV2 preset bundles of the
// instrument, so that a host lists them in its preset menu.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/preset_bundle.h"

namespace {

constexpr int kExitNotWritten = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: vorix-lv2-preset --out FOLDER [--] FILE.bob...\n"
    "       vorix-lv2-preset -h | --help\n"
    "\n"
    "Writes an LV2 preset bundle of the Vorix instrument for each preset file, so\n"
    "that a host lists it among the instrument's presets: labelled by the file's\n"
    "name in words, in a bank named after the file's folder, as FOLDER/BANK-NAME.lv2.\n"
    "A preset is known by its bank and name, not by where its bundle lies. A file\n"
    "is read as Open Preset reads it. Every bundle is written, or none: a file that\n"
    "cannot be read, two files that would be the same preset, or a bundle folder\n"
    "that holds something else is told, and nothing is written. A bundle of an\n"
    "earlier conversion of the same file is replaced.\n"
    "\n"
    "  --out FOLDER  where the bundles go, made if it is not there; a host looks\n"
    "                in ~/.lv2, for instance\n"
    "  -h, --help    show this and exit\n"
    "  --            every name after it is a preset file, even one that starts\n"
    "                with '-'\n"
    "\n"
    "A value may also be joined to its option with '=', as in --out=presets.\n"
    "Exit status: 0 when every bundle is written, 1 when none is, 2 for a bad\n"
    "command line (then nothing is written either).\n";

// What the command line asks for: the usage text, or bundles.
struct Request {
  bool help = false;
  std::vector<std::filesystem::path> presets;
  std::filesystem::path out;
};

// The request, or the reason the command line is wrong.
struct Parsed {
  Request request;
  std::string error;
};

// Reads the arguments from left to right, without the program's name, and stops at the first
// mistake, returning an empty request with the reason. An empty error is the sign that the request
// can be used, so every failure must fill it.
Parsed Parse(const std::vector<std::string_view>& args) {
  Parsed parsed;
  Request& request = parsed.request;
  std::optional<std::filesystem::path> out;
  bool onlyFiles = false;  // after "--", a name is a file however it begins
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is taken as a file name, and so is an empty argument, since neither counts as an
    // option here.
    if (onlyFiles || !arg.starts_with("-") || arg == "-") {
      request.presets.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // Only the first '=' splits: "--out=a=b" gives the name "--out" and the value "a=b". Without
    // one, find gives npos and substr keeps the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // No value and an empty value differ: "--out" may still take the next argument, while "--out="
    // is an error.
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = arg.substr(equals + 1);
    if (name == "-h" || name == "--help") {
      if (value) return {{}, std::string(name) + " takes no value"};
      // Help ends the reading at once, so neither a file nor --out is needed and later arguments
      // go unread. A mistake before it still wins: "--bogus --help" reports the unknown option.
      request.help = true;
      return parsed;
    }
    if (name != "--out") return {{}, "unknown option " + std::string(name)};
    if (out) return {{}, "--out can be given only once"};
    if (!value) {
      if (i + 1 == args.size()) return {{}, "--out takes the folder for the bundles"};
      // The next argument is the folder whatever it looks like, even "--" or "--help". Moving i
      // past it keeps the loop from reading it again as a preset file.
      value = args[++i];
    }
    if (value->empty()) return {{}, "--out takes the folder for the bundles"};
    out = *value;
  }
  if (request.presets.empty()) return {{}, "no preset file given"};
  if (!out) return {{}, "no --out FOLDER given for the bundles"};
  request.out = *out;
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  // The views point into argv, which outlives them.
  const Parsed parsed = Parse(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "vorix-lv2-preset: " << parsed.error << "\n\n" << kUsage;
    return kExitUsage;
  }
  const Request& request = parsed.request;
  if (request.help) {
    std::cout << kUsage;
    return 0;
  }
  const vorix::PresetBundlesWritten written =
      vorix::WritePresetBundles(request.presets, request.out);
  // Every problem is told before the exit, so that one run shows them all.
  for (const std::string& problem : written.problems) {
    std::cerr << "vorix-lv2-preset: " << problem << "\n";
  }
  if (!written.problems.empty()) {
    std::cerr << "vorix-lv2-preset: no bundle was written\n";
    return kExitNotWritten;
  }
  // Only the bundles' paths go to standard output, one a line; problems go to standard error, so a
  // script can read the list.
  for (const std::filesystem::path& bundle : written.bundles) {
    std::cout << bundle.string() << "\n";
  }
  return 0;
}
