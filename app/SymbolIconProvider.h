// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickImageProvider>

namespace Chimora {

// Draws a symbol of the icon set in a colour at a size in device-independent pixels:
// "image://symbol/<Name>/<rrggbb or aarrggbb>/<size>". The glyphs are single-colour outlines, so the colour is
// set on the drawing as a whole.
class SymbolIconProvider : public QQuickImageProvider {
public:
    SymbolIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The size of the glyph drawn for a symbol shown at size.
    static int GlyphSize(int size);
};

} // namespace Chimora
