#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The seam between the game and its video decoder. FFmpeg and the seventy-odd libraries it brings
// are only needed once an advert plays, so they live in a module of their own that the game loads
// then (every start of the game would otherwise link and map them first). The module is built
// with the game, by the same compiler, so C++ types cross the seam as they are.
namespace host::video {

// One video file, decoded frame by frame on the caller's thread and clock (see VideoDecoder).
class Stream {
public:
    virtual ~Stream() = default;
    virtual bool Open(const std::string& path, std::string& error) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double durationSeconds() const = 0;
    virtual bool AdvanceTo(double seconds, std::string& error) = 0;
    virtual bool ended() const = 0;
    virtual const std::vector<uint8_t>& rgba() const = 0;
};

class Module {
public:
    virtual ~Module() = default;
    virtual std::unique_ptr<Stream> NewStream() = 0;
    virtual bool DecodeAudio(const std::string& path, int rate, int channels, std::vector<int16_t>& out,
                             std::string& error) = 0;
};

// Changes whenever the two classes above do: a module of another build is refused.
constexpr int kModuleVersion = 1;
constexpr const char* kModuleFile = "libmaskfall_video.so";
constexpr const char* kEntryPoint = "maskfall_video_module";
using EntryPoint = Module* (*)(int version); // null for a version it was not built for

} // namespace host::video
