// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

namespace shell {

FontWarmUp::FontWarmUp()
    : thread_([made = application_.get_future()]() mutable {
          // Parsing the configuration files and loading the font cache is most of the font
          // database's first filling; fontconfig keeps the result for the whole process.
          FcInit();
          if (made.get())
              QFontDatabase::families();
      }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::applicationMade() {
    answer(true);
}

void FontWarmUp::finish() {
    answer(false);
    if (thread_.joinable())
        thread_.join();
}

void FontWarmUp::answer(bool applicationExists) {
    if (answered_)
        return;
    answered_ = true;
    application_.set_value(applicationExists);
}

}  // namespace shell
