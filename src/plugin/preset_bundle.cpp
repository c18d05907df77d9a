#include "plugin/preset_bundle.h"

#include <string>
#include <system_error>

#include "files/file_bytes.h"
#include "files/file_set.h"
#include "plugin/plugin_ttl.h"
#include "presets/preset_file.h"

namespace vorix {
namespace {

// The preset's own file in its bundle: a fixed name, which a relative URI
// can name without escaping.
constexpr const char* kPresetFile = "preset.ttl";

}  // namespace

std::filesystem::path PresetBundleFolder(const std::filesystem::path& presetFile,
                                         const std::filesystem::path& folder) {
  return folder / (presetFile.stem().string() + ".lv2");
}

Status WritePresetBundle(const std::filesystem::path& presetFile,
                         const std::filesystem::path& folder) {
  SettingValues values = StartValues();
  if (Status status = LoadPresetValues(presetFile, values); !status) return status;
  const std::filesystem::path bundle = PresetBundleFolder(presetFile, folder);
  std::error_code error;
  std::filesystem::create_directories(bundle, error);
  if (error) return Status::Error("cannot make " + bundle.string() + ": " + error.message());

  FileSet files;
  const std::filesystem::path manifest = bundle / "manifest.ttl";
  const std::filesystem::path preset = bundle / kPresetFile;
  if (Status status = files.Write(manifest, BytesWriter(PresetManifestTtl(kPresetFile))); !status) {
    return status;
  }
  if (Status status =
          files.Write(preset, BytesWriter(PresetTtl("", presetFile.stem().string(), values)));
      !status) {
    return status;
  }
  return files.Commit();
}

}  // namespace vorix
