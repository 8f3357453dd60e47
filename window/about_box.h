// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace shell {

// The four web addresses of the about box's links; installation settings.
struct AboutLinks {
    QString maker;
    QString institute;
    QString partner;
    QString funder;
};

// The about box: product, version, credits, and four labels that open web pages.
class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    using OpenUrl = std::function<void(const QString&)>;

    TAboutBox(const QString& programDirectory, AboutLinks links, OpenUrl openUrl,
              QWidget* parent = nullptr);

    void setLinks(AboutLinks links) { links_ = std::move(links); }

  public slots:
    void Label1Click();
    void Label3Click();
    void Label6Click();
    void Label10Click();

  private:
    AboutLinks links_;
    OpenUrl openUrl_;
};

}  // namespace shell
