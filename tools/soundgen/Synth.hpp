#pragma once
// A small additive synthesiser: tones, sweeps and filtered noise mixed into a
// mono buffer. Deterministic: noise comes from a
// seeded generator of its own. Written as MP3 (mono, 64 kbit/s) by LAME.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
    double attack = 0.005, release = 0.08;  // seconds
};

class Buffer {
public:
    explicit Buffer(double seconds) : samples_(static_cast<std::size_t>(seconds * kRate + 0.5), 0.0) {}
    double seconds() const { return double(samples_.size()) / kRate; }

    // A tone gliding from f0 to f1 Hz, starting at `at` seconds.
    void tone(double at, double length, double f0, double f1, Wave wave, double volume,
              Envelope env = {});
    // Noise through a one-pole low-pass whose cutoff glides from c0 to c1 Hz.
    void noise(double at, double length, double c0, double c1, double volume, Envelope env = {});
    // Multiplies by 1 - depth + depth * (0.5 + 0.5 sin(2 pi rate t)): rotor chop, pulsing.
    void tremolo(double rate, double depth);
    // Scales the peak to `peak` (0..1).
    void normalise(double peak = 0.8);

    void writeMp3(const std::filesystem::path& file) const;

private:
    std::vector<double> samples_;
    std::uint32_t seed_ = 0x2545F491u;
};

// Frequency of a note: semitones from A4 (440 Hz).
double note(int semitonesFromA4);

}  // namespace synth
