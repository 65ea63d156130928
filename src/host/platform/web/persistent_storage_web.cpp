#include "host/platform/persistent_storage.h"

#include <cerrno>
#include <emscripten.h>

#include "host/platform/atomic_file.h"

// The page's start-up script (browser_page.js) mounts the save folder on IndexedDB, loads it and
// checks once that the storage takes writes; Module.maskfallStorage holds what it found. Every copy
// to IndexedDB is one transaction, so a refused copy leaves the stored folder as it was.

namespace host::PersistentStorage {

void BeforeWrite(const std::string& path) {
    char reason[256] = {};
    const int failed = EM_ASM_INT(
        {
            var s = Module.maskfallStorage;
            if (!s || !s.failed) return 0;
            s.flush(); // try again in the background: storage that comes back clears the failure
            stringToUTF8(s.reason, $0, $1);
            return 1;
        },
        reason, sizeof reason);
    if (!failed) return;
    throw FileError("cannot write " + path + ": the browser's storage refused the last save (" + reason + ")",
                    EIO);
}

void Persist() {
    EM_ASM({
        if (Module.maskfallStorage) Module.maskfallStorage.flush();
    });
}

} // namespace host::PersistentStorage
