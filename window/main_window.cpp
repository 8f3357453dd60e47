// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>

#include "genetics/founder.h"
#include "media/file/file_image.h"
#include "media/rtf/rtf_reader.h"
#include "online/online_top_scores.h"
#include "online/upload_address.h"
#include "online/url_opener.h"
#include "teaching/look_inside.h"
#include "teaching/look_inside_texts.h"
#include "teaching/pupil_texts.h"
#include "teaching/score_reasons.h"
#include "teaching/teaching_tools.h"
#include "text/added_texts.h"
#include "window/about_box.h"
#include "window/access_features.h"
#include "window/animation_widget.h"
#include "window/design_font.h"
#include "window/field_view.h"
#include "window/name_dialog.h"
#include "window/notice_dialog.h"
#include "window/online_list_loader.h"
#include "window/picture_files.h"
#include "window/score_dialog.h"
#include "window/text_fit.h"
#include "window/today.h"
#include "storage/decimal_text.h"

namespace shell {

// The high-score table as the game session reads it. The table comes into being with the
// high-score dialog, after the main window.
class HighScoreBoard : public game::ScoreBoard {
  public:
    // challengeCode gives the class challenge code of the game that ends, kept with its row.
    HighScoreBoard(const std::unique_ptr<scores::HighScoreTable>& table,
                   std::function<std::string()> challengeCode)
        : table_(table), challengeCode_(std::move(challengeCode)) {}

    // Returns an empty string when no table has been made yet or when the column or row lies
    // outside the table's fixed grid, so the session can ask for any cell at any time. For
    // example, column -1 or row kRows gives "".
    std::string cell(int column, int row) const override {
        if (!table_ || column < 0 || column >= scores::HighScoreTable::kColumns || row < 0 ||
            row >= scores::HighScoreTable::kRows) {
            return {};
        }
        return table_->cell(column, row);
    }
    // The challenge code is asked for at insert time, so the row keeps the code in force when the
    // game ends. Inserting before createDialogs has made the table throws instead of dropping the
    // score.
    int insert(int score, const std::string& name, int length, int level) override {
        if (!table_) {
            throw std::logic_error("the high-score table is not loaded");
        }
        return table_->insert(score, name, length, level, challengeCode_());
    }

