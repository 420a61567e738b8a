#include "installer/EngineClasses.h"

#include <functional>
#include <map>
#include <string>

#include "engine/Zudunace.h"
#include "engine/Zudunrar.h"
#include "engine/Zudunzip.h"
#include "platform/gui/DesignLoader.h"
#include "platform/gui/DesignValues.h"

namespace zud::installer {

namespace {

// Sets one stored property on an extractor of the class the table is for.
using Setter = std::function<void(TUnBase& extractor, const gui::DesignProperty& p, const gui::DesignBindings& published)>;
using PropertyTable = std::map<std::string, Setter>;

template <class Event>
Setter Handler(Event TZipCommon::*event) {
  return [event](TUnBase& x, const gui::DesignProperty& p, const gui::DesignBindings& published) {
    x.*event = gui::DesignHandler<Event>(p, published);
  };
}

template <class Owner>
Setter Flag(bool Owner::*field) {
  return [field](TUnBase& x, const gui::DesignProperty& p, const gui::DesignBindings&) { x.*field = gui::DesignBool(p); };
}

void ReadLines(const gui::DesignProperty& p, rtl::TStringList& lines) {
  for (const std::string& line : gui::DesignLines(p)) lines.Add(line);
}

TArcType StoredArcType(const gui::DesignProperty& p) {
  return gui::DesignEnum<TArcType>(
      p, {{"atNA", atNA},         {"atUnsupported", atUnsupported}, {"atFileOpenErr", atFileOpenErr},
          {"atUnknown", atUnknown}, {"atACE", atACE},                 {"atArc", atArc},
          {"atArcExe", atArcExe},   {"atArj", atArj},                 {"atArjExe", atArjExe},
          {"atBh", atBh},           {"atBhExe", atBhExe},             {"atCab", atCab},
          {"atGZip", atGZip},       {"atHa", atHa},                   {"atJar", atJar},
          {"atLha", atLha},         {"atLhaExe", atLhaExe},           {"atLzh", atLzh},
          {"atLzhExe", atLzhExe},   {"atMsGZ", atMsGZ},               {"atPak", atPak},
          {"atPakExe", atPakExe},   {"atRar", atRar},                 {"atRarExe", atRarExe},
          {"atTar", atTar},         {"atUue", atUue},                 {"atZip", atZip},
          {"atZipExe", atZipExe},   {"atZipMV", atZipMV},             {"atZoo", atZoo}});
}

// What all three extractors publish.
PropertyTable CommonProperties() {
  using P = gui::DesignProperty;
  using B = gui::DesignBindings;
  return {
      {"OnElapsedTime", Handler(&TZipCommon::OnElapsedTime)},
      {"OnError", Handler(&TZipCommon::OnError)},
      {"ArchiveFile", [](TUnBase& x, const P& p, const B&) { x.SetArchiveFile(gui::DesignString(p)); }},
      {"ConfirmOverwrites", Flag(&TZipCommon::ConfirmOverwrites)},
      {"OverwriteMode",
       [](TUnBase& x, const P& p, const B&) {
         x.OverwriteMode = gui::DesignEnum<TOverwriteMode>(p, {{"omOverwrite", omOverwrite}, {"omSkip", omSkip}});
       }},
      {"CpuType",
       [](TUnBase& x, const P& p, const B&) {
         x.CpuType = gui::DesignEnum<TCpuType>(
             p, {{"cptAuto", cptAuto}, {"cpt80286", cpt80286}, {"cpt80386", cpt80386}, {"cpt80486", cpt80486}});
       }},
      {"ArcType", [](TUnBase& x, const P& p, const B&) { x.SetArcType(StoredArcType(p)); }},
      {"ExtractDir", [](TUnBase& x, const P& p, const B&) { x.SetExtractDir(gui::DesignString(p)); }},
      {"FileSpec",
       [](TUnBase& x, const P& p, const B&) {
         rtl::TStringList masks;
         ReadLines(p, masks);
         x.SetFileSpec(masks);
       }},
      {"PasswordAttempts", [](TUnBase& x, const P& p, const B&) { x.PasswordAttempts = gui::DesignInt(p); }},
      {"RestoreFileAttr", Flag(&TUnBase::RestoreFileAttr)},
      {"UseStoredDirs", Flag(&TzudMain::UseStoredDirs)},
      {"OnActivate", Handler(&TZipCommon::OnActivate)},
      {"OnDeactivate", Handler(&TZipCommon::OnDeactivate)},
      {"OnBegin", Handler(&TZipCommon::OnBegin)},
      {"OnEnd", Handler(&TZipCommon::OnEnd)},
      {"OnGetPassword", Handler(&TZipCommon::OnGetPassword)},
      {"OnFileExists", Handler(&TZipCommon::OnFileExists)},
      {"OnProgress", Handler(&TZipCommon::OnProgress)},
      {"OnRenameCompressedFile", Handler(&TZipCommon::OnRenameCompressedFile)},
  };
}

PropertyTable ZipProperties() {
  using P = gui::DesignProperty;
  using B = gui::DesignBindings;
  PropertyTable table = CommonProperties();
  table.insert({
      {"ZipCmntBufSize", [](TUnBase& x, const P& p, const B&) { x.SetZipCmntBufSize(gui::DesignInt(p)); }},
      {"Passwords",
       [](TUnBase& x, const P& p, const B&) {
         rtl::TStringList passwords;
         ReadLines(p, passwords);
         x.SetPasswords(passwords);
       }},
      {"DateAttribute",
       [](TUnBase& x, const P& p, const B&) {
         x.DateAttribute = gui::DesignEnum<TDateAttribute>(
             p, {{"daFileDate", daFileDate}, {"daSysDate", daSysDate}, {"daMaxFileDate", daMaxFileDate}});
       }},
      {"OnGetZipFirstDisk", Handler(&TZipCommon::OnGetZipFirstDisk)},
      {"OnGetZipNextDisk", Handler(&TZipCommon::OnGetZipNextDisk)},
      {"OnGetZipLastDisk", Handler(&TZipCommon::OnGetZipLastDisk)},
      {"OnCorruptZipHeader", Handler(&TZipCommon::OnCorruptZipHeader)},
  });
  return table;
}

// The RAR and ACE extractors add their own password and the volume event.
template <class TLibraryExtractor>
PropertyTable LibraryExtractorProperties() {
  PropertyTable table = CommonProperties();
  table.insert({
      {"Password",
       [](TUnBase& x, const gui::DesignProperty& p, const gui::DesignBindings&) {
         static_cast<TLibraryExtractor&>(x).Password = gui::DesignString(p);
       }},
      {"OnNextVolume", Handler(&TZipCommon::OnNextVolume)},
  });
  return table;
}

template <class Extractor>
void RegisterExtractor(const char* className, PropertyTable properties) {
  gui::RegisterDesignClass(
      className,
      {[](rtl::TComponent* owner) -> rtl::TComponent* { return new Extractor(owner); },
       [properties = std::move(properties)](rtl::TComponent& component, const gui::DesignProperty& p,
                                            const gui::DesignBindings& published) {
         const auto found = properties.find(p.name);
         if (found == properties.end()) gui::DesignError(p, "no such property");
         found->second(static_cast<TUnBase&>(component), p, published);
       }});
}

}  // namespace

void RegisterEngineClasses() {
  static const bool registered = [] {
    RegisterExtractor<TUnZIP>("TUnZIP", ZipProperties());
    RegisterExtractor<TUnRAR>("TUnRAR", LibraryExtractorProperties<TUnRAR>());
    RegisterExtractor<TUnACE>("TUnACE", LibraryExtractorProperties<TUnACE>());
    return true;
  }();
  (void)registered;
}

}  // namespace zud::installer
