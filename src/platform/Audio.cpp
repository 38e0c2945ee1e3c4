/*
 * Finds how long a sound file plays from its headers and page data, without decoding any audio.
 * AudioClip::Load chooses the WAV or Ogg reader by the first four bytes; each reader returns
 * seconds, or nothing plus a reason that Load puts into its error message. Both fetch bytes by
 * absolute offset through ReadAt, so neither depends on where the other reads left the stream.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace lp {

namespace {

uint16_t ReadU16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Assembles little-endian bytes whatever the host order: 80 BB 00 00 gives 48000. The casts come
// before the shifts because a top byte of 0x80 or more would not fit a signed int.
uint32_t ReadU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint64_t ReadU64(const unsigned char* bytes) {
    return static_cast<uint64_t>(ReadU32(bytes)) |
           (static_cast<uint64_t>(ReadU32(bytes + 4)) << 32);
}

bool ReadAt(std::ifstream& file, uint64_t offset, unsigned char* into, std::size_t count) {
    // A short read leaves the stream in a failed state, which would make the following seek fail
    // too.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(file.gcount()) == count;
}

// RIFF/WAVE: walks the chunks up to "data"; the length is the data size over the byte rate,
// or the sample count of a "fact" chunk for compressed formats.
std::optional<double> WavDuration(std::ifstream& file, uint64_t fileSize, std::string& error) {
    unsigned char header[12];
    if (!ReadAt(file, 0, header, sizeof header) || std::memcmp(header + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint32_t factSamples = 0;
    bool haveFormat = false;
    bool haveFact = false;
    uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!ReadAt(file, offset, chunk, sizeof chunk)) {
            break;
        }
        const uint64_t size = ReadU32(chunk + 4);
        const uint64_t body = offset + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!ReadAt(file, body, fmt, sizeof fmt)) {
                break;
            }
            format = ReadU16(fmt);
            sampleRate = ReadU32(fmt + 4);
            byteRate = ReadU32(fmt + 8);
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            unsigned char fact[4];
            if (ReadAt(file, body, fact, sizeof fact)) {
                factSamples = ReadU32(fact);
                haveFact = true;
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || byteRate == 0 || sampleRate == 0) {
                error = "WAVE data before a valid format chunk";
                return std::nullopt;
            }
            // A streamed file may leave the size unset; take what the file holds.
            const uint64_t dataSize = std::min(size, fileSize - body);
            const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
            // A compressed file without a fact chunk ahead of its data falls through to the byte
            // rate estimate.
            if (!pcm && haveFact) {
                return static_cast<double>(factSamples) / sampleRate;
            }
            // For example, 352800 bytes at 176400 bytes per second last 2 seconds.
            return static_cast<double>(dataSize) / byteRate;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 moves 6
        // bytes past the body. The 64-bit offset keeps a huge size from wrapping back into the
        // file.
        offset = body + size + (size & 1);
    }
    error = "WAVE file without a data chunk";
    return std::nullopt;
}

// Ogg: the sample rate comes from the first packet (Vorbis or Opus identification header),
// the sample count from the granule position of the stream's last page.
std::optional<double> OggDuration(std::ifstream& file, uint64_t fileSize, std::string& error) {
    // A page header has 27 fixed bytes followed by a segment table of up to 255 bytes, whose
    // length is in byte 26. The first packet starts right after the table.
    unsigned char page[27 + 255];
    if (!ReadAt(file, 0, page, 27)) {
        error = "truncated Ogg page";
        return std::nullopt;
    }
    // Identifies the logical stream, so that the final page search can ignore pages of other
    // streams.
    const uint32_t serial = ReadU32(page + 14);
    const unsigned segments = page[26];
    if (!ReadAt(file, 27, page + 27, segments)) {
        error = "truncated Ogg page";
        return std::nullopt;
    }
    unsigned char packet[19];
    if (!ReadAt(file, 27 + segments, packet, sizeof packet)) {
        error = "truncated Ogg header";
        return std::nullopt;
    }
    double rate = 0.0;
    uint64_t skip = 0;
    if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        rate = ReadU32(packet + 12);
    } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
        rate = 48000.0;  // Opus granules always count 48 kHz samples
        // The pre-skip samples are dropped at the start of playback but counted in the granule
        // position, so they are subtracted at the end.
        skip = ReadU16(packet + 10);
    } else {
        error = "Ogg stream is neither Vorbis nor Opus";
        return std::nullopt;
    }
    if (rate <= 0.0) {
        error = "Ogg header with a sample rate of 0";
        return std::nullopt;
    }
    // A page is at most 65307 bytes, so the last one starts within this tail.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 65536 + 27);
    std::vector<unsigned char> tail(tailSize);
    if (!ReadAt(file, fileSize - tailSize, tail.data(), tail.size())) {
        error = "cannot read the end of the Ogg file";
        return std::nullopt;
    }
    // Scans backwards so the first match is the last page. The decrement happens in the condition:
    // a tail of 100 bytes is tried from 73 down to 0, which leaves room for a full 27-byte header
    // at each position.
    for (std::size_t at = tailSize >= 27 ? tailSize - 27 + 1 : 0; at-- > 0;) {
        // The letters OggS can also occur inside packet data, so the version byte and serial must
        // match as well.
        if (std::memcmp(tail.data() + at, "OggS", 4) != 0 || tail[at + 4] != 0 ||
            ReadU32(tail.data() + at + 14) != serial) {
            continue;
        }
        const uint64_t granule = ReadU64(tail.data() + at + 6);
        if (granule == UINT64_MAX) {
            continue;  // no packet ends on this page
        }
        // With Opus, granule 96312 and skip 312 give 96000 / 48000 = 2 seconds. A granule below
        // skip gives 0 instead of wrapping.
        return static_cast<double>(granule > skip ? granule - skip : 0) / rate;
    }
    error = "Ogg file without a final page";
    return std::nullopt;
}

}  // namespace

// Infinity would pass std::max, so non-finite durations are turned into 0 first; negative ones
// become 0 as well.
AudioClip::AudioClip(std::string nameValue, double durationSeconds, std::filesystem::path pathValue)
    : name(std::move(nameValue)),
      duration(std::isfinite(durationSeconds) ? std::max(0.0, durationSeconds) : 0.0),
      path(std::move(pathValue)) {}

std::optional<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<AudioClip> {
        if (error != nullptr) {
            *error = "audio clip " + path.string() + ": " + why;
        }
        return std::nullopt;
    };
    std::error_code code;
    // The error_code overload reports a missing file through code instead of throwing.
    const uint64_t fileSize = std::filesystem::file_size(path, code);
    if (code) {
        return fail("cannot open (" + code.message() + ")");
    }
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[4];
    if (!file || !ReadAt(file, 0, magic, sizeof magic)) {
        return fail("cannot read");
    }
    std::string why;
    std::optional<double> duration;
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        duration = WavDuration(file, fileSize, why);
    } else if (std::memcmp(magic, "OggS", 4) == 0) {
        duration = OggDuration(file, fileSize, why);
    } else {
        why = "not a WAV or Ogg file";
    }
    if (!duration) {
        return fail(why);
    }
    // The clip is named after the file without folder or extension, so sounds/click.ogg becomes
    // click.
    return AudioClip(path.stem().string(), *duration, path);
}

float ClampVolume(float volume) {
    // Written as a negated test so that NaN, which fails every ordered comparison, also yields 0.
    if (!(volume > 0.0f)) {
        return 0.0f;
    }
    return std::min(volume, 1.0f);
}

}  // namespace lp
