// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickImageProvider>

#include <memory>
#include <mutex>

namespace Chimora {

// Hands the blurred wallpaper to QML as "image://wallpaper/<n>"; each new bitmap gets a new n, so the window's
// image loads it afresh. The QML engine owns the provider; the bitmap slot is shared with whoever fills it,
// so either may go first.
class WallpaperImageProvider : public QQuickImageProvider {
public:
    class Slot {
    public:
        void Set(std::shared_ptr<const QImage> image)
        {
            std::lock_guard lock(_mutex);
            _image = std::move(image);
        }
        std::shared_ptr<const QImage> Get() const
        {
            std::lock_guard lock(_mutex);
            return _image;
        }

    private:
        mutable std::mutex _mutex;
        std::shared_ptr<const QImage> _image;
    };

    explicit WallpaperImageProvider(std::shared_ptr<Slot> slot)
        : QQuickImageProvider(QQuickImageProvider::Image), _slot(std::move(slot))
    {
    }
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::shared_ptr<Slot> _slot;
};

} // namespace Chimora
