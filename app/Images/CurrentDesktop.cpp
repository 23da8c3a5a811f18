// SPDX-License-Identifier: MIT
#include "CurrentDesktop.h"

#include "ProcessUtils.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace Chimora::SystemUtils {
namespace {

// XDG_CURRENT_DESKTOP is a list, most specific first ("ubuntu:GNOME", "Budgie:GNOME"): a desktop built on
// GNOME keeps GNOME's background settings.
Desktop FromCurrentDesktop(const QByteArray& list)
{
    // Entries are checked in order and the first recognised one decides; unknown entries are
    // skipped.
    for (const QByteArray& name : list.split(':')) {
        if (name.compare("GNOME", Qt::CaseInsensitive) == 0)
            return Desktop::Gnome;
        if (name.compare("X-Cinnamon", Qt::CaseInsensitive) == 0 || name.compare("Cinnamon", Qt::CaseInsensitive) == 0)
            return Desktop::Cinnamon;
    }
    // A non-empty list naming neither desktop gives Other, with no fallback to the session
    // variable or to processes.
    return Desktop::Other;
}

// XDG_SESSION_DESKTOP names the session a display manager started: "gnome", "gnome-xorg", "ubuntu", "cinnamon".
Desktop FromSessionDesktop(const QByteArray& name)
{
    // Compared in lower case, so "GNOME-Classic" counts as Gnome too.
    const QByteArray lower = name.toLower();
    if (lower.startsWith("gnome") || lower == "ubuntu")
        return Desktop::Gnome;
    if (lower.startsWith("cinnamon"))
        return Desktop::Cinnamon;
    return Desktop::Other;
}

} // namespace

Desktop CurrentDesktop()
{
    // qgetenv gives an empty array for an unset variable, so unset and empty are handled alike.
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    if (!current.isEmpty())
        return FromCurrentDesktop(current);
    const QByteArray session = qgetenv("XDG_SESSION_DESKTOP");
    if (!session.isEmpty())
        return FromSessionDesktop(session);
    // Last resort: any other result, including none running, gives Other.
    const std::string running = FirstRunningProgram({"gnome-shell", "cinnamon-session"});
    if (running == "gnome-shell")
        return Desktop::Gnome;
    if (running == "cinnamon-session")
        return Desktop::Cinnamon;
    return Desktop::Other;
}

bool HasSessionBus()
{
    // An address in the environment is taken as enough, without checking that it answers.
    if (!qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat info {};
    // Otherwise runtime/bus must exist and be a socket; a plain file of that name does not count.
    return ::stat((runtime + "/bus").constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace Chimora::SystemUtils
