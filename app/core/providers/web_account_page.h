#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace morva {

class AuthProvider;
class UrlLauncher;

// Opens the account's web page for `target` ("subscription" or "account") in
// a signed-in web session the service hands out, or the service's base
// address when it gives none (demo mode, no network). False when no browser
// took the address. The account screen's buttons and the plan alerts' renew
// action both come here, so they open the same session.
QCoro::Task<bool> openWebAccountPage(AuthProvider &auth, UrlLauncher &launcher, QString target);

} // namespace morva
