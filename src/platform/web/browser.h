// Opens an address in the device's own browser.
#pragma once

#include <QUrl>
#include <functional>

namespace web {

class SystemBrowser
{
public:
    SystemBrowser() = delete;

    //! Opens only an absolute http or https address with a host; anything else is refused (false).
    static bool open(const QUrl &url);
    //! The same test applied to text before it is parsed: QUrl lowercases schemes and guesses.
    static bool isWebAddress(const QString &text);

    //! Tests see what would open instead of a browser starting.
    static void setOpenerForTest(std::function<void(const QUrl &)> opener);
};

} // namespace web
