// plumes-skeletongen DESCRIPTION OUTPUT: writes the skeleton document of a
// compact description (see Description.hpp), replacing OUTPUT. The same
// description always gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Description.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plumes-skeletongen DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "plumes-skeletongen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string document;
    try {
        // The whole text is made in memory first, so a bad description ends the run before
        // anything on disk changes.
        document = skeletongen::documentFrom(text.str()).dump(2) + "\n";
    } catch (const skeletongen::DescriptionError& e) {
        std::fprintf(stderr, "plumes-skeletongen: %s: %s\n", argv[1], e.what());
        return 1;
    }
    std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out.parent_path());
    std::filesystem::path staging = out;
    // The staging file lies beside the output, so the rename stays in one directory and swaps the
    // finished document in at once.
    staging += "-new";
    {
        std::ofstream file(staging, std::ios::binary | std::ios::trunc);
        file << document;
        // One check covers a failed open, write or flush; the block then closes the file before
        // the rename.
        if (!file.flush()) {
            std::fprintf(stderr, "plumes-skeletongen: cannot write %s\n", staging.c_str());
            return 1;
        }
    }
    std::filesystem::rename(staging, out);
    return 0;
}
