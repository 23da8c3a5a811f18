// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>

#include <string>

namespace Chimora::ImageUtils {

// The picture a wallpaper setting names, read into memory: a GNOME slideshow gives the picture it shows now.
struct WallpaperFile {
    std::string Path; // the picture read, which for a slideshow is not the file the setting names
    QByteArray Bytes;

    // The picture decoded as PictureDecoder does; throws WallpaperUnreadable when it cannot be.
    QImage DecodeFitted(int side) const;
    QImage DecodeScaled(QSize size) const;

    // Reads the file at path without blocking: a regular file only (a FIFO or device put in its place is
    // refused at once), of at most PictureDecoder::MaxFileBytes. Throws WallpaperUnreadable when it is not one,
    // or when a slideshow names no picture or another slideshow.
    static WallpaperFile Read(const std::string& path, const QDateTime& now = QDateTime::currentDateTime());
};

} // namespace Chimora::ImageUtils
