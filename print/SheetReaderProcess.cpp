#include "print/SheetReaderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

extern char** environ;

namespace tallux {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kProgramName = "tallux-sheet-reader";
// How long to wait between looks at a process that closed its stdout but
// has not ended yet.
constexpr int kExitPollMs = 5;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Moves the descriptor above 0, 1 and 2, so that setting up the child's
    // stdin and stdout cannot overwrite it (a process started with closed
    // stdio gets those numbers back from pipe and open).
    bool LiftAboveStdio() {
        if (fd_ > STDERR_FILENO) return true;
        const int lifted = ::fcntl(fd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (lifted < 0) return false;
        Close();
        fd_ = lifted;
        return true;
    }

private:
    int fd_;
};

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

int Milliseconds(Clock::duration duration) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

int WaitBlocking(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

void KillGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);  // should the group not have been set up
}

}  // namespace

SheetReaderProcess RunSheetReader(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                  int input, std::chrono::milliseconds deadline, std::size_t mostOutput) {
    const Clock::time_point end = Clock::now() + deadline;
    SheetReaderProcess run;
    auto notStarted = [&](int error) {
        run.end = SheetReaderProcess::End::NotStarted;
        run.code = error;
        return run;
    };

    Descriptor stdinCopy(::fcntl(input, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (stdinCopy.Get() < 0) return notStarted(errno);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return notStarted(errno);
    Descriptor readEnd(ends[0]), writeEnd(ends[1]);
    if (!readEnd.LiftAboveStdio() || !writeEnd.LiftAboveStdio()) return notStarted(errno);

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, stdinCopy.Get(), STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors another thread opened without O_CLOEXEC stay here too.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setflags(&setup.attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&setup.attributes, 0);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &all);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    writeEnd.Close();
    stdinCopy.Close();
    if (spawned != 0) return notStarted(spawned);

    auto stop = [&](SheetReaderProcess::End why) {
        KillGroup(pid);
        WaitBlocking(pid);
        run.end = why;
        run.code = 0;
        return run;
    };

    // Whatever goes wrong from here, the process is stopped and waited for.
    char buffer[64 * 1024];
    try {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= end) return stop(SheetReaderProcess::End::TimedOut);
            pollfd watch{readEnd.Get(), POLLIN, 0};
            const int ready = ::poll(&watch, 1, Milliseconds(end - now));
            if (ready < 0 && errno != EINTR) return stop(SheetReaderProcess::End::TimedOut);
            if (ready <= 0) continue;
            const ssize_t got = ::read(readEnd.Get(), buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) break;  // the end of its output (or a pipe that failed)
            if (static_cast<std::size_t>(got) > mostOutput - std::min(mostOutput, run.output.size()))
                return stop(SheetReaderProcess::End::TooMuchOutput);
            run.output.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        run.output = std::string();
        return stop(SheetReaderProcess::End::TooMuchOutput);
    }

    // Its stdout is closed; normally it is ending right now.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno == ECHILD) {
            // Waited for elsewhere: what it ended with is unknown.
            run.end = SheetReaderProcess::End::Signalled;
            run.code = 0;
            return run;
        }
        if (Clock::now() >= end) return stop(SheetReaderProcess::End::TimedOut);
        ::poll(nullptr, 0, kExitPollMs);
    }
    if (WIFSIGNALED(status)) {
        run.end = SheetReaderProcess::End::Signalled;
        run.code = WTERMSIG(status);
    } else {
        run.end = SheetReaderProcess::End::Exited;
        run.code = WEXITSTATUS(status);
    }
    return run;
}

std::filesystem::path SheetReaderBesideExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return {};
    return self.parent_path() / kProgramName;
}

}  // namespace tallux
