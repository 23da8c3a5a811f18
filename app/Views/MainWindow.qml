import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: mainWindow
    title: AppName
    width: 900
    height: 600
    minimumWidth: 800
    minimumHeight: 500

    Label {
        anchors.centerIn: parent
        text: AppName
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
}
