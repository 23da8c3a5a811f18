// SPDX-License-Identifier: MIT
#include "CachedWallpaper.h"
#include "FileUtils.h"
#include "ImageUtils.h"
#include "ImagesTestSupport.h"
#include "TestSupport.h"
#include "WallpaperBlur.h"
#include "WallpaperPath.h"
#include "WallpaperWork.h"

#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Chimora;

namespace {

// Two wallpapers with different hashes and different main colours: a lively half and a black half.
constexpr QRgb RedTone = qRgb(220, 70, 70);
// In hex these are #DC4646 and #465ADC, the accents the cases below expect from the first and the
// second wallpaper.
constexpr QRgb BlueTone = qRgb(70, 90, 220);

// 40 by 20 in black, with the tone filling the left 20 by 20 or the top 40 by 10, so the two
// wallpapers differ in hash as well as colour.
QImage HalfAndBlack(QRgb tone, bool vertical)
{
    QImage image = Support::MakeUniform(40, 20, qRgb(0, 0, 0));
    QPainter painter(&image);
    painter.fillRect(0, 0, vertical ? 40 : 20, vertical ? 10 : 20, QColor(tone));
    return image;
}

// An ASSERT failure here only returns from this helper; the calling test then goes on.
void Save(const QImage& image, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "png"));
}

class WallpaperCacheTest : public testing::Test {
public:
    void SetUp() override
    {
        fs::create_directories(home.Path() / "Pictures");
        Save(HalfAndBlack(RedTone, false), one);
        Save(HalfAndBlack(BlueTone, true), two);
        desktop.SetWallpaper(one);
    }
    // Each accent colour event is appended in order, so a test can count them and read the colour.
    std::shared_ptr<const QImage> Run()
    {
        return ImageUtils::LoadBackgroundImage([this](const std::optional<Color>& color) { events.push_back(color); });
    }
    fs::path Cache() const { return home.AppFolder() / "background.png"; }
    fs::path Settings() const { return home.AppFolder() / "settings.json"; }
    // A missing settings file reads as empty, so "" means settings were never written.
    std::string SettingsText() const { return fs::exists(Settings()) ? Support::ReadFile(Settings()) : ""; }

    Support::TempHome home;
    Support::FakeDesktop desktop;
    fs::path one = home.Path() / "Pictures" / "one.png";
    fs::path two = home.Path() / "Pictures" / "two.png";
    std::vector<std::optional<Color>> events;
};

// Zero means a hash of 0 was stored, as opposed to the settings being left as they were.
enum class Stored { Unchanged, WallpaperHash, Zero };

struct CacheCase {
    const char* name;
    std::function<void(WallpaperCacheTest&)> arrange;
    bool image;
    bool miss; // a cache miss: hash and colour stored, the event raised
    Stored hash;
    std::optional<std::string> accent; // after a miss
    std::vector<std::string> logParts;
    // Kept means the same inode and modification time before and after the run.
    bool cacheKept = false; // the very file stays, not a rewritten copy
};

// Failure messages name the case, not its bytes.
void PrintTo(const CacheCase& c, std::ostream* os)
{
    *os << c.name;
}

class WallpaperCacheCases : public WallpaperCacheTest, public testing::WithParamInterface<CacheCase> {
public:
    // The wallpaper is the path decoded from the URI Point recorded, so only cases that call Point
    // can reach it.
    fs::path Wallpaper() const { return *SystemUtils::FileUriToPath(Support::ReadFile(home.Path() / "uri")); }
};

