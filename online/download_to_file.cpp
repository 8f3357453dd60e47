// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/download_to_file.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include "files/bounded_file.h"

namespace scores {

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// QSaveFile writes to a temporary and replaces filePath only on commit; a short write cancels it
// and leaves the old file as it was.
bool writeWhole(const QString& filePath, const QByteArray& body) {
    // Only a regular file or nothing is replaced, never a folder, FIFO or device node.
    if (!files::mayReplaceWithFile(QFile::encodeName(filePath).toStdString())) {
        return false;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

bool downloadToFile(const QString& address, const QString& filePath, const DownloadLimits& limits) {
    const QUrl url(address);
    if (!isWebAddress(url) || filePath.isEmpty()) {
        return false;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http, and their number is capped
    // separately.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);
    // Qt's buffer is held to one byte over the limit, enough to tell an oversized body without
    // keeping more of it.
    reply->setReadBufferSize(limits.maxBytes + 1);

    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    const auto take = [&] {
        // Reads at most up to maxBytes + 1 in total, so body never passes the limit by more than
        // one byte; that extra byte marks it too large and stops the wait.
        body += reply->read(limits.maxBytes + 1 - body.size());
        if (body.size() > limits.maxBytes) {
            tooLarge = true;
            loop.quit();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(limits.totalWait);
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    if (!reply->isFinished() || tooLarge) {
        // Disconnecting first keeps abort's finished signal from reaching the loop after it is
        // done.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        return false;
    }
    // Collects bytes that came after the last readyRead; they can still tip the body over the
    // limit.
    take();
    if (tooLarge || reply->error() != QNetworkReply::NoError) {
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page also has a body; only a 2xx status lets it replace the file.
    if (status < 200 || status > 299) {
        return false;
    }
    return writeWhole(filePath, body);
}

}  // namespace scores
