#include "host/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "host/core/log.h"
#include "host/core/time.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"

namespace host {
namespace {
struct TextureCache {
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> byPath;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> keep; // until unused for two scenes
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::set<std::string, std::less<>> missing;
    int density = 1;
    float viewScale = 1.0f; // the reduction large art is loaded at (1: none)
    // The large art each scene asked for in its first second (on any visit), for the next visit's
    // prefetch.
    std::map<std::string, std::set<std::string>, std::less<>> sceneArt;
    std::string shownScene;
    int64_t shownFrame = 0;
};
// Large art asked for this many frames after a scene's load counts as its entrance's.
constexpr int kEntranceFrames = 60;
TextureCache& TC() {
    static TextureCache c;
    return c;
}
// Every live texture, so a renderer change can drop their uploads. Never destroyed: textures held
// by other statics die after every cache, at exit.
std::vector<Texture*>& AllTextures() {
    static auto* all = new std::vector<Texture*>();
    return *all;
}
uint64_t g_nextVersion = 1;
uint64_t g_memoryChanges = 0; // bumped whenever pixels are held or freed anywhere

// Art this large is worth keeping at its drawn size; smaller pictures are scaled up by effects
// (a button's press, a pop) and stay sharp at their file's size.
constexpr int kLargeArtPixels = 512 * 512;

bool IsOpaque(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}
} // namespace

Texture::Texture(SDL_Surface* surface, std::string name) : name_(std::move(name)) {
    SetPixels(surface);
    if (surface_) width_ = surface_->w, height_ = surface_->h;
    AllTextures().push_back(this);
}

Texture::~Texture() {
    if (decodeJob_) AssetLoader::Cancel(decodeJob_);
    ++g_memoryChanges;
    if (native_) SDL_DestroyTexture(native_);
    if (surface_) SDL_FreeSurface(surface_);
    std::erase(AllTextures(), this);
}

void Texture::SetPixels(SDL_Surface* surface, int opaque) {
    if (surface_ && surface_ != surface) SDL_FreeSurface(surface_);
    surface_ = surface;
    if (surface_) pixelWidth_ = surface_->w, pixelHeight_ = surface_->h;
    opaque_ = opaque < 0 ? IsOpaque(surface_) : opaque == 1;
    version_ = g_nextVersion++;
    ++g_memoryChanges;
}

float Texture::densityX() const {
    return pixelWidth_ && width_ ? static_cast<float>(pixelWidth_) / width_ : 1.0f;
}
float Texture::densityY() const {
    return pixelHeight_ && height_ ? static_cast<float>(pixelHeight_) / height_ : 1.0f;
}

SDL_Surface* Texture::surface() {
    // Wanted now, pixels and all: decoded here (a worker's copy would go straight to the renderer).
    if (!decoded_ && decodeJob_) {
        AssetLoader::Cancel(decodeJob_);
        decodeJob_.reset();
    }
    if (!decoded_) Reload();
    return surface_;
}

size_t Texture::memoryBytes() const {
    size_t bytes = surface_ ? static_cast<size_t>(surface_->pitch) * static_cast<size_t>(surface_->h) : 0;
    if (native_) bytes += static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_) * 4;
    return bytes;
}

namespace {
// The same picture as SDL_CreateTextureFromSurface makes, as a streaming texture: on SDL's software
// renderer that is the same pixels in memory, and they can be read (its tinted blends draw from them).
SDL_Texture* ReadableCopy(SDL_Renderer* r, SDL_Surface* surface) {
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    return t ? t : SDL_CreateTextureFromSurface(r, surface);
}
} // namespace

