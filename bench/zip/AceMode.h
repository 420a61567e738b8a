// The ace mode of zud-extract: the ACE extractor.
#pragma once

#include <memory>
#include <string>

#include "engine/Zudbase.h"

// An ACE extractor; a non-empty password is offered at the first question for each encrypted entry.
std::unique_ptr<zud::TUnBase> makeAceExtractor(const std::string& password);
