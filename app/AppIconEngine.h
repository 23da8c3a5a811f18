// SPDX-License-Identifier: MIT
#pragma once

#include <QIconEngine>
#include <QPixmap>

#include <map>

namespace Chimora {

// The application icon, drawn at 16 to 512 px. A window and a tray take only the small drawings, so those are
// all it offers them (availableSizes); a larger size is decoded when someone asks for it, and each size is
// decoded once. Qt's own icon decodes every file as it is added, again for every copy of the icon.
class AppIconEngine : public QIconEngine {
public:
    // The icon every window and the tray show.
    static QIcon Icon();

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    // The drawn size that serves a request: the smallest at least as large, or the largest.
    static int DrawnSizeFor(const QSize& size);

    std::map<int, QPixmap> _decoded;
};

} // namespace Chimora
