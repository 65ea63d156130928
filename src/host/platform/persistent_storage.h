#pragma once
#include <string>

namespace host {

// Where the save folder outlives the program. On a desktop the folder is on disk and a synced rename
// is already durable, so both calls do nothing. In a browser the folder lives in memory and is
// copied to the browser's own storage after every change, in the background.
namespace PersistentStorage {
#ifdef __EMSCRIPTEN__
// Throws FileError when the browser's storage refused the last copy: the write is then not made, so
// the stored copy and the one in memory stay the previous ones.
void BeforeWrite(const std::string& path);
// The folder changed (a write or a rename): copies it to the browser's storage.
void Persist();
#else
inline void BeforeWrite(const std::string&) {}
inline void Persist() {}
#endif
} // namespace PersistentStorage

} // namespace host
