#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/JapanAddressTable.h"
#include "addressbook/WorldCityTable.h"
#include "app/ProgramSettings.h"
#include "net/BaseData.h"
#include "net/LoginSession.h"
#include "net/ServerSettings.h"
#include "preentry/NumberRotation.h"
#include "print/CurrentTemplates.h"
#include "print/LazySpreadsheetEngine.h"
#include "print/PrinterAssociations.h"
#include "print/PrinterSystem.h"
#include "print/TemplateDownloadRun.h"
#include "print/TemplateFolder.h"
#include "store/CheckScanStore.h"
#include "store/ContactStore.h"
#include "store/GoodsLineStore.h"
#include "store/GoodsNameDictionary.h"
#include "store/PieceWeightStore.h"
#include "store/ShipmentStore.h"
#include "store/StoreLock.h"

namespace tallux {

inline constexpr const char* kProgramTitle = "Tallux客户端系统";
// Below the program directory: the print templates.
inline constexpr const char* kTemplateFolder = "DATA_MODEL";

// Everything that lives for the whole run of the client: the record stores,
// the session, the base data, the settings and the shared marks. Owned by
// the application object; windows and workers get a reference.
struct ClientState {
    ClientState() : server(serverSettings.host, serverSettings.port) {}
    ClientState(const ClientState&) = delete;
    ClientState& operator=(const ClientState&) = delete;

    // The program directory with a trailing '/', as given (never case-folded).
    std::string programDirectory;
    std::string PathOf(std::string_view relative) const { return programDirectory + std::string(relative); }

    ServerSettings serverSettings;
    ServerAddress server;  // follows a redirect answer for the rest of the run
    SessionValues session;
    bool IsLoggedIn() const { return session.IsLoggedIn(); }

    // Opened at start-up in this order; closed when the state is destroyed.
    ContactStore contacts;     // DATA/rsdata.dat
    ShipmentStore shipments;   // DATA/recinput.dat
    GoodsLineStore goods;      // DATA/recgoods.dat
    PieceWeightStore weights;  // DATA/recweight.dat
    CheckScanStore scans;      // DATA/reccheck.dat
    GoodsNameDictionary dictionary;
    // The place tables beside the program, read once at start-up when their
    // files are there; never changed afterwards (lookups from any thread).
    WorldCityTable worldCities;        // city.dat
    JapanAddressTable japanAddresses;  // addr_jp.dat
    StoreLock storeLock;
    void FlushAllStores() {
        contacts.Flush();
        shipments.Flush();
        goods.Flush();
        weights.Flush();
        scans.Flush();
    }

    BaseData baseData;
    // Where the one-to-many number definitions go on; restarts with every
    // load of the base data (ReloadBaseData).
    NumberRotation numberRotation;
    ProgramSettingsFile settings{};     // prgset.dat
    std::vector<std::u16string> hints;  // prompt.dat

    // The spreadsheet engine of printing, exports and imports: one for the
    // run, started on first use (its profile in DATA_SYS) and shut down at
    // exit. Null in a build without one.
    std::unique_ptr<LazySpreadsheetEngine> spreadsheetEngine;

    // Printing. The current template of each kind: the defaults loaded at
    // start-up, then what the operator chooses. The restricted waybill
    // templates of DATA_MODEL: made at start-up, read on first use and kept
    // for the run (a download does not change them). The printer queues
    // (CUPS; tests put their own) and the bindings of templates to them,
    // loaded at start-up and replaced whole by the association dialog.
    CurrentTemplates templates;
    std::unique_ptr<RestrictedWaybillTemplates> restrictedWaybillTemplates;
    std::unique_ptr<PrinterSystem> printers = std::make_unique<CupsPrinterSystem>();
    CurrentPrinterAssociations printerBindings;
    std::filesystem::path TemplateFolder() const { return PathOf(kTemplateFolder); }

    // Screen size in pixels recorded at start-up; the height is at least 768.
    int screenWidth = 1024;
    int screenHeight = 768;

    // DATA_TEMP/<yyyymm>/ and DATA_TEMP/<yyyymm>/<dd>/ (trailing '/').
    std::string tempMonthFolder;
    std::string tempDayFolder;

    // Set while an upload or a pricing run is in progress; the two exclude
    // each other. Cleared when the run has ended.
    std::atomic<bool> runningMark{false};
    // Set by the main view (window thread only) from the start of an upload
    // run until it has seen the run's end; what edits numbers or deletes in
    // bulk waits for it.
    bool uploadRunning = false;

    std::string companyWebAddress = "http://127.0.0.1:8080/";
    std::string defaultCurrency = "USD";
    std::string defaultGoodsOrigin = "CN";
};

// A download of the site's print templates into DATA_MODEL from the server
// the client talks to now, keeping the old templates as emskind.txt says.
inline TemplateDownloadRequest TemplateDownloadRequestOf(const ClientState& state,
                                                         const TransportTimeouts& timeouts = {60000, 300000}) {
    return {state.server, state.serverSettings.site, state.TemplateFolder(), state.baseData.settings.keepOldTemplates,
            timeouts};
}

}  // namespace tallux
