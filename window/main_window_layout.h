// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace shell {

class FieldView;

// The main window's controls, named as the layout names them.
struct MainWindowControls {
    QFrame* Panel1 = nullptr;
    FieldView* PaintBox1 = nullptr;
    QLabel* Label9 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QLabel* Panel2 = nullptr;  // the score panel; its caption is the score
    QLabel* Image1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* selall = nullptr;
    QToolButton* refreshbtn = nullptr;
    QPushButton* advance = nullptr;
    QPushButton* startbtn = nullptr;
    QLabel* Panel3 = nullptr;  // the status bar

    QAction* highscore1 = nullptr;
    QAction* uitleg1 = nullptr;
    QMenu* Sound1 = nullptr;
    QAction* nosound1 = nullptr;
    QAction* Soundcard1 = nullptr;
    QMenu* Level1 = nullptr;
    QAction* Level_1 = nullptr;
    QAction* level_2 = nullptr;
    QAction* level_3 = nullptr;
    QMenu* Language = nullptr;
    QAction* Nederlands = nullptr;
    QAction* English = nullptr;
    QAction* Deutsch = nullptr;
    QAction* Espanol = nullptr;
    QAction* Francais = nullptr;
    QAction* About1 = nullptr;
};

// Builds the main window's layout with the texts the layout gives before the language table
// replaces them. Pictures are read from the program directory.
MainWindowControls buildMainWindowLayout(QMainWindow& window, const QString& programDirectory);

}  // namespace shell
