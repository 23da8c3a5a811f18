// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

// One entry of the navigation pane: what its item shows and which page it opens.
class NavigationEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tag MEMBER _tag NOTIFY Changed)
    Q_PROPERTY(QString title MEMBER _title NOTIFY Changed)
    // A symbol name of the icon set.
    Q_PROPERTY(QString glyph MEMBER _glyph NOTIFY Changed)
    // The page's view name, found by the view locator.
    Q_PROPERTY(QString page MEMBER _page NOTIFY Changed)
    Q_PROPERTY(int badgeValue MEMBER _badgeValue NOTIFY Changed)
    Q_PROPERTY(bool badgeVisible MEMBER _badgeVisible NOTIFY Changed)
    Q_PROPERTY(QString badgeName MEMBER _badgeName NOTIFY Changed)
    Q_PROPERTY(bool isFooter MEMBER _isFooter NOTIFY Changed)
    Q_PROPERTY(bool isVisible MEMBER _isVisible NOTIFY Changed)
    // The pane's own settings item opens this entry's page; the pane draws no item of its own for it.
    Q_PROPERTY(bool isSettings MEMBER _isSettings NOTIFY Changed)
public:
    using QObject::QObject;

signals:
    void Changed();

private:
    QString _tag;
    QString _title;
    QString _glyph;
    QString _page;
    int _badgeValue = 0;
    bool _badgeVisible = false;
    QString _badgeName;
    bool _isFooter = false;
    bool _isVisible = true;
    bool _isSettings = false;
};

} // namespace Chimora
