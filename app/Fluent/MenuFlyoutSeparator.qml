// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Chimora

// A thin line between groups of entries in a menu flyout.
T.MenuSeparator {
    implicitWidth: 120
    implicitHeight: 9
    topPadding: 4
    bottomPadding: 4
    leftPadding: -4
    rightPadding: -4

    contentItem: Rectangle {
        implicitHeight: 1
        color: FluentColors.divider
    }
}
