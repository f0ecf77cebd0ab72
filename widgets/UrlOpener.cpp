#include "widgets/UrlOpener.h"

#include <QDesktopServices>

namespace tallux {
namespace {

class DesktopOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

UrlOpener* installed = nullptr;

}  // namespace

UrlOpener& UrlOpener::Current() {
    static DesktopOpener desktop;
    return installed ? *installed : desktop;
}

void UrlOpener::Install(UrlOpener* opener) { installed = opener; }

}  // namespace tallux
