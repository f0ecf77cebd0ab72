// tallux-cli: the headless companion of the counter client, for support and
// automation. Exit status: 0 success, 1 failure or problems found, 2 usage.

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/BaseDataCommand.h"
#include "cli/ContactsCommand.h"
#include "cli/DemoData.h"
#include "cli/DumpCommand.h"
#include "cli/FontsCommand.h"
#include "cli/HeaderSheetCommand.h"
#include "cli/LoginCommand.h"
#include "cli/NumberCommand.h"
#include "cli/PlacesCommand.h"
#include "cli/PriceCommands.h"
#include "cli/PrintersCommand.h"
#include "cli/ProgramDirectory.h"
#include "cli/RemoteAreaCommand.h"
#include "cli/TemplatesCommand.h"
#include "cli/UploadCommand.h"
#include "print/SpreadsheetEngine.h"
#include "store/StoreChecker.h"
#ifdef TALLUX_OFFICE_ENGINE
#include "print/uno/LibreOfficeEngine.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: tallux-cli [OPTIONS] COMMAND\n"
    "\n"
    "commands:\n"
    "  dump shipments|goods|weights|scans|contacts|goodsnames\n"
    "                 print every record as one JSON object per line\n"
    "  check          check every record file; exit 1 listing the problems\n"
    "  demo           create the working folders and, in empty stores, demo records; copy the\n"
    "                 place tables (city.dat, addr_jp.dat) where missing or older\n"
    "  login          log in (--account, --password) and print the session as JSON\n"
    "  basedata       log in, download the base data into DATA_SYS/0.dat and print its counts\n"
    "  number KEY     log in and fetch one number from the server's number service\n"
    "  upload         log in and upload every shipment ready for upload; one JSON line per shipment,\n"
    "                 accepted ones leave the record files; exit 1 when any failed\n"
    "  fonts          install the barcode fonts for this user; one JSON line per face, exit 1 when\n"
    "                 any failed or fontconfig does not list it\n"
    "  printers [bindings | bind KIND NAME PRINTER | unbind KIND NAME | choose KIND [NAME]]\n"
    "                 the printer queues (default marked), the template bindings as start-up loads\n"
    "                 them, one binding set or removed as the association dialog saves it, or the\n"
    "                 queue a job of the template prints on; KIND is invoice, waybill or label\n"
    "  templates download | list [KIND] | show KIND NAME | get KIND NAME TYPE KEY | find KINDCODE DEST\n"
    "                 the print templates of DATA_MODEL: download the site's (no login; one JSON line\n"
    "                 per listed template, exit 1 unless all arrived), list them, show one, read one\n"
    "                 key of one (TYPE int, string, cell, block or list), or find the restricted\n"
    "                 waybill template for an express kind and destination\n"
    "  price --kind K --dest D --weight KG [--item-type 0|1|2]\n"
    "                 log in, update the base data and ask the fee of one kind (as the form's 费用:)\n"
    "  quote --dest D --weight KG [--item-type 0|1|2]\n"
    "                 log in, update the base data and list every kind's price and days (报价查询)\n"
    "  price-page --dest D --weight KG [--item-type 0|1|2]\n"
    "                 the address of the price page on the server (no login); item type 0 文件,\n"
    "                 1 包裹 (default), 2 防水袋\n"
    "  header-sheet [--out FILE] [--force]\n"
    "                 the pre-entry form's empty import sheet (default DATA_TEMP/预录单格式.xls); an\n"
    "                 existing file is replaced only with --force\n"
    "  contacts list | import FILE [--dry-run] | export FILE [--header-only]\n"
    "                 the address book: list it, import a contact list (.xls, .xlsx, .csv; one JSON\n"
    "                 line per row, then a summary; exit 1 when it stopped), or export it (.xls,\n"
    "                 .csv; --header-only writes the empty import sheet)\n"
    "  places info | postcode CODE | city TEXT | states CC | jp CODE [--english]\n"
    "                 the place tables beside the program (city.dat, addr_jp.dat): what loaded, the\n"
    "                 cities of a postal code or a name, a country's states, or the Japanese towns\n"
    "                 of a postal code with their address (in English with --english); exit 1 for none\n"
    "  remote-area --country CC --postcode P\n"
    "                 ask the remote-area service (as the form's receiver 邮编:) about a postcode: the\n"
    "                 remote postal codes it lists with their places, and the text the form copies\n"
    "\n"
    "options:\n"
    "  --home DIR          program directory (default: the directory of this executable)\n"
    "  --server HOST:PORT  central server (default: tallux.conf in the program directory, else 127.0.0.1:8080)\n"
    "  --site ID           site id (default: tallux.conf, else 8001)\n"
    "  --account NAME      account to log in with\n"
    "  --password TEXT     its password\n"
    "  --remote-area HOST:PORT  remote-area service (default: tallux.conf, else the central server)\n";

