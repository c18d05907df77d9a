#include "renderer.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "sample_math.h"

namespace vorix {
namespace {

// The waveform of each modulator row, by oscillator and row.
enum class Wave {
  kFloorSinT1SinS,  // floor(sin(T1)) * sin(S)
  kFloorCosT1SinS,  // floor(cos(T1)) * sin(S)
  kSinS,            // sin(S)
  kTanSinS,         // tan(sin(S))
  kSinVPi,          // sin(V(pi))
  kTanSinV2Pi,      // tan(sin(V(2 pi)))
  kRndSinV2Pi,      // rnd(sin(V(2 pi))), a single-precision value
  kFloorTanVPi,     // floor(tan(V(pi)))
};

constexpr Wave kRowWaves[kOscillatorCount][kRowsPerOscillator] = {
    {Wave::kFloorSinT1SinS, Wave::kSinVPi, Wave::kTanSinV2Pi, Wave::kFloorSinT1SinS,
     Wave::kTanSinS},
    {Wave::kFloorSinT1SinS, Wave::kSinVPi, Wave::kRndSinV2Pi, Wave::kFloorCosT1SinS,
     Wave::kFloorTanVPi},
    {Wave::kSinVPi, Wave::kSinVPi, Wave::kSinVPi, Wave::kSinS, Wave::kSinVPi},
};

bool UsesDividedAngle(Wave wave) {
  return wave == Wave::kSinVPi || wave == Wave::kTanSinV2Pi || wave == Wave::kRndSinV2Pi ||
         wave == Wave::kFloorTanVPi;
}

double DividedAngleConstant(Wave wave) {
  return wave == Wave::kTanSinV2Pi || wave == Wave::kRndSinV2Pi ? kTwoPi : kPi;
}

// What stays fixed for a row that is on during one note.
struct ActiveRow {
  Wave wave;
  double* factor;
  double angleStep;  // 2 pi * P for the scaled angle, c * P for the divided angle
  double divide;     // D for the scaled angle, D * 44100 for the divided angle
};

}  // namespace

EnvelopeAngle EnvelopeAt(std::int32_t i, std::int32_t noteLength) {
  const double phi = (kPi * i) / (noteLength * 2);
  return {std::sin(phi), std::cos(phi)};
}

std::int16_t EnvelopeLevel(const EnvelopeAngle& angle, std::int32_t balance) {
  const double rise = angle.sine * balance;
  const double fall = angle.cosine * (EnvelopeScale - balance);
  return ToInt16(rise + fall);
}

float ProgressWidth(int i) {
  return static_cast<float>((static_cast<double>(i) / 100.0) * 2.0);
}

void RenderNote(const Patch& patch, Sounds& sounds, GlobalVar& globalvar,
                const ProgressFn& progress) {
  // The settings cannot change while a note renders, so they are read once.
  const std::int32_t length = sounds.noteLength;
  const std::int16_t f1 = sounds.tones.tone1;
  const std::int16_t pitches[kOscillatorCount] = {f1, sounds.tones.tone2, sounds.tones.tone3};
  double carrierStep[kOscillatorCount];
  for (int osc = 0; osc < kOscillatorCount; ++osc)
    carrierStep[osc] = kTwoPi * pitches[osc];

  ModFactors& factors = globalvar.modFactors;
  std::vector<ActiveRow> rows;
  bool needCosT1 = false;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int r = 0; r < kRowsPerOscillator; ++r) {
      const ModRow& row = patch.rows[osc][r];
      if (!row.IsOn())
        continue;
      const Wave wave = kRowWaves[osc][r];
      const std::int32_t p = row.multiply * f1;
      if (UsesDividedAngle(wave)) {
        rows.push_back({wave, &factors.at(osc, r), DividedAngleConstant(wave) * p,
                        static_cast<double>(row.divide * SampleRate)});
      } else {
        rows.push_back({wave, &factors.at(osc, r), kTwoPi * p, static_cast<double>(row.divide)});
      }
      needCosT1 = needCosT1 || wave == Wave::kFloorCosT1SinS;
    }
  }

  RandomGenerator& random = sounds.random;
  for (std::int32_t i = 0; i <= length; ++i) {
    const double t = i;
    if (progress && (i % kProgressStep == 0 || i == length))
      progress(ProgressWidth(i));

    const EnvelopeAngle envelope = EnvelopeAt(i, length);
    const double t1 = (carrierStep[0] * t) / SampleRate;
    const double sinT1 = std::sin(t1);
    const double cosT1 = needCosT1 ? std::cos(t1) : 0.0;

    for (const ActiveRow& row : rows) {
      double value = 1.0;
      switch (row.wave) {
        case Wave::kFloorSinT1SinS:
          value = std::floor(sinT1) * std::sin(((row.angleStep * t) / SampleRate) * row.divide);
          break;
        case Wave::kFloorCosT1SinS:
          value = std::floor(cosT1) * std::sin(((row.angleStep * t) / SampleRate) * row.divide);
          break;
        case Wave::kSinS:
          value = std::sin(((row.angleStep * t) / SampleRate) * row.divide);
          break;
        case Wave::kTanSinS:
          value = std::tan(std::sin(((row.angleStep * t) / SampleRate) * row.divide));
          break;
        case Wave::kSinVPi:
          value = std::sin((row.angleStep * t) / row.divide);
          break;
        case Wave::kTanSinV2Pi:
          value = std::tan(std::sin((row.angleStep * t) / row.divide));
          break;
        case Wave::kRndSinV2Pi:
          value = random.Rnd(std::sin((row.angleStep * t) / row.divide));
          break;
        case Wave::kFloorTanVPi:
          value = std::floor(std::tan((row.angleStep * t) / row.divide));
          break;
      }
      *row.factor = value;
    }

    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      const std::int16_t level = EnvelopeLevel(envelope, patch.envelope[osc]);
      const double carrier = osc == 0 ? sinT1 : std::sin((carrierStep[osc] * t) / SampleRate);
      double x = level * carrier;
      for (int r = 0; r < kRowsPerOscillator; ++r)
        x = x * factors.at(osc, r);
      sounds.sampleBuffers[osc][i] = ToInt16(x);
    }
  }
}

}  // namespace vorix
