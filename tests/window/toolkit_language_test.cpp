// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own texts in the chosen language: the buttons of Qt's message boxes from Qt's
// translations (Debian's qt6-translations-l10n; the tests that need its files skip without
// them) and the titles of the three kinds of box, switched with the game's language.
#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "window/main_window_fixture.h"
#include "text/toolkit_language.h"
#include "support/modal_answerer.h"

namespace {

using shell::BoxTitle;
using shell::boxTitle;
using shell::ToolkitLanguage;
using testing_support::ModalAnswerer;
using window_testing::ProgramFolder;
using window_testing::Window;

// Tests that need Qt's own message-box translations check for the German qtbase file in Qt's
// translations folder and skip when it is absent.
bool qtTranslationsInstalled() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_de.qm"));
}

// A button's text as it reads, without its shortcut mark.
QString shown(const QAbstractButton* button) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text;
}

// A new box is built for each call so that its Yes text comes from the translators installed at
// that moment; its title and question are placeholders.
QString yesOfANewBox() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    return shown(box.button(QMessageBox::Yes));
}

TEST(ToolkitLanguage, TheBoxTitlesFollowTheLanguage) {
    struct Case {
        const char* prefix;
        const char* information;
        const char* warning;
        const char* error;
    };
    // The prefix xx_ is not one of the game's languages, so use() falls back to English and the
    // English titles are expected, just as for en_.
    const Case cases[] = {
        {"nl_", "Informatie", "Waarschuwing", "Fout"},
        {"de_", "Information", "Warnung", "Fehler"},
        {"es_", "Información", "Advertencia", "Error"},
        {"fr_", "Information", "Avertissement", "Erreur"},
        {"en_", "Information", "Warning", "Error"},
        {"xx_", "Information", "Warning", "Error"},
    };
    // One ToolkitLanguage serves every case, so each use() must replace the titles the previous
    // case installed rather than add to them.
    ToolkitLanguage language;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        language.use(QString::fromLatin1(c.prefix));
        EXPECT_EQ(boxTitle(BoxTitle::Information), QString::fromUtf8(c.information));
        EXPECT_EQ(boxTitle(BoxTitle::Warning), QString::fromUtf8(c.warning));
        EXPECT_EQ(boxTitle(BoxTitle::Error), QString::fromUtf8(c.error));
    }
}

TEST(ToolkitLanguage, TheButtonsOfABoxComeFromQtsTranslations) {
    if (!qtTranslationsInstalled()) {
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    }
    struct Case {
        const char* prefix;
        const char* yes;
    };
    // German comes first and last, so the list also checks that returning to a language after
    // English loads its Qt file again.
    const Case cases[] = {{"de_", "Ja"}, {"nl_", "Ja"}, {"fr_", "Oui"},
                          {"es_", "Sí"}, {"en_", "Yes"}, {"de_", "Ja"}};
    {
        // The braces scope the ToolkitLanguage, so its destructor has run before the two checks
        // after the block.
        ToolkitLanguage language;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.prefix);
            // The test expects use() to report a loaded Qt file for every prefix but en_, which
            // loads none.
            EXPECT_EQ(language.use(QString::fromLatin1(c.prefix)), std::string(c.prefix) != "en_");
            EXPECT_EQ(yesOfANewBox(), QString::fromUtf8(c.yes));
        }
    }
    // With its owner destroyed, both translators are gone from the application, and a new box
    // reads English again.
    EXPECT_EQ(yesOfANewBox(), QStringLiteral("Yes")) << "the translations go with their owner";
    // The title translator was removed together with Qt's file, so the title falls back to its
    // English source.
    EXPECT_EQ(boxTitle(BoxTitle::Warning), QStringLiteral("Warning"));
}

// The close question of a German window reads German throughout, and an English one after the
// player chose English.
TEST(ToolkitLanguage, TheWindowsCloseQuestionIsInTheChosenLanguage) {
    if (!qtTranslationsInstalled()) {
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    }
    ProgramFolder folder;
    // The settings file picks German before the window is made, so the first close question must
    // already be German.
    folder.writeSettings("[general]\nlanguage=de_\n");
    std::vector<QString> seen;
    // Every modal that opens must be a message box; its title and its Yes and No texts are
    // recorded as one bar-joined string, and No is clicked so the window stays open.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.push_back(box->windowTitle() + QLatin1Char('|') +
                       shown(box->button(QMessageBox::Yes)) + QLatin1Char('|') +
                       shown(box->button(QMessageBox::No)));
        box->button(QMessageBox::No)->click();
    });
    Window w(folder);
    // close() reports false because the answer No refused it.
    EXPECT_FALSE(w.form->close());
    w.form->changeLanguage(QStringLiteral("en_"));
    EXPECT_FALSE(w.form->close());
    w.form->changeLanguage(QStringLiteral("es_"));
    EXPECT_FALSE(w.form->close());
    // Spanish No reads the same as English, so the title and Yes are what tell that case apart.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Warnung|Ja|Nein"),
                                          QStringLiteral("Warning|Yes|No"),
                                          QStringLiteral("Advertencia|Sí|No")}));
}

}  // namespace
