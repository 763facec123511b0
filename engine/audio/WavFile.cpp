/*
 * Writes and reads 16-bit PCM WAV files, byte by byte in little-endian order whatever the
 * machine's own. The reader loads the whole file and walks its chunks until it has a format
 * followed by samples; whatever it cannot take gives an empty result.
 */
#include "engine/audio/WavFile.hpp"

#include <cstring>
#include <fstream>

namespace nk {
namespace {

void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(b, 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(b, 2);
}
// The top byte is widened first, because shifting a value of 0x80 or more by 24 would overflow
// int.
std::uint32_t get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool writeWav(const std::filesystem::path& file, const PcmSound& sound) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto bytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    auto blockAlign = static_cast<std::uint16_t>(sound.channels * 2);
    out.write("RIFF", 4);
    // The size counts what follows its own field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header, then the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(sound.channels));
    put32(out, static_cast<std::uint32_t>(sound.rate));
    put32(out, static_cast<std::uint32_t>(sound.rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (std::int16_t s : sound.samples) put16(out, static_cast<std::uint16_t>(s));
    // Flushing brings a failed write to light here, not in the destructor, where it would be lost.
    return static_cast<bool>(out.flush());
}

std::optional<PcmSound> readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    PcmSound sound;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= data.size();) {
        std::uint32_t size = get32(&data[at + 4]);
        std::size_t body = at + 8;
        // Compared by subtraction, so a huge size cannot wrap; the loop's condition keeps `body`
        // within the data.
        if (size > data.size() - body) return std::nullopt;
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16) {
            if (get16(&data[body]) != 1 || get16(&data[body + 14]) != 16) return std::nullopt;
            sound.channels = get16(&data[body + 2]);
            sound.rate = static_cast<int>(get32(&data[body + 4]));
            format = true;
        } else if (std::memcmp(&data[at], "data", 4) == 0 && format) {
            sound.samples.resize(size / 2);
            for (std::size_t i = 0; i < sound.samples.size(); ++i) {
                sound.samples[i] = static_cast<std::int16_t>(get16(&data[body + 2 * i]));
            }
            return sound;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace nk
