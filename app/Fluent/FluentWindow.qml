// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import Chimora

// The top-level window of the kit: the theme variant and accent colour of every control inside follow Theme.
ApplicationWindow {
    Universal.theme: Theme.IsDark ? Universal.Dark : Universal.Light
    Universal.accent: Theme.Accent
    color: FluentColors.windowBackground
    font.family: "Inter"
    font.pixelSize: 14
}
