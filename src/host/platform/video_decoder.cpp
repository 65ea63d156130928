#include "host/platform/video_decoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "host/core/log.h"
#include "host/platform/video_module/video_module.h"

namespace host {

namespace {
// Where the module may be: beside the game (the build folder), where an install puts it beside
// the game's binary (<prefix>/lib/maskfall), and the build folder of this very build (tests run
// from elsewhere). Only these fixed places: nothing named by the environment or the working
// folder is ever loaded.
std::vector<std::filesystem::path> ModulePlaces() {
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(self.parent_path() / video::kModuleFile);
#ifdef MASKFALL_VIDEO_MODULE_FROM_BIN
        places.push_back(
            (self.parent_path() / MASKFALL_VIDEO_MODULE_FROM_BIN / video::kModuleFile).lexically_normal());
#endif
    }
#ifdef MASKFALL_VIDEO_MODULE_BUILT
    places.emplace_back(MASKFALL_VIDEO_MODULE_BUILT);
#endif
    return places;
}

struct Loaded {
    video::Module* module = nullptr;
    std::string error; // why there is none
};

// Loaded on first use and kept for the run (FFmpeg's libraries stay mapped once they are).
const Loaded& LoadModule() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string tried;
        for (const auto& place : ModulePlaces()) {
            std::error_code ec;
            if (!std::filesystem::exists(place, ec)) continue;
            void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                tried += std::string(tried.empty() ? "" : "; ") + dlerror();
                continue;
            }
            auto entry = reinterpret_cast<video::EntryPoint>(dlsym(handle, video::kEntryPoint));
            video::Module* module = entry ? entry(video::kModuleVersion) : nullptr;
            if (!module) {
                tried += std::string(tried.empty() ? "" : "; ") + place.string() + " is of another build";
                dlclose(handle);
                continue;
            }
            Log::Info("Video decoder loaded from " + place.string());
            loaded.module = module;
            return;
        }
        loaded.error = "video playback is not installed (" +
                       (tried.empty() ? std::string(video::kModuleFile) + " not found" : tried) + ")";
        Log::Warning("No video playback: " + loaded.error);
    });
    return loaded;
}
} // namespace

struct VideoDecoder::Impl {
    std::unique_ptr<video::Stream> stream;
    std::vector<uint8_t> none;
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::Probe(const std::string& path) {
    VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(path, error)) return error;
    // One picture must come out: a file whose header reads fine can still hold nothing playable.
    if (decoder.AdvanceTo(0, error)) return "";
    return error.empty() ? "the video holds no picture" : error;
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    const Loaded& loaded = LoadModule();
    if (!loaded.module) {
        error = loaded.error;
        return false;
    }
    impl_->stream = loaded.module->NewStream();
    if (impl_->stream && impl_->stream->Open(path, error)) return true;
    impl_->stream.reset();
    if (error.empty()) error = "cannot open " + path;
    return false;
}

int VideoDecoder::width() const {
    return impl_->stream ? impl_->stream->width() : 0;
}
int VideoDecoder::height() const {
    return impl_->stream ? impl_->stream->height() : 0;
}
double VideoDecoder::durationSeconds() const {
    return impl_->stream ? impl_->stream->durationSeconds() : 0;
}
bool VideoDecoder::ended() const {
    return impl_->stream && impl_->stream->ended();
}
const std::vector<uint8_t>& VideoDecoder::rgba() const {
    return impl_->stream ? impl_->stream->rgba() : impl_->none;
}

bool VideoDecoder::AdvanceTo(double seconds, std::string& error) {
    if (!impl_->stream) {
        error = "the decoder is not open";
        return false;
    }
    return impl_->stream->AdvanceTo(seconds, error);
}

bool VideoDecoder::DecodeAudio(const std::string& path, int rate, int channels, std::vector<int16_t>& out,
                               std::string& error) {
    out.clear();
    const Loaded& loaded = LoadModule();
    if (!loaded.module) {
        error = loaded.error;
        return false;
    }
    return loaded.module->DecodeAudio(path, rate, channels, out, error);
}

} // namespace host
