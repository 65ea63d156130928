#include "host/platform/video_decoder.h"

// The browser build carries no FFmpeg: a video ad is refused as one the decoder cannot read, and the
// ad network moves on as it does for any unplayable media file.

namespace host {
namespace {
constexpr const char* kNoVideo = "the browser build plays no video files";
} // namespace

struct VideoDecoder::Impl {
    std::vector<uint8_t> rgba;
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::Probe(const std::string&) {
    return kNoVideo;
}

bool VideoDecoder::Open(const std::string&, std::string& error) {
    error = kNoVideo;
    return false;
}

int VideoDecoder::width() const {
    return 0;
}
int VideoDecoder::height() const {
    return 0;
}
double VideoDecoder::durationSeconds() const {
    return 0;
}

bool VideoDecoder::AdvanceTo(double, std::string& error) {
    error = kNoVideo;
    return false;
}

bool VideoDecoder::ended() const {
    return true;
}

const std::vector<uint8_t>& VideoDecoder::rgba() const {
    return impl_->rgba;
}

bool VideoDecoder::DecodeAudio(const std::string&, int, int, std::vector<int16_t>& out, std::string& error) {
    out.clear();
    error = kNoVideo;
    return false;
}

} // namespace host
