// An https server on loopback with a certificate authority made for it (tests/game/online/tls_service.py), for the
// tests and the benchmark of https transfers: started in a temporary folder of its own, stopped and removed with
// this object.
#pragma once

#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>

class CLoopbackTlsService {
public:
    // With plain, the same server speaks plain http (for a comparison).
    explicit CLoopbackTlsService(const std::string& sourceFolder, bool plain = false) : m_Plain(plain) {
        char pattern[] = "/tmp/caromble-tls-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_Folder = pattern;
        const std::string command =
            "exec python3 '" + sourceFolder + "/tests/game/online/tls_service.py' '" + m_Folder + "'" +
            (plain ? " --plain" : "");
        m_Process = popen(command.c_str(), "r");
        char authority[1024] = {};
        int pid = 0;
        if (m_Process == nullptr || std::fscanf(m_Process, "PORT %d CA %1023s PID %d", &m_Port, authority, &pid) != 3) {
            m_Port = 0;
            return;
        }
        m_Authority = authority;
        m_Pid = static_cast<pid_t>(pid);
    }
    ~CLoopbackTlsService() {
        if (m_Pid > 0)
            kill(m_Pid, SIGTERM);
        if (m_Process != nullptr)
            pclose(m_Process);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    CLoopbackTlsService(const CLoopbackTlsService&) = delete;
    CLoopbackTlsService& operator=(const CLoopbackTlsService&) = delete;

    // 0 when the server could not be started (no python3 or openssl).
    int GetPort() const { return m_Port; }
    std::string Url(const std::string& path) const {
        return (m_Plain ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(m_Port) + path;
    }
    // The server's folder: "/file/<name>" answers the file of that name put there.
    const std::string& GetFolder() const { return m_Folder; }
    // The authority's certificate (PEM).
    const std::string& GetAuthority() const { return m_Authority; }
    // A bundle of the system's authorities (when the file exists) followed by this server's: what a player's
    // game reads, with the loopback server trusted too.
    std::string MakeBundle(const std::string& systemBundle) const {
        const std::string bundle = m_Folder + "/bundle.pem";
        std::ofstream out(bundle, std::ios::binary);
        std::ifstream system(systemBundle, std::ios::binary);
        if (system)
            out << system.rdbuf();
        std::ifstream own(m_Authority, std::ios::binary);
        out << own.rdbuf();
        return bundle;
    }

private:
    std::string m_Folder;
    std::string m_Authority;
    FILE* m_Process = nullptr;
    pid_t m_Pid = 0;
    int m_Port = 0;
    bool m_Plain = false;
};
