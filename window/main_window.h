// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/field_painter.h"
#include "game/field_picture.h"
#include "game/front_end.h"
#include "game/game_session.h"
#include "genetics/plant.h"
#include "genetics/seeded_random.h"
#include "sound/sound_bank.h"
#include "sound/sound_output.h"
#include "sound/sound_player.h"
#include "sound/sound_switch.h"
#include "storage/high_score_table.h"
#include "storage/settings_file.h"
#include "text/language_table.h"
#include "window/main_window_layout.h"
#include "text/toolkit_language.h"

namespace scores {
class OnlineTopScores;
class TForm2;
class Tscoreform;
class UrlOpener;
}  // namespace scores

namespace shell {

class TAboutBox;
class TForm3;
class HighScoreBoard;
class TeachingTools;
class AccessFeatures;
class LookInside;
class OnlineListLoader;

// Where the program finds what it needs from outside: its folders, the sound output and the
// opener of web addresses. Tests put fakes here.
struct MainWindowServices {
    QString programDirectory;  // the data files; ends in a separator
    SoundOutput* soundOutput = nullptr;
    scores::UrlOpener* urlOpener = nullptr;  // web addresses go to the desktop's browser
    // "brixel.ini" and "thehighscore.txt"; ends in a separator. Empty: the program folder.
    QString writtenDirectory = {};
    // The folders whose "brixel.ini" holds the installation's settings, first found first;
    // each ends in a separator. Empty: the program folder alone.
    QStringList installationDirectories = {};
};

// The main window: the field, the score panel, the buttons and the menu. It runs the start-up
// sequence when created and again on a language change, takes the player's commands to the game
// session, and is the session's front end.
class TForm1 : public QMainWindow, public game::FrontEnd {
    Q_OBJECT
  public:
    explicit TForm1(MainWindowServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Creates the other four windows, after this one, in their order: the high-score dialog
    // (which loads the high-score table), the name dialog, the about box, the notice dialog.
    // Once only. None of them is seen before the player opens it, so the window makes them
    // itself as soon as it has painted for the first time, rather than hold up its first
    // picture; a command that needs one before then makes them at once.
    void createDialogs();

    // The start-up sequence; a language change runs it again.
    void FormCreate();

    const MainWindowControls& controls() const { return c_; }
    // The colour-blind-safe flowers, the keyboard play and the accessible names.
    AccessFeatures& access() const { return *access_; }
    game::GameSession& session() { return *session_; }
    // The class challenge code, the statistics window and the export of a game.
    TeachingTools& teaching() { return *teaching_; }
    const shell::LanguageTable& language() const { return language_; }
    // A text of a feature added after the first 54 lines: the chosen language's line, else the
    // English line, else the line's number in brackets (see AddedTexts).
    QString addedText(int line) const;
    scores::SettingsFile& settings() { return settings_; }
    // A choice the player makes in the window and the program keeps (general/language,
    // sound/type, general/colourblind): the player's own "brixel.ini", else the installation's
    // default for every player (see installationSetting); fallback when none sets a number.
    std::int32_t storedChoice(const char* section, const char* key, std::int32_t fallback) const;
    LookInside& lookInside() { return *lookInside_; }
    const QImage& fieldImage() const;
    QString languagePrefix() const { return languagePrefix_; }
    // The application's title: line 1 of the language once loaded; it heads error boxes.
    QString applicationTitle() const { return applicationTitle_; }

    // game::FrontEnd
    void showInformation(const std::string& text) override;
    void showError(const std::string& text) override;
    void showNotice(const std::string& text, game::NoticePicture picture) override;
    std::string askPlayerName() override;
    void showHighScores(int selectedRow) override;
    void playSound(const std::string& fileName) override;
    void controlsChanged(const game::ControlsState& state) override;
    void setText(game::WindowText place, const std::string& text) override;
    void clearField() override;
    void drawField(const game::FieldView& view) override;
    void drawMarker(int slot, bool selected) override;
    void saveFieldPicture() override;
    void restoreFieldPicture() override;
    void loadExplanation(const std::string& fileName) override;

  signals:
    // The window has painted for the first time and made its dialogs: what is left of the
    // program's start-up follows.
    void startUpFinished();

  public slots:
    void highscore1Click();
    void uitleg1Click();
    void About1Click();
    // "Give up this game": after a Yes to its question, the game ends with no score.
    void giveUpClick();
    // "Why this score?": how the score of the game was made, in a box.
    void showScoreReasons();
    void nosound1Click();
    void Soundcard1Click();
    void changeLanguage(const QString& prefix);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectControls();
    void applyStoredSound();
    // The sound menu's check marks, from the sound switch.
    void showSoundChecks();
    // The language menu's items with the prefix each one chooses.
    std::array<std::pair<QAction*, const char*>, 5> languageItems() const;
    // Shows the high-score dialog: the online label's text, the online top scores, modal.
    void showScoreDialog(int selectedRow);
    // The online fields from the texts of the list on show.
    void showOnlineList();
    // onlinelabelClick: sends the best game of the list to the score server.
    void uploadBestScore();
    // Hands address to the desktop; an address it turns down gets an error box with the reason.
    void openAddress(const QString& address);
    void reportRefusedAddress(const QString& address, const QString& reason);
    // The score server's address, an installation setting; empty when none is set.
    std::string onlineAddress() const;
    // Runs a handler; an error that escapes it is shown in an error box titled with the
    // application's title.
    void guarded(const std::function<void()>& handler);
    QString path(const QString& fileName) const { return services_.programDirectory + fileName; }
    QString writtenPath(const QString& fileName) const;
    // A setting of the installation (the score server, the about box's links, the defaults of
    // the player's choices): the player's own "brixel.ini", else the first of the
    // installation's that sets it; empty when none does.
    std::string installationSetting(const char* section, const char* key) const;

    MainWindowServices services_;
    MainWindowControls c_;

    genetics::SeededRandom random_;
    genetics::Plant founder_;
    shell::LanguageTable language_;
    // en_lang.txt, read the first time an added text is missing from the chosen language.
    mutable std::optional<shell::LanguageTable> english_;
    QString languagePrefix_ = QStringLiteral("en_");
    QString applicationTitle_ = QStringLiteral("Brixel game");
    scores::SettingsFile settings_;
    ToolkitLanguage toolkitLanguage_;
    std::vector<scores::SettingsFile> installationSettings_;
    SoundBank sounds_;
    SoundSwitch soundSwitch_;
    std::unique_ptr<SoundPlayer> soundPlayer_;

    std::unique_ptr<game::FieldPainter> painter_;
    game::FieldPicture savedField_;

    std::unique_ptr<scores::HighScoreTable> highScores_;
    std::unique_ptr<HighScoreBoard> scoreBoard_;
    std::unique_ptr<game::GameSession> session_;
    TeachingTools* teaching_ = nullptr;  // a child of this window
    AccessFeatures* access_ = nullptr;   // a child of the window
    LookInside* lookInside_ = nullptr;
    QAction* giveUpItem_ = nullptr;  // in the Level menu
    QLabel* scoreLink_ = nullptr;    // "Why this score?", shown once a game has been scored
    bool gameStartedThisRun_ = false;
    bool soundApplied_ = false;
    bool firstPaintSeen_ = false;

    OnlineListLoader* onlineList_ = nullptr;  // a child of the window
    std::string onlineCode_;                  // the class code of the list on show; empty: none
    scores::Tscoreform* scoreform_ = nullptr;
    scores::TForm2* form2_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    TForm3* form3_ = nullptr;
};

}  // namespace shell
