#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Decodes a video file (MP4/H.264, WebM/VP8/VP9, whatever the system's FFmpeg reads) frame by
// frame into RGBA pixels, on the caller's thread and on the caller's clock.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // "" when the file holds a video stream this decoder can read, else why not.
    static std::string Probe(const std::string& path);

    bool Open(const std::string& path, std::string& error);
    int width() const;
    int height() const;
    double durationSeconds() const; // 0 when the container does not say

    // Decodes until the frame showing at `seconds`; true when the picture changed. Sets `error`
    // and returns false on a broken stream; ended() tells when the last frame is out.
    bool AdvanceTo(double seconds, std::string& error);
    bool ended() const;
    const std::vector<uint8_t>& rgba() const; // width * height * 4 bytes, top row first

    // The whole audio track as interleaved signed 16-bit samples at `rate` Hz and `channels`
    // channels; empty when the file has no sound.
    static bool DecodeAudio(const std::string& path, int rate, int channels, std::vector<int16_t>& out,
                            std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace host
