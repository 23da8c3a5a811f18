// SPDX-License-Identifier: MIT
#include "WallpaperImageProvider.h"

namespace Chimora {

QImage WallpaperImageProvider::requestImage(const QString&, QSize* size, const QSize&)
{
    // The bitmap is already at the size the background is drawn from; the window crops it to fit.
    const auto image = _slot->Get();
    QImage result = image ? *image : QImage();
    if (size)
        *size = result.size();
    return result;
}

} // namespace Chimora