SDL_Texture* Texture::Native() {
    SDL_Renderer* r = Renderer::native();
    if (!r) return nullptr;
    if (native_ && nativeGeneration_ == Renderer::generation()) return native_;
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    if (!surface_ && fromFile_ && AssetLoader::threaded()) {
        // Drawn before its pixels arrived (or after the renderer was replaced): from a worker.
        decoded_ = false;
        StartDecode();
        return nullptr;
    }
    if (!surface_ && !(fromFile_ && !broken_ && Reload())) return nullptr;
    native_ = Renderer::software() && surface_->format->format == SDL_PIXELFORMAT_ARGB8888
                  ? ReadableCopy(r, surface_)
                  : SDL_CreateTextureFromSurface(r, surface_);
    nativeGeneration_ = Renderer::generation();
    ++g_memoryChanges;
    if (native_) SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    // The renderer holds its own copy of art; the file gives the pixels back if they are needed.
    if (native_ && fromFile_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return native_;
}

void Texture::PixelsChanged() {
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    version_ = g_nextVersion++;
    ++g_memoryChanges;
}

void Texture::DropNativeTextures() {
    ++g_memoryChanges;
    for (Texture* t : AllTextures()) {
        if (t->native_) SDL_DestroyTexture(t->native_);
        t->native_ = nullptr;
    }
}

void Texture::ClearCache() {
    auto& c = TC();
    c.byPath.clear();
    c.keep.clear();
    c.sprites.clear();
    c.missing.clear();
}

void Texture::TrimCache() {
    auto& c = TC();
    // A texture is in use when something beyond the caches holds it or one of its cached sprites.
    std::map<const Texture*, long> cacheRefs;
    std::set<const Texture*> spriteInUse;
    for (auto& [path, sprite] : c.sprites) {
        if (!sprite->texture) continue;
        ++cacheRefs[sprite->texture.get()];
        if (sprite.use_count() > 1) spriteInUse.insert(sprite->texture.get());
    }
    for (auto it = c.keep.begin(); it != c.keep.end();) {
        Texture* t = it->second.get();
        bool used = spriteInUse.count(t) || it->second.use_count() > 1 + cacheRefs[t];
        t->unusedTrims_ = used ? 0 : t->unusedTrims_ + 1;
        if (t->unusedTrims_ < 2) {
            ++it;
            continue;
        }
        for (auto s = c.sprites.begin(); s != c.sprites.end();)
            s = s->second->texture.get() == t ? c.sprites.erase(s) : std::next(s);
        c.byPath.erase(it->first);
        it = c.keep.erase(it);
    }
}

void Texture::SceneShown(const std::string& scene) {
    auto& c = TC();
    c.shownScene = scene;
    c.shownFrame = Time::frameCount();
}

void Texture::PrefetchSceneArt(const std::string& scene) {
    auto& c = TC();
    if (!AssetLoader::threaded()) return;
    auto it = c.sceneArt.find(scene);
    if (it == c.sceneArt.end()) return;
    for (const std::string& path : it->second)
        Prefetch(path);
}

void Texture::Prefetch(std::string_view path) {
    if (!AssetLoader::threaded()) return;
    if (auto t = Load(path); t && !t->decoded_) t->StartDecode();
}

size_t Texture::totalMemoryBytes() {
    size_t bytes = 0;
    for (const Texture* t : AllTextures()) bytes += t->memoryBytes();
    return bytes;
}

size_t Texture::liveCount() {
    size_t n = 0;
    for (const Texture* t : AllTextures())
        n += t->memoryBytes() > 0 ? 1 : 0;
    return n;
}

uint64_t Texture::memoryChanges() {
    return g_memoryChanges;
}

size_t Texture::cachedCount() {
    return TC().keep.size();
}

namespace {
// The file an art texture at a density comes from (the reference set where no double-size copy exists).
std::optional<std::filesystem::path> ArtFile(std::string_view path, int density) {
    std::optional<std::filesystem::path> file;
    if (density == 2) file = Resources::Locate("@2x/" + std::string(path), {".png"});
    if (!file) file = Resources::Locate(path, {".png"});
    return file;
}

// A file's pixels converted to the one pixel format every draw expects, large art scaled by
// `reduce` (1: kept as in the file); `fileW` and `fileH` get the file's own size. Touches nothing
// shared, so the asset loader's workers run it too.
SDL_Surface* DecodeArt(const std::optional<std::filesystem::path>& file, float reduce, std::string& error,
                       int* fileW = nullptr, int* fileH = nullptr) {
    SDL_Surface* raw = file ? IMG_Load(file->c_str()) : nullptr;
    if (!raw) {
        error = file ? std::string(": ") + IMG_GetError() : "";
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (conv && fileW) *fileW = conv->w, *fileH = conv->h;
    if (conv && reduce < 1.0f && conv->w * conv->h >= kLargeArtPixels) {
        int w = std::max(1, static_cast<int>(std::ceil(conv->w * reduce)));
        int h = std::max(1, static_cast<int>(std::ceil(conv->h * reduce)));
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (small && SDL_SoftStretchLinear(conv, nullptr, small, nullptr) == 0) {
            SDL_FreeSurface(conv);
            return small;
        }
        if (small) SDL_FreeSurface(small);
    }
    return conv;
}

SDL_Surface* LoadArt(std::string_view path, int density, float reduce, std::string& error,
                     int* fileW = nullptr, int* fileH = nullptr) {
    return DecodeArt(ArtFile(path, density), reduce, error, fileW, fileH);
}

// What a worker decoded for a texture; frees the pixels when nobody took them (the texture went,
// or the art set changed meanwhile).
struct DecodedArt {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::string error;
    DecodedArt() = default;
    DecodedArt(const DecodedArt&) = delete;
    DecodedArt& operator=(const DecodedArt&) = delete;
    ~DecodedArt() {
        if (surface) SDL_FreeSurface(surface);
    }
};

// A PNG's size from its header, without decoding it.
bool ReadPngSize(const std::filesystem::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) {
        return static_cast<int>((static_cast<uint32_t>(b[at]) << 24) |
                                (static_cast<uint32_t>(b[at + 1]) << 16) |
                                (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3]);
    };
    w = be32(16), h = be32(20);
    return w > 0 && h > 0;
}

// The pixels LoadArt gives a file of that size.
void HeldSize(int fileW, int fileH, float reduce, int& w, int& h) {
    w = fileW, h = fileH;
    if (reduce < 1.0f && fileW * fileH >= kLargeArtPixels) {
        w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(fileW) * reduce)));
        h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(fileH) * reduce)));
    }
}
} // namespace

