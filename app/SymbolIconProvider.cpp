// SPDX-License-Identifier: MIT
#include "SymbolIconProvider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace Chimora {

int SymbolIconProvider::GlyphSize(int size)
{
    // The icon set draws each glyph at 16, 20 and 24 pixels: the largest that fits, or the smallest.
    for (const int made : {24, 20, 16})
        if (size >= made)
            return made;
    return 16;
}

QImage SymbolIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QString colour = id.section(QLatin1Char('/'), 1, 1);
    const int designed = GlyphSize(id.section(QLatin1Char('/'), 2, 2).toInt());
    const QSize target = requestedSize.isValid() ? requestedSize : QSize(designed, designed);
    if (size)
        *size = target;

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only names made of letters reach the file system.
    for (const QChar c : name)
        if (!c.isLetter())
            return image;
    // Each glyph is drawn for its own size; a larger one scaled down blurs its strokes.
    QFile file(designed == 20 ? QStringLiteral(":/Assets/Icons/%1.svg").arg(name)
                              : QStringLiteral(":/Assets/Icons/%1-%2.svg").arg(name).arg(designed));
    if (!file.open(QIODevice::ReadOnly))
        return image;
    QByteArray svg = file.readAll();
    const QColor fill = QColor::fromString(QLatin1Char('#') + colour);
    svg.replace("<svg ", QStringLiteral("<svg fill=\"%1\" fill-opacity=\"%2\" ")
                             .arg(fill.isValid() ? fill.name(QColor::HexRgb) : QStringLiteral("#000000"))
                             .arg(fill.isValid() ? fill.alphaF() : 1.0)
                             .toUtf8());
    QSvgRenderer renderer(svg);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

} // namespace Chimora
