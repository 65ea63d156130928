// The shipped art: every sprite data/art/README.md promises is built at its listed size (and twice
// that in the 2x set), is not blank, and the list matches the SVG sources; the six masks can be told
// apart by shape alone; each hint glow still holds its whole mask; the fonts open and render; the
// map's button positions fit the map; the whole data folder stays within its budget.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kArtDir = fs::path(MASKFALL_SOURCE_DIR) / "data" / "art";
const fs::path kDataDir = fs::path(MASKFALL_BUILT_DATA_DIR);

struct Listed {
    std::string path; // "Game/Block1"
    int width = 0;
    int height = 0;
};

// Rows of the README's sprite tables: | `Game/Block1` | 120 x 120 | ... |
std::vector<Listed> ReadmeSprites() {
    std::ifstream in(kArtDir / "README.md");
    std::vector<Listed> out;
    const std::regex row(R"(^\| `([A-Za-z0-9/]+)` \| (\d+) x (\d+) \|)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, row)) out.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
    }
    return out;
}

// Every SVG that the pipeline turns into a sprite (names starting with "_" are not sprites).
std::set<std::string> SvgSprites() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kArtDir)) {
        if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
        fs::path rel = fs::relative(e.path(), kArtDir);
        bool skipped = false;
        for (const auto& part : rel)
            skipped = skipped || part.string().starts_with("_");
        if (!skipped) out.insert(rel.replace_extension().generic_string());
    }
    return out;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a PNG as the game does and converts it to RGBA32 so alpha can be read per pixel.
Surface LoadRgba(const fs::path& file) {
    Surface raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

uint8_t AlphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    return row[x * 4 + 3];
}

// The sprite's silhouette: true where it is mostly opaque.
std::vector<bool> Silhouette(const SDL_Surface* s) {
    std::vector<bool> out(static_cast<size_t>(s->w * s->h));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] =
                AlphaAt(s, x, y) >= 128;
    return out;
}

size_t Count(const std::vector<bool>& v) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), true));
}

size_t CountOpaque(const SDL_Surface* s) {
    size_t n = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            n += row[x * 4 + 3] >= 128;
    }
    return n;
}

uint64_t AlphaSum(const SDL_Surface* s) {
    uint64_t sum = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            sum += row[x * 4 + 3];
    }
    return sum;
}

double IntersectionOverUnion(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        IMG_Quit();
    }
};

// Sprites that are transparent on purpose.
const std::set<std::string> kBlank = {"Game/Hole"};
// Overlays that are faint or sparse on purpose: judged by their total ink, not by opaque pixels.
const std::set<std::string> kOverlays = {"Backgrounds/MapLight", "Backgrounds/MapCanopy"};

TEST_F(ArtTest, ReadmeListsExactlyTheSpritesThatAreBuilt) {
    const auto listed = ReadmeSprites();
    ASSERT_GT(listed.size(), 100u) << "the README's sprite tables did not parse";
    std::set<std::string> names;
    for (const auto& s : listed)
        EXPECT_TRUE(names.insert(s.path).second) << s.path << " is listed twice";
    const auto svgs = SvgSprites();
    for (const auto& svg : svgs)
        EXPECT_TRUE(names.count(svg)) << svg << ".svg is not in data/art/README.md";
    for (const auto& name : names)
        EXPECT_TRUE(svgs.count(name)) << name << " is listed but has no SVG";
}

TEST_F(ArtTest, EverySpriteIsBuiltAtItsSizeAndIsNotBlank) {
    for (const auto& s : ReadmeSprites()) {
        SCOPED_TRACE(s.path);
        // Full-screen pictures and comic panels ship at 1x only.
        const bool background = s.path.starts_with("Backgrounds/") || s.path.starts_with("Comics/");
        for (int scale : {1, 2}) {
            if (scale == 2 && background) continue;
            const fs::path file = (scale == 1 ? kDataDir : kDataDir / "@2x") / (s.path + ".png");
            Surface img = LoadRgba(file);
            ASSERT_TRUE(img) << file << ": " << IMG_GetError();
            EXPECT_EQ(img->w, s.width * scale) << file;
            EXPECT_EQ(img->h, s.height * scale) << file;
            if (kBlank.count(s.path)) continue;
            // A sprite that lost its content (a broken reference, a bad filter) renders empty or as a speck.
            const size_t area = static_cast<size_t>(img->w) * static_cast<size_t>(img->h);
            if (kOverlays.count(s.path)) {
                EXPECT_GT(AlphaSum(img.get()), area * 255 / 200) << file << " is nearly blank";
            } else {
                EXPECT_GT(CountOpaque(img.get()), area / 50) << file << " is nearly blank";
            }
        }
        if (background) {
            EXPECT_FALSE(fs::exists(kDataDir / "@2x" / (s.path + ".png")));
        }
    }
}

