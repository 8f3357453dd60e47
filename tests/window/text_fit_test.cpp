// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of every language fits its control, measured with the fonts the program uses:
// the main window's buttons and labels (the next-generation button with each of its captions),
// and the high-score dialog's online label and online group.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "support/modal_answerer.h"
#include "teaching/pupil_texts.h"
#include "window/main_window.h"
#include "window/main_window_fixture.h"
#include "window/score_dialog.h"
#include "window/text_fit.h"

namespace {

using testing_support::ModalAnswerer;
using namespace window_testing;

// Every label and push button under root whose text is plain and on one line.
std::vector<std::pair<QWidget*, QString>> textsOf(QWidget* root) {
    std::vector<std::pair<QWidget*, QString>> texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->wordWrap() && !label->text().isEmpty() &&
            label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())) {
            texts.emplace_back(label, label->text());
        }
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        texts.emplace_back(button, button->text());
    }
    return texts;
}

TEST(TextFit, EveryTextOfEveryLanguageFitsItsControl) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    ASSERT_NE(scoreform, nullptr);
    for (const char* prefix : {"nl_", "en_", "de_", "es_", "fr_"}) {
        SCOPED_TRACE(prefix);
        w.form->changeLanguage(QString::fromLatin1(prefix));
        ASSERT_EQ(w.form->languagePrefix(), QString::fromLatin1(prefix));
        auto check = [](QWidget* control, const QString& text) {
            EXPECT_LE(shell::textOverflow(*control, text), 0)
                << control->objectName().toStdString() << ": \"" << text.toStdString()
                << "\" in " << control->font().pixelSize() << " px";
        };
        for (const auto& [control, text] : textsOf(w.form.get())) {
            check(control, text);
        }
        // The next-generation button's captions: before the cross, at it, after the game.
        game::ControlsState state = w.form->session().controls();
        for (int line : {4, 15, 28}) {
            state.advanceCaption = w.line(line);
            w.form->controlsChanged(state);
            check(w.c().advance, w.c().advance->text());
        }
        w.form->controlsChanged(w.form->session().controls());

        // The high-score dialog, with the online label of the language.
        scoreform->setOnlineLabelText(QString::fromStdString(w.line(53)));
        for (const auto& [control, text] : textsOf(scoreform)) {
            check(control, text);
        }
        // The online group's caption for a class with a code of the longest kind.
        auto* group = scoreform->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
        ASSERT_NE(group, nullptr);
        scoreform->setOnlineTitle(
            w.form->addedText(shell::kPupilFirstLine + shell::pupil_line::kClassOnline)
                .arg(QStringLiteral("WWWWWWWWWWWW")));
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                           group);
        EXPECT_LE(label.right(), group->width() - 8) << group->title().toStdString();
    }
}

}  // namespace
