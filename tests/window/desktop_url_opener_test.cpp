// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's URL opener turns down an address that is not valid in strict mode, and says why
// rather than dropping it.
#include "window/desktop_url_opener.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopUrlOpener, AnAddressThatIsNotStrictlyValidIsRefusedWithItsReason) {
    scores::DesktopUrlOpener opener;
    for (const char* address : {"http://127.0.0.1:9/upload_score.php?naam=a\"b",
                                "http://127.0.0.1:9/upload_score.php?naam=a b",
                                "http://127.0.0.1:9/upload_score.php?naam={x}",
                                "http://127.0.0.1:9/upload_score.php?naam=a%zz"}) {
        const QString reason = opener.open(QString::fromLatin1(address));
        EXPECT_FALSE(reason.isEmpty()) << address;
    }
}

}  // namespace
