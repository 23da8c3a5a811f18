// SPDX-License-Identifier: MIT
#include "AudioUtils.h"
#include "FormFixtures.h"
#include "SoundCheck.h"
#include "SoundOutput.h"
#include "SymbolIconProvider.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <cstdlib>
#include <memory>

void qml_register_types_Chimora();

// Runs the QML tests against the program's own module, as compiled into it, in a home folder of their own.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        _home = std::make_unique<QTemporaryDir>();
        const QString home = _home->path();
        QDir(home).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const auto& [name, path] : {std::pair{"HOME", QString()},
                                         {"XDG_CONFIG_HOME", QStringLiteral("/.config")},
                                         {"XDG_DATA_HOME", QStringLiteral("/.local/share")},
                                         {"XDG_STATE_HOME", QStringLiteral("/.local/state")},
                                         {"XDG_DATA_DIRS", QStringLiteral("/share")},
                                         {"XDG_RUNTIME_DIR", QStringLiteral("/run")}})
            qputenv(name, (home + path).toUtf8());
        // Previews play for real, into OpenAL's silent output.
        qputenv("ALSOFT_DRIVERS", "null");
        Chimora::SoundOutput::SetPlayer(&Chimora::AudioUtils::PlayAudio);
        Chimora::SoundOutput::SetChecker(&Chimora::SoundCheck::WhyUnplayable);
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        qml_register_types_Chimora();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImageProvider(QStringLiteral("symbol"), new Chimora::SymbolIconProvider);
        engine->rootContext()->setContextProperty(QStringLiteral("Fixtures"), new Chimora::FormFixtures(engine));
    }
    void cleanupTestCase()
    {
        Chimora::SoundOutput::SetChecker(nullptr);
        Chimora::SoundOutput::SetPlayer(nullptr);
        _home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> _home;
};

QUICK_TEST_MAIN_WITH_SETUP(chimora_qml, Setup)

#include "QmlTestMain.moc"
