// The game's video decoder on FFmpeg: the module the game loads when an advert first plays.
#include "host/platform/video_module/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace host::video {

namespace {
// Turns one of FFmpeg's negative result codes into readable text; the stack buffer is copied into
// the returned string before it goes.
std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Caps that keep a hostile file from asking for absurd buffers.
constexpr int kMaxSide = 4096;

// The container reader and decoder for one stream of a file, used alike for pictures and for
// sound. It owns both contexts. A null pointer means not opened yet and both free calls accept
// that, so a Track whose Open stopped halfway is simply destroyed. Never copy one: both copies
// would free the same contexts.
struct Track {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int index = -1;

    ~Track() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool Open(const std::string& path, AVMediaType type, std::string& error) {
        int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = "cannot open " + path + ": " + AvError(rc);
            return false;
        }
        // Some containers reveal their stream parameters only once packets have been read, so this
        // has to come before a stream is chosen.
        rc = avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            error = "cannot read the streams: " + AvError(rc);
            return false;
        }
        const AVCodec* decoder = nullptr;
        // The two -1 arguments leave the choice of stream to FFmpeg, which also hands back the
        // decoder matching it.
        index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder) {
            error = type == AVMEDIA_TYPE_VIDEO ? "no decodable video stream" : "no decodable audio stream";
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        // Copies size, sample format and codec set-up data from the container into the decoder. It
        // must precede avcodec_open2: H.264 in MP4, for one, keeps its parameter sets there and
        // not in the packets.
        if (!codec || avcodec_parameters_to_context(codec, format->streams[index]->codecpar) < 0) {
            error = "cannot set up the decoder";
            return false;
        }
        codec->thread_count = 1; // no threads of FFmpeg's own: the frame loop does the work
        rc = avcodec_open2(codec, decoder, nullptr);
        if (rc < 0) {
            error = "cannot open the decoder: " + AvError(rc);
            return false;
        }
        return true;
    }

    // The next decoded frame into `frame`: 1 got one, 0 at the end, -1 on error.
    int Next(AVFrame* frame, AVPacket* packet, bool& flushed, std::string& error) {
        // Asks the decoder for a frame before feeding it, because one packet may yield no frame,
        // one or several. EAGAIN means it wants more input, so the loop reads on until a frame
        // comes out or the file ends.
        for (;;) {
            int rc = avcodec_receive_frame(codec, frame);
            if (rc == 0) return 1;
            if (rc == AVERROR_EOF) return 0;
            if (rc != AVERROR(EAGAIN)) {
                error = "decoding failed: " + AvError(rc);
                return -1;
            }
            if (flushed) return 0;
            rc = av_read_frame(format, packet);
            if (rc == AVERROR_EOF) {
                // A null packet starts draining: frames the decoder held back for reordering come
                // out on the next rounds, then AVERROR_EOF. The flag belongs to the caller, so it
                // outlasts this call and the file is not read again.
                flushed = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (rc < 0) {
                error = "reading failed: " + AvError(rc);
                return -1;
            }
            // Packets of other streams are read and dropped; for them rc keeps the success of
            // av_read_frame and passes the check below.
            if (packet->stream_index == index) rc = avcodec_send_packet(codec, packet);
            // av_read_frame hands over a reference with each packet, so it is released here on the
            // good path and the failing one.
            av_packet_unref(packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                error = "a broken packet: " + AvError(rc);
                return -1;
            }
        }
    }
};
// Keeps one decoded picture ahead of the clock: `frame` waits with its pendingTime until AdvanceTo
// reaches it, and rgba_ holds the picture last shown.
class FfmpegStream final : public Stream {
public:
    Track stream;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    double timeBase = 0;
    bool flushed = false, ended_ = false;
    bool havePending = false; // `frame` holds a decoded picture not shown yet
    bool shownAny = false;
    double pendingTime = 0;
    std::vector<uint8_t> rgba_;

    bool Open(const std::string& path, std::string& error) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    double durationSeconds() const override { return duration_; }
    bool AdvanceTo(double seconds, std::string& error) override;
    bool ended() const override { return ended_; }
    const std::vector<uint8_t>& rgba() const override { return rgba_; }

    ~FfmpegStream() override {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    bool Convert(std::string& error) {
        // rgba_ was sized once in Open, so a picture of another size must not be scaled into it.
        if (frame->width != width_ || frame->height != height_) {
            error = "the picture changed size mid-stream";
            return false;
        }
        // Returns the same scaler while size and pixel format stay as they were, and builds a new
        // one when the format changes.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), width_, height_,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            error = "cannot convert the picture";
            return false;
        }
        // RGBA is packed into a single plane, so only the first pointer and stride count; a 1280
        // pixel wide row takes 5120 bytes.
        uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
        int stride[4] = {width_ * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, stride);
        return true;
    }
};

