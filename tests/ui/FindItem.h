// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>
#include <QString>

namespace Chimora::Support {

// The first item under root, root included, whose objectName is name; null when there is none. Items are
// looked for in the visual tree, where QML puts them whatever their object parents.
inline QQuickItem* FindItem(QQuickItem* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name))
            return found;
    return nullptr;
}

} // namespace Chimora::Support
