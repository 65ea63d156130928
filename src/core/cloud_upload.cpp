/*
 * Keeps one process-wide upload callback; setting another replaces it, and a request runs it
 * synchronously when non-empty.
 */
#include "core/cloud_upload.h"

namespace CloudUpload {
namespace {
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SetHandler(std::function<void()> upload) { Handler() = std::move(upload); }

void Request() {
    if (const auto& upload = Handler()) upload();
}
} // namespace CloudUpload
