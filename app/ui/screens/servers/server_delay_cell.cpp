/*
 * Turns one delay measurement into a band, a text and a colour. delayBand() makes the decision,
 * and the text and the colour both follow from the band, so they cannot disagree about a row.
 */
#include "ui/screens/servers/server_delay_cell.h"

#include "ui/l10n/app_localizations.h"
#include "ui/theme/app_colors.h"

namespace morva {

namespace {

constexpr int kFastBelowMs = 300;
constexpr int kFairBelowMs = 800;

} // namespace

DelayBand delayBand(const ServerDelay &delay)
{
    // A result wins over the measuring flag, so an old value stays visible while a new measurement
    // runs.
    if (!delay.result)
        return delay.measuring ? DelayBand::measuring : DelayBand::blank;
    if (!delay.result->milliseconds)
        return DelayBand::timeout;
    const int ms = *delay.result->milliseconds;
    // The limits belong to the slower band: 299 is fast, 300 and 799 are fair, 800 is slow.
    if (ms < kFastBelowMs)
        return DelayBand::fast;
    return ms < kFairBelowMs ? DelayBand::fair : DelayBand::slow;
}

QString delayText(const AppLocalizations &l10n, const ServerDelay &delay)
{
    switch (delayBand(delay)) {
    case DelayBand::blank: return {};
    case DelayBand::measuring: return l10n.serversDelayMeasuring();
    case DelayBand::timeout: return l10n.serversDelayTimeout();
    case DelayBand::fast:
    case DelayBand::fair:
    case DelayBand::slow: break;
    }
    // Only bands with an actual number get past the switch, so both optionals hold a value here.
    const QString ms = QString::number(*delay.result->milliseconds);
    return delay.result->kind == DelayKind::tcp ? l10n.serversDelayTcp(ms) : l10n.serversDelayHttp(ms);
}

QColor delayBandColour(DelayBand band, const AppColors &colors)
{
    switch (band) {
    case DelayBand::fast: return accent::green;
    case DelayBand::fair: return accent::amber;
    case DelayBand::slow:
    case DelayBand::timeout: return accent::red;
    case DelayBand::blank:
    case DelayBand::measuring: break;
    }
    return colors.textMuted;
}

} // namespace morva
