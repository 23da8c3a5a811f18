#pragma once

#include <QQuickImageProvider>

namespace Chimora {

// Draws a symbol of the icon set in a colour: "image://symbol/<Name>/<rrggbb or aarrggbb>". The glyphs are
// single-colour outlines, so the colour is set on the drawing as a whole.
class SymbolIconProvider : public QQuickImageProvider {
public:
    SymbolIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace Chimora
