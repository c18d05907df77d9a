#include "plugin/preset_bundle.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/file_bytes.h"
#include "files/file_set.h"
#include "plugin/plugin_ports.h"
#include "plugin/plugin_ttl.h"
#include "presets/preset_file.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;

// The preset's own file in its bundle: a fixed name, which a relative URI
// can name without escaping.
constexpr const char* kPresetFile = "preset.ttl";
constexpr const char* kManifestFile = "manifest.ttl";

// Written out in full, not by prefix, so that these lines mean the same
// whatever prefixes the preset's own file declares.
constexpr const char* kPsetBank = "<http://lv2plug.in/ns/ext/presets#bank>";

// A bank or preset name as one segment of a URI: every byte but the
// unreserved ones percent-encoded, so that any name, in any script, makes a
// URI that needs no escaping in Turtle and cannot take a '/' of its own.
std::string UriSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string segment;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      segment += c;
    } else {
      segment += '%';
      segment += kHex[byte >> 4];
      segment += kHex[byte & 0xF];
    }
  }
  return segment;
}

std::string Uri(std::string_view uri) {
  return "<" + std::string(uri) + ">";
}

std::string ManifestTtl(const PresetBundlePlace& place) {
  std::string ttl =
      "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
  ttl += Uri(place.uri) + "\n  a pset:Preset ;\n  lv2:appliesTo " + Uri(kPluginUri) +
         " ;\n  rdfs:label " + TurtleString(place.label) + " ;\n";
  if (!place.bankUri.empty()) ttl += "  pset:bank " + Uri(place.bankUri) + " ;\n";
  ttl += std::string("  rdfs:seeAlso <") + kPresetFile + "> .\n";
  if (!place.bankUri.empty()) {
    ttl += "\n" + Uri(place.bankUri) + "\n  a pset:Bank ;\n  rdfs:label " +
           TurtleString(place.bankLabel) + " .\n";
  }
  return ttl;
}

std::string PresetFileTtl(const PresetBundlePlace& place, const SettingValues& values) {
  std::string ttl = PresetTtl(place.uri, place.label, values);
  if (!place.bankUri.empty()) {
    ttl += "\n" + Uri(place.uri) + " " + kPsetBank + " " + Uri(place.bankUri) + " .\n";
  }
  return ttl;
}

// Whether a bundle folder that is there already may be replaced: it is
// empty, or its manifest describes this very preset, as an earlier
// conversion of the same file left it.
bool MayReplace(const PresetBundlePlace& place) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(place.bundle, error))) return true;
  if (fs::is_directory(place.bundle, error) && fs::is_empty(place.bundle, error) && !error) {
    return true;
  }
  std::ifstream file(place.bundle / kManifestFile, std::ios::binary);
  if (!file) return false;
  const std::string manifest((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  return manifest.find(Uri(place.uri) + "\n  a pset:Preset") != std::string::npos;
}

// The folders above and including `folder` that are not there yet, the
// outermost first.
std::vector<fs::path> MissingFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  std::error_code error;
  for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, error));
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  std::reverse(missing.begin(), missing.end());
  return missing;
}

// Folders made for a set of bundles, removed again unless the set is kept.
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() {
    if (kept_) return;
    for (std::size_t i = made_.size(); i-- > 0;) {
      std::error_code ignored;
      fs::remove(made_[i], ignored);  // only an empty one: what the set left
    }
  }

  Status Make(const fs::path& folder) {
    for (const fs::path& missing : MissingFolders(folder)) {
      std::error_code error;
      if (!fs::create_directory(missing, error) && error) {
        return Status::Error("cannot make " + missing.string() + ": " + error.message());
      }
      made_.push_back(missing);
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
      return Status::Error("cannot make " + folder.string() + ": " +
                           std::make_error_code(std::errc::not_a_directory).message());
    }
    return Status::Ok();
  }
  void Keep() { kept_ = true; }

 private:
  std::vector<fs::path> made_;
  bool kept_ = false;
};

}  // namespace

std::string NameInWords(std::string_view name) {
  std::string words;
  for (const char c : name) {
    const bool space = c == '_' || std::isspace(static_cast<unsigned char>(c)) != 0;
    if (space) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += c;
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  const std::string_view first = std::string_view(words).substr(0, words.find(' '));
  const bool allSmall = std::none_of(first.begin(), first.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
  });
  if (allSmall && !words.empty() && std::islower(static_cast<unsigned char>(words[0])) != 0) {
    words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  }
  return words;
}

