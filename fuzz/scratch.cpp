#include "scratch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

std::string TempParent(const std::string& otherwise) {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? std::string(tmp) : otherwise;
}

// The helper's part, after fork: the target may run threads by now, so only
// calls safe after a fork in such a process, up to the exec of rm.
[[noreturn]] static void RemoveOnceEnded(int end_seen, const char* folder) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // A Ctrl-C or a kill of the whole group ends the target; the helper
    // still has its folder to remove.
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) {
        sigaction(sig, &ignore, nullptr);
    }
    // No stream or pipe of the target's (a test runner's output pipe among
    // them) is held open past its end.
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != end_seen) {
            close(fd);
        }
    }
    // Nothing is ever written to the pipe: the read ends when the target's
    // end of it closes, which only the target's end does.
    char byte;
    while (read(end_seen, &byte, 1) < 0 && errno == EINTR) {
    }
    execl("/bin/rm", "rm", "-rf", "--", folder, static_cast<char*>(nullptr));
    _exit(127);
}

static void RemoveWhenEnded(const std::string& folder) {
    int ends[2];
    // Close-on-exec: a process the target starts does not keep the helper waiting.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::abort();
    }
    pid_t helper = fork();
    if (helper < 0) {
        std::abort();
    }
    if (helper == 0) {
        close(ends[1]);
        RemoveOnceEnded(ends[0], folder.c_str());
    }
    close(ends[0]);
    // ends[1] stays open, unused, for as long as the target lives.
}

std::string MakeScratchFolder(std::initializer_list<std::string> parents) {
    for (const std::string& parent : parents) {
        std::string pattern = parent + "/infamy-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) {
            RemoveWhenEnded(pattern);
            return pattern;
        }
    }
    std::abort();
}
