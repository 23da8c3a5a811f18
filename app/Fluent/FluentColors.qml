// SPDX-License-Identifier: MIT
pragma Singleton
import QtQuick
import Chimora

// The colours of the Fluent-style kit, for the light and the dark variant and the accent colour.
QtObject {
    readonly property bool dark: Theme.IsDark
    readonly property color accent: Theme.Accent
    // The accent as text and fill colours need it: the theme's lighter shades on dark backgrounds, its darker
    // ones on light backgrounds; a hovered fill lets a tenth of the background through, a pressed one a fifth.
    readonly property color accentText: dark ? Theme.AccentLight3 : Theme.AccentDark2
    readonly property color accentFill: dark ? Theme.AccentLight2 : Theme.AccentDark1
    readonly property color accentFillHover: Qt.rgba(accentFill.r, accentFill.g, accentFill.b, 0.9)
    readonly property color accentFillPressed: Qt.rgba(accentFill.r, accentFill.g, accentFill.b, 0.8)
    readonly property color textOnAccent: dark ? "#000000" : "#FFFFFF"

    readonly property color windowBackground: dark ? "#202020" : "#F3F3F3"
    readonly property color layer: dark ? "#282828" : "#F9F9F9"
    readonly property color layerBorder: dark ? "#1C1C1C" : "#E5E5E5"
    readonly property color card: dark ? "#2B2B2B" : "#FFFFFF"
    readonly property color cardBorder: dark ? "#1F1F1F" : "#E5E5E5"
    readonly property color control: dark ? "#2D2D2D" : "#FFFFFF"
    readonly property color controlHover: dark ? "#323232" : "#F9F9F9"
    readonly property color controlPressed: dark ? "#272727" : "#F5F5F5"
    readonly property color controlBorder: dark ? "#3A3A3A" : "#D6D6D6"
    readonly property color subtleHover: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04)
    readonly property color subtlePressed: dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.025)
    readonly property color divider: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
    // The edge of a surface over other content (dialogs, tooltips, menus): light on dark, so it stands out
    // from a dimmed window.
    readonly property color surfaceStroke: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color smoke: dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0, 0, 0, 0.3)

    readonly property color text: dark ? "#FFFFFF" : "#1B1B1B"
    readonly property color textSecondary: dark ? "#C5C5C5" : "#5F5F5F"
    readonly property color textDisabled: dark ? "#787878" : "#A0A0A0"
    // The opposite of the text colour, for edges that must stand out from coloured fills.
    readonly property color textInverse: dark ? Qt.rgba(0, 0, 0, 0.89) : "#FFFFFF"
    // Status colours for text and glyphs: something is wrong, something is fine.
    readonly property color critical: dark ? "#FF99A4" : "#C42B1C"
    readonly property color success: dark ? "#6CCB5F" : "#0F7B0F"
    // Menus and other flyouts over the window.
    readonly property color flyout: dark ? "#2C2C2C" : "#F9F9F9"
    // The lower edge of a raised control: a shade darker than its sides, as if lit from above.
    readonly property color controlBorderBottom: dark ? "#303030" : "#BFBFBF"
    // Text inputs: a fill a little lighter than a button's at rest, and a strong lower edge that marks the line
    // to type on; the focused box is the brightest (light) or darkest (dark) of all.
    readonly property color inputFill: dark ? "#2D2D2D" : "#FBFBFB"
    readonly property color inputFillHover: dark ? "#323232" : "#F6F6F6"
    readonly property color inputFillFocused: dark ? "#1F1F1F" : "#FFFFFF"
    readonly property color controlStrongStroke: dark ? "#9A9A9A" : "#868686"
    // The thumb of a slider and the like: a solid disc over the track.
    readonly property color thumbFill: dark ? "#454545" : "#FFFFFF"
    readonly property color thumbBorder: dark ? "#505050" : "#D9D9D9"
    // An empty track or an unchecked box's fill.
    readonly property color trackFill: dark ? "#9A9A9A" : "#8A8A8A"
    readonly property color checkFill: dark ? Qt.rgba(0, 0, 0, 0.1) : Qt.rgba(0, 0, 0, 0.02)
    readonly property color checkFillHover: dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.06)

    // The widest a page's content grows: on a wide window it stays this wide, centred, so that lines stay short
    // enough to read and a card's parts stay near one another.
    readonly property int pageMaxWidth: 900
    readonly property int controlRadius: 4
    readonly property int overlayRadius: 8
}
