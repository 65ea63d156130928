#include "host/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "host/core/log.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"

namespace host {
namespace {
struct TextureCache {
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> byPath;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> keep; // loaded assets stay for the run
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::set<std::string, std::less<>> missing;
    int density = 1;
};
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
} // namespace

Texture::Texture(SDL_Surface* surface, std::string name) : surface_(surface), name_(std::move(name)) {
    if (surface_) width_ = surface_->w, height_ = surface_->h;
    AllTextures().push_back(this);
}

Texture::~Texture() {
    if (native_) SDL_DestroyTexture(native_);
    if (surface_) SDL_FreeSurface(surface_);
    std::erase(AllTextures(), this);
}

float Texture::densityX() const {
    return surface_ && width_ ? static_cast<float>(surface_->w) / width_ : 1.0f;
}
float Texture::densityY() const {
    return surface_ && height_ ? static_cast<float>(surface_->h) / height_ : 1.0f;
}

SDL_Texture* Texture::Native() {
    SDL_Renderer* r = Renderer::native();
    if (!r || !surface_) return nullptr;
    if (native_ && nativeGeneration_ == Renderer::generation()) return native_;
    if (native_) SDL_DestroyTexture(native_);
    native_ = SDL_CreateTextureFromSurface(r, surface_);
    nativeGeneration_ = Renderer::generation();
    if (native_) SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    return native_;
}

void Texture::PixelsChanged() {
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
}

void Texture::DropNativeTextures() {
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

namespace {
// The file of an art texture at a density, falling back to the reference set (backgrounds have no
// double-size copy), converted to the one pixel format every draw expects.
SDL_Surface* LoadArt(std::string_view path, int density, std::string& error) {
    std::optional<std::filesystem::path> file;
    if (density == 2) file = Resources::Locate("@2x/" + std::string(path), {".png"});
    if (!file) file = Resources::Locate(path, {".png"});
    SDL_Surface* raw = file ? IMG_Load(file->c_str()) : nullptr;
    if (!raw) {
        error = file ? std::string(": ") + IMG_GetError() : "";
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return conv;
}
} // namespace

std::vector<std::string> Texture::MissingPaths() {
    const auto& missing = TC().missing;
    return {missing.begin(), missing.end()};
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto& c = TC();
    if (auto it = c.byPath.find(path); it != c.byPath.end())
        if (auto t = it->second.lock()) return t;
    if (c.missing.count(path)) return nullptr;
    std::string error;
    SDL_Surface* surface = LoadArt(path, c.density, error);
    if (!surface) {
        c.missing.insert(std::string(path));
        Log::Error("Missing texture '" + std::string(path) + "'" + error);
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(surface, std::string(path));
    if (c.density == 2 && Resources::Locate("@2x/" + std::string(path), {".png"})) {
        tex->width_ = std::max(1, (surface->w + 1) / 2);
        tex->height_ = std::max(1, (surface->h + 1) / 2);
    }
    c.byPath[std::string(path)] = tex;
    c.keep[std::string(path)] = tex;
    return tex;
}

bool Texture::Reload(int density) {
    std::string error;
    SDL_Surface* surface = LoadArt(name_, density, error);
    if (!surface) {
        Log::Warning("Couldn't reload the texture '" + name_ + "'" + error);
        return false;
    }
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface; // width_ and height_ stay: the sprite keeps its size on the canvas
    return true;
}

void Texture::SetArtDensity(int density) {
    auto& c = TC();
    density = density >= 2 ? 2 : 1;
    if (density == c.density) return;
    c.density = density;
    for (auto& [path, weak] : c.byPath)
        if (auto t = weak.lock()) t->Reload(density);
    Log::Info(std::string("Drawing the ") + (density == 2 ? "double-size" : "reference-size") + " art");
}

int Texture::artDensity() {
    return TC().density;
}

std::shared_ptr<Texture> Texture::Solid(Color color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, b(color.r), b(color.g), b(color.b), b(color.a)));
    return std::make_shared<Texture>(s, "solid");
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
