// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>
#include <thread>

namespace shell {

// Reads the system's font configuration on a second thread while the main thread makes the
// application, and then fills the toolkit's font database there, so that the window's first
// measured text finds both ready instead of doing them on the main thread.
//
// Make it before the QApplication and call applicationMade() once the QApplication exists; a
// font used on the main thread meanwhile waits on the font database's own lock until the
// filling is done. finish() (also done by the destructor) waits for the thread: call it while
// the QApplication still exists.
class FontWarmUp {
  public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The QApplication exists: the thread fills the font database once the configuration is
    // read. Without this call the thread reads the configuration only.
    void applicationMade();
    void finish();

  private:
    void answer(bool applicationExists);

    std::promise<bool> application_;
    bool answered_ = false;
    std::thread thread_;
};

}  // namespace shell
