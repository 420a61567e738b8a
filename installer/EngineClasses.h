// The extractor components made known to the design loader, each with every property and event that
// its class publishes; any other property fails the design.
#pragma once

namespace zud::installer {

// Registers TUnZIP, TUnRAR and TUnACE; later calls do nothing.
void RegisterEngineClasses();

}  // namespace zud::installer
