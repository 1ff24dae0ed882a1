/*
 * Asks for the signed-in page, falls back to the base address and hands the result to the
 * launcher.
 */
#include "providers/web_account_page.h"

#include "providers/auth_provider.h"
#include "providers/url_launcher.h"

#include <QUrl>

namespace morva {

QCoro::Task<bool> openWebAccountPage(AuthProvider &auth, UrlLauncher &launcher, QString target)
{
    const std::optional<QString> page = co_await auth.getWebAccountUrl(target);
    const QUrl url(page.value_or(auth.serviceBaseUrl()), QUrl::StrictMode);
    // An address without a scheme, such as a bare host name, is refused.
    co_return !url.scheme().isEmpty() && launcher.open(url);
}

} // namespace morva
