// Checks START payloads; an accepted outbound must keep only allowed members and
// survive being wrapped into the document and serialised.
#include "config_document.h"
#include "outbound_filter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace morva::helper;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view payload(reinterpret_cast<const char *>(data), size);
    const OutboundCheck check = checkOutbound(payload);
    if (check.verdict != OutboundVerdict::Accepted)
        return 0;
    if (!check.outbound.is_object() || check.outbound.value("tag", "") != "proxy")
        std::abort();
    const std::string document = buildConfig(check.outbound).dump();
    // What was written must read back as the same accepted outbound.
    const OutboundCheck again = checkOutbound(nlohmann::json::parse(document)["outbounds"][0].dump());
    if (again.verdict != OutboundVerdict::Accepted)
        std::abort();
    return 0;
}
