#include "audio/openal_settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vorix {

void UseProgramOpenAlSettings() {
  const char* named = std::getenv("ALSOFT_CONF");
  if (named != nullptr && *named != '\0') return;
  // The program's own file, as OpenAL Soft finds its folder.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::filesystem::path folder = program.parent_path();
  if (std::filesystem::exists(folder / "alsoft.conf", error)) return;
  const std::filesystem::path installed =
      (folder / VORIX_OPENAL_SETTINGS_FROM_PROGRAM).lexically_normal();
  if (!std::filesystem::exists(installed, error)) return;
  // Not replacing: nothing else sets it between the check above and here.
  ::setenv("ALSOFT_CONF", installed.c_str(), 0);
}

}  // namespace vorix