  private:
    // This holds a reference to the window's owning pointer, not to the table itself, so the board
    // sees the table as soon as createDialogs fills highScores_. The referred pointer must outlive
    // this board.
    const std::unique_ptr<scores::HighScoreTable>& table_;
    std::function<std::string()> challengeCode_;
};

namespace {

// The smallest pixel size a text of the window is made to fit its control with.
constexpr int kSmallestText = 10;

// Language lines use '\r' as their line break (see uitleg1Click). Each one becomes '\n', so "\r\r"
// turns into an empty line between paragraphs.
QString qs(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

// writtenPath reads services_, so settings_ relies on services_ being initialised before it.
TForm1::TForm1(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      random_(genetics::SeededRandom::clockSeed()),
      settings_(writtenPath(QStringLiteral("brixel.ini")).toStdString()) {
    // With no installation directories given, the program directory alone is searched for
    // installation-wide settings.
    const QStringList installation = services_.installationDirectories.isEmpty()
                                         ? QStringList{services_.programDirectory}
                                         : services_.installationDirectories;
    // One settings file per folder, kept in the given order; installationSetting searches them in
    // this order.
    for (const QString& folder : installation) {
        installationSettings_.emplace_back((folder + QStringLiteral("brixel.ini")).toStdString());
    }
    c_ = buildMainWindowLayout(*this, services_.programDirectory);
    // A missing or unreadable picture is replaced by a plain white 24×24 image, so the painter
    // never gets a null image.
    QImage biohazard = QImage::fromData(readPictureFile(path(QStringLiteral("biohazard.bmp"))));
    if (biohazard.isNull()) {
        biohazard = QImage(24, 24, QImage::Format_RGB32);
        biohazard.fill(Qt::white);
    }
    // The painter draws straight into the field view's image. Each draw call below is therefore
    // followed by PaintBox1->update(), which makes the view show the new pixels.
    painter_ = std::make_unique<game::FieldPainter>(c_.PaintBox1->image(), biohazard);
    soundPlayer_ = std::make_unique<SoundPlayer>(sounds_, soundSwitch_, *services_.soundOutput);
    // The code item is off during a game: the code in force at its end is the one it began with.
    scoreBoard_ = std::make_unique<HighScoreBoard>(
        highScores_, [this] { return teaching_ ? teaching_->challengeCode() : std::string(); });
    session_ =
        std::make_unique<game::GameSession>(*this, language_, *scoreBoard_, random_, founder_);
    // Added lines reach the teaching tools through addedText, so their lines missing from the
    // chosen language fall back to the English file.
    teaching_ = new TeachingTools(*this, {c_.Level1, c_.About1, c_.Panel3}, *session_, random_,
                                  settings_, [this](int line) { return addedText(line); });
    access_ = new AccessFeatures(*this, *painter_);
    // "Why this score?", at the right end of the status line, under the score panel.
    scoreLink_ = new QLabel(c_.Panel3);
    scoreLink_->setObjectName(QStringLiteral("whyscore"));
    // The link is 180 px wide and ends 4 px short of the panel's right edge. For example, with a
    // 600 px panel it spans x 416 to 596, and it is 2 px inset at top and bottom.
    scoreLink_->setGeometry(c_.Panel3->width() - 184, 2, 180, c_.Panel3->height() - 4);
    scoreLink_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scoreLink_->setFont(game::designFont("Arial", 13, {.underline = true}));
    QPalette linkColour = scoreLink_->palette();
    linkColour.setColor(QPalette::WindowText, QColor(0, 0, 255));
    scoreLink_->setPalette(linkColour);
    scoreLink_->setCursor(Qt::PointingHandCursor);
    // Clicks on the label are caught in eventFilter, which opens the score reasons. The label
    // stays hidden until controlsChanged finds a score breakdown.
    scoreLink_->installEventFilter(this);
    scoreLink_->hide();
    c_.Level1->addSeparator();
    // The item's text is set in FormCreate, and controlsChanged decides when it is enabled.
    giveUpItem_ = c_.Level1->addAction(QString());
    giveUpItem_->setObjectName(QStringLiteral("giveup1"));
    giveUpItem_->setEnabled(false);
    // LookInside numbers its lines from zero; this lambda shifts them to their place after
    // kLookInsideFirstLine.
    lookInside_ = new LookInside(*this, c_.Language->menuAction(), *session_, [this](int offset) {
        return addedText(kLookInsideFirstLine + offset);
    });
    // Signals are connected before FormCreate, because FormCreate runs session_->startUp(), which
    // may already report controls and texts.
    connectControls();
    FormCreate();
}

TForm1::~TForm1() = default;

// This is plain concatenation, so each directory must already end with a separator. For example,
// "/home/p/.config/brixel/" + "brixel.ini". With no written directory, files go to the program
// directory.
QString TForm1::writtenPath(const QString& fileName) const {
    return (services_.writtenDirectory.isEmpty() ? services_.programDirectory
                                                 : services_.writtenDirectory) +
           fileName;
}

// The player's own file is read first. Then the installation files are read in order, and the
// first non-empty value wins. A file with the same path as the player's is skipped, so it is not
// read twice. An empty value counts the same as a missing one.
std::string TForm1::installationSetting(const char* section, const char* key) const {
    std::string value = settings_.readText(section, key, "");
    for (const scores::SettingsFile& file : installationSettings_) {
        if (!value.empty()) {
            break;
        }
        if (file.path() != settings_.path()) {
            value = file.readText(section, key, "");
        }
    }
    return value;
}

std::int32_t TForm1::storedChoice(const char* section, const char* key,
                                  std::int32_t fallback) const {
    // An empty or unreadable value gives the fallback. For example, "abc" or a missing key returns
    // fallback.
    return scores::parseInt32(installationSetting(section, key)).value_or(fallback);
}

const QImage& TForm1::fieldImage() const {
    return c_.PaintBox1->image();
}

// Dialogs and the high-score table are made lazily, on first need, by the start button, the first
// paint, notices and menus. The scoreform_ check makes every later call do nothing.
void TForm1::createDialogs() {
    if (scoreform_ != nullptr) {
        return;
    }
    scoreform_ = new scores::Tscoreform(this);
    highScores_ = std::make_unique<scores::HighScoreTable>(settings_,
                                                           [] { return scores::todayShortDate(); });
    // A load failure is reported in a box, but highScores_ stays made, so later inserts still work
    // on whatever was read.
    guarded([this] { highScores_->load(); });
    onlineList_ = new OnlineListLoader(
        writtenPath(QString::fromLatin1(scores::OnlineTopScores::kFileName)), {}, this);
    // The list is shown only while the dialog still waits for it, and only for the code the dialog
    // asked for. A late download for another class code is left for a later request.
    connect(onlineList_, &OnlineListLoader::finished, this, [this](const QString& code) {
        if (scoreform_->onlineLoading() && code.toStdString() == onlineCode_) {
            showOnlineList();
        }
    });
    auto* animation = new AnimationWidget(scoreform_->animationPanel());
    animation->setObjectName(QStringLiteral("Animate1"));
    animation->setGeometry(37, 16, 28, 124);
    animation->open(path(QStringLiteral("dna2.avi")));
    connect(scoreform_, &scores::Tscoreform::onlinelabelClicked, this, &TForm1::uploadBestScore);
    form2_ = new scores::TForm2(this);
    auto setting = [this](const char* key) {
        return QString::fromStdString(installationSetting("about", key));
    };
    aboutBox_ = new TAboutBox(
        services_.programDirectory,
        {setting("maker"), setting("institute"), setting("partner"), setting("funder")},
        [this](const QString& address) {
            // An empty address from the about box opens nothing and reports nothing.
            if (!address.isEmpty()) {
                openAddress(address);
            }
        },
        this);
    form3_ = new TForm3(services_.programDirectory, this);
}

void TForm1::FormCreate() {
    // FormCreate runs once at construction and again on each language change. Everything inside is
    // guarded, so a failure shows a box and skips the remaining steps of this pass.
    guarded([this] {
        // With a class challenge code, the clock is not used for a new seed; the source keeps the
        // state the code set.
        if (teaching_->challengeCode().empty()) {
            // With a class challenge code, Start seeds the game's source; nothing else may.
            random_ = genetics::SeededRandom(genetics::SeededRandom::clockSeed());
        }
        // The table is emptied before loading, so no line of the previous language survives a
        // shorter new file.
        language_ = LanguageTable();
        sounds_.load(services_.programDirectory.toStdString());
        const std::string language = installationSetting("general", "language");
        // With no setting, the prefix is "en_". The prefix starts every language file name, for
        // example "en_lang.txt" or "en_tekst2.rtf".
        languagePrefix_ = QString::fromStdString(language.empty() ? "en_" : language);
        toolkitLanguage_.use(languagePrefix_);
        language_.load((services_.programDirectory + languagePrefix_ + QStringLiteral("lang.txt"))
                           .toStdString());
        applicationTitle_ = qs(language_.lineAt(1));
        session_->startUp();
        c_.advance->setStatusTip(qs(language_.lineAt(42)));
        c_.BitBtn1->setText(qs(language_.lineAt(43)));
        c_.highscore1->setText(qs(language_.lineAt(44)));
        c_.uitleg1->setText(qs(language_.lineAt(45)));
        c_.Label2->setText(qs(language_.lineAt(46)));
        c_.Label7->setText(qs(language_.lineAt(47)));
        c_.selall->setText(qs(language_.lineAt(48)));
        // Each caption shrinks until it fits its control, but never below kSmallestText pixels.
        for (QWidget* control : {static_cast<QWidget*>(c_.BitBtn1),
                                 static_cast<QWidget*>(c_.selall), static_cast<QWidget*>(c_.Label2),
                                 static_cast<QWidget*>(c_.Label7)}) {
            fitText(*control, kSmallestText);
        }
        giveUpItem_->setText(addedText(kPupilFirstLine + pupil_line::kGiveUpItem));
        scoreLink_->setText(addedText(kPupilFirstLine + pupil_line::kWhyThisScore));
        fitText(*scoreLink_, kSmallestText);
        teaching_->applyTexts();
        access_->applyTexts();
        lookInside_->applyTexts();
        // The explanation of the level in force: at start level 1; after a language change the
        // level the player chose, which stays in force.
        const int level = session_->level();
        // Level 3 reads tekst3.rtf, level 2 reads tekst2.rtf, and any other level reads tekst.rtf.
        loadExplanation(level == 3 ? "tekst3.rtf" : level == 2 ? "tekst2.rtf" : "tekst.rtf");
        // This is applied only on the first pass, so a language change keeps the sound choice made
        // in this run.
        applyStoredSound();
        painter_->prepare();
        c_.PaintBox1->update();
        founder_ = genetics::buildFounderPlant();
    });
    // A language change in the middle of a game: the field of the game on show, again.
    session_->redrawField();
}

// A line number beyond the chosen language's file loads the English file, once, on first need. If
// that file cannot be read, the empty table is kept and no further attempt is made.
QString TForm1::addedText(int line) const {
    if (line >= language_.lineCount() && !english_) {
        english_.emplace();
        try {
            english_->load(path(QStringLiteral("en_lang.txt")).toStdString());
        } catch (const LanguageFileUnreadable&) {
            // Without the English file the line's number stands in for the text.
        }
    }
    // kNone is used while no English table has been made, so AddedTexts always gets a table to
    // read from.
    static const LanguageTable kNone;
    return qs(AddedTexts(language_, english_ ? *english_ : kNone).line(line));
}

// The sound choice stored when the program last closed holds from the start of the run; a
// language change keeps the choice of this run.
void TForm1::applyStoredSound() {
    if (soundApplied_) {
        return;
    }
    soundApplied_ = true;
    // Any stored value other than kOff means sound on, including a missing or unreadable value.
    if (storedChoice("sound", "type", SoundSwitch::kOn) == SoundSwitch::kOff) {
        nosound1Click();
    } else {
        Soundcard1Click();
    }
}

// Only std::exception is caught. Before the first language load, applicationTitle_ is still empty,
// so the box has no title.
void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, applicationTitle_, QString::fromStdString(e.what()));
    }
}

void TForm1::connectControls() {
    connect(c_.startbtn, &QPushButton::clicked, this, [this] {
        // The table is made before the game starts, so the session's insert at the game's end
        // finds it.
        createDialogs();  // the high-score table, read at the start of a game
        gameStartedThisRun_ = true;
        teaching_->beforeStart();
        session_->startGame();
        teaching_->afterStart();
    });
    connect(c_.advance, &QPushButton::clicked, this, [this] {
        session_->advanceGeneration();
        teaching_->afterStep();
    });
    connect(c_.selall, &QPushButton::clicked, this, [this] { session_->selectAll(); });
    connect(c_.BitBtn1, &QPushButton::clicked, this, [this] { session_->clearSelectionClick(); });
    connect(c_.refreshbtn, &QToolButton::clicked, this, [this] { session_->refreshField(); });
    // LookInside gets the first claim on a press. Only a press it does not take toggles the plant
    // at that x. A right press sends both signals.
    connect(c_.PaintBox1, &FieldView::pressed, this, [this](int x) {
        if (!lookInside_->takeClick(x)) {
            session_->toggleSelection(x);
        }
    });
    connect(c_.PaintBox1, &FieldView::rightPressed, lookInside_, &LookInside::rightClick);
    connect(c_.Level_1, &QAction::triggered, this, [this] { session_->chooseLevel(1); });
    connect(c_.level_2, &QAction::triggered, this, [this] { session_->chooseLevel(2); });
    connect(c_.level_3, &QAction::triggered, this, [this] { session_->chooseLevel(3); });
    connect(giveUpItem_, &QAction::triggered, this, &TForm1::giveUpClick);
    connect(c_.highscore1, &QAction::triggered, this, &TForm1::highscore1Click);
    connect(c_.uitleg1, &QAction::triggered, this, &TForm1::uitleg1Click);
    connect(c_.About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(c_.nosound1, &QAction::triggered, this, &TForm1::nosound1Click);
    connect(c_.Soundcard1, &QAction::triggered, this, &TForm1::Soundcard1Click);
    // Each language item passes its own file prefix to changeLanguage.
    for (const auto& [action, prefix] : languageItems()) {
        const QString p = QString::fromLatin1(prefix);
        connect(action, &QAction::triggered, this, [this, p] { changeLanguage(p); });
    }
    c_.Image1->installEventFilter(this);
}

bool TForm1::event(QEvent* event) {
    // This reacts to the first paint only. The queued call runs after this paint has finished, so
    // the window is on screen before the dialogs are made and startUpFinished is emitted.
    if (event->type() == QEvent::Paint && !firstPaintSeen_) {
        firstPaintSeen_ = true;
        // Queued: the dialogs come after this paint and the children's, once the picture is up.
        QMetaObject::invokeMethod(
            this,
            [this] {
                createDialogs();
                emit startUpFinished();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the press, so the picture and the label never see it.
    if (watched == c_.Image1 && event->type() == QEvent::MouseButtonPress) {
        About1Click();
        return true;
    }
    if (watched == scoreLink_ && event->type() == QEvent::MouseButtonPress) {
        showScoreReasons();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- game::FrontEnd ---------------------------------------------------------------------------

void TForm1::showInformation(const std::string& text) {
    QMessageBox::information(this, boxTitle(BoxTitle::Information), qs(text));
}

void TForm1::showError(const std::string& text) {
    QMessageBox::critical(this, boxTitle(BoxTitle::Error), qs(text));
}

void TForm1::showNotice(const std::string& text, game::NoticePicture picture) {
    createDialogs();
    // Money and Cow map to their pictures. Every other notice shows the frustration picture.
    const TForm3::Picture p = picture == game::NoticePicture::Money ? TForm3::Picture::Money
                              : picture == game::NoticePicture::Cow ? TForm3::Picture::Cow
                                                                    : TForm3::Picture::Frustration;
    form3_->showNotice(qs(text), p);
}

std::string TForm1::askPlayerName() {
    createDialogs();
    return form2_->askName().toStdString();
}

void TForm1::showHighScores(int selectedRow) {
    showScoreDialog(selectedRow);
}

void TForm1::playSound(const std::string& fileName) {
    // A file name that is not in the sound bank raises out_of_range, and it is silently ignored.
    try {
        soundPlayer_->playSound(fileName);
    } catch (const std::out_of_range&) {
        // Not a sound of the bank: nothing to play.
    }
}

// The whole control state is applied on every call, so each call must carry a complete state, not
// a difference.
void TForm1::controlsChanged(const game::ControlsState& s) {
    c_.startbtn->setVisible(s.startShown);
    c_.advance->setVisible(s.advanceShown);
    c_.advance->setEnabled(s.advanceEnabled);
    c_.advance->setText(qs(s.advanceCaption));
    fitText(*c_.advance, kSmallestText);
    c_.selall->setEnabled(s.selectAllEnabled);
    c_.BitBtn1->setEnabled(s.clearSelectionEnabled);
    c_.refreshbtn->setEnabled(s.refreshEnabled);
    for (QAction* item : {c_.Level_1, c_.level_2, c_.level_3}) {
        item->setEnabled(s.levelItemsEnabled);
    }
    // The same test guards giveUpClick, so the menu state and the handler agree.
    giveUpItem_->setEnabled(game::GameSession::canGiveUp(s));
    scoreLink_->setVisible(session_->scoreBreakdown().has_value());
    c_.Level_1->setChecked(s.checkedLevel == 1);
    c_.level_2->setChecked(s.checkedLevel == 2);
    c_.level_3->setChecked(s.checkedLevel == 3);
    // The scroll position is reset only when the explanation goes from hidden to shown, not on
    // every update.
    if (s.explanationShown && c_.RichEdit1->isHidden()) {
        // The explanation comes back after a game: read from the top again.
        c_.RichEdit1->verticalScrollBar()->setValue(0);
    }
    c_.RichEdit1->setVisible(s.explanationShown);
    c_.PaintBox1->setToolTip(qs(s.fieldHint));
    access_->controlsChanged(s);
    lookInside_->sessionChanged();
}

void TForm1::setText(game::WindowText place, const std::string& text) {
    const QString t = qs(text);
    switch (place) {
        case game::WindowText::Panel2:
            c_.Panel2->setText(t);
            // repaint, unlike update, draws the panel at once, before control returns to the event
            // loop.
            c_.Panel2->repaint();
            break;
        case game::WindowText::Panel3:
            c_.Panel3->setText(t);
            break;
        case game::WindowText::Label3:
            c_.Label3->setText(t);
            break;
        case game::WindowText::Label4:
            c_.Label4->setText(t);
            break;
        case game::WindowText::Label6:
            c_.Label6->setText(t);
            break;
        case game::WindowText::Label8:
            c_.Label8->setText(t);
            break;
        case game::WindowText::Label9:
            c_.Label9->setText(t);
            // Label9 grows or shrinks to its new text.
            c_.Label9->adjustSize();
            break;
        case game::WindowText::Caption:
            setWindowTitle(t);
            break;
    }
}

void TForm1::clearField() {
    painter_->clear();
    access_->fieldCleared();
    c_.PaintBox1->update();
}

void TForm1::drawField(const game::FieldView& view) {
    painter_->drawField(view);
    access_->fieldDrawn(view);
    c_.PaintBox1->update();
}

void TForm1::drawMarker(int slot, bool selected) {
    painter_->drawMarker(slot, selected);
    access_->markerDrawn(slot, selected);
    c_.PaintBox1->update();
}

void TForm1::saveFieldPicture() {
    savedField_.save(c_.PaintBox1->image());
}

void TForm1::restoreFieldPicture() {
    // Nothing is restored and the view is not repainted when no picture has been saved.
    if (!savedField_.isEmpty()) {
        savedField_.restore(c_.PaintBox1->image());
        c_.PaintBox1->update();
    }
}

void TForm1::loadExplanation(const std::string& fileName) {
    // The file is looked up under the current language prefix. On failure, an error box is shown
    // and the cursor is left where it was.
    const auto result = rtf::loadRtfFile(path(languagePrefix_ + QString::fromStdString(fileName)),
                                         *c_.RichEdit1->document());
    if (!result) {
        QMessageBox::critical(this, applicationTitle_, result.error);
        return;
    }
    c_.RichEdit1->moveCursor(QTextCursor::Start);
    c_.RichEdit1->ensureCursorVisible();
}

// --- menu handlers ----------------------------------------------------------------------------

void TForm1::showScoreDialog(int selectedRow) {
    createDialogs();
    // The dialog reads cells through this callback; with no table, every cell is empty.
    scoreform_->showCells([this](int column, int row) {
        return highScores_ ? QString::fromStdString(highScores_->cell(column, row)) : QString();
    });
    scoreform_->selectRow(selectedRow);
    scoreform_->setOnlineLabelText(qs(language_.lineAt(53)));
    // The dialog shows at once; the online fields fill when the list's download ends.
    onlineCode_ = teaching_->challengeCode();
    scoreform_->setOnlineTitle(onlineCode_.empty()
                                   ? QStringLiteral("Internet top scores")
                                   : addedText(kPupilFirstLine + pupil_line::kClassOnline)
                                         .arg(QString::fromStdString(onlineCode_)));
    // When a download is pending, a loading text is shown. Otherwise the list already held for
    // this code is shown at once.
    if (onlineList_->request(onlineAddress(), onlineCode_)) {
        scoreform_->showOnlineLoading(addedText(kPupilFirstLine + pupil_line::kOnlineLoading));
    } else {
        showOnlineList();
    }
    // exec is modal: this returns only after the player closes the dialog.
    scoreform_->exec();
}

void TForm1::showOnlineList() {
    const scores::OnlineTopScores& list = onlineList_->list(onlineCode_);
    scoreform_->showOnlineTexts(list.field(1), list.field(2), list.field(3));
}

std::string TForm1::onlineAddress() const {
    return installationSetting("online", "address");
}

void TForm1::uploadBestScore() {
    const std::string address = onlineAddress();
    // Nothing is uploaded without an online address or a loaded table.
    if (address.empty() || !highScores_) {
        return;
    }
    const auto& t = *highScores_;
    // The four letters come from a source of the upload's own, seeded from the clock: the
    // game's source is never drawn from or seeded outside the game's steps.
    genetics::SeededRandom uploadRandom(genetics::SeededRandom::clockSeed());
    // The five cells of row 1, columns 1 to 5, together with that row's challenge code, make up
    // the upload.
    const std::string upload = scores::uploadAddress(
        address, {t.cell(1, 1), t.cell(2, 1), t.cell(3, 1), t.cell(4, 1), t.cell(5, 1)},
        uploadRandom, t.challengeCode(1));
    if (!upload.empty()) {
        openAddress(QString::fromStdString(upload));
    }
}

void TForm1::openAddress(const QString& address) {
    // An empty return means the opener accepted the address; any other text is the reason it
    // refused, and that is reported.
    const QString refusal = services_.urlOpener->open(address);
    if (!refusal.isEmpty()) {
        reportRefusedAddress(address, refusal);
    }
}

void TForm1::reportRefusedAddress(const QString& address, const QString& reason) {
    QMessageBox::critical(this, applicationTitle_,
                          QStringLiteral("Cannot open the address %1 (%2)").arg(address, reason));
}

void TForm1::highscore1Click() {
    guarded([this] {
        showScoreDialog(0);
        // The field is redrawn only once a game has started in this run, because before then there
        // is no field to restore.
        if (gameStartedThisRun_) {
            session_->redrawField();
        }
    });
}

void TForm1::uitleg1Click() {
    guarded([this] {
        const std::string text = language_.lineAt(36) + "\r\r" + language_.lineAt(37) + "\r" +
                                 language_.lineAt(38) + "\r" + language_.lineAt(39) + "\r" +
                                 language_.lineAt(40);
        showInformation(text);
        if (c_.RichEdit1->isHidden()) {
            session_->redrawField();
        }
    });
}

void TForm1::About1Click() {
    createDialogs();
    aboutBox_->exec();
    // The field is redrawn only while the explanation is hidden, because otherwise the explanation
    // covers the field.
    if (c_.RichEdit1->isHidden()) {
        session_->redrawField();
    }
}

void TForm1::showScoreReasons() {
    const auto& breakdown = session_->scoreBreakdown();
    // With no score breakdown there is nothing to explain, so no box appears.
    if (!breakdown) {
        return;
    }
    QMessageBox::information(
        this, addedText(kPupilFirstLine + pupil_line::kWhyThisScore),
        scoreReasonsText(*breakdown, [this](int line) { return addedText(line); }));
    if (c_.RichEdit1->isHidden()) {
        session_->redrawField();
    }
}

void TForm1::giveUpClick() {
    // Checked again on trigger, against the session's current controls. The question defaults to
    // No, so Escape or Enter does not give up.
    if (!game::GameSession::canGiveUp(session_->controls())) {
        return;
    }
    const QString question = addedText(kPupilFirstLine + pupil_line::kGiveUpQuestion);
    if (QMessageBox::question(this, applicationTitle_, question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    session_->giveUp();
    teaching_->afterStep();
}

void TForm1::nosound1Click() {
    soundSwitch_.nosound1Click();
    showSoundChecks();
}

void TForm1::Soundcard1Click() {
    soundSwitch_.Soundcard1Click();
    showSoundChecks();
}

void TForm1::showSoundChecks() {
    c_.nosound1->setChecked(soundSwitch_.nosoundChecked());
    c_.Soundcard1->setChecked(soundSwitch_.soundcardChecked());
}

std::array<std::pair<QAction*, const char*>, 5> TForm1::languageItems() const {
    return {{{c_.Nederlands, "nl_"},
             {c_.English, "en_"},
             {c_.Deutsch, "de_"},
             {c_.Espanol, "es_"},
             {c_.Francais, "fr_"}}};
}

void TForm1::changeLanguage(const QString& prefix) {
    for (const auto& [action, p] : languageItems()) {
        // Only the item with the chosen prefix stays checked.
        action->setChecked(prefix == QLatin1String(p));
    }
    try {
        // The choice is written before FormCreate, because FormCreate reads the language back
        // through installationSetting. If the write fails, the old language stays in force.
        settings_.writeText("general", "language", prefix.toStdString());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, applicationTitle_, QString::fromStdString(e.what()));
        return;
    }
    FormCreate();
}

void TForm1::closeEvent(QCloseEvent* event) {
    QString question;
    try {
        question = qs(language_.lineAt(41));
    } catch (const std::exception&) {
        question = QStringLiteral("Quit?");
    }
    const bool yes = QMessageBox::warning(this, boxTitle(BoxTitle::Warning), question,
                                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    try {
        // The sound state is written whatever the answer, even when the player declines to close.
        settings_.writeInteger("sound", "type", soundSwitch_.soundState());
    } catch (const std::exception& e) {
        // The setting is lost, but the player's answer stands.
        QMessageBox::critical(this, applicationTitle_, QString::fromStdString(e.what()));
    }
    if (yes) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace shell
