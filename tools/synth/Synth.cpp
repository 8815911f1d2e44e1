/*
 * Renders a clip description into mono float samples. Render turns each layer's JSON into a Layer
 * and has AddLayer mix it into one buffer; for a looping clip the extra tail is then folded into
 * the start. Tracks follow: each note becomes a layer description of its own and goes through the
 * same ReadLayer and AddLayer, on top of the finished layers. Scaling the whole mix to the
 * requested peak comes last, so gains only matter relative to each other. Unknown waves, empty
 * lengths and bad notes end the render with a text in Clip::error.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace synth {
namespace {

using nlohmann::json;
constexpr double kTau = 6.283185307179586;

struct Range {
    double from = 0, to = 0;
};

// One number gives a constant, a pair of numbers a glide, and anything else the fallback without
// an error.
Range ReadRange(const json& j, double fallback) {
    if (j.is_number()) return {j.get<double>(), j.get<double>()};
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<double>(), j[1].get<double>()};
    return {fallback, fallback};
}

// Exponential glide, so that a sweep sounds even across octaves.
double Glide(const Range& r, double u) {
    // The ratio below needs both ends above zero, so other ranges glide linearly. From 100 to 400,
    // halfway is 200 by ratio but would be 250 linearly.
    if (r.from <= 0 || r.to <= 0) return r.from + (r.to - r.from) * u;
    return r.from * std::pow(r.to / r.from, u);
}

struct Noise {
    uint32_t state;
    // The added 1 keeps seed 0 from giving a zero state, which the xorshift steps in Next could
    // never leave.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at 0
// to 1 at 0.5 and back. Any name not tested here yields noise, so ReadLayer has to reject unknown
// ones first.
double Wave(const std::string& wave, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(kTau * p);
    if (wave == "square") return p < 0.5 ? 1.0 : -1.0;
    if (wave == "saw") return 2.0 * p - 1.0;
    if (wave == "triangle") return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    return noise.Next();
}

struct Layer {
    std::string wave = "sine";
    Range freq{440, 440};
    double start = 0, length = 0, gain = 1;
    double attack = 0.002, decay = 0, release = 0.005;
    bool hasLowpass = false, hasHighpass = false;
    Range lowpass, highpass;
    double drive = 0;
    double tremoloRate = 0, tremoloDepth = 0, tremoloSharp = 1;
    double vibratoRate = 0, vibratoDepth = 0;
    uint32_t seed = 1;
};

Layer ReadLayer(const json& j, double clipLength, std::string& error) {
    Layer l;
    l.wave = j.value("wave", std::string("sine"));
    if (l.wave != "sine" && l.wave != "square" && l.wave != "saw" && l.wave != "triangle" && l.wave != "noise")
        error = "unknown wave \"" + l.wave + "\"";
    if (j.contains("freq")) l.freq = ReadRange(j["freq"], 440);
    l.start = j.value("start", 0.0);
    // By default a layer lasts until the end of the span it is given, which for a looping clip
    // includes the crossfade tail. A start at or beyond that end leaves no length and is refused
    // below.
    l.length = j.value("length", clipLength - l.start);
    l.gain = j.value("gain", 1.0);
    l.attack = j.value("attack", 0.002);
    l.decay = j.value("decay", 0.0);
    l.release = j.value("release", 0.005);
    if (j.contains("lowpass")) l.hasLowpass = true, l.lowpass = ReadRange(j["lowpass"], 20000);
    if (j.contains("highpass")) l.hasHighpass = true, l.highpass = ReadRange(j["highpass"], 20);
    l.drive = j.value("drive", 0.0);
    if (j.contains("tremolo")) {
        const json& t = j["tremolo"];
        l.tremoloRate = t.value("rate", 0.0);
        l.tremoloDepth = t.value("depth", 1.0);
        l.tremoloSharp = t.value("sharp", 1.0);
    }
    if (j.contains("vibrato")) {
        l.vibratoRate = j["vibrato"].value("rate", 0.0);
        l.vibratoDepth = j["vibrato"].value("depth", 0.0);
    }
    l.seed = j.value("seed", 1u);
    if (l.length <= 0) error = "layer has no length";
    return l;
}

// Times are in seconds. Decay starts once the attack is over and falls to about 0.37 after one
// decay time; 0 turns it off. Release is counted back from the layer's end, so it lies within the
// length instead of adding to it.
double Envelope(const Layer& l, double t) {
    double a = l.attack > 0 ? std::min(1.0, t / l.attack) : 1.0;
    if (l.decay > 0 && t > l.attack) a *= std::exp(-(t - l.attack) / l.decay);
    const double left = l.length - t;
    if (l.release > 0 && left < l.release) a *= std::max(0.0, left / l.release);
    return a;
}

// One-pole filter coefficient for a cutoff in Hz.
double Coefficient(double cutoff, int rate) {
    // The clamp keeps the cutoff between 10 Hz and 45% of the sample rate, 19845 Hz at 44100, so
    // the coefficient stays between 0 and 1.
    return 1.0 - std::exp(-kTau * std::clamp(cutoff, 10.0, rate * 0.45) / rate);
}

// Adds the layer into `out`; with `wrap`, what runs past the end comes back at the start.
void AddLayer(const Layer& l, int rate, bool wrap, std::vector<float>& out) {
    Noise noise(l.seed);
    const long first = std::lround(l.start * rate);
    const long count = std::lround(l.length * rate);
    double phase = 0, lp1 = 0, lp2 = 0, hpLow = 0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double u = l.length > 0 ? t / l.length : 0;
        double f = Glide(l.freq, u);
        // Vibrato depth is in semitones: 12 swings the pitch an octave either way.
        if (l.vibratoRate > 0) f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(kTau * l.vibratoRate * t));
        double s = Wave(l.wave, phase, noise);
        // Phase is accumulated rather than computed as f * t, so a changing frequency bends the
        // wave without jumps.
        phase += f / rate;
        if (l.hasLowpass) {
            const double k = Coefficient(Glide(l.lowpass, u), rate);
            // Two one-pole stages in series give a steeper cut than one. The high-pass further
            // down is the signal minus its own low-passed copy.
            lp1 += k * (s - lp1);
            lp2 += k * (lp1 - lp2);
            s = lp2;
        }
        if (l.hasHighpass) {
            const double k = Coefficient(Glide(l.highpass, u), rate);
            hpLow += k * (s - hpLow);
            s -= hpLow;
        }
        // Dividing by the tanh of the full-scale input keeps a sample of 1 at 1, however strong
        // the drive.
        if (l.drive > 0) s = std::tanh(s * (1.0 + l.drive)) / std::tanh(1.0 + l.drive);
        double level = Envelope(l, t) * l.gain;
        if (l.tremoloRate > 0) {
            const double wave = 0.5 + 0.5 * std::cos(kTau * l.tremoloRate * t);
            // The cosine starts at its top, so a layer begins at full level. Depth 1 dips to
            // silence and 0.5 to half level; a sharpness above 1 narrows the loud part.
            level *= 1.0 - l.tremoloDepth * (1.0 - std::pow(wave, l.tremoloSharp));
        }
        long at = first + i;
        if (at >= long(out.size())) {
            // Testing for an empty buffer also protects the modulo below from dividing by zero.
            if (!wrap || out.empty()) break;
            at %= long(out.size());
        }
        out[size_t(at)] += float(s * level);
    }
}

// "C4+E4+G4:2 -:1 A3:1" — notes (or '-' for a rest) with their length in beats.
void AddTrack(const json& track, double bpm, double clipLength, int rate, bool wrap, std::vector<float>& out,
              std::string& error) {
    const json voice = track.value("voice", json::object());
    const double beat = 60.0 / bpm;
    const int repeat = track.value("repeat", 1);
    const double octave = track.value("transpose", 0.0);
    // Track positions are given in beats and kept in seconds from here on; the position runs on
    // through the repeats.
    double at = track.value("start", 0.0) * beat;
    std::istringstream words(track.value("pattern", std::string()));
    std::vector<std::string> steps;
    for (std::string w; words >> w;) steps.push_back(w);
    for (int r = 0; r < repeat; ++r) {
        for (const std::string& step : steps) {
            const size_t colon = step.find(':');
            const double beats = colon == std::string::npos ? 1.0 : std::atof(step.c_str() + colon + 1);
            const std::string notes = step.substr(0, colon);
            if (notes != "-") {
                std::istringstream chord(notes);
                for (std::string name; std::getline(chord, name, '+');) {
                    const double hz = NoteFrequency(name);
                    if (hz <= 0) {
                        error = "unknown note \"" + name + "\"";
                        return;
                    }
                    json note = voice;
                    const double f = hz * std::pow(2.0, octave);
                    // Overrides any pitch in the voice. The glide is a factor on the end
                    // frequency: 2 sweeps 440 Hz up to 880.
                    note["freq"] = json::array({f, f * voice.value("glide", 1.0)});
                    note["start"] = at;
                    // Legato changes how long a note sounds, not when the next one starts. At 120
                    // bpm a one-beat note with legato 0.5 sounds for 0.25 s, yet the position
                    // advances by 0.5 s.
                    note["length"] = beats * beat * voice.value("legato", 1.0);
                    Layer l = ReadLayer(note, clipLength, error);
                    if (!error.empty()) return;
                    AddLayer(l, rate, wrap, out);
                }
            }
            at += beats * beat;
        }
    }
}

}  // namespace

double NoteFrequency(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    if (i >= name.size()) return 0;
    char* end = nullptr;
    const long octave = std::strtol(name.c_str() + i, &end, 10);
    if (*end != '\0') return 0;
    // Octaves start at C, so A4 is 5 * 12 + 9 = 69, the 440 Hz reference. Accidentals may cross
    // the octave: Cb4 gives 59, the same as B3.
    const int midi = int(octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Clip Render(const json& clipParams, int rate) {
    Clip clip;
    const double length = clipParams.value("length", 0.0);
    if (length <= 0 || length > 120) {
        clip.error = "length must be above 0 and at most 120 seconds";
        return clip;
    }
    const bool loop = clipParams.value("loop", false);
    const size_t n = size_t(std::lround(length * rate));
    // A looping clip's continuous layers run on past the end and fade into its start, so the
    // seam does not click.
    const double crossfade = loop ? std::clamp(clipParams.value("crossfade", 0.0), 0.0, length / 2) : 0.0;
    const size_t fade = size_t(std::lround(crossfade * rate));
    std::vector<float> layers(n + fade, 0.0f);
    for (const json& j : clipParams.value("layers", json::array())) {
        Layer l = ReadLayer(j, length + crossfade, clip.error);
        if (!clip.error.empty()) return clip;
        // No wrapping here: the buffer already has room for the tail, and the crossfade brings it
        // back to the start.
        AddLayer(l, rate, false, layers);
    }
    for (size_t i = 0; i < fade; ++i) {
        const float in = float(i) / float(fade);
        // The first sample is taken wholly from the tail, which continues directly from sample n -
        // 1, so the loop point joins up.
        layers[i] = layers[i] * in + layers[n + i] * (1.0f - in);
    }
    // The tail must go before the tracks are added, because their notes wrap at the buffer's size.
    layers.resize(n);
    clip.samples = std::move(layers);
    const double bpm = clipParams.value("bpm", 120.0);
    for (const json& track : clipParams.value("tracks", json::array())) {
        AddTrack(track, bpm, length, rate, loop, clip.samples, clip.error);
        if (!clip.error.empty()) return clip;
    }
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    const float target = clipParams.value("peak", 0.9f);
    // A silent clip stays as it is, since there is no peak to divide by.
    if (peak > 0)
        for (float& s : clip.samples) s *= target / peak;
    return clip;
}

}  // namespace synth
