// SPDX-License-Identifier: MIT
#include "DesktopUtils.h"

#include "Log.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Chimora::DesktopUtils {
namespace {

// Only absolute web addresses with a host: anything else (a file, a script scheme, a bare word) could make the
// desktop's opener run or show something other than a web page.
bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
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
    const QUrl url(QString::fromStdString(address));
    if (IsWebAddress(url) && OpenWithDesktop(url))
        return;
    Log::Error("Unable to open website URL");
    MessageBox("Oops", "Chimora was unable to open your browser to the Brenwick website.");
}

} // namespace Chimora::DesktopUtils
