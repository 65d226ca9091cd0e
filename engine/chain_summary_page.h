#pragma once
// "Сводка сети.html": the chain's summary as a page that opens from disk in any browser and needs nothing
// but itself (UTF-8, inline SVG charts, no script): the shops that stopped reporting first, then each
// shop's days with a chart of the share of its work time that music filled, then the plays of the songs.
#include <string>

#include "engine/chain_summary.h"

namespace engine {

std::string summary_page(const ChainSummary& summary, platform::DateTime now);

}  // namespace engine
