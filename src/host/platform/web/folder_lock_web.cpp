#include "host/platform/folder_lock.h"

#include <emscripten.h>

// A page's save folder is a copy in memory of the one in the browser's storage, so two tabs of the
// game would each copy theirs over the other's. The page's start-up script (browser_page.js) asks
// the browser for the save folder's lock before the game starts and keeps it while the page lives;
// a tab without it only reads, and never copies its folder to the storage.

namespace host {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string&) {
    Release();
    const int lock = EM_ASM_INT({
        var s = Module.maskfallStorage;
        if (!s || s.lock == 'held') return s ? 1 : 0;
        return s.lock == 'another' ? 2 : 0;
    });
    if (lock == 2) return Result::HeldByAnother;
    if (lock == 0) return Result::NotLockable; // a browser without locks: every tab goes on
    handle_ = 0;
    return Result::Held;
}

void FolderLock::Release() {
    handle_ = -1; // the page keeps the browser's lock until it goes
}

} // namespace host
