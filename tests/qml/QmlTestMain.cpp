// SPDX-License-Identifier: MIT
#include "SymbolIconProvider.h"

#include <QQmlEngine>
#include <QtQuickTest>

void qml_register_types_Chimora();

// Runs the QML tests against the program's own module, as compiled into it.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        qml_register_types_Chimora();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImageProvider(QStringLiteral("symbol"), new Chimora::SymbolIconProvider);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(chimora_qml, Setup)

#include "QmlTestMain.moc"
