// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "window/main_window_fixture.h"

namespace {

using window_testing::ProgramFolder;
using window_testing::Window;

// The access key of a caption ("&Level" gives L), or nothing.
QString accessKey(const QString& caption) {
    return QKeySequence::mnemonic(caption).toString().remove(QStringLiteral("Alt+")).toLower();
}

// Alt and a letter opens one menu only: in every language, every menu of the bar and every item
// of a menu has an access key of its own.
TEST(MenuBar, EveryLanguageGivesEachMenuAndItemAnAccessKeyOfItsOwn) {
    for (const char* prefix : {"en_", "nl_", "de_", "fr_", "es_"}) {
        ProgramFolder folder;
        folder.writeSettings(QByteArray("[general]\nlanguage=") + prefix + "\n");
        Window w(folder);
        ASSERT_EQ(w.form->languagePrefix(), QString::fromLatin1(prefix));

        std::map<QString, QString> bar;
        for (QAction* menu : w.form->menuBar()->actions()) {
            const QString key = accessKey(menu->text());
            EXPECT_FALSE(key.isEmpty()) << prefix << " " << menu->text().toStdString();
            if (key.isEmpty()) {
                continue;
            }
            EXPECT_TRUE(bar.emplace(key, menu->text()).second)
                << prefix << ": \"" << menu->text().toStdString() << "\" and \""
                << bar[key].toStdString() << "\" share Alt+" << key.toStdString();
            if (menu->menu() == nullptr) {
                continue;
            }
            std::map<QString, QString> items;
            for (QAction* item : menu->menu()->actions()) {
                const QString itemKey = accessKey(item->text());
                if (item->isSeparator() || itemKey.isEmpty()) {
                    continue;
                }
                EXPECT_TRUE(items.emplace(itemKey, item->text()).second)
                    << prefix << " " << menu->text().toStdString() << ": \""
                    << item->text().toStdString() << "\" and \"" << items[itemKey].toStdString()
                    << "\" share " << itemKey.toStdString();
            }
        }
    }
}

}  // namespace