PresetBundlePlace PresetBundleFor(const fs::path& presetFile, const fs::path& folder) {
  PresetBundlePlace place;
  std::error_code error;
  fs::path absolute = fs::absolute(presetFile, error);
  if (error) absolute = presetFile;
  place.bank = absolute.lexically_normal().parent_path().filename().string();
  place.name = presetFile.stem().string();
  place.label = NameInWords(place.name);
  const std::string plugin(kPluginUri);
  if (place.bank.empty()) {
    place.uri = plugin + "/preset/" + UriSegment(place.name);
    place.bundle = folder / (place.name + ".lv2");
  } else {
    place.bankLabel = NameInWords(place.bank);
    place.bankUri = plugin + "/bank/" + UriSegment(place.bank);
    place.uri = plugin + "/preset/" + UriSegment(place.bank) + "/" + UriSegment(place.name);
    place.bundle = folder / (place.bank + "-" + place.name + ".lv2");
  }
  return place;
}

PresetBundlesWritten WritePresetBundles(const std::vector<fs::path>& presetFiles,
                                        const fs::path& folder) {
  struct Bundle {
    fs::path file;
    fs::path same;  // the file, absolute and normal, to tell the same file given twice
    PresetBundlePlace place;
    SettingValues values;
  };
  PresetBundlesWritten result;
  std::vector<Bundle> bundles;
  for (const fs::path& file : presetFiles) {
    Bundle bundle{file, {}, PresetBundleFor(file, folder), StartValues()};
    std::error_code error;
    bundle.same = fs::weakly_canonical(file, error);
    if (error) bundle.same = fs::absolute(file, error).lexically_normal();
    if (std::any_of(bundles.begin(), bundles.end(),
                    [&](const Bundle& other) { return other.same == bundle.same; })) {
      continue;
    }
    if (Status status = LoadPresetValues(file, bundle.values); !status) {
      result.problems.push_back(status.message());
      continue;
    }
    const auto clash = std::find_if(bundles.begin(), bundles.end(), [&](const Bundle& other) {
      return other.place.uri == bundle.place.uri || other.place.bundle == bundle.place.bundle;
    });
    if (clash != bundles.end()) {
      const std::string what =
          clash->place.uri == bundle.place.uri
              ? "would be the same preset, \"" + bundle.place.label + "\"" +
                    (bundle.place.bank.empty() ? ""
                                               : " in the bank \"" + bundle.place.bankLabel + "\"")
              : "would have the same bundle, " + bundle.place.bundle.string();
      result.problems.push_back(clash->file.string() + " and " + file.string() + " " + what +
                                "; rename one of them");
      continue;
    }
    if (!MayReplace(bundle.place)) {
      result.problems.push_back(bundle.place.bundle.string() + " is there already and is not " +
                                file.string() + "'s bundle; it is left as it is");
      continue;
    }
    bundles.push_back(std::move(bundle));
  }
  if (!result.problems.empty()) return result;

  // Every bundle folder is made before the first file is written, and every
  // file is written aside before the first is renamed into place, so that a
  // failure anywhere leaves the folder as it was.
  MadeFolders made;
  FileSet files;
  const auto fail = [&result](const Status& status) {
    result.problems.push_back(status.message());
    return result;
  };
  for (const Bundle& bundle : bundles) {
    if (Status status = made.Make(bundle.place.bundle); !status) return fail(status);
  }
  for (const Bundle& bundle : bundles) {
    if (Status status = files.Write(bundle.place.bundle / kManifestFile,
                                    BytesWriter(ManifestTtl(bundle.place)));
        !status) {
      return fail(status);
    }
    if (Status status = files.Write(bundle.place.bundle / kPresetFile,
                                    BytesWriter(PresetFileTtl(bundle.place, bundle.values)));
        !status) {
      return fail(status);
    }
  }
  if (Status status = files.Commit(); !status) return fail(status);
  made.Keep();
  for (const Bundle& bundle : bundles) result.bundles.push_back(bundle.place.bundle);
  return result;
}

Status WritePresetBundle(const fs::path& presetFile, const fs::path& folder) {
  const PresetBundlesWritten written = WritePresetBundles({presetFile}, folder);
  if (!written.problems.empty()) return Status::Error(written.problems.front());
  return Status::Ok();
}

}  // namespace vorix