void Texture::RequestPixels() {
    if (decoded_ || !fromFile_) return;
    auto& c = TC();
    if (!c.shownScene.empty() && Time::frameCount() - c.shownFrame <= kEntranceFrames)
        c.sceneArt[c.shownScene].insert(name_);
    if (AssetLoader::threaded())
        StartDecode();
    else if (!broken_)
        Reload();
}

void Texture::StartDecode() {
    if (decodeJob_ || broken_ || !fromFile_) return;
    auto art = std::make_shared<DecodedArt>();
    const int density = TC().density;
    const float reduce = TC().viewScale;
    // Files are found here: the search paths belong to the main thread.
    std::optional<std::filesystem::path> file = ArtFile(name_, density);
    Texture* self = this; // a texture cancels its job when it goes, so the finish never sees it gone
    auto work = [art, file = std::move(file), reduce] {
        art->surface = DecodeArt(file, reduce, art->error);
        art->opaque = IsOpaque(art->surface);
    };
    auto finish = [art, self, density, reduce] {
        self->decodeJob_.reset();
        // The art set changed while the worker decoded: the next draw asks again.
        if (density != TC().density || reduce != TC().viewScale) return;
        if (!art->surface) {
            self->broken_ = true;
            Log::Warning("Couldn't reload the texture '" + self->name_ + "'" + art->error);
            return;
        }
        if (self->native_) SDL_DestroyTexture(self->native_);
        self->native_ = nullptr;
        self->SetPixels(std::exchange(art->surface, nullptr), art->opaque ? 1 : 0);
        self->decoded_ = true;
        self->Native(); // the upload, on the main thread, within the loader's budget for the frame
    };
    AssetLoader::JobRef job = AssetLoader::Start(std::move(work), std::move(finish));
    // Without workers the job has run already.
    if (!AssetLoader::IsDone(job)) decodeJob_ = std::move(job);
}

bool Texture::SizeFromFile() {
    auto& c = TC();
    const std::optional<std::filesystem::path> file = ArtFile(name_, c.density);
    int fileW = 0, fileH = 0;
    if (!file || !ReadPngSize(*file, fileW, fileH)) return false;
    width_ = fileW, height_ = fileH;
    if (c.density == 2 && Resources::Locate("@2x/" + name_, {".png"}))
        width_ = std::max(1, (fileW + 1) / 2), height_ = std::max(1, (fileH + 1) / 2);
    HeldSize(fileW, fileH, c.viewScale, pixelWidth_, pixelHeight_);
    return true;
}

