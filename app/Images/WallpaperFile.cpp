// SPDX-License-Identifier: MIT
#include "WallpaperFile.h"

#include "PictureDecoder.h"
#include "ReadRegularFile.h"
#include "Slideshow.h"
#include "WallpaperUnreadable.h"

#include <filesystem>
#include <system_error>

namespace Chimora::ImageUtils {
namespace {

// `setting` is the path the setting names; errors name it even when `path` is a slideshow's
// picture.
QByteArray ReadBytes(const std::string& path, const std::string& setting)
{
    try {
        auto bytes = FileUtils::ReadRegularFile(path, PictureDecoder::MaxFileBytes);
        // A missing file comes back empty rather than throwing. A std::system_error is rewrapped
        // with its message, and other exceptions pass through.
        if (!bytes)
            throw WallpaperUnreadable(setting, "the file " + path + " does not exist");
        return QByteArray(bytes->data(), qsizetype(bytes->size()));
    } catch (const std::system_error& e) {
        throw WallpaperUnreadable(setting, e.what());
    }
}

} // namespace

WallpaperFile WallpaperFile::Read(const std::string& path, const QDateTime& now)
{
    QByteArray bytes = ReadBytes(path, path);
    if (!IsSlideshow(bytes))
        return {path, std::move(bytes)};
    std::optional<std::string> picture;
    try {
        // The parent folder makes relative paths in the slideshow resolve next to its XML.
        picture = SlideshowPicture(bytes, std::filesystem::path(path).parent_path().string(), now);
    } catch (const std::runtime_error& e) {
        throw WallpaperUnreadable(path, e.what());
    }
    if (!picture)
        throw WallpaperUnreadable(path, "the slideshow names no picture");
    QByteArray shown = ReadBytes(*picture, path);
    // Only one level of slideshow is followed; a nested one is refused rather than read again.
    if (IsSlideshow(shown))
        throw WallpaperUnreadable(path, "the slideshow shows another slideshow");
    // Path becomes the picture's path, so later decode errors name the picture.
    return {std::move(*picture), std::move(shown)};
}

QImage WallpaperFile::DecodeFitted(int side) const
{
    try {
        return PictureDecoder::DecodeFitted(Bytes, side, QString::fromStdString(Path));
    } catch (const std::runtime_error& e) {
        // Decoder failures are rewrapped with the path this file was read from.
        throw WallpaperUnreadable(Path, e.what());
    }
}

QImage WallpaperFile::DecodeScaled(QSize size) const
{
    try {
        return PictureDecoder::DecodeScaled(Bytes, size, QString::fromStdString(Path));
    } catch (const std::runtime_error& e) {
        throw WallpaperUnreadable(Path, e.what());
    }
}

} // namespace Chimora::ImageUtils
