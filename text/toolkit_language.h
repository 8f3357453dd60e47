// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace shell {

// The toolkit's own texts in the language the player chose: the buttons of message boxes and
// the standard dialogs ("Yes", "No", "Cancel", ...) from Qt's translations (qtbase_<code>.qm in
// Qt's translations folder, Debian's qt6-translations-l10n), and the titles of the three kinds
// of message box (boxTitle). While one lives its translators are installed in the application;
// use() replaces them. English, a language prefix that is not one of the game's, or a missing
// Qt file leave the toolkit's English texts (for a missing file, the titles are still
// translated). Needs a QCoreApplication.
class ToolkitLanguage {
  public:
    ToolkitLanguage();
    ~ToolkitLanguage();
    ToolkitLanguage(const ToolkitLanguage&) = delete;
    ToolkitLanguage& operator=(const ToolkitLanguage&) = delete;

    // Switches to the language of a language file prefix ("nl_", "en_", "de_", "es_", "fr_").
    // Returns whether Qt's translation file for it was loaded (false for English).
    bool use(const QString& prefix);

    // The language code in force ("de"); "en" until use() chose another.
    QString code() const { return code_; }

  private:
    void removeTranslators();

    QString code_ = QStringLiteral("en");
    std::unique_ptr<QTranslator> qt_;
    std::unique_ptr<QTranslator> titles_;
};

// The kinds of message box whose title is the toolkit's and not a line of the language file.
enum class BoxTitle { Information, Warning, Error };

// The title of that kind of box in the language in force: "Information", "Warning", "Error" in
// English, and without a ToolkitLanguage.
QString boxTitle(BoxTitle kind);

}  // namespace shell
