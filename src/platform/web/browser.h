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
    //! When the address is allowed but no browser can be started, it goes to orElse when given
    //! (true), so that the user still reaches the page; without orElse that is false too.
    static bool open(const QUrl &url, const std::function<void(const QUrl &)> &orElse = {});
    //! The test open() applies to a parsed address.
    static bool isAllowed(const QUrl &url);
    //! Whether an address that no browser could open is being handed to a fallback right now:
    //! what the fallback shows was asked for by the user, whatever screen it takes.
    static bool fallingBack();
    //! The same test applied to text before it is parsed: QUrl lowercases schemes and guesses.
    static bool isWebAddress(const QString &text);

    //! Tests see what would open instead of a browser starting.
    static void setOpenerForTest(std::function<void(const QUrl &)> opener);
};

} // namespace web
