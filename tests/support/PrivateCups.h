#pragma once

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace tallux::test {

// A print server of the test's own: cupsd with its configuration, spool,
// logs and socket in a temporary folder, no network listener, and two
// queues, kQueue (the server's default) and kSecondQueue. Clients reach it
// through Environment() or Client(): CUPS_SERVER names its socket and HOME a
// folder of its own, so neither the machine's scheduler nor the user's
// lpoptions take part, and nothing a test does changes them.
//
// Queues::Pdf makes CUPS-PDF queues: each writes every job as a PDF whose
// name begins with the job's name (the office names a job after its
// document) into OutputFolder(queue). Only a cupsd started as root runs that
// backend. Queues::Discarded queues print to /dev/null and need no root.
class PrivateCups {
public:
    static constexpr const char* kQueue = "TalluxPDF";
    static constexpr const char* kSecondQueue = "TalluxPDF2";

    enum class Queues { None, Discarded, Pdf };

    PrivateCups() = default;
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when it runs with the queues set up; else why not.
    std::string Start(Queues queues = Queues::Pdf) {
        if (queues == Queues::Pdf) {
            if (::geteuid() != 0) return "the CUPS-PDF backend runs only for a cupsd started as root";
            for (const char* needed : {kBackend, kPpd})
                if (!std::filesystem::exists(needed))
                    return std::string(needed) + " is missing (package printer-driver-cups-pdf)";
        }
        if (!std::filesystem::exists(kCupsd)) return std::string(kCupsd) + " is missing (package cups)";
        const std::filesystem::path root = dir_.Path();
        for (const char* sub : {"spool/tmp", "cache", "state", "log", "home/.cups"})
            std::filesystem::create_directories(root / sub);
        socket_ = (root / "cups.sock").string();
        WriteWholeFile((root / "cupsd.conf").string(),
                       "Listen " + socket_ +
                           "\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        WriteWholeFile((root / "cups-files.conf").string(),
                       "ServerRoot " + root.string() + "\nRequestRoot " + (root / "spool").string() + "\nTempDir " +
                           (root / "spool/tmp").string() + "\nCacheDir " + (root / "cache").string() + "\nStateDir " +
                           (root / "state").string() + "\nErrorLog " + (root / "log/error_log").string() +
                           "\nAccessLog " + (root / "log/access_log").string() + "\nPageLog " +
                           (root / "log/page_log").string() +
                           "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n");
        if (!Spawn({kCupsd, "-f", "-c", (root / "cupsd.conf").string(), "-s", (root / "cups-files.conf").string()}))
            return "cupsd was not started";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(socket_)) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return "cupsd ended at start: " + ReadWholeFile((root / "log/error_log").string());
            }
            if (std::chrono::steady_clock::now() > deadline) return "cupsd did not come up";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (queues == Queues::None) return {};
        for (const char* queue : {kQueue, kSecondQueue}) {
            const std::string device =
                queues == Queues::Pdf ? std::string(PdfDevice(queue)) + " -P " + kPpd : std::string("file:///dev/null");
            if (!Run(Client() + "lpadmin -p " + queue + " -E -v " + device + " 2>&1"))
                return std::string("the queue ") + queue + " was not added";
        }
        if (!Run(Client() + "lpadmin -d " + kQueue + " 2>&1")) return "the default queue was not set";
        return {};
    }

    ~PrivateCups() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    const std::string& Socket() const { return socket_; }
    // The HOME of the server's clients (its .cups holds their lpoptions).
    std::string Home() const { return (dir_.Path() / "home").string(); }
    // NAME=value entries for a client process, such as the office.
    std::vector<std::string> Environment() const { return {"CUPS_SERVER=" + socket_, "HOME=" + Home()}; }
    // The prefix for a client command that talks to this server.
    std::string Client() const { return "CUPS_SERVER='" + socket_ + "' HOME='" + Home() + "' "; }

    // True once no job of any queue is waiting or printing.
    bool Idle() const {
        auto jobs = Run(Client() + "lpstat -W not-completed -o 2>/dev/null");
        return jobs && jobs->empty();
    }
    // One line per job: printer, user, job id, time, "total", impressions,
    // billing, host, job name…
    std::string PageLog() const { return ReadWholeFile((dir_.Path() / "log/page_log").string()); }
    // The queue the page log names for the job called jobName; empty when
    // it names none.
    std::string QueueOfJob(const std::string& jobName) const {
        std::istringstream lines(PageLog());
        for (std::string line; std::getline(lines, line);)
            if (line.find(" localhost " + jobName + " ") != std::string::npos) return line.substr(0, line.find(' '));
        return {};
    }

    // Where a CUPS-PDF queue writes the jobs of this process's user: the
    // "Out" setting of the configuration its device names
    // (/etc/cups/cups-pdf.conf or /etc/cups/cups-pdf-<name>.conf), else the
    // backend's default, with ${HOME} and ${USER} of the user's account.
    std::filesystem::path OutputFolder(const std::string& queue) const {
        const std::string device = PdfDevice(queue);
        const std::string name = device.substr(std::string("cups-pdf:/").size());
        const std::string config = "/etc/cups/cups-pdf" + (name.empty() ? "" : "-" + name) + ".conf";
        std::string out = "/var/spool/cups-pdf/${USER}";
        std::istringstream lines(ReadWholeFile(config));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Out ", 0) == 0) out = line.substr(4);
        const passwd* user = ::getpwuid(::geteuid());
        if (!user) return {};
        for (const auto& [variable, value] :
             {std::pair<std::string, std::string>{"${HOME}", user->pw_dir}, {"${USER}", user->pw_name}})
            for (std::size_t at; (at = out.find(variable)) != std::string::npos;)
                out.replace(at, variable.size(), value);
        return out;
    }

    // A command's standard output; nullopt when it failed.
    static std::optional<std::string> Run(const std::string& command) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return std::nullopt;
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        if (::pclose(pipe) != 0) return std::nullopt;
        return out;
    }

private:
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
    static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

    // The device of a CUPS-PDF queue: the first uses the backend's own
    // configuration, the second one of a name no installation has, so its
    // PDFs land in the backend's default folder, apart from the first's.
    static std::string PdfDevice(const std::string& queue) {
        return queue == kQueue ? "cups-pdf:/" : "cups-pdf:/tallux-second";
    }

    bool Spawn(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) == 0) return true;
        pid_ = 0;
        return false;
    }

    TempDir dir_;
    pid_t pid_ = 0;
    std::string socket_;
};

}  // namespace tallux::test
