#pragma once
// A real HTTPS server on 127.0.0.1 for tests of web requests: `openssl s_server`, with a CA and a
// server certificate made at run time (once per test program). Either it serves the files of
// its folder by path (ServeFolder), or it answers every connection with bytes the test writes
// (ServeScript; the test can keep writing, for a server that drips its answer). The port is one
// the kernel gave out as free; the server process is killed when the object goes away.
//
// Header-only so that any test folder can use it without a library of its own.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/HeadlessWorld.h"

extern char** environ;

namespace br::test {

class LocalHttpsServer {
public:
    LocalHttpsServer() {
        static const std::filesystem::path keys = MakeKeys();
        keys_ = keys;
        char tmpl[] = "/tmp/br-https-XXXXXX";
        folder_ = ::mkdtemp(tmpl) ? std::filesystem::path(tmpl) : std::filesystem::path();
    }
    ~LocalHttpsServer() {
        Stop();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    // The CA bundle that verifies this server (empty when the keys could not be made).
    std::string caFile() const { return keys_.empty() ? std::string() : (keys_ / "ca.pem").string(); }
    // A second CA that did not sign the server's certificate.
    std::string otherCaFile() const {
        return keys_.empty() ? std::string() : (keys_ / "other-ca.pem").string();
    }
    const std::filesystem::path& folder() const { return folder_; }
    int port() const { return port_; }
    // "https://127.0.0.1:PORT/" + path
    std::string Url(const std::string& path = {}) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }

    // A file under the served folder (folders on the way are made).
    void Put(const std::string& path, const std::string& bytes) const {
        const auto file = folder_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Serves the folder's files by path. False when the server did not come up.
    bool ServeFolder() { return Start(true); }
    // Answers connections with what Send writes (start with a whole HTTP answer's head).
    bool ServeScript() { return Start(false); }
    // Bytes for the connected (or next) client of a script server.
    bool Send(const std::string& bytes) const {
        return stdin_ >= 0 &&
               ::send(stdin_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    void Stop() {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    // A port that nothing listens on (for "no server there").
    static int FreePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = -1;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0) ::close(fd);
        return port;
    }

private:
    static int Run(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // EC keys: fast to make. The server's certificate names 127.0.0.1, or host checks fail.
    static std::filesystem::path MakeKeys() {
        char tmpl[] = "/tmp/br-https-keys-XXXXXX";
        if (!::mkdtemp(tmpl)) return {};
        const std::filesystem::path dir(tmpl);
        std::ofstream(dir / "ext.cnf") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
        const std::vector<std::vector<std::string>> steps = {
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Backroads Test CA"},
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", "other-ca.key", "-out", "other-ca.pem", "-days", "2", "-subj", "/CN=Another CA"},
            {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1"},
            {"openssl", "x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "srv.pem", "-days", "2", "-extfile", "ext.cnf"},
        };
        for (const auto& s : steps)
            if (Run(s, dir) != 0) return {};
        // Removed when the test program ends.
        static struct Cleanup {
            std::filesystem::path dir;
            ~Cleanup() {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        } cleanup{dir};
        return dir;
    }

    bool Start(bool www) {
        if (keys_.empty() || folder_.empty()) return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            Stop();
            port_ = FreePort();
            int pair[2] = {-1, -1};
            if (!www && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
            std::vector<std::string> args = {"openssl",
                                             "s_server",
                                             "-quiet",
                                             "-accept",
                                             std::to_string(port_),
                                             "-cert",
                                             (keys_ / "srv.pem").string(),
                                             "-key",
                                             (keys_ / "srv.key").string()};
            if (www) args.push_back("-WWW");
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            const int in = www ? devnull : pair[1];
            const pid_t parent = ::getpid();
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The server dies with the test program, also when a time-out kills it before any
                // destructor runs. Only calls that are safe between fork and exec.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) ::_exit(127);
                if (::chdir(folder_.c_str()) != 0) ::_exit(127);
                ::dup2(in, 0);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
                ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            if (devnull >= 0) ::close(devnull);
            if (!www) ::close(pair[1]);
            if (pid < 0) {
                if (!www) ::close(pair[0]);
                return false;
            }
            pid_ = pid;
            stdin_ = www ? -1 : pair[0];
            if (WaitListening()) return true;
        }
        Stop();
        return false;
    }

    // Generous: a loaded two-core machine can take seconds to start openssl.
    bool WaitListening() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return false;  // it died (port taken)
            if (Listening()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Whether our server listens on the port, read from the kernel's tables (a test connection
    // would be taken as the script server's one client). The listening socket must be one of our
    // server's own descriptors: between FreePort and the bind, a server of a test running beside
    // this one may take the port, and ours then dies while theirs answers.
    bool Listening() const {
        char want[16];
        std::snprintf(want, sizeof want, ":%04X", port_);
        for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            std::ifstream tcp(table);
            std::string line;
            while (std::getline(tcp, line)) {
                // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...",
                // st 0A = LISTEN.
                std::istringstream fields(line);
                std::string sl, local, remote, st, queues, timer, retransmits, uid, timeout, inode;
                if (!(fields >> sl >> local >> remote >> st >> queues >> timer >> retransmits >> uid >>
                      timeout >> inode))
                    continue;
                if (st != "0A" || local.size() < 5 || local.compare(local.size() - 5, 5, want) != 0) continue;
                if (OwnsSocket(inode)) return true;
            }
        }
        return false;
    }

    bool OwnsSocket(const std::string& inode) const {
        const std::string target = "socket:[" + inode + "]";
        std::error_code ec;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError).string() == target) return true;
        }
        return false;
    }

    std::filesystem::path keys_;
    std::filesystem::path folder_;
    int port_ = -1;
    pid_t pid_ = -1;
    int stdin_ = -1;
};

// Steps frames until the condition holds, leaving the network thread real time between frames
// (game time runs at the world's frame rate meanwhile). Generous, for a loaded machine.
inline bool FramesUntil(HeadlessWorld& world, const std::function<bool()>& cond, double wallSeconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace br::test
