// ExtractFile: decodes one listed ZIP entry into the component's open output. Stored entries are
// copied by the run's block copy; every other method goes through the decoding core, which reads
// through the component's ReadMethod and writes its window through ExtractWriteMethod.
#pragma once

#include "engine/Dadizidozu.h"
#include "engine/Zudbase.h"

namespace zud {

// Decodes the entry of Rec (the record CurrentRec points to; for an encrypted entry its CSize is
// lowered by 12 there). Afterwards Crc32Val holds the running CRC-32 register of what was written. The
// outcome says whether the entry failed (and with which message) or the run stops; nothing is reported
// here.
DecodeOutcome ExtractFile(TUnBase& Unzip, rtl::TFileRec& InFile, rtl::TFileRec& OutFile, const TFileListRec& Rec);

}  // namespace zud
