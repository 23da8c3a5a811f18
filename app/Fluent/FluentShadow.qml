// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded surface, in rings of falling opacity (Qt 6.4 has no shadow effect that draws
// on the software renderer). Fill the surface's parent area with it, below the surface.
Item {
    id: root
    property real radius: 8
    // How far the shadow reaches beyond the surface, and how far it drops.
    property int depth: 12
    property int drop: 4
    property real strength: 0.14

    Repeater {
        model: root.depth
        Rectangle {
            required property int index
            readonly property int spread: root.depth - index
            x: -spread
            y: -spread + root.drop
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: "black"
            // Rings pile up towards the surface, so each adds only a little: darkest at the edge, fading out.
            opacity: root.strength * 2 * (index + 1) / (root.depth * (root.depth + 1))
        }
    }
}
