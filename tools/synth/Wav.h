#pragma once
// 16-bit PCM mono WAV files.
#include <string>
#include <vector>

namespace synth {

// Writes samples in [-1, 1] (clipped) at `sampleRate`. Returns false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace synth