TEST_P(WallpaperCacheCases, FollowsTheCacheRules)
{
    const auto& c = GetParam();
    c.arrange(*this);
    // Events from priming runs are cleared, and settings and the cache's inode are taken after
    // arranging, so only the run under test is judged.
    events.clear();
    const std::string settingsBefore = SettingsText();
    struct stat cacheBefore {};
    const bool hadCache = ::stat(Cache().c_str(), &cacheBefore) == 0;

    Support::CapturedLog log;
    const auto image = Run();

    EXPECT_EQ(image != nullptr, c.image);
    EXPECT_EQ(log.Count("DBG Wallpaper cache miss"), c.miss ? 1u : 0u);
    for (const auto& part : c.logParts)
        EXPECT_EQ(log.CountContaining(part), 1u) << part;
    // An exception here has no stack trace to give, so no line pretends to.
    EXPECT_EQ(log.CountContaining("Stacktrace"), 0u);
    // If no expected log part starts with ERR, the run may write no error line at all.
    if (std::none_of(c.logParts.begin(), c.logParts.end(),
                     [](const auto& part) { return part.rfind("ERR", 0) == 0; })) {
        EXPECT_EQ(log.CountContaining("ERR "), 0u);
    }
    const BaseSettings settings = FileUtils::ReadSettings();
    if (c.miss) {
        // A miss raises exactly one event, and the stored accent must equal the one the event
        // carried.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(ImageUtils::ToHex(events[0]), c.accent);
        EXPECT_EQ(settings.AccentColor, c.accent);
        const auto wallpaper = Wallpaper();
        const int64_t expected = c.hash == Stored::WallpaperHash ? ImageUtils::GetWallpaperHash(wallpaper.string()) : 0;
        EXPECT_EQ(settings.BackgroundHash, expected);
        if (c.hash == Stored::WallpaperHash) {
            EXPECT_NE(settings.BackgroundHash, 0);
        }
    } else {
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(SettingsText(), settingsBefore); // nothing written
    }
    if (image) {
        // What is shown is what the cache holds.
        QImage cached;
        ASSERT_TRUE(cached.load(QString::fromStdString(Cache().string()), "png"));
        EXPECT_EQ(cached.convertToFormat(QImage::Format_RGBA8888), image->convertToFormat(QImage::Format_RGBA8888));
    }
    struct stat cacheAfter {};
    // The same inode and nanosecond modification time show the cache was neither replaced by a new
    // file nor rewritten.
    if (c.cacheKept) {
        ASSERT_TRUE(hadCache);
        ASSERT_EQ(::stat(Cache().c_str(), &cacheAfter), 0);
        EXPECT_EQ(cacheAfter.st_ino, cacheBefore.st_ino);
        EXPECT_EQ(cacheAfter.st_mtim.tv_nsec, cacheBefore.st_mtim.tv_nsec);
    }
}

// One full run fills the cache and settings, so the case's run meets a warm cache.
void Prime(WallpaperCacheTest& t)
{
    ASSERT_NE(t.Run(), nullptr);
}

// The desktop reports the file through gsettings, and the URI is saved so the test can find which
// file's hash should be stored.
void Point(WallpaperCacheTest& t, const fs::path& file)
{
    t.desktop.SetWallpaper(file);
    Support::WriteFile(t.home.Path() / "uri", Support::FileUri(file));
}

