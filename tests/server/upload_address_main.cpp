// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the address the game opens to upload a high-score row, for tests that upload as the
// real game does: upload_address BASE NAME LENGTH LEVEL DATE SCORE [CODE]
#include <cstdio>
#include <string>

#include "genetics/seeded_random.h"
#include "online/upload_address.h"

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s BASE NAME LENGTH LEVEL DATE SCORE [CODE]\n", argv[0]);
        return 2;
    }
    genetics::SeededRandom random(20261213);
    const scores::UploadEntry entry{argv[6], argv[3], argv[4], argv[2], argv[5]};
    std::printf("%s\n", scores::uploadAddress(argv[1], entry, random, argc > 7 ? argv[7] : "")
                            .c_str());
    return 0;
}
