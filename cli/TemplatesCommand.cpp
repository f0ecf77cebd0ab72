#include "cli/TemplatesCommand.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/JsonObjectWriter.h"
#include "cli/Subcommands.h"
#include "cli/TemplateKindWords.h"
#include "net/EmsKindSettings.h"
#include "net/LoginSession.h"
#include "print/PrintTemplate.h"
#include "print/TemplateDownload.h"
#include "print/TemplateFolder.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

namespace fs = std::filesystem;

constexpr Subcommand<TemplatesAction> kActions[] = {
    {"download", TemplatesAction::Download, 0, 0, "templates download takes no arguments"},
    {"list", TemplatesAction::List, 0, 1, "templates list may name one KIND"},
    {"show", TemplatesAction::Show, 2, 2, "templates show needs KIND NAME"},
    {"get", TemplatesAction::Get, 4, 4, "templates get needs KIND NAME int|string|cell|block|list KEY"},
    {"find", TemplatesAction::Find, 2, 2, "templates find needs KINDCODE DEST"},
};

constexpr std::pair<TemplateLookup, const char*> kLookups[] = {
    {TemplateLookup::Int, "int"},     {TemplateLookup::String, "string"}, {TemplateLookup::Cell, "cell"},
    {TemplateLookup::Block, "block"}, {TemplateLookup::List, "list"},
};

const char* LookupWord(TemplateLookup lookup) {
    for (const auto& [known, word] : kLookups)
        if (known == lookup) return word;
    return "";
}

const char* FetchWord(TemplateFetch fetch) {
    switch (fetch) {
    case TemplateFetch::Downloaded: return "downloaded";
    case TemplateFetch::Failed: return "failed";
    case TemplateFetch::Refused: return "refused";
    }
    return "";
}

// The download's texts break their lines with CR LF, which a terminal does not need.
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

int Download(const fs::path& home, const ServerSettings& settings, std::ostream& out, std::ostream& err) {
    ServerAddress server(settings.host, settings.port);
    const bool keepOld = LoadEmsKindSettings((home / "emskind.txt").string()).keepOldTemplates;
    const TemplateDownloadResult result = DownloadTemplates(server, settings.site, home / "DATA_MODEL", keepOld);
    for (const TemplateDownloadItem& item : result.items) {
        JsonObjectWriter json;
        json.AddText("kind", TemplateKindWord(item.kind));
        json.AddText("name", GbkToUtf8(item.nameGbk));
        json.AddText("result", FetchWord(item.result));
        if (item.result == TemplateFetch::Downloaded) {
            json.AddInteger("definitionBytes", static_cast<long long>(item.definitionBytes));
            json.AddInteger("workbookBytes", static_cast<long long>(item.workbookBytes));
        } else {
            json.AddText("message", item.message);
        }
        out << json.Finish() << '\n';
    }
    err << WithoutCarriageReturns(result.message) << '\n';
    // Nothing to download is no failure; a list the server did not give is.
    return result.result == 0 || result.result == kTemplateListWithoutEntries ? 0 : 1;
}

int List(const fs::path& folder, std::optional<TemplateKind> only, std::ostream& out, std::ostream& err) {
    for (const TemplateKindInfo& info : kTemplateKinds) {
        if (only && *only != info.kind) continue;
        const std::optional<std::vector<std::string>> listed = ListTemplates(folder, info.kind);
        if (!listed) {
            err << "tallux-cli: " << folder.string() << " cannot be read\n";
            return 1;
        }
        for (const std::string& nameGbk : *listed) {
            const std::optional<TemplateFileNames> files = FindTemplateFiles(folder, info.kind, nameGbk);
            JsonObjectWriter json;
            json.AddText("kind", TemplateKindWord(info.kind));
            json.AddText("name", GbkToUtf8(nameGbk));
            json.AddText("workbook", files ? files->workbook : std::string());
            json.AddText("definition", files ? files->definition : std::string());
            out << json.Finish() << '\n';
        }
    }
    return 0;
}

std::shared_ptr<const PrintTemplate> Load(const fs::path& folder, const TemplatesRequest& request, std::ostream& err) {
    const std::optional<std::string> nameGbk = Utf8ToGbkExactly(request.name);
    std::shared_ptr<const PrintTemplate> loaded = nameGbk ? LoadTemplate(folder, *request.kind, *nameGbk) : nullptr;
    if (!loaded)
        err << "tallux-cli: the " << TemplateKindWord(*request.kind) << " template " << request.name
            << " cannot be loaded from " << folder.string() << '\n';
    return loaded;
}

std::string CellJson(const std::optional<CellRef>& cell) {
    if (!cell) return "null";
    return "{\"row\":" + std::to_string(cell->row) + ",\"column\":" + std::to_string(cell->column) + "}";
}

