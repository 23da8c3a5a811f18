// SPDX-License-Identifier: MIT
#include "ImageUtils.h"

#include "CachedWallpaper.h"
#include "GaussianBlur.h"
#include "Log.h"
#include "PictureDecoder.h"
#include "WallpaperPath.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <filesystem>

namespace Chimora::ImageUtils {
namespace {

constexpr int BackgroundSide = 1000;
constexpr double BlurSigma = 100;
constexpr int BlurRadius = 300;

std::string EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The fastest zlib level: a blurred picture packs well at any level, and the default one costs five times
    // as long.
    writer.setQuality(80);
    if (!writer.write(image))
        throw std::runtime_error("Could not encode the background: " + writer.errorString().toStdString());
    return bytes.toStdString();
}

BlurredWallpaperItem MakeItem(const std::string& png, int64_t hash)
{
    const QImage image = PictureDecoder::DecodeBytes(QByteArray::fromRawData(png.data(), qsizetype(png.size())));
    return {std::make_shared<const QImage>(image), hash};
}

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
    if (GetWallpaperHash() != expected)
        return std::nullopt;
    const auto bytes = FileUtils::LoadCachedWallpaper();
    if (!bytes)
        return std::nullopt;
    if (bytes->empty()) {
        Log::Error("Wallpaper stream is empty");
        return std::nullopt;
    }
    Log::Debug("Loaded wallpaper");
    return MakeItem(*bytes, expected);
}

std::optional<BlurredWallpaperItem> LoadWallpaperFromSource()
{
    const auto path = SystemUtils::GetWallpaperPathFromGSettings();
    if (!path || path->empty())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        Log::Error("Cannot create background from wallpaper source, the file doesn't exist. {Filename}", *path);
        return std::nullopt;
    }
    QImage picture = PictureDecoder::DecodeFitted(QString::fromStdString(*path), BackgroundSide);
    ProcessBackground(picture);
    const std::string png = EncodePng(picture);
    FileUtils::StoreCachedWallpaper(png);
    if (png.empty()) {
        Log::Error("Wallpaper stream is empty");
        return std::nullopt;
    }
    Log::Debug("Loaded wallpaper");
    // PNG keeps every pixel, so the processed picture is what decoding the bytes would give.
    return BlurredWallpaperItem(std::make_shared<const QImage>(std::move(picture)), GetWallpaperHash(*path));
}

std::optional<BlurredWallpaperItem> LoadWallpaper(int64_t expected)
{
    Log::Debug("Loading wallpaper...");
    if (auto cached = LoadWallpaperFromCache(expected))
        return cached;
    return LoadWallpaperFromSource();
}

} // namespace Chimora::ImageUtils
