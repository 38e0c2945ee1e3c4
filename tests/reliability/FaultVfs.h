#pragma once

// A SQLite file layer for fault tests: it wraps the default one, counts the writes and syncs that
// reach files, and can make every write from a given one on fail as a full disk would, or every
// sync from a given one on fail as a failing device does. Registered as the default while it
// lives, so a store opened meanwhile goes through it.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace lp::reliability {

class FaultVfs {
public:
    FaultVfs() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "letterpath-fault";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pAppData = this;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Every write from the next `after` on fails with a full disk (0: the very next one).
    void FailWritesAfter(int after) { failAt = writes + after; }
    // Every sync from the next `after` on fails with an I/O error.
    void FailSyncsAfter(int after) { failSyncAt = syncs + after; }
    // Writes and syncs succeed again.
    void DiskFreed() {
        failAt = -1;
        failSyncAt = -1;
    }
    int Writes() const { return writes; }
    int Syncs() const { return syncs; }

private:
    struct File {
        sqlite3_file base;
        FaultVfs* owner;
        sqlite3_file* real;  // the wrapped file, in the same allocation after this one
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FaultVfs*>(vfs->pAppData);
        auto* wrapper = reinterpret_cast<File*>(file);
        wrapper->owner = self;
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        wrapper->base.pMethods = nullptr;
        const int code = self->real->xOpen(self->real, name, wrapper->real, flags, outFlags);
        if (wrapper->real->pMethods) {
            wrapper->base.pMethods = &Methods;
        }
        return code;
    }

    static int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
    static int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
        return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
    }
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        FaultVfs* self = reinterpret_cast<File*>(file)->owner;
        const int number = self->writes++;
        if (self->failAt >= 0 && number >= self->failAt) {
            return SQLITE_FULL;
        }
        return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        return Real(file)->pMethods->xTruncate(Real(file), size);
    }
    static int Sync(sqlite3_file* file, int flags) {
        FaultVfs* self = reinterpret_cast<File*>(file)->owner;
        const int number = self->syncs++;
        if (self->failSyncAt >= 0 && number >= self->failSyncAt) {
            return SQLITE_IOERR_FSYNC;
        }
        return Real(file)->pMethods->xSync(Real(file), flags);
    }
    static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
        return Real(file)->pMethods->xFileSize(Real(file), size);
    }
    static int Lock(sqlite3_file* file, int level) {
        return Real(file)->pMethods->xLock(Real(file), level);
    }
    static int Unlock(sqlite3_file* file, int level) {
        return Real(file)->pMethods->xUnlock(Real(file), level);
    }
    static int CheckReservedLock(sqlite3_file* file, int* out) {
        return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
    }
    static int FileControl(sqlite3_file* file, int op, void* arg) {
        return Real(file)->pMethods->xFileControl(Real(file), op, arg);
    }
    static int SectorSize(sqlite3_file* file) {
        return Real(file)->pMethods->xSectorSize(Real(file));
    }
    static int DeviceCharacteristics(sqlite3_file* file) {
        return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
    }
    static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
        return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
    static int ShmUnmap(sqlite3_file* file, int deleteFlag) {
        return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
    }
    static int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
        return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
        return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
    }

    static constexpr sqlite3_io_methods Methods = {
        3,
        &Close,
        &Read,
        &Write,
        &Truncate,
        &Sync,
        &FileSize,
        &Lock,
        &Unlock,
        &CheckReservedLock,
        &FileControl,
        &SectorSize,
        &DeviceCharacteristics,
        &ShmMap,
        &ShmLock,
        &ShmBarrier,
        &ShmUnmap,
        &Fetch,
        &Unfetch,
    };

    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    int writes = 0;
    int failAt = -1;
    int syncs = 0;
    int failSyncAt = -1;
};

}  // namespace lp::reliability
