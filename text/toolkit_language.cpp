// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>

namespace shell {

namespace {

// boxTitle() asks under this context and TitleTranslator answers only to it, so the two uses must
// stay equal.
constexpr const char* kTitleContext = "shell::BoxTitle";

// The code carries no underscore, because use() compares it with the prefix after chopping the
// underscore off.
struct Titles {
    const char* code;
    const char* information;
    const char* warning;
    const char* error;
};

// The box titles in the game's languages other than English, as the desktops of those
// languages word them.
constexpr std::array<Titles, 4> kTitles{{
    {"nl", "Informatie", "Waarschuwing", "Fout"},
    {"de", "Information", "Warnung", "Fehler"},
    {"es", "Información", "Advertencia", "Error"},
    {"fr", "Information", "Avertissement", "Erreur"},
}};

// The English titles are also the source texts that TitleTranslator looks up, so changing one
// changes the key its translation is found by.
const char* englishTitle(BoxTitle kind) {
    switch (kind) {
        case BoxTitle::Information:
            return "Information";
        case BoxTitle::Warning:
            return "Warning";
        case BoxTitle::Error:
            break;
    }
    return "Error";
}

// The box titles of one language, as a translator of their context.
class TitleTranslator : public QTranslator {
  public:
    explicit TitleTranslator(const Titles& titles) : titles_(titles) {}

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // An empty result means no translation here, so QCoreApplication::translate moves on to
        // other translators and in the end keeps the English source.
        if (qstrcmp(context, kTitleContext) != 0) {
            return {};
        }
        for (const BoxTitle kind : {BoxTitle::Information, BoxTitle::Warning, BoxTitle::Error}) {
            if (qstrcmp(sourceText, englishTitle(kind)) == 0) {
                return QString::fromUtf8(kind == BoxTitle::Information ? titles_.information
                                         : kind == BoxTitle::Warning   ? titles_.warning
                                                                       : titles_.error);
            }
        }
        return {};
    }
    // It loads no file, so the base isEmpty() would report it empty although it answers from its
    // Titles.
    bool isEmpty() const override { return false; }

  private:
    Titles titles_;
};

}  // namespace

ToolkitLanguage::ToolkitLanguage() = default;

ToolkitLanguage::~ToolkitLanguage() { removeTranslators(); }

void ToolkitLanguage::removeTranslators() {
    for (auto* translator : {&qt_, &titles_}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
}

// Maps the prefix to a code, then either keeps the installed translators when nothing would
// change, or removes them and installs the titles first and Qt's file second.
bool ToolkitLanguage::use(const QString& prefix) {
    QString code = prefix;
    if (code.endsWith(QLatin1Char('_'))) {
        code.chop(1);
    }
    const Titles* titles = nullptr;
    for (const Titles& t : kTitles) {
        if (code == QLatin1String(t.code)) {
            titles = &t;
        }
    }
    // Any prefix not in kTitles, en_ included, becomes "en", so "xx_" and "en_" share one state in
    // which no translator is installed.
    if (titles == nullptr) {
        code = QStringLiteral("en");
    }
    // Same language already in force: English needs nothing installed, and for another language
    // titles_ shows that it was set up; the result repeats whether Qt's file loaded then.
    if (code == code_ && (titles == nullptr || titles_)) {
        return static_cast<bool>(qt_);
    }
    // Removing the old translators first means a new language never falls back to the previous
    // one's texts.
    removeTranslators();
    code_ = code;
    if (titles == nullptr) {
        return false;
    }
    // The titles go in before Qt's file is tried, so a missing qtbase file still leaves translated
    // titles, while use() returns false with code_ already switched.
    titles_ = std::make_unique<TitleTranslator>(*titles);
    QCoreApplication::installTranslator(titles_.get());
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(QStringLiteral("qtbase_") + code,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    // qt_ stays empty when loading fails, and that is what the early return above later reports.
    qt_ = std::move(qt);
    QCoreApplication::installTranslator(qt_.get());
    return true;
}

QString boxTitle(BoxTitle kind) {
    // Without an installed title translator this returns the English source text itself.
    return QCoreApplication::translate(kTitleContext, englishTitle(kind));
}

}  // namespace shell
