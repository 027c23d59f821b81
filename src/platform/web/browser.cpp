/*
 * Hands a web address to the device's browser, or to the caller's fallback when no browser starts.
 * Text is vetted by a pattern and then by strict parsing, while an already parsed address is
 * checked for its scheme and host before anything opens. The flag for a running fallback is shared
 * by the whole process and is up only during that call, so it means something just to code run
 * synchronously inside it.
 */
#include "platform/web/browser.h"

#include "platform/web/logging.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace web {

namespace {
bool s_fallingBack = false;

std::function<void(const QUrl &)> &testOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}
} // namespace

bool SystemBrowser::isWebAddress(const QString &text)
{
    // Exactly "http://" or "https://", in lower case as a server writes it, then a host.
    static const QRegularExpression head(QStringLiteral("\\Ahttps?://[^/?#\\s]+"));
    if (!head.match(text).hasMatch())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https");
}

bool SystemBrowser::isAllowed(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https");
}

bool SystemBrowser::open(const QUrl &url, const std::function<void(const QUrl &)> &orElse)
{
    // Query, user info and fragment are left out of what is logged; the full address is what gets
    // opened.
    const QString where = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
    if (!isAllowed(url)) {
        qCInfo(lcWeb).noquote() << "browser refused for" << where;
        return false;
    }
    // Placed after the check, so a test's opener sees only addresses that are allowed.
    if (testOpener()) {
        testOpener()(url);
        return true;
    }
    // No handler for web addresses (a desktop without xdg-open, a phone without a browser).
    if (QDesktopServices::openUrl(url))
        return true;
    qCInfo(lcWeb).noquote() << "no browser opened" << where << (orElse ? "; shown in the app" : "");
    if (!orElse)
        return false;
    s_fallingBack = true;
    orElse(url);
    s_fallingBack = false;
    return true;
}

bool SystemBrowser::fallingBack()
{
    return s_fallingBack;
}

void SystemBrowser::setOpenerForTest(std::function<void(const QUrl &)> opener)
{
    testOpener() = std::move(opener);
}

} // namespace web
