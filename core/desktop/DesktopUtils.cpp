// SPDX-License-Identifier: MIT
#include "DesktopUtils.h"

#include "Log.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <system_error>

namespace fs = std::filesystem;

namespace Chimora::DesktopUtils {
namespace {

// Only absolute web addresses with a host: anything else (a file, a script scheme, a bare word) could make the
// desktop's opener run or show something other than a web page.
bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The program's own guide, and nothing beside it: no host, no query, the very file, which must be there.
bool IsOwnGuide(const QUrl& url, const fs::path& ownGuide)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty() || url.hasQuery() ||
        ownGuide.empty())
        return false;
    std::error_code error;
    return url.toLocalFile().toStdString() == ownGuide.string() && fs::is_regular_file(ownGuide, error);
}

// Hands the address to the desktop's "open" action without a shell and without waiting for the browser.
bool OpenWithDesktop(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    // xdg-open picks the user's browser on every freedesktop desktop; the address is its only argument.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {text});
}

} // namespace

void OpenWebSite(const std::string& address)
{
    OpenWebSite(address, InstalledGuideFile());
}

void OpenWebSite(const std::string& address, const fs::path& ownGuide)
{
    const QUrl url(QString::fromStdString(address));
    if ((IsWebAddress(url) || IsOwnGuide(url, ownGuide)) && OpenWithDesktop(url))
        return;
    Log::Error("Unable to open website URL");
    MessageBox("Oops", "Chimora was unable to open your browser to the Brenwick website.");
}

fs::path InstalledGuideFile()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path installed = (executable.parent_path() / CHIMORA_GUIDE_FROM_EXECUTABLE).lexically_normal();
    if (fs::is_regular_file(installed, error))
        return installed;
    // A program run from its build folder has the guide copied beside it.
    const fs::path beside = executable.parent_path() / "guide" / "index.html";
    return fs::is_regular_file(beside, error) ? beside : installed;
}

} // namespace Chimora::DesktopUtils
