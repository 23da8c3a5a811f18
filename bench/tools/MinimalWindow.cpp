// SPDX-License-Identifier: MIT
// The yardstick for a first window: the least a Qt Quick Controls program does to show one, with the same
// renderer choice the program makes (Qt Quick's software renderer where there is no GPU render node).
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    title: "Minimal Window"
    width: 900
    height: 600
    visible: true
    Label { anchors.centerIn: parent; text: "Minimal Window" }
})");
    return application.exec();
}
