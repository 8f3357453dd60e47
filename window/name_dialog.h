// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

namespace scores {

// The player-name dialog shown before every game. It keeps the last name entered, so the next
// game proposes it again.
class TForm2 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the dialog modally with the whole name selected, and returns the text of the edit
    // field however the dialog was closed.
    QString askName();
    QLineEdit* edit() const { return Edit1_; }

  public slots:
    void BitBtn1Click();

  private:
    QLineEdit* Edit1_;
};

}  // namespace scores