// Fields in order: name, arrange, image, miss, stored hash, accent, log parts and cache kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallpaperCacheCases,
    testing::Values(CacheCase{"FirstRun",
                              [](auto& t) { Point(t, t.one); },
                              true,
                              true,
                              Stored::WallpaperHash,
                              "#DC4646",
                              {"DBG Loading wallpaper...", "DBG Loaded wallpaper"}},
                    CacheCase{"SameWallpaperAndCache",
                              [](auto& t) {
                                  // A second run on the same wallpaper is not a miss and leaves
                                  // the cache file untouched.
                                  Point(t, t.one);
                                  Prime(t);
                              },
                              true,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              {"DBG Loaded wallpaper"},
                              true},
                    CacheCase{"CacheFileDeleted",
                              [](auto& t) {
                                  Point(t, t.one);
                                  Prime(t);
                                  // Settings still hold the hash, so this is not a miss, though
                                  // the cache is made again and so is not kept.
                                  fs::remove(t.Cache());
                              },
                              true,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              {"DBG Loaded wallpaper"}},
                    CacheCase{"NewWallpaper",
                              [](auto& t) {
                                  Point(t, t.one);
                                  Prime(t);
                                  // The second wallpaper's hash differs from the stored one, which
                                  // makes a miss with the blue accent.
                                  Point(t, t.two);
                              },
                              true,
                              true,
                              Stored::WallpaperHash,
                              "#465ADC",
                              {}},
                    CacheCase{"PathWithBlankAndAccent",
                              [](auto& t) {
                                  // A blank and non-ASCII bytes in the path are percent-escaped in
                                  // the URI and must be decoded back to this file.
                                  const fs::path odd = t.home.Path() / "My Pictures" / "\xC3\xA9t\xC3\xA9 one.png";
                                  fs::create_directories(odd.parent_path());
                                  fs::copy_file(t.one, odd);
                                  Point(t, odd);
                              },
                              true,
                              true,
                              Stored::WallpaperHash,
                              "#DC4646",
                              {}},
                    CacheCase{"NoWallpaperFile",
                              [](auto& t) { Point(t, t.home.Path() / "Pictures" / "gone.png"); },
                              false,
                              true,
                              Stored::Zero,
                              std::nullopt,
                              // Each step meets the missing file; the log tells it once, as the user's choice.
                              {"WRN The wallpaper cannot be read, so the window has no background from it: "}},
                    CacheCase{"NoWallpaperFileButACachedImageAtHashZero",
                              [](auto& t) {
                                  Point(t, t.home.Path() / "Pictures" / "gone.png");
                                  fs::create_directories(t.home.AppFolder());
                                  // With no earlier settings, the cache here is served even though
                                  // the wallpaper is gone, and it stays untouched.
                                  Save(Support::MakeUniform(4, 4, qRgba(1, 2, 3, 4)), t.Cache());
                              },
                              true,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              {"DBG Loaded wallpaper"},
                              true},
                    CacheCase{"EmptyCachedImage",
                              [](auto& t) {
                                  Point(t, t.one);
                                  Prime(t);
                                  // An empty cache gives an error line, yet an image still comes
                                  // back and is not a miss.
                                  Support::WriteFile(t.Cache(), "");
                              },
                              true,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              {"ERR Wallpaper stream is empty"}},
                    CacheCase{"UndecodableWallpaper",
                              [](auto& t) {
                                  // A file that exists but does not decode gives no image, no miss
                                  // and no settings change.
                                  Support::WriteFile(t.home.Path() / "Pictures" / "bad.png", "not a picture");
                                  Point(t, t.home.Path() / "Pictures" / "bad.png");
                              },
                              false,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              // The user's picture, not our fault: a warning, once.
                              {"WRN The wallpaper cannot be read, so the window has no background from it: "}},
                    // A damaged cache is a miss: the background is made again from the wallpaper and replaces it.
                    CacheCase{"UndecodableCachedImage",
                              [](auto& t) {
                                  Point(t, t.one);
                                  Prime(t);
                                  Support::WriteFile(t.Cache(), "\x89PNG\r\n\x1a\n damaged");
                              },
                              true,
                              false,
                              Stored::Unchanged,
                              std::nullopt,
                              {"WRN The cached background cannot be decoded and is made again: "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WallpaperCacheTest, BackgroundIsFittedBlurredFadedAndBrightened)
{
    // A uniform 40 by 20 wallpaper makes every output pixel the same, so corners and centre must
    // match exactly; the cache is 1000 by 500, the same 2:1 shape.
    Save(Support::MakeUniform(40, 20, qRgb(100, 50, 200)), one);
    const auto image = Run();
    ASSERT_NE(image, nullptr);
    QImageReader reader(QString::fromStdString(Cache().string()));
    const QImage cached = reader.read();
    ASSERT_EQ(cached.size(), QSize(1000, 500));
    EXPECT_TRUE(cached.hasAlphaChannel());
    const QImage rgba = cached.convertToFormat(QImage::Format_RGBA8888);
    // 255 × 0.08 rounds to 20; colour doubled, blue clamped.
    for (QPoint p : {QPoint(0, 0), QPoint(999, 499), QPoint(500, 250)}) {
        const uchar* px = rgba.constScanLine(p.y()) + 4 * p.x();
        // Doubling 100, 50, 200 gives 200, 100 and 400, and 400 is clamped to 255.
        EXPECT_EQ((std::array<int, 4>{px[0], px[1], px[2], px[3]}), (std::array<int, 4>{200, 100, 255, 20}));
    }
}

TEST_F(WallpaperCacheTest, SetupWallpaperBlurDeliversTheImageFromAWorker)
{
    std::promise<std::shared_ptr<const QImage>> delivered;
    std::promise<std::optional<Color>> changed;
    // Each callback fulfils a promise, so get() below waits until a worker has delivered.
    WallpaperBlur blur([&](std::shared_ptr<const QImage> image) { delivered.set_value(std::move(image)); },
                       [&](const std::optional<Color>& color) { changed.set_value(color); });
    blur.SetupWallpaperBlur();
    const auto image = delivered.get_future().get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1000);
    EXPECT_EQ(ImageUtils::ToHex(changed.get_future().get()), "#DC4646");
}

// A wallpaper run that blocks (here gsettings, as on a hung network mount) holds up neither the start of a run nor
// the end of its owner, and once abandoned it changes nothing.
TEST_F(WallpaperCacheTest, NothingWaitsForARunThatBlocks)
{
    // Blocking makes gsettings hang, and any call of either callback counts as an effect.
    desktop.Block();
    std::atomic<int> effects = 0;
    // Building, starting and destroying the blur all happen on another thread, so a hang there
    // cannot stall the test itself.
    auto startAndEnd = std::async(std::launch::async, [&] {
        WallpaperBlur blur([&](std::shared_ptr<const QImage>) { ++effects; },
                           [&](const std::optional<Color>&) { ++effects; });
        blur.SetupWallpaperBlur();
    });
    const bool ended = startAndEnd.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    // Release comes only after the minute's wait, so the hung run lasts until then; it lets that
    // run end.
    desktop.Release("'" + Support::FileUri(one) + "'\n");
    EXPECT_TRUE(ended) << "the blur's owner waited for a run that blocks";
    // get() rethrows any exception raised on the blur's thread.
    startAndEnd.get();
    // Once every run, the abandoned one included, has ended, no effect may have happened and
    // settings must still be unwritten.
    ASSERT_TRUE(Support::WaitForWallpaperWork());
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(SettingsText(), "");
}

} // namespace
