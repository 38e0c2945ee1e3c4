// The cloud record on the local database server (tools/cloudserver, started here on a free
// loopback port): what mirroring a saved value costs the frame (the network work is on the
// cloud's worker thread), and how long 1,000 queued writes take to reach the server, as one
// player's record (one document) and spread over two documents in turn (the worst order).
// Without node the benchmarks report an error and measure nothing.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/CouchCloud.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "services/CloudRecord.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

// tools/cloudserver/cloudserver.py as a child process, for the whole program.
class LocalServer {
public:
    LocalServer() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string script =
            std::string(LETTERPATH_SOURCE_DIR) + "/tools/cloudserver/cloudserver.py";
        char python[] = "python3";
        std::string scriptArg = script;
        char* argv[] = {python, scriptArg.data(), nullptr};
        if (posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        FILE* out = ::fdopen(pipeEnds[0], "r");
        char line[256];
        // "cloud server on http://127.0.0.1:PORT (in memory; ...)"
        if (pid > 0 && out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
            const std::string text(line);
            const auto start = text.find("http://");
            if (start != std::string::npos) {
                url = text.substr(start, text.find(' ', start) - start);
            }
        }
        output = out;
    }
    ~LocalServer() {
        if (pid > 0) {
            ::kill(pid, SIGINT);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (output != nullptr) {
            std::fclose(output);
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    static LocalServer& Get() {
        static LocalServer server;
        return server;
    }

    std::string url;

private:
    pid_t pid = -1;
    FILE* output = nullptr;
};

struct SignedIn {
    lp::test::TempFolder dir;
    lp::MainThreadQueue queue;
    std::unique_ptr<lp::CouchCloud> cloud;
    std::string uid;

    explicit SignedIn(const std::string& url) {
        lp::CouchCloudSettings settings;
        settings.Url = url;
        settings.DataDir = dir.Path();
        cloud = std::make_unique<lp::CouchCloud>(std::move(settings), queue);
        cloud->SignInAnonymously(
            [this](const lp::CloudSignInResult& result) { uid = result.User.UserId; });
        queue.Drain();
        // The first write signs up; the server then makes the player's database.
        cloud->Set("uc_users/" + uid + "/regTime", 1);
        cloud->WaitUntilSent(std::chrono::seconds(20));
    }
};

// The local server with the game's log silenced; null (the benchmark skipped) without one.
const LocalServer* QuietServer(benchmark::State& state) {
    lp::SetLogSink([](lp::LogLevel, std::string_view) {});
    const LocalServer& server = LocalServer::Get();
    if (server.url.empty()) {
        state.SkipWithError("no local database server (node missing?)");
        return nullptr;
    }
    return &server;
}

void BM_CloudMirrorValueFrameCost(benchmark::State& state) {
    const LocalServer* server = QuietServer(state);
    if (server == nullptr) {
        return;
    }
    SignedIn player(server->url);
    lp::CloudRecordServices services;
    services.Cloud = player.cloud.get();
    lp::CloudRecord record(std::move(services));
    record.SetRunning(true);
    record.AuthStateChanged(lp::CloudUser{player.uid, ""});
    int64_t coins = 0;
    for (auto _ : state) {
        record.SavePlayerData("gamecoinnum", ++coins);
    }
    // After the timed loop: the writes still reach the server before the next benchmark.
    player.cloud->WaitUntilSent(std::chrono::seconds(30));
}
BENCHMARK(BM_CloudMirrorValueFrameCost)->Unit(benchmark::kMicrosecond);

// range(0): documents the writes take turns over (1: one record; 2: the worst order).
void BM_CloudDrainQueuedWrites(benchmark::State& state) {
    const LocalServer* server = QuietServer(state);
    if (server == nullptr) {
        return;
    }
    SignedIn player(server->url);
    const int documents = static_cast<int>(state.range(0));
    int64_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::string collection = i % documents == 0 ? "uc_users" : "uc_logins";
            player.cloud->Set(collection + "/" + player.uid + "/value" + std::to_string(i % 20),
                              ++value);
        }
        if (!player.cloud->WaitUntilSent(std::chrono::seconds(60))) {
            state.SkipWithError("the writes did not drain");
        }
    }
}
BENCHMARK(BM_CloudDrainQueuedWrites)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
