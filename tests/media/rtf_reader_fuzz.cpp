// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz entry point: any bytes given to the RTF reader must give a document, never a crash, a hang
// or a sanitizer report; the document is then laid out as the viewer would.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <string_view>

#include "media/rtf/rtf_reader.h"

namespace {

void ensureApplication() {
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "rtf_reader_fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    QTextDocument document;
    rtf::readRtf(std::string_view(reinterpret_cast<const char*>(data), size), document);
    document.setTextWidth(599);
    (void)document.size();
    (void)document.toPlainText();
    return 0;
}