std::vector<std::string> Texture::MissingPaths() {
    const auto& missing = TC().missing;
    return {missing.begin(), missing.end()};
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto& c = TC();
    if (auto it = c.byPath.find(path); it != c.byPath.end())
        if (auto t = it->second.lock()) return t;
    if (c.missing.count(path)) return nullptr;
    // Large art waits to be decoded until it is first drawn.
    int headerW = 0, headerH = 0;
    if (auto file = ArtFile(path, c.density);
        file && ReadPngSize(*file, headerW, headerH) && headerW * headerH >= kLargeArtPixels) {
        auto tex = std::make_shared<Texture>(nullptr, std::string(path));
        tex->fromFile_ = true;
        tex->decoded_ = false;
        if (tex->SizeFromFile()) {
            c.byPath[std::string(path)] = tex;
            c.keep[std::string(path)] = tex;
            return tex;
        }
    }
    std::string error;
    int fileW = 0, fileH = 0;
    SDL_Surface* surface = LoadArt(path, c.density, c.viewScale, error, &fileW, &fileH);
    if (!surface) {
        c.missing.insert(std::string(path));
        Log::Error("Missing texture '" + std::string(path) + "'" + error);
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(surface, std::string(path));
    tex->fromFile_ = true;
    // The size on the canvas is the reference file's, whatever size the pixels held are.
    tex->width_ = fileW, tex->height_ = fileH;
    if (c.density == 2 && Resources::Locate("@2x/" + std::string(path), {".png"})) {
        tex->width_ = std::max(1, (fileW + 1) / 2);
        tex->height_ = std::max(1, (fileH + 1) / 2);
    }
    c.byPath[std::string(path)] = tex;
    c.keep[std::string(path)] = tex;
    return tex;
}

bool Texture::Reload() {
    std::string error;
    SDL_Surface* surface = LoadArt(name_, TC().density, TC().viewScale, error);
    if (!surface) {
        broken_ = true;
        Log::Warning("Couldn't reload the texture '" + name_ + "'" + error);
        return false;
    }
    if (decodeJob_) AssetLoader::Cancel(decodeJob_);
    decodeJob_.reset();
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    SetPixels(surface); // width_ and height_ stay: the sprite keeps its size on the canvas
    decoded_ = true;
    return true;
}

void Texture::SetArtDensity(int density) {
    auto& c = TC();
    density = density >= 2 ? 2 : 1;
    if (density == c.density) return;
    c.density = density;
    for (auto& [path, weak] : c.byPath)
        if (auto t = weak.lock()) {
            t->broken_ = false;
            t->decoded_ ? t->Reload() : t->SizeFromFile();
        }
    Log::Info(std::string("Drawing the ") + (density == 2 ? "double-size" : "reference-size") + " art");
}

int Texture::artDensity() {
    return TC().density;
}

void Texture::SetViewScale(float scale) {
    auto& c = TC();
    // In eighths, so a window dragged a few pixels larger reloads nothing.
    float reduce = std::ceil(std::clamp(scale, 0.125f, 1.0f) * 8.0f) / 8.0f;
    if (reduce > 0.75f) reduce = 1.0f;
    if (reduce == c.viewScale) return;
    c.viewScale = reduce;
    for (auto& [path, weak] : c.byPath)
        if (auto t = weak.lock(); t && t->width_ * t->height_ >= kLargeArtPixels) {
            t->broken_ = false;
            t->decoded_ ? t->Reload() : t->SizeFromFile();
        }
}

std::shared_ptr<Texture> Texture::Solid(Color color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, b(color.r), b(color.g), b(color.b), b(color.a)));
    auto t = std::make_shared<Texture>(s, "solid");
    t->solid_ = true;
    t->solidColor_ =
        Color(b(color.r) / 255.0f, b(color.g) / 255.0f, b(color.b) / 255.0f, b(color.a) / 255.0f);
    return t;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    return std::make_shared<Texture>(surface, std::move(name));
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> tex, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (tex) s->region = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->texture = std::move(tex);
    s->name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    auto& c = TC();
    if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
    auto tex = Texture::Load(path);
    if (!tex) return nullptr;
    auto s = FromTexture(tex, std::string(path));
    c.sprites[std::string(path)] = s;
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadSliced(std::string_view path, float left, float bottom, float right,
                                           float top) {
    auto base = Load(path);
    if (!base) return nullptr;
    auto s = std::make_shared<Sprite>(*base);
    s->border[0] = left, s->border[1] = bottom, s->border[2] = right, s->border[3] = top;
    return s;
}

std::shared_ptr<Sprite> Sprite::Solid(Color color) {
    return FromTexture(Texture::Solid(color), "solid");
}

} // namespace host
