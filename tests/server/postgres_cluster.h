// SPDX-License-Identifier: GPL-3.0-or-later
// A throwaway PostgreSQL cluster for a test (tools/throwaway-postgres.sh): made in a temporary
// folder, on a Unix socket there only, stopped and removed when the object goes (and by a
// watchdog when the test process dies first). Tests skip when PostgreSQL is not installed.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace score_testing {

class PostgresCluster {
  public:
    PostgresCluster() {
        char base[] = "/tmp/brixel-pg-XXXXXX";
        if (::mkdtemp(base) == nullptr) {
            problem_ = "cannot make a temporary folder";
            return;
        }
        base_ = base;
        ::chmod(base, 0711);  // the cluster's owner (nobody under root) must pass
        folder_ = base_ + "/cluster";
        int status = 0;
        const std::string out = script("start", std::to_string(::getpid()), status);
        if (status == 77) {
            problem_ = "PostgreSQL is not installed (the postgresql package): " + out;
        } else if (status != 0 || out.find("host=") == std::string::npos) {
            problem_ = "the throwaway PostgreSQL did not start: " + out;
        } else {
            owner_ = out.substr(out.find("user=") + 5);
            while (!owner_.empty() && (owner_.back() == '\n' || owner_.back() == ' ')) {
                owner_.pop_back();
            }
        }
    }
    ~PostgresCluster() {
        if (!base_.empty()) {
            int status = 0;
            script("destroy", "", status);
            ::rmdir(base_.c_str());
        }
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Empty when the cluster runs, else why not (for GTEST_SKIP or a failure).
    const std::string& problem() const { return problem_; }

    std::string connection(const std::string& database = "postgres") const {
        return "host=" + folder_ + " dbname=" + database + " user=" + owner_;
    }

    // A new empty database; its connection string.
    std::string newDatabase() {
        const std::string name = "brixel_" + std::to_string(++databases_);
        const std::string error = execute(connection(), "CREATE DATABASE " + name);
        EXPECT_EQ(error, "") << "CREATE DATABASE " << name;
        return connection(name);
    }

    // Runs one SQL statement; the first column of the first row (or the error, with
    // "error: " before it, when it failed).
    static std::string execute(const std::string& connection, const std::string& sql) {
        PGconn* conn = PQconnectdb(connection.c_str());
        std::string answer;
        if (PQstatus(conn) != CONNECTION_OK) {
            answer = std::string("error: ") + PQerrorMessage(conn);
        } else {
            PGresult* result = PQexec(conn, sql.c_str());
            const auto status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK) {
                answer = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
            } else if (status != PGRES_COMMAND_OK) {
                answer = std::string("error: ") + PQresultErrorMessage(result);
            }
            PQclear(result);
        }
        PQfinish(conn);
        return answer;
    }

    // Stops the server (fast shutdown: sessions are ended), keeping the data.
    bool stop() { return run("stop"); }
    // Stops it as a crash would (immediate shutdown).
    bool kill() { return run("kill"); }
    // Starts it again on the same data.
    bool start() { return run("start"); }

  private:
    bool run(const char* command) {
        int status = 0;
        const std::string out = script(command, "", status);
        EXPECT_EQ(status, 0) << command << ": " << out;
        return status == 0;
    }

    // Runs the script; its standard output and error, and its exit status.
    std::string script(const char* command, const std::string& extra, int& status) const {
        const std::string line = std::string("bash '") + BRIXEL_THROWAWAY_POSTGRES + "' " +
                                 command + " '" + folder_ + "' " + extra + " 2>&1";
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) {
            status = -1;
            return "cannot run the script";
        }
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        const int wait = ::pclose(pipe);
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        return out;
    }

    std::string base_;
    std::string folder_;
    std::string owner_;
    std::string problem_;
    int databases_ = 0;
};

}  // namespace score_testing
