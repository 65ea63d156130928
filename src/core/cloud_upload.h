#pragma once
#include <functional>

// The level flow asks for a cloud upload of the save file (on a win, a loss, leaving a level) while
// the cloud-save manager sits in a layer above it: the manager installs the upload here when it
// starts. Without one (no account, or a test without the home scene), a request does nothing.
namespace CloudUpload {
void SetHandler(std::function<void()> upload);
void Request();
} // namespace CloudUpload
