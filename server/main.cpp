// tallux-server: a stand-in for the carrier's central server, for running
// and testing the client against.

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "server/CgiRouter.h"
#include "server/DatabaseError.h"
#include "server/DemoData.h"
#include "server/HttpServer.h"
#include "server/LoginHandler.h"
#include "server/ServerDatabase.h"
#include "server/ServerOptions.h"
#include "server/TemplateLoad.h"
#include "text/GbkCodec.h"

using namespace tallux::server;

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

int Serve(const ServerOptions& options) {
    // Block the stop signals in every thread; one thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ServerDatabase db(options.dbPath, options.sessions);
    LoginHandler login(db, Now, options.clockWindowSeconds);
    CgiRouter router(login, options.redirect, options.dbPath);
    TransactionHandler transactions(db, options.refusedNumberKeys, Now);
    router.ServeTransactions(transactions);
    HttpServer::Options httpOptions;
    httpOptions.host = options.host;
    httpOptions.port = options.port;
    httpOptions.connections = options.connections;
    HttpServer server(httpOptions, [&router](const HttpRequest& request) { return router.Answer(request); });

    std::thread signalWaiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    });
    std::cout << "listening on " << server.BoundAddress() << std::endl;
    server.Run();
    // Run also ends on a poll failure; wake the waiter so it can be joined.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return 0;
}

// The demo template set the build generates: share/tallux/demo-templates
// beside the folder that holds this program (build/bin/../share/...).
std::filesystem::path DemoTemplateFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().parent_path() / "share" / "tallux" / "demo-templates";
}

void PrintWarnings(const FolderTemplates& folder) {
    for (const std::string& warning : folder.warnings) std::cerr << "tallux-server: warning: " << warning << "\n";
}

void PrintError(const std::string& lines) {
    std::size_t start = 0;
    while (start <= lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        std::cerr << "tallux-server: " << lines.substr(start, end - start) << "\n";
        start = end + 1;
    }
}

std::string Describe(const TemplateFiles& files) {
    return std::string(kTemplatePrefixes[files.kind]) + tallux::GbkToUtf8(files.name) + ": definition " +
           std::to_string(files.definitionBytes) + " bytes, workbook " + std::to_string(files.workbookBytes) + " bytes";
}

int InitDemo(const ServerOptions& options) {
    FolderTemplates demo;
    std::filesystem::path folder = DemoTemplateFolder();
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
        demo = ReadTemplateFolder(folder);
        PrintWarnings(demo);
        if (demo.error) {
            PrintError(*demo.error);
            std::cerr << "tallux-server: the demo templates cannot be served; no database written\n";
            return 1;
        }
    } else {
        std::cerr << "tallux-server: note: no demo templates at " << folder.string()
                  << " (the build generates them); the demo database has none\n";
    }
    if (auto failure = CreateDemoDatabase(options.dbPath, options.force, Now(), demo.templates)) {
        std::cerr << "tallux-server: " << *failure << "\n";
        return 1;
    }
    std::cout << "demo database written to " << options.dbPath;
    if (!demo.templates.empty())
        std::cout << " with " << demo.templates.size() << " print templates from " << folder.string();
    std::cout << std::endl;
    return 0;
}

int LoadTemplates(const ServerOptions& options) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.dbPath, error)) {
        std::cerr << "tallux-server: no database " << options.dbPath << " (create it with --init-demo)\n";
        return 1;
    }
    ServerDatabase db(options.dbPath, options.sessions);
    FolderTemplates loaded = LoadTemplateFolder(db, options.site, options.loadTemplates, Now());
    PrintWarnings(loaded);
    if (loaded.error) {
        PrintError(*loaded.error);
        std::cerr << "tallux-server: nothing was changed\n";
        return 1;
    }
    for (const TemplateFiles& files : loaded.templates) std::cout << Describe(files) << "\n";
    std::cout << loaded.templates.size() << " print templates loaded for site " << options.site << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = ParseServerOptions(args, options)) {
        std::cerr << "tallux-server: " << *error << "\n" << ServerUsage();
        return 2;
    }
    if (options.help) {
        std::cout << ServerUsage();
        return 0;
    }
    try {
        if (options.initDemo) return InitDemo(options);
        if (!options.loadTemplates.empty()) return LoadTemplates(options);
        return Serve(options);
    } catch (const std::exception& e) {
        std::cerr << "tallux-server: " << e.what() << "\n";
        return 1;
    }
}