bool FfmpegStream::Open(const std::string& path, std::string& error) {
    FfmpegStream& s = *this;
    if (!s.frame || !s.packet) {
        error = "out of memory";
        return false;
    }
    if (!s.stream.Open(path, AVMEDIA_TYPE_VIDEO, error)) return false;
    s.width_ = s.stream.codec->width;
    s.height_ = s.stream.codec->height;
    // Checked before the buffer is allocated; the largest size let through, 4096 x 4096, takes
    // 67,108,864 bytes.
    if (s.width_ <= 0 || s.height_ <= 0 || s.width_ > kMaxSide || s.height_ > kMaxSide) {
        error = "the video is " + std::to_string(s.width_) + " x " + std::to_string(s.height_) + " pixels";
        return false;
    }
    const AVStream* st = s.stream.format->streams[s.stream.index];
    s.timeBase = av_q2d(st->time_base);
    // The container's duration counts in AV_TIME_BASE units, so 15,000,000 is 15 s; the stream's
    // own, used when that is missing, counts in its time base.
    if (s.stream.format->duration > 0)
        s.duration_ = s.stream.format->duration / static_cast<double>(AV_TIME_BASE);
    else if (st->duration > 0)
        s.duration_ = st->duration * s.timeBase;
    s.rgba_.assign(static_cast<std::size_t>(s.width_) * s.height_ * 4, 0);
    return true;
}

bool FfmpegStream::AdvanceTo(double seconds, std::string& error) {
    FfmpegStream& s = *this;
    if (!s.stream.codec) {
        error = "the decoder is not open";
        return false;
    }
    bool changed = false;
    for (;;) {
        // With frames at 0, 0.04 and 0.08 s, AdvanceTo(0.05) converts the first two, keeps the
        // third pending and returns true; AdvanceTo(0.06) then returns false without decoding.
        // After a long gap each due frame is converted in turn and the last one stays.
        if (!s.havePending) {
            if (s.ended_) return changed;
            const int got = s.stream.Next(s.frame, s.packet, s.flushed, error);
            if (got < 0) return false;
            if (got == 0) {
                s.ended_ = true;
                return changed;
            }
            const int64_t pts = s.frame->best_effort_timestamp;
            // With a time base of 1/90000, a timestamp of 45000 becomes 0.5 s. A frame without a
            // timestamp takes the time of the one before it.
            s.pendingTime = pts == AV_NOPTS_VALUE ? s.pendingTime : pts * s.timeBase;
            s.havePending = true;
        }
        // The first picture always shows; later ones once their time has come.
        if (s.shownAny && s.pendingTime > seconds) return changed;
        if (!s.Convert(error)) return false;
        av_frame_unref(s.frame);
        s.havePending = false;
        s.shownAny = true;
        changed = true;
    }
}

bool DecodeAudioTrack(const std::string& path, int rate, int channels, std::vector<int16_t>& out,
                      std::string& error) {
    out.clear();
    Track stream;
    std::string openError;
    if (!stream.Open(path, AVMEDIA_TYPE_AUDIO, openError)) return true; // a silent video is fine
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwrContext* resampler = nullptr;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    bool ok = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &stream.codec->ch_layout,
                                  stream.codec->sample_fmt, stream.codec->sample_rate, 0, nullptr) == 0 &&
              swr_init(resampler) >= 0;
    if (!ok) error = "cannot convert the sound";
    bool flushed = false;
    // Ten minutes of sound is far more than any advert; more means a broken or hostile file.
    const std::size_t cap = static_cast<std::size_t>(rate) * channels * 600;
    while (ok) {
        const int got = stream.Next(frame, packet, flushed, error);
        if (got < 0) ok = false;
        if (got <= 0) break;
        // An upper bound per channel, counting what the resampler still holds. The vector grows by
        // that much and is cut to the real count afterwards: room for 1200 with 1115 made, in
        // stereo, adds 2400 values and keeps 2230.
        const int room = swr_get_out_samples(resampler, frame->nb_samples);
        if (room < 0 || out.size() + static_cast<std::size_t>(room) * channels > cap) {
            error = "the sound track is too long";
            ok = false;
            break;
        }
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(room) * channels);
        // Taken after the resize, which may have moved the samples.
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
        const int made = swr_convert(resampler, &dst, room, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        av_frame_unref(frame);
        if (made < 0) {
            error = "the sound could not be converted";
            ok = false;
            break;
        }
        out.resize(at + static_cast<std::size_t>(made) * channels);
    }
    swr_free(&resampler);
    av_channel_layout_uninit(&outLayout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    // A failure part way leaves no half track behind.
    if (!ok) out.clear();
    return ok;
}

class FfmpegModule final : public Module {
public:
    std::unique_ptr<Stream> NewStream() override { return std::make_unique<FfmpegStream>(); }
    bool DecodeAudio(const std::string& path, int rate, int channels, std::vector<int16_t>& out,
                     std::string& error) override {
        return DecodeAudioTrack(path, rate, channels, out, error);
    }
};
} // namespace

} // namespace host::video

extern "C" __attribute__((visibility("default"))) host::video::Module* maskfall_video_module(int version) {
    // One instance serves every call and stays the module's own: the caller must not delete it.
    static host::video::FfmpegModule module;
    return version == host::video::kModuleVersion ? &module : nullptr;
}
