import QtQuick
import QtQuick.Layouts
import Chimora

// The alert list. Its cards and commands arrive with the alert list; until then it shows its heading.
Item {
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 36
        spacing: 16
        Text {
            text: qsTr("Alerts")
            color: FluentColors.text
            font.pixelSize: 28
            font.weight: Font.DemiBold
        }
        Item { Layout.fillHeight: true }
    }
}
