// SPDX-License-Identifier: GPL-3.0-or-later
// The download of the online top-score list behind the high-score dialog, off the window's
// thread.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <map>
#include <memory>
#include <string>

#include "online/download_to_file.h"
#include "online/online_top_scores.h"

namespace shell {

// Fetches the server's list ("thehighscore.php", or "thehighscore.php?code=CODE" for a class
// challenge code) into the local file on a thread of its own and, back on the window's thread,
// applies the file to the texts of that list. Each list (the plain one, each class's) keeps the
// texts of its last good download for the whole run, "???" until then; a failed or short
// download changes nothing.
//
// States: idle, or loading one list. A request while loading is answered when the download
// under way ends, if it is for the same list; a request for another list waits for it and then
// starts. `finished` is emitted once per download, with the list's code. The destructor waits
// for a download under way (it is bounded by its limits).
class OnlineListLoader : public QObject {
    Q_OBJECT
  public:
    OnlineListLoader(QString localFile, scores::DownloadLimits limits = {},
                     QObject* parent = nullptr);
    ~OnlineListLoader() override;

    // Starts the download of the list for `code` (empty: the plain list) from the server at
    // baseAddress. False when no server is set: nothing is fetched.
    bool request(const std::string& baseAddress, const std::string& code);
    bool loading() const { return thread_ != nullptr; }

    // The list's texts as they stand (the plain list for an empty code).
    const scores::OnlineTopScores& list(const std::string& code);

  signals:
    void finished(const QString& code);

  private:
    void start(const std::string& address, const std::string& code);
    void done(bool ok);

    QString localFile_;
    scores::DownloadLimits limits_;
    std::map<std::string, scores::OnlineTopScores> lists_;
    QThread* thread_ = nullptr;
    std::string loadingCode_;
    std::string nextAddress_;  // a request for another list, made while one loads
    std::string nextCode_;
    bool nextWaiting_ = false;
};

}  // namespace shell