TEST_F(ArtTest, TheCodesSpriteNamesExist) {
    // Loaded by name: goal icons at "Game/" + the enum name, the board's pieces and the HUD's states.
    std::set<std::string> names;
    for (const auto& s : ReadmeSprites())
        names.insert(s.path);
    std::vector<std::string> required = {"Game/Ice",
                                         "Game/Collectable",
                                         "Game/Ball",
                                         "Game/Stone",
                                         "Game/Hole",
                                         "Game/HorizontalBomb",
                                         "Game/VerticalBomb",
                                         "Game/Dynamite",
                                         "Game/ColorBomb",
                                         "Game/TileBackground",
                                         "UI/AvatarGirl",
                                         "UI/AvatarBoy",
                                         "UI/StarOn",
                                         "UI/StarOff",
                                         "UI/LevelButtonCurrent",
                                         "UI/LevelButtonPlayed",
                                         "UI/LevelButtonLocked",
                                         "UI/Logo"};
    for (int n = 1; n <= 6; ++n) {
        for (const char* suffix : {"", "Glow", "Fragment"})
            required.push_back("Game/Block" + std::to_string(n) + suffix);
    }
    for (const auto& name : required)
        EXPECT_TRUE(names.count(name)) << name;

    // Every cell template must draw at one size, because the board measures one cell for all.
    std::map<std::string, std::pair<int, int>> size;
    for (const auto& s : ReadmeSprites())
        size[s.path] = {s.width, s.height};
    for (const char* cell : {"Game/Ice", "Game/Collectable", "Game/Ball", "Game/Stone", "Game/Hole",
                             "Game/HorizontalBomb", "Game/VerticalBomb", "Game/Dynamite", "Game/ColorBomb",
                             "Game/TileBackground", "Game/TileBackgroundDark", "Game/Block1Glow"})
        EXPECT_EQ(size[cell], size["Game/Block1"]) << cell;
}

TEST_F(ArtTest, TheSixMasksDifferInSilhouette) {
    // Colour-blind players tell the masks apart by shape: no two silhouettes may nearly coincide.
    std::vector<std::vector<bool>> masks;
    for (int n = 1; n <= 6; ++n) {
        Surface img = LoadRgba(kDataDir / ("Game/Block" + std::to_string(n) + ".png"));
        ASSERT_TRUE(img) << IMG_GetError();
        masks.push_back(Silhouette(img.get()));
    }
    for (size_t a = 0; a < masks.size(); ++a) {
        for (size_t b = a + 1; b < masks.size(); ++b) {
            const double iou = IntersectionOverUnion(masks[a], masks[b]);
            EXPECT_LT(iou, 0.88) << "Block" << a + 1 << " and Block" << b + 1 << " share " << iou
                                 << " of their silhouettes";
        }
    }
}

TEST_F(ArtTest, EachGlowHoldsItsWholeMaskAndAHalo) {
    // The glow is drawn from the mask's own file; a broken reference leaves only the halo or nothing.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("Block" + std::to_string(n));
        for (const fs::path& dir : {kDataDir, kDataDir / "@2x"}) {
            Surface mask = LoadRgba(dir / ("Game/Block" + std::to_string(n) + ".png"));
            Surface glow = LoadRgba(dir / ("Game/Block" + std::to_string(n) + "Glow.png"));
            ASSERT_TRUE(mask && glow) << IMG_GetError();
            const auto m = Silhouette(mask.get());
            const auto g = Silhouette(glow.get());
            size_t covered = 0;
            for (size_t i = 0; i < m.size(); ++i)
                covered += m[i] && g[i];
            EXPECT_GE(covered, Count(m) * 99 / 100) << dir;
            EXPECT_GT(Count(g), Count(m) * 105 / 100) << dir << ": the halo is missing";
        }
    }
}

TEST_F(ArtTest, FontsOpenAndRenderTheGamesText) {
    for (const char* font :
         {"CherryBomb-Regular.otf", "Lato-Regular.ttf", "Lato-Bold.ttf", "Lato-Black.ttf"}) {
        SCOPED_TRACE(font);
        TTF_Font* f = TTF_OpenFont((kDataDir / "Fonts" / font).c_str(), 48);
        ASSERT_NE(f, nullptr) << TTF_GetError();
        Surface text(TTF_RenderUTF8_Blended(f, "Maskfall 0123456789 +12,345", SDL_Color{255, 255, 255, 255}));
        ASSERT_TRUE(text) << TTF_GetError();
        Surface rgba(SDL_ConvertSurfaceFormat(text.get(), SDL_PIXELFORMAT_RGBA32, 0));
        EXPECT_GT(CountOpaque(rgba.get()), 1000u);
        TTF_CloseFont(f);
    }
}

TEST_F(ArtTest, MapButtonsLieOnTheMapInOrderWithoutOverlapping) {
    std::ifstream in(kDataDir / "Backgrounds" / "MapLevels.json");
    ASSERT_TRUE(in) << "Backgrounds/MapLevels.json is not in the data folder";
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::regex entry(R"re("level":\s*(\d+),\s*"tile":\s*(\d+),\s*"x":\s*(-?\d+),\s*"y":\s*(-?\d+))re");
    struct Pos {
        int level, tile, x, y;
    };
    std::vector<Pos> levels;
    for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it)
        levels.push_back(
            {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    ASSERT_EQ(levels.size(), 100u);
    const int tiles = 10, tileW = 1080, tileH = 1920;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Pos& p = levels[i];
        SCOPED_TRACE("level " + std::to_string(p.level));
        EXPECT_EQ(p.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(fs::exists(kDataDir / "Backgrounds" / ("Map" + std::to_string(p.tile) + ".png")));
        // A 160 px button must fit on the screen and inside its own tile.
        EXPECT_GE(p.x, 80);
        EXPECT_LE(p.x, tileW - 80);
        EXPECT_GE(p.y, (tiles - p.tile) * tileH);
        EXPECT_LT(p.y, (tiles - p.tile + 1) * tileH);
        if (i > 0) {
            const Pos& q = levels[i - 1];
            EXPECT_LT(p.y, q.y) << "the map climbs from level 1 at the bottom";
            EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), 170.0) << "buttons overlap";
        }
    }
}

TEST_F(ArtTest, TheDataFolderStaysUnderItsBudget) {
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(kDataDir))
        if (e.is_regular_file()) bytes += e.file_size();
    EXPECT_LT(bytes, 40u * 1024 * 1024) << "the built data folder is " << bytes / 1024 / 1024 << " MB";
}

} // namespace
