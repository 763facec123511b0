// plumes-seeddb SQL_FILE OUTPUT: builds a SQLite database from an SQL text,
// replacing OUTPUT, so the seed databases that come with the app are built
// from committed text.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plumes-seeddb SQL_FILE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "plumes-seeddb: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out.parent_path());
    std::filesystem::path staging = out;
    staging += "-new";
    std::filesystem::remove(staging);
    sqlite3* db = nullptr;
    if (sqlite3_open(staging.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "plumes-seeddb: cannot create %s\n", staging.c_str());
        return 1;
    }
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "plumes-seeddb: %s\n", error ? error : "failed");
        sqlite3_free(error);
        sqlite3_close(db);
        return 1;
    }
    sqlite3_close(db);
    std::filesystem::rename(staging, out);
    return 0;
}
