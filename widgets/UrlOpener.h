#pragma once

#include <QUrl>

namespace tallux {

// Every web page the client shows in the user's browser goes through the
// installed opener, so tests see the address instead of a browser starting.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no browser took the address.
    virtual bool Open(const QUrl& url) = 0;

    // The opener in use: the desktop's unless a test installed another.
    // Install(nullptr) returns to the desktop's.
    static UrlOpener& Current();
    static void Install(UrlOpener* opener);
};

}  // namespace tallux
