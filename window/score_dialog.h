// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace scores {

// The high-score dialog: the grid of the ten best games, the online label, the online top
// scores of the three levels, and the panel that holds the animation.
class Tscoreform : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 11;

    explicit Tscoreform(QWidget* parent = nullptr);

    // Fills every cell of the grid from the table (column, row).
    void showCells(const std::function<QString(int column, int row)>& cell);
    // Highlights row r from the rank column through the name column; column 4 becomes current.
    void selectRow(int row);
    QString cellText(int column, int row) const;

    void setOnlineLabelText(const QString& text);
    QLineEdit* nivo(int level) const;  // 1..3
    // The online fields while their list is downloaded: each shows loadingText.
    void showOnlineLoading(const QString& loadingText);
    // The online fields with the list's texts (levels 1 to 3); loading has ended.
    void showOnlineTexts(const QString& level1, const QString& level2, const QString& level3);
    bool onlineLoading() const { return onlineLoading_; }
    // The group box's caption: the list the online fields show.
    void setOnlineTitle(const QString& title);
    QString onlineTitle() const;
    QFrame* animationPanel() const { return Panel1_; }
    QTableWidget* grid() const { return StringGrid1_; }

  signals:
    void onlinelabelClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // OK has the keyboard focus whenever the dialog opens.
    void showEvent(QShowEvent* event) override;

  private:
    QTableWidget* StringGrid1_;
    QLabel* onlinelabel_;
    QLineEdit* nivo_[3];
    QFrame* Panel1_;
    QPushButton* OKBtn_;
    QGroupBox* GroupBox1_;
    bool onlineLoading_ = false;
};

}  // namespace scores
