// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
class QSvgWidget;
class QTextEdit;

namespace shell {

// The notice dialog: one line of large red text under a picture that fits the moment.
class TForm3 : public QDialog {
    Q_OBJECT
  public:
    enum class Picture { Money, Cow, Frustration };

    // Pictures are read from the program directory.
    TForm3(const QString& programDirectory, QWidget* parent = nullptr);

    // Adds the text as a new last line, shows the picture, and waits until the dialog closes.
    void showNotice(const QString& text, Picture picture);

    // What the dialog shows now (for the window's tests).
    QString text() const;
    bool isPictureShown(Picture picture) const;

  public slots:
    // OK: hides the pictures, clears the text and closes the dialog.
    void BitBtn1Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void resetNotice();
    QSvgWidget* picture(Picture p) const;

    QSvgWidget* geldimg_;
    QSvgWidget* cowimg_;
    QSvgWidget* frustimg_;
    QTextEdit* Memo1_;
    QPushButton* BitBtn1_;
};

}  // namespace shell
