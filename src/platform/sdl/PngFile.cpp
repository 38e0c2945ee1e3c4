/*
 * Turns a surface into PNG bytes through an SDL stream whose write callback appends to a byte
 * vector, then puts those bytes on disk with POSIX calls. The vector belongs to the saving
 * function and is only borrowed by the stream, so it has to outlive the encoding. The target path
 * is touched only by the final rename, once write, sync and close have all succeeded.
 */
#include "platform/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lp {

namespace {

using Bytes = std::vector<unsigned char>;

// A write-only SDL stream that collects what the encoder writes.
size_t CollectWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<Bytes*>(stream->hidden.unknown.data1);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size * count);
    return count;
}

Sint64 CollectSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    const auto size =
        static_cast<Sint64>(static_cast<Bytes*>(stream->hidden.unknown.data1)->size());
    // Output is only ever appended, so the position equals the size: after 100 bytes, a zero
    // offset from the current place or the end gives 100. Real moves fail with -1.
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
}

bool Encode(SDL_Surface* surface, Bytes& bytes, std::string& error) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        error = SDL_GetError();
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->write = &CollectWrite;
    stream->seek = &CollectSeek;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    // The final 1 hands the stream over to SDL_image, which closes it on failure too, so freeing
    // it here would be a double free.
    if (IMG_SavePNG_RW(surface, stream, 1) != 0) {
        error = IMG_GetError();
        return false;
    }
    return !bytes.empty() || (error = "the encoder wrote nothing", false);
}

bool WriteAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A short write just advances done and loops; a zero return counts as failure, or the loop
        // might never end.
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    Bytes bytes;
    std::string why;
    if (!Encode(surface, bytes, why)) {
        error = "cannot encode screenshot " + path + ": " + why;
        return false;
    }
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write screenshot " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept before close, which may overwrite errno.
    const int writeErrno = errno;
    // close is the left operand so that the descriptor is released even after a failed write.
    written = (::close(fd) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write screenshot " + path + ": " +
                std::strerror(written ? errno : (writeErrno != 0 ? writeErrno : EIO));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace lp
