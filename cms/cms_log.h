// The CMS log: LOGFILE.LOG in the CMS directory, one line per operation, error
// and warning, guarded by its lock file _LOGFILE.LO_ so that the lines of users
// sharing the directory never mix.
//
// Contract: a line is appended only while this process holds the lock file
// (LockFile: taken atomically; one left by a process that is gone is taken over).
// The lock is tried 50 times, 20 ms apart; still busy after that, the line is
// dropped and the caller hears LogLocked. The line goes out in one write to a
// file opened for appending, with CR LF.
// Cost: the lock's system calls and one write. Failure: reported by the result.
#pragma once

#include "cms/archive.h"

#include <string>
#include <string_view>

namespace scrib::cms {

inline constexpr std::string_view kLogFileName = "LOGFILE.LOG";
inline constexpr std::string_view kLogLockName = "_LOGFILE.LO_";

enum class LogResult { Written, WrittenAfterTakeOver, Locked, Failed };

// Appends `line` (without line end; line ends inside become blanks).
LogResult AppendCmsLog(const std::string& cmsDirectory, std::string_view line);

// The Put and Get line: operation, revision, trunk and branch revisions on the
// path from the head to it, revisions in the archive, the revision's date, the
// current date, the user and the archive's file name.
std::string OperationLogLine(std::string_view operation, const Archive& archive,
                             std::string_view revision, std::string_view now,
                             std::string_view user, std::string_view archiveName);

} // namespace scrib::cms
