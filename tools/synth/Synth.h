#pragma once
// A small additive synthesiser for the game's sound effects and music. A clip is a list of
// layers (an oscillator or noise with a frequency glide, envelope, filters and modulation)
// and of note tracks (a voice played along a pattern). See data/audio/synth.json.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace synth {

struct Clip {
    std::vector<float> samples;
    std::string error;  // empty when the parameters were good
};

Clip Render(const nlohmann::json& clipParams, int sampleRate);

// Frequency of a note name like "A4", "C#3", "Eb2"; 0 for a name that is not a note.
double NoteFrequency(const std::string& name);

}  // namespace synth
