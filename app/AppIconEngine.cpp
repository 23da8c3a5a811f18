// SPDX-License-Identifier: MIT
#include "AppIconEngine.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>

namespace Chimora {
namespace {

constexpr std::array DrawnSizes{16, 24, 32, 48, 64, 128, 256, 512};
// Window managers and trays ask for nothing larger (a tray announced over D-Bus leaves out anything above 64).
constexpr int LargestOffered = 64;

// Read as what it is: a reader left to guess the format loads and asks every image plug-in installed first.
QPixmap Decode(int drawn)
{
    QImageReader reader(QStringLiteral(":/Assets/App-%1.png").arg(drawn), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QIcon AppIconEngine::Icon()
{
    return QIcon(new AppIconEngine);
}

int AppIconEngine::DrawnSizeFor(const QSize& size)
{
    const int wanted = std::max(size.width(), size.height());
    for (const int drawn : DrawnSizes)
        if (drawn >= wanted)
            return drawn;
    return DrawnSizes.back();
}

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (size.isEmpty())
        return {};
    const int drawn = DrawnSizeFor(size);
    auto found = _decoded.find(drawn);
    if (found == _decoded.end())
        found = _decoded.emplace(drawn, Decode(drawn)).first;
    const QPixmap& image = found->second;
    if (image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * scale, mode, state));
}

QSize AppIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // Square, and never larger than asked for.
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const int drawn : DrawnSizes)
        if (drawn <= LargestOffered)
            sizes.append(QSize(drawn, drawn));
    return sizes;
}

QIconEngine* AppIconEngine::clone() const
{
    return new AppIconEngine(*this);
}

QString AppIconEngine::key() const
{
    return QStringLiteral("ChimoraAppIcon");
}

} // namespace Chimora
