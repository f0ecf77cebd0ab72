#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/TemplateLoad.h"

namespace tallux::server {

class ServerDatabase;

// Site "8001" with the accounts demo/demo123 (pre-entry member with
// checkpoint lines), direct/direct123 (direct-record member) and
// nopermission/nope123 (no express permission), express kinds,
// destinations, what each kind accepts, emskind.txt (binding kinds to their
// waybill templates TAB_<code>), tariffs (each kind its own, the
// international ones in four price zones; 国际小包 up to 2 kg), the
// remote-area search's postal codes of nine countries, and the site's print
// templates: the given ones (ReadTemplateFolder of the demo set), read now.
// One transaction.
void WriteDemoData(ServerDatabase& db, std::int64_t now, const std::vector<TemplateFiles>& templates = {});

// Creates a demo database at path. An existing non-empty file is only
// replaced when force is set. Returns an error message on failure.
std::optional<std::string> CreateDemoDatabase(const std::string& path, bool force, std::int64_t now,
                                              const std::vector<TemplateFiles>& templates = {});

}  // namespace tallux::server