int Show(const PrintTemplate& loaded, std::ostream& out) {
    out << "{\"kind\":" << JsonQuote(TemplateKindWord(loaded.Kind())) << ",\"name\":" << JsonQuote(loaded.Name())
        << ",\"definitionBytes\":" << loaded.Definition().size() << ",\"workbookBytes\":" << loaded.Workbook().size()
        << ",\"kindRestriction\":" << JsonQuote(GbkToUtf8(loaded.KindRestriction()))
        << ",\"destinationRestriction\":" << JsonQuote(GbkToUtf8(loaded.DestinationRestriction())) << ",\"list\":[";
    const char* separator = "";
    for (const ListCellEntry& entry : loaded.ListEntries()) {
        out << separator << "{\"name\":" << JsonQuote(GbkToUtf8(entry.name)) << ",\"row\":" << entry.row
            << ",\"column\":" << entry.column << '}';
        separator = ",";
    }
    out << "]}\n";
    return 0;
}

int Get(const PrintTemplate& loaded, const TemplatesRequest& request, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> key = Utf8ToGbkExactly(request.key);
    if (!key) {
        err << "tallux-cli: the key " << request.key << " has no GBK form\n";
        return 1;
    }
    std::string value;
    switch (request.lookup) {
    case TemplateLookup::Int: value = std::to_string(loaded.GetInt(*key)); break;
    case TemplateLookup::String: value = JsonQuote(GbkToUtf8(loaded.GetString(*key))); break;
    case TemplateLookup::Cell: value = CellJson(loaded.GetCell(*key)); break;
    case TemplateLookup::Block: value = JsonQuote(GbkToUtf8(loaded.GetBlock(*key))); break;
    case TemplateLookup::List: value = CellJson(loaded.FindListCell(*key)); break;
    }
    out << "{\"key\":" << JsonQuote(request.key) << ",\"type\":" << JsonQuote(LookupWord(request.lookup))
        << ",\"value\":" << value << "}\n";
    return 0;
}

int Find(const fs::path& folder, const TemplatesRequest& request, std::ostream& out) {
    const RestrictedWaybillTemplates restricted(folder);
    // A code GBK cannot hold is in no restriction.
    const std::optional<std::string> kindCode = Utf8ToGbkExactly(request.kindCode);
    const std::optional<std::string> destination = Utf8ToGbkExactly(request.destination);
    std::shared_ptr<const PrintTemplate> found;
    if (kindCode && destination) found = restricted.FindRestrictedWaybillTemplate(*kindCode, *destination);
    out << "{\"kindCode\":" << JsonQuote(request.kindCode) << ",\"destination\":" << JsonQuote(request.destination)
        << ",\"template\":" << (found ? JsonQuote(found->Name()) : std::string("null")) << "}\n";
    return 0;
}

}  // namespace

std::optional<TemplatesRequest> ParseTemplatesRequest(const std::vector<std::string>& words, std::string& why) {
    if (words.empty()) {
        why = "templates needs download, list, show, get or find";
        return std::nullopt;
    }
    const Subcommand<TemplatesAction>* action = MatchSubcommand<TemplatesAction>(kActions, words, "templates", why);
    if (!action) return std::nullopt;
    const std::size_t given = words.size() - 1;
    TemplatesRequest request;
    request.action = action->action;
    if (request.action == TemplatesAction::Find) {
        request.kindCode = words[1];
        request.destination = words[2];
        return request;
    }
    if (given == 0) return request;
    request.kind = TemplateKindFromWord(words[1]);
    if (!request.kind) {
        why = "unknown template kind " + words[1] + " (invoice, waybill or label)";
        return std::nullopt;
    }
    if (given >= 2) request.name = words[2];
    if (given >= 2 && request.name.empty()) {
        why = action->usage;
        return std::nullopt;
    }
    if (request.action == TemplatesAction::Get) {
        const auto lookup = std::find_if(std::begin(kLookups), std::end(kLookups),
                                         [&](const auto& known) { return words[3] == known.second; });
        if (lookup == std::end(kLookups)) {
            why = "unknown lookup " + words[3] + " (int, string, cell, block or list)";
            return std::nullopt;
        }
        request.lookup = lookup->first;
        request.key = words[4];
    }
    return request;
}

int RunTemplatesCommand(const TemplatesRequest& request, const std::string& programDirectory,
                        const ServerSettings& settings, std::ostream& out, std::ostream& err) {
    const fs::path home(programDirectory);
    const fs::path folder = home / "DATA_MODEL";
    switch (request.action) {
    case TemplatesAction::Download: return Download(home, settings, out, err);
    case TemplatesAction::List: return List(folder, request.kind, out, err);
    case TemplatesAction::Find: return Find(folder, request, out);
    case TemplatesAction::Show:
    case TemplatesAction::Get: {
        const std::shared_ptr<const PrintTemplate> loaded = Load(folder, request, err);
        if (!loaded) return 1;
        return request.action == TemplatesAction::Show ? Show(*loaded, out) : Get(*loaded, request, out, err);
    }
    }
    return 1;
}

}  // namespace tallux
