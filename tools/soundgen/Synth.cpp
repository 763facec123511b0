/*
 * Mixes tones and noise into a buffer of doubles and encodes the result as MP3. Each tone or noise
 * call adds to the samples already there, shaped by envelopeAt, and drops whatever would run past
 * the end. Tremolo and normalise rework the whole buffer, so they belong after the mixing they
 * should affect; writeMp3 then clips to 16 bits and hands the samples to LAME.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <lame/lame.h>

namespace synth {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The lower of the two ramps wins, and a zero time switches its ramp off. With length 0.1 and the
// default envelope, t = 0.06 gives attack 1 and release 0.04 / 0.08, so 0.5.
double envelopeAt(double t, double length, const Envelope& env) {
    double a = env.attack > 0 ? std::min(1.0, t / env.attack) : 1.0;
    double r = env.release > 0 ? std::min(1.0, (length - t) / env.release) : 1.0;
    return std::max(0.0, std::min(a, r));
}

double waveAt(Wave w, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Saw: return 0.7 * (2 * p - 1);
    }
    return 0;
}
}  // namespace

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void Buffer::tone(double at, double length, double f0, double f1, Wave wave, double volume, Envelope env) {
    std::size_t start = static_cast<std::size_t>(at * kRate);
    std::size_t n = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && start + i < samples_.size(); ++i) {
        double t = double(i) / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        // Summing the phase per sample keeps the wave continuous while the frequency glides; f * t
        // would bend the pitch away from f.
        phase += f / kRate;
        samples_[start + i] += volume * envelopeAt(t, length, env) * waveAt(wave, phase);
    }
}

void Buffer::noise(double at, double length, double c0, double c1, double volume, Envelope env) {
    std::size_t start = static_cast<std::size_t>(at * kRate);
    std::size_t n = static_cast<std::size_t>(length * kRate);
    double low = 0;
    for (std::size_t i = 0; i < n && start + i < samples_.size(); ++i) {
        // The xorshift state never becomes zero and carries on between calls, so the same calls in
        // the same order give the same noise.
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        double white = double(seed_) / 4294967295.0 * 2 - 1;
        double t = double(i) / kRate;
        double cutoff = c0 + (c1 - c0) * (t / length);
        // Maps the cutoff to a filter step between 0 and 1: 3000 Hz gives about 0.57.
        double k = 1 - std::exp(-2 * kPi * cutoff / kRate);
        low += k * (white - low);
        samples_[start + i] += volume * envelopeAt(t, length, env) * low * 2;
    }
}

void Buffer::tremolo(double rate, double depth) {
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        double t = double(i) / kRate;
        samples_[i] *= 1 - depth + depth * (0.5 + 0.5 * std::sin(2 * kPi * rate * t));
    }
}

void Buffer::normalise(double peak) {
    double m = 0;
    for (double s : samples_) m = std::max(m, std::fabs(s));
    // A silent buffer stays as it is, which avoids a division by zero.
    if (m > 0) {
        for (double& s : samples_) s *= peak / m;
    }
}

void Buffer::writeMp3(const std::filesystem::path& file) const {
    std::vector<short> pcm(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples_[i], -1.0, 1.0) * 32767));
    }
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    if (!lame || lame_init_params(lame) < 0) throw std::runtime_error("the MP3 encoder does not start");
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    // The flush brings out what the encoder still holds and appends it after the first n bytes; it
    // is skipped when n is an error code.
    int tail = n < 0 ? -1 : lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    if (n < 0 || tail < 0) throw std::runtime_error("cannot encode " + file.string());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mp3.data()), n + tail);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace synth
