// SPDX-License-Identifier: MIT
#include "AudioUtils.h"
#include "FormFixtures.h"
#include "SoundCheck.h"
#include "SoundOutput.h"
#include "SymbolIconProvider.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Called by hand in qmlEngineAvailable, so the program's types are registered before any test file
// is loaded.
void qml_register_types_Chimora();

namespace {
// A binding loop is a fault of the view even when every check passes: the run fails if one was printed.
std::atomic<int> bindingLoops{0};
} // namespace

// Runs the QML tests against the program's own module, as compiled into it, in a home folder of their own.
class Setup : public QObject {
    Q_OBJECT
public slots:
    // Runs once, before any engine exists. HOME and every XDG folder point inside a fresh
    // temporary folder, so the tests never read or write the real user's files.
    void applicationAvailable()
    {
        _home = std::make_unique<QTemporaryDir>();
        const QString home = _home->path();
        QDir(home).mkpath(QStringLiteral("run"));
        // The runtime folder is made owner-only (0700), the mode the XDG base directory
        // specification asks of XDG_RUNTIME_DIR.
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Each suffix is appended to the temporary folder. HOME has an empty suffix, so it is the
        // folder itself.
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
        // The engine is the connection's context, so the connection ends with the engine. Each
        // warning whose text contains the phrase counts once.
        QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                if (warning.description().contains(QLatin1String("Binding loop detected")))
                    ++bindingLoops;
        });
        qml_register_types_Chimora();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImageProvider(QStringLiteral("symbol"), new Chimora::SymbolIconProvider);
        // The engine is the fixtures' parent, so they are deleted with it; QML reaches them under
        // the name Fixtures.
        engine->rootContext()->setContextProperty(QStringLiteral("Fixtures"), new Chimora::FormFixtures(engine));
    }
    void cleanupTestCase()
    {
        // Undoes applicationAvailable: the sound hooks are cleared, then the temporary home is
        // deleted along with its contents.
        Chimora::SoundOutput::SetChecker(nullptr);
        Chimora::SoundOutput::SetPlayer(nullptr);
        _home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> _home;
};

int main(int argc, char** argv)
{
    Setup setup;
    const int failed = quick_test_main_with_setup(argc, argv, "chimora_qml", nullptr, &setup);
    // A binding loop is turned into a failure only when every test passed; otherwise the failure
    // count is returned unchanged.
    if (failed == 0 && bindingLoops > 0) {
        std::fprintf(stderr, "FAIL: %d binding loops printed (the QWARN lines above)\n", bindingLoops.load());
        return 1;
    }
    return failed;
}

#include "QmlTestMain.moc"
