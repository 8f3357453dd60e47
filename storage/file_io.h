// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scores {

// Replaces the file's content with bytes, all or nothing: writes a new file in the same folder
// ("<name>.tmp-<process id>-<count>"), flushes it to disk, renames it over the old one and
// flushes the folder. A symbolic link is followed, and the old file's permission bits are kept.
// Returns 0, or the errno value of the step that failed; the old file is then untouched and the
// new one removed. Only a regular file or a missing name is replaced: a folder (the path or the
// target of its link) answers EISDIR, a FIFO, socket or device node EINVAL, and nothing is
// written. A file without any write permission bit is read-only: it is not replaced, and the
// answer is EACCES. New files that a killed writer left behind are removed first; one that a
// live writer is still filling (it holds a lock on it) is left alone.
int replaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace scores
