/*
 * Names, loads and caches the module's own type libraries. own_type_info loads each library once,
 * on first use under its cache's lock, and serves type infos from it. load_own_type_library always
 * loads afresh, and release_cached_type_library empties every cache.
 */
#include "type_library.h"

#include "error_guard.h"
#include "module.h"

#include <oleauto.h>

#include <iterator>
#include <string>
#include <utility>

namespace sorvanex {
namespace {

// Objects take their type descriptions from one library loaded per module, not one
// load per object. Apartment threads may create objects at the same time.
struct CachedLibrary {
    SRWLOCK lock = SRWLOCK_INIT;
    win32::ComPtr<ITypeLib> library;
};

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK& lock_;
};

CachedLibrary& cached_library(OwnLibrary which)
{
    // One cache per member of own_libraries. The enum starts at 1, so sorvane_x (1) uses slot 0
    // and vault (2) uses slot 1.
    static CachedLibrary caches[std::size(own_libraries)];
    return caches[static_cast<int>(which) - 1];
}

} // namespace

std::wstring type_library_path(const std::wstring& server, OwnLibrary which)
{
    if (which == OwnLibrary::sorvane_x)
        return server;
    // For vault the result is the server path followed by "\2".
    return server + L"\\" + std::to_wstring(static_cast<int>(which));
}

std::wstring own_type_library_path(OwnLibrary which) { return type_library_path(module::path(), which); }

win32::ComPtr<ITypeLib> load_own_type_library(OwnLibrary which)
{
    win32::ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library without registering it.
    const HRESULT status = LoadTypeLibEx(own_type_library_path(which).c_str(), REGKIND_NONE, library.put());
    if (FAILED(status))
        throw win32::OleError(status, "The type library of SorvaneX cannot be loaded");
    return library;
}

win32::ComPtr<ITypeInfo> own_type_info(REFGUID guid, OwnLibrary which)
{
    win32::ComPtr<ITypeLib> library;
    {
        CachedLibrary& cache = cached_library(which);
        // The lock covers only the check and the fill. The lookup below runs on the library taken
        // out of the cache, outside the lock.
        const ExclusiveLock hold(cache.lock);
        if (!cache.library)
            cache.library = load_own_type_library(which);
        library = cache.library;
    }

    win32::ComPtr<ITypeInfo> info;
    const HRESULT status = library->GetTypeInfoOfGuid(guid, info.put());
    if (FAILED(status))
        throw win32::OleError(status, "The type library of SorvaneX lacks a type");
    return info;
}

void release_cached_type_library()
{
    for (const OwnLibrary which : own_libraries) {
        CachedLibrary& cache = cached_library(which);
        const ExclusiveLock hold(cache.lock);
        // Each cache is emptied under its own lock, one library at a time.
        cache.library.reset();
    }
}

} // namespace sorvanex
