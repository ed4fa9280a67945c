#pragma once

#include <QIODevice>
#include <QStringList>

namespace cardix::cli {

// Exit statuses of cardix-tool.
enum ExitCode { Success = 0, UsageError = 1, DataError = 2 };

// Runs one cardix-tool command (arguments without the program name); JSON and listings go to
// `out`, the French messages to `err`.
int RunTool(const QStringList& arguments, QIODevice& out, QIODevice& err);

}  // namespace cardix::cli
