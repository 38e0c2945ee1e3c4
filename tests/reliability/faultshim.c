/* A fault shim for the game's store, loaded with LD_PRELOAD. It counts the writes that reach
 * files whose path holds LP_FAULT_FILE (default "prefs.sqlite3") and, at the write numbered
 * LP_FAULT_AT (counted from 1), does what LP_FAULT_MODE says:
 *   kill   the process is killed before the write (a power cut between two writes)
 *   torn   half the bytes are written, then the process is killed
 *   full   the write fails with ENOSPC, and so does every later one, for LP_FAULT_SPAN writes
 *          (default: all of them), as a full disk would
 *   efbig  like full, but each failing write first raises SIGXFSZ and fails with EFBIG, as the
 *          kernel does past the file-size limit
 * Without LP_FAULT_AT it only counts. LP_FAULT_LOG names a file that gets one line per counted
 * write ("<number> <bytes> <path>"), so a driver can tell which writes a step of play made.
 * Apart from writes, LP_FAULT_SYNC_AT=N makes every sync (fsync, fdatasync) of a watched file
 * from the Nth on fail with EIO, as a failing device does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef ssize_t (*PwriteFn)(int, const void*, size_t, off_t);
typedef int (*SyncFn)(int);

static long writes = 0;
static long syncs = 0;

static const char* Setting(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value && *value ? value : fallback;
}

/* The path behind fd, when it is one of the watched files. */
static int Watched(int fd, char* path, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, size - 1);
    if (n <= 0) {
        return 0;
    }
    path[n] = '\0';
    return strstr(path, Setting("LP_FAULT_FILE", "prefs.sqlite3")) != NULL;
}

static void Note(long number, size_t bytes, const char* path) {
    const char* log = getenv("LP_FAULT_LOG");
    if (!log || !*log) {
        return;
    }
    static WriteFn realWrite;
    if (!realWrite) {
        realWrite = (WriteFn)dlsym(RTLD_NEXT, "write");
    }
    const int out = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        return;
    }
    char line[4200];
    const int length = snprintf(line, sizeof line, "%ld %zu %s\n", number, bytes, path);
    realWrite(out, line, (size_t)length);
    close(out);
}

/* What the counted write must do: 0 go ahead, 1 fail, 2 write half and die. */
static int Decide(int fd, size_t bytes) {
    char path[4096];
    if (!Watched(fd, path, sizeof path)) {
        return 0;
    }
    const long number = ++writes;
    Note(number, bytes, path);
    const char* at = getenv("LP_FAULT_AT");
    if (!at || !*at || number < atol(at)) {
        return 0;
    }
    const char* mode = Setting("LP_FAULT_MODE", "kill");
    if (strcmp(mode, "kill") == 0) {
        raise(SIGKILL);
    }
    if (strcmp(mode, "torn") == 0) {
        return number == atol(at) ? 2 : 0;
    }
    const char* span = getenv("LP_FAULT_SPAN");
    if (span && *span && number >= atol(at) + atol(span)) {
        return 0;
    }
    if (strcmp(mode, "efbig") == 0) {
        raise(SIGXFSZ);
        errno = EFBIG;
    } else {
        errno = ENOSPC;
    }
    return 1;
}

ssize_t write(int fd, const void* data, size_t bytes) {
    static WriteFn real;
    if (!real) {
        real = (WriteFn)dlsym(RTLD_NEXT, "write");
    }
    switch (Decide(fd, bytes)) {
        case 1:
            return -1;
        case 2:
            real(fd, data, bytes / 2);
            raise(SIGKILL);
    }
    return real(fd, data, bytes);
}

static ssize_t Pwrite(const char* name, int fd, const void* data, size_t bytes, off_t offset) {
    PwriteFn real = (PwriteFn)dlsym(RTLD_NEXT, name);
    switch (Decide(fd, bytes)) {
        case 1:
            return -1;
        case 2:
            real(fd, data, bytes / 2, offset);
            raise(SIGKILL);
    }
    return real(fd, data, bytes, offset);
}

ssize_t pwrite(int fd, const void* data, size_t bytes, off_t offset) {
    return Pwrite("pwrite", fd, data, bytes, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t bytes, off_t offset) {
    return Pwrite("pwrite64", fd, data, bytes, offset);
}

static int Sync(const char* name, int fd) {
    SyncFn real = (SyncFn)dlsym(RTLD_NEXT, name);
    char path[4096];
    const char* at = getenv("LP_FAULT_SYNC_AT");
    if (at && *at && Watched(fd, path, sizeof path) && ++syncs >= atol(at)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int fsync(int fd) {
    return Sync("fsync", fd);
}

int fdatasync(int fd) {
    return Sync("fdatasync", fd);
}
