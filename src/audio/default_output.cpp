#include "audio/default_output.h"

#include "audio/openal_output.h"
#include "audio/silent_output.h"

namespace vorix {
namespace {

class FallbackOutput final : public AudioOutput {
 public:
  FallbackOutput(std::unique_ptr<AudioOutput> preferred, std::unique_ptr<AudioOutput> fallback)
      : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {}

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override {
    // A sound server may have come up since the last open.
    if (preferred_->OpenDefaultDevice(device)) return Status::Ok();
    return fallback_->OpenDefaultDevice(device);
  }

 private:
  std::unique_ptr<AudioOutput> preferred_;
  std::unique_ptr<AudioOutput> fallback_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeFallbackOutput(std::unique_ptr<AudioOutput> preferred,
                                                std::unique_ptr<AudioOutput> fallback) {
  return std::make_unique<FallbackOutput>(std::move(preferred), std::move(fallback));
}

std::unique_ptr<AudioOutput> MakeDefaultOutput() {
  return MakeFallbackOutput(MakeOpenAlOutput(), MakeSilentOutput());
}

}  // namespace vorix
