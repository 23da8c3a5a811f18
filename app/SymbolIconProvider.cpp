#include "SymbolIconProvider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace Chimora {

QImage SymbolIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QString colour = id.section(QLatin1Char('/'), 1, 1);
    const QSize target = requestedSize.isValid() ? requestedSize : QSize(20, 20);
    if (size)
        *size = target;

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only names made of letters reach the file system.
    for (const QChar c : name)
        if (!c.isLetter())
            return image;
    QFile file(QStringLiteral(":/Assets/Icons/%1.svg").arg(name));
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
