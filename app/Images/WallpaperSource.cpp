// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "CachedWallpaper.h"
#include "GaussianBlur.h"
#include "Log.h"
#include "PictureDecoder.h"
#include "PngEncoder.h"
#include "WallpaperFile.h"
#include "WallpaperPath.h"
#include "WallpaperUnreadable.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>

namespace Chimora::ImageUtils {
namespace {

constexpr int BackgroundSide = 1000;
constexpr double BlurSigma = 100;
constexpr int BlurRadius = 300;

} // namespace

void ProcessBackground(QImage& rgba, int threads)
{
    GaussianBlur(rgba.bits(), rgba.width(), rgba.height(), size_t(rgba.bytesPerLine()), BlurSigma, BlurRadius, threads);
    for (int y = 0; y < rgba.height(); ++y) {
        uchar* p = rgba.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x, p += 4) {
            for (int c = 0; c < 3; ++c)
                p[c] = uchar(std::min(255, p[c] * 2));
            p[3] = uchar((p[3] * 8 + 50) / 100);
        }
    }
}

std::optional<BlurredWallpaperItem> LoadWallpaperFromCache(int64_t expected)
{
    // The cached picture is read and decoded while the wallpaper's hash is worked out: on a hit, the usual
    // case, the two costs overlap; on a miss the decoded picture is dropped.
    struct Cached {
        std::optional<std::string> bytes;
        std::shared_ptr<const QImage> image;
        std::string problem; // the bytes are no picture
    };
    auto cached = std::async(std::launch::async, [] {
        Cached result{FileUtils::LoadCachedWallpaper(), nullptr, {}};
        if (result.bytes && !result.bytes->empty()) {
            try {
                result.image = std::make_shared<const QImage>(PictureDecoder::DecodeBytes(
                    QByteArray::fromRawData(result.bytes->data(), qsizetype(result.bytes->size()))));
            } catch (const std::runtime_error& e) {
                result.problem = e.what();
            }
        }
        return result;
    });
    if (GetWallpaperHash() != expected)
        return std::nullopt;
    Cached result = cached.get();
    if (!result.bytes)
        return std::nullopt;
    if (result.bytes->empty()) {
        Log::Error("Wallpaper stream is empty");
        return std::nullopt;
    }
    // A damaged file (a crash of another program, a full disk in an older version) is no cache: the background
    // is made again from the wallpaper and replaces it.
    if (!result.image) {
        Log::Warning("The cached background cannot be decoded and is made again: {Reason}", result.problem);
        return std::nullopt;
    }
    Log::Debug("Loaded wallpaper");
    return BlurredWallpaperItem(std::move(result.image), expected);
}

std::optional<BlurredWallpaperItem> LoadWallpaperFromSource()
{
    const auto path = SystemUtils::GetWallpaperPathFromGSettings();
    if (!path || path->empty())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        WallpaperUnreadable(*path, MissingWallpaper).Report();
        return std::nullopt;
    }
    // Read once: a slideshow's hash is that of the very picture the background is made from.
    const WallpaperFile file = WallpaperFile::Read(*path);
    QImage picture = file.DecodeFitted(BackgroundSide);
    const int64_t hash = GetWallpaperHash(file);
    ProcessBackground(picture);
    const std::string png = EncodePng(picture);
    FileUtils::StoreCachedWallpaper(png);
    if (png.empty()) {
        Log::Error("Wallpaper stream is empty");
        return std::nullopt;
    }
    Log::Debug("Loaded wallpaper");
    // PNG keeps every pixel, so the processed picture is what decoding the bytes would give.
    return BlurredWallpaperItem(std::make_shared<const QImage>(std::move(picture)), hash);
}

std::optional<BlurredWallpaperItem> LoadWallpaper(int64_t expected)
{
    Log::Debug("Loading wallpaper...");
    if (auto cached = LoadWallpaperFromCache(expected))
        return cached;
    return LoadWallpaperFromSource();
}

} // namespace Chimora::ImageUtils