// The office for this program directory when the build has one; it ends
// with the command.
std::unique_ptr<tallux::SpreadsheetEngine> OfficeEngine(const std::string& programDirectory) {
#ifdef TALLUX_OFFICE_ENGINE
    tallux::LibreOfficeEngine::Options options;
    options.programDir = programDirectory;
    return std::make_unique<tallux::LibreOfficeEngine>(std::move(options));
#else
    (void)programDirectory;
    return nullptr;
#endif
}

int Usage(const std::string& message) {
    if (!message.empty()) std::cerr << "tallux-cli: " << message << '\n';
    std::cerr << kUsage;
    return 2;
}

// The server address and site: tallux.conf, then --server and --site. 0, or
// the exit status of a failure already reported.
int LoadServerSettings(const std::string& home, std::map<std::string, std::string>& options,
                       tallux::ServerSettings& settings) {
    if (auto error = settings.LoadFrom(home)) {
        std::cerr << "tallux-cli: " << *error << '\n';
        return 1;
    }
    if (options.count("--server") && !settings.SetServer(options["--server"])) return Usage("--server needs HOST:PORT");
    if (options.count("--site")) settings.site = options["--site"];
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> options = {{"--home", tallux::ExecutableDirectory()}};
    std::size_t next = 0;
    while (next < args.size() && args[next].rfind("--", 0) == 0) {
        if (args[next] == "--help") {
            std::cout << kUsage;
            return 0;
        }
        static const char* const known[] = {"--home", "--server", "--site", "--account", "--password", "--remote-area"};
        if (std::find(std::begin(known), std::end(known), args[next]) == std::end(known))
            return Usage("unknown option " + args[next]);
        if (next + 1 >= args.size()) return Usage(args[next] + " needs a value");
        options[args[next]] = args[next + 1];
        next += 2;
    }
    const std::string home = options["--home"];
    if (next >= args.size()) return Usage("no command");
    const std::string command = args[next++];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());

    if (command == "dump") {
        if (rest.size() != 1) return Usage("dump needs one store name");
        if (!tallux::IsDumpableStore(rest[0])) return Usage("unknown store " + rest[0]);
        return tallux::DumpStore(home, rest[0], std::cout, std::cerr);
    }
    if (command == "check") {
        if (!rest.empty()) return Usage("check takes no arguments");
        std::vector<std::string> problems = tallux::CheckStores(home);
        for (const std::string& problem : problems) std::cout << problem << '\n';
        if (!problems.empty()) {
            std::cout << problems.size() << " problem(s) found\n";
            return 1;
        }
        std::cout << "all record files are consistent\n";
        return 0;
    }
    if (command == "demo") {
        if (!rest.empty()) return Usage("demo takes no arguments");
        const int status = tallux::WriteDemoData(home, std::cout, std::cerr);
        return status != 0 ? status : tallux::CopyPlaceData(home, std::cout, std::cerr);
    }
    if (command == "fonts") {
        if (!rest.empty()) return Usage("fonts takes no arguments");
        return tallux::InstallFontsCommand(std::cout, std::cerr);
    }
    if (command == "printers") {
        std::string why;
        const auto request = tallux::ParsePrintersRequest(rest, why);
        if (!request) return Usage(why);
        return tallux::RunPrintersCommand(*request, home, tallux::CupsPrinterSystem(), std::cout, std::cerr);
    }
    if (command == "header-sheet") {
        std::string why;
        const auto request = tallux::ParseHeaderSheetRequest(rest, why);
        if (!request) return Usage(why);
        std::unique_ptr<tallux::SpreadsheetEngine> engine = OfficeEngine(home);
        return tallux::RunHeaderSheetCommand(*request, home, engine.get(), std::cout, std::cerr);
    }
    if (command == "contacts") {
        std::string why;
        const auto request = tallux::ParseContactsRequest(rest, why);
        if (!request) return Usage(why);
        std::unique_ptr<tallux::SpreadsheetEngine> engine = OfficeEngine(home);
        return tallux::RunContactsCommand(*request, home, engine.get(), std::cout, std::cerr);
    }
    if (command == "places") {
        std::string why;
        const auto request = tallux::ParsePlacesRequest(rest, why);
        if (!request) return Usage(why);
        return tallux::RunPlacesCommand(*request, home, std::cout, std::cerr);
    }
    if (command == "templates") {
        std::string why;
        const auto request = tallux::ParseTemplatesRequest(rest, why);
        if (!request) return Usage(why);
        tallux::ServerSettings settings;
        if (request->action == tallux::TemplatesAction::Download) {
            if (auto error = settings.LoadFrom(home)) {
                std::cerr << "tallux-cli: " << *error << '\n';
                return 1;
            }
            if (options.count("--server") && !settings.SetServer(options["--server"]))
                return Usage("--server needs HOST:PORT");
            if (options.count("--site")) settings.site = options["--site"];
        }
        return tallux::RunTemplatesCommand(*request, home, settings, std::cout, std::cerr);
    }
    if (command == "login" || command == "basedata" || command == "number" || command == "upload") {
        if (command == "number" ? rest.size() != 1 : !rest.empty())
            return Usage(command == "number" ? "number needs one key" : command + " takes no arguments");
        if (!options.count("--account")) return Usage(command + " needs --account");
        tallux::ServerSettings settings;
        if (auto error = settings.LoadFrom(home)) {
            std::cerr << "tallux-cli: " << *error << '\n';
            return 1;
        }
        if (options.count("--server") && !settings.SetServer(options["--server"]))
            return Usage("--server needs HOST:PORT");
        if (options.count("--site")) settings.site = options["--site"];
        if (command == "login")
            return tallux::LoginToServer(settings, options["--account"], options["--password"], std::cout, std::cerr);
        auto cli = tallux::LogInForCommand(settings, options["--account"], options["--password"], std::cerr);
        if (!cli) return 1;
        if (command == "number") return tallux::FetchOneNumber(*cli, settings, rest[0], std::cout, std::cerr);
        if (command == "upload") return tallux::UploadShipments(*cli, settings, home, std::cout, std::cerr);
        return tallux::UpdateBaseData(*cli, settings, home, std::cout, std::cerr);
    }
    if (tallux::IsPriceCommand(command)) {
        std::string why;
        const auto request = tallux::ParsePriceRequest(command, rest, why);
        if (!request) return Usage(why);
        if (tallux::PriceRequestLogsIn(*request) && !options.count("--account"))
            return Usage(command + " needs --account");
        tallux::ServerSettings settings;
        if (const int status = LoadServerSettings(home, options, settings); status != 0) return status;
        return tallux::RunPriceCommand(*request, settings, options["--account"], options["--password"], home, std::cout,
                                       std::cerr);
    }
    if (command == "remote-area") {
        std::string why;
        const auto request = tallux::ParseRemoteAreaCommand(rest, why);
        if (!request) return Usage(why);
        tallux::ServerSettings settings;
        if (const int status = LoadServerSettings(home, options, settings); status != 0) return status;
        if (options.count("--remote-area") && !settings.SetRemoteArea(options["--remote-area"]))
            return Usage("--remote-area needs HOST:PORT");
        return tallux::RunRemoteAreaCommand(*request, settings, std::cout, std::cerr);
    }
    return Usage("unknown command " + command);
}
