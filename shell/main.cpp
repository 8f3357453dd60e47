#include <cstdio>

#include "genetics/founder.h"

// The game's entry point. The window is still to come; until then the program says so.
int main() {
    const genetics::Plant founder = genetics::buildFounderPlant();
    std::printf(
        "Brixel: there is no game window yet.\n"
        "The genetics engine is built (founder plant with %d chromosome pairs); run the tests "
        "with: bash tools/test.sh\n",
        founder.pairCount());
    return 0;
}
