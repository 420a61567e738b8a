// The rar mode of zud-extract: the RAR extractor.
#pragma once

#include <memory>
#include <string>

#include "engine/Zudbase.h"

// A RAR extractor; a non-empty password is offered once for the first encrypted entry.
std::unique_ptr<zud::TUnBase> makeRarExtractor(const std::string& password);
