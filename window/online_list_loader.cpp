// SPDX-License-Identifier: GPL-3.0-or-later
// The download of the online top-score list on a thread of its own.
#include "window/online_list_loader.h"

#include "online/upload_address.h"

namespace shell {

// No thread exists until the first request.
OnlineListLoader::OnlineListLoader(QString localFile, scores::DownloadLimits limits,
                                   QObject* parent)
    : QObject(parent), localFile_(std::move(localFile)), limits_(limits) {}

// A download still running is waited for before its thread is deleted, so the thread never
// outlives the loader.
OnlineListLoader::~OnlineListLoader() {
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
    }
}

const scores::OnlineTopScores& OnlineListLoader::list(const std::string& code) {
    // operator[] inserts a default-made list for a code not yet seen, so every code has a list to
    // read.
    return lists_[code];
}

bool OnlineListLoader::request(const std::string& baseAddress, const std::string& code) {
    const std::string folder = scores::serverFolder(baseAddress);
    if (folder.empty()) {
        return false;
    }
    std::string address = folder + scores::OnlineTopScores::kListScript;
    if (!code.empty()) {
        address += "?code=" + code;  // a normalised code is letters and digits only
    }
    // While a download runs, a request for the same code is dropped because the running one will
    // answer it; one for another code overwrites any earlier waiting request. Example: loading "",
    // then requests "A" and "B": only "B" starts afterwards.
    if (thread_ != nullptr) {
        if (code != loadingCode_) {
            nextAddress_ = address;
            nextCode_ = code;
            nextWaiting_ = true;
        }
        return true;
    }
    start(address, code);
    return true;
}

void OnlineListLoader::start(const std::string& address, const std::string& code) {
    loadingCode_ = code;
    // The flag is shared so the thread can write it and done can read it after the thread ends;
    // the lambda copies url, file and limits so the thread touches no member.
    auto ok = std::make_shared<bool>(false);
    const QString url = QString::fromStdString(address);
    const QString file = localFile_;
    const scores::DownloadLimits limits = limits_;
    thread_ = QThread::create([ok, url, file, limits] {
        *ok = scores::downloadToFile(url, file, limits);
    });
    // Queued, so done runs on this object's thread, not on the download's.
    connect(thread_, &QThread::finished, this, [this, ok] { done(*ok); }, Qt::QueuedConnection);
    thread_->start();
}

void OnlineListLoader::done(bool ok) {
    // The wait makes sure the thread has fully returned before it is deleted.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // Copied because starting the waiting request below overwrites loadingCode_.
    const std::string code = loadingCode_;
    if (ok) {
        lists_[code].applyFile(localFile_);
    }
    if (nextWaiting_) {
        nextWaiting_ = false;
        start(nextAddress_, nextCode_);
    }
    // Emitted after any waiting download has started, so loading() is already true again when one
    // follows.
    emit finished(QString::fromStdString(code));
}

}  // namespace shell
