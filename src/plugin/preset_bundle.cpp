#include "plugin/preset_bundle.h"

#include <fstream>
#include <string>
#include <system_error>

#include "files/file_set.h"
#include "plugin/plugin_ttl.h"
#include "presets/preset_file.h"
#include "presets/preset_record.h"

namespace vorix {
namespace {

// The preset's own file in its bundle: a fixed name, which a relative URI
// can name without escaping.
constexpr const char* kPresetFile = "preset.ttl";

// The preset commands set the values as they would set the controls.
class ValueControls final : public SettingControls {
 public:
  explicit ValueControls(SettingValues& values) : values_(values) {}
  int ControlValue(SettingId id) override { return values_[id]; }
  void SetControlValue(SettingId id, int value) override { values_[id] = value; }

 private:
  SettingValues& values_;
};

FileWriter TextWriter(std::string text) {
  return [text = std::move(text)](const std::filesystem::path& aside) {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return Status::Error("cannot write " + aside.string());
    return Status::Ok();
  };
}

}  // namespace

std::filesystem::path PresetBundleFolder(const std::filesystem::path& presetFile,
                                         const std::filesystem::path& folder) {
  return folder / (presetFile.stem().string() + ".lv2");
}

Status WritePresetBundle(const std::filesystem::path& presetFile,
                         const std::filesystem::path& folder) {
  SettingValues values = StartValues();
  PresetRecord record = StartPresetRecord();
  ValueControls controls(values);
  if (Status status = LoadPreset(presetFile, record, controls); !status) {
    return Status::Error("The preset was not loaded: " + status.message());
  }
  const std::filesystem::path bundle = PresetBundleFolder(presetFile, folder);
  std::error_code error;
  std::filesystem::create_directories(bundle, error);
  if (error) return Status::Error("cannot make " + bundle.string() + ": " + error.message());

  FileSet files;
  const std::filesystem::path manifest = bundle / "manifest.ttl";
  const std::filesystem::path preset = bundle / kPresetFile;
  if (Status status = files.Write(manifest, TextWriter(PresetManifestTtl(kPresetFile))); !status) {
    return status;
  }
  if (Status status =
          files.Write(preset, TextWriter(PresetTtl("", presetFile.stem().string(), values)));
      !status) {
    return status;
  }
  return files.Commit();
}

}  // namespace vorix
